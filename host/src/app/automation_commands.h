#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "bridge/channel_queue.h"
#include "bridge/command_router.h"

namespace kavrim::app {

// The host's end of a channel of the calling page, or nothing when that page is gone.
using ChannelLookup = std::function<std::shared_ptr<bridge::ChannelQueue>(std::uint32_t id)>;

// Operations registered only while WebKitWebDriver drives the window (--automation), so that the
// end-to-end tests can exercise the bridge's transport. A packed program started normally has none.
//
// "automation.send_to_channel" {channel, messages}: sends each message in order; a message is
// {"json": <any JSON value>} or {"bytes": [numbers 0-255]}.
void registerAutomationCommands(bridge::CommandRouter& router, ChannelLookup channels);

}  // namespace kavrim::app

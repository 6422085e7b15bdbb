#pragma once

#include "bridge/command_router.h"

namespace kavrim::media {

// What the page is told while the host cannot carry voice itself.
inline constexpr const char* kMediaNotAvailable = "the desktop media engine is not available yet";

// The page's door to the media engine: "media.available", "media.connect", "media.disconnect".
// Until the engine's peer connection lands, "media.available" answers false and the others are
// refused with kMediaNotAvailable, so the page keeps offering voice from the browser.
void registerMediaCommands(bridge::CommandRouter& router);

}  // namespace kavrim::media

#pragma once

#include <memory>

#include "media/media_commands.h"

namespace kavrim::media {

// The media engine behind the bridge commands.
std::unique_ptr<MediaControl> makeEngineControl();

}  // namespace kavrim::media

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/capture_backend.h"
#include "capture/image_scale.h"

namespace kavrim::capture {

// PNG bytes of a red-green-blue image; nullopt when libpng refuses it.
std::optional<std::vector<std::uint8_t>> encodePng(const RgbImage& image);

// "data:image/png;base64,..." of the image reduced to thumbnail size, or "" on any failure.
std::string makeThumbnail(const std::optional<ImageView>& image);

}  // namespace kavrim::capture

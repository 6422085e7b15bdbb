#pragma once

#include <cstdint>
#include <vector>

#include "capture/capture_backend.h"
#include "capture/capture_rules.h"

namespace kavrim::capture {

// Tightly packed red, green, blue rows.
struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Resamples to the target size with a triangle (linear) filter whose support widens with the reduction, so
// a large downscale averages every source pixel instead of skipping rows and columns. Alpha is dropped.
RgbImage scaleTriangle(const ImageView& source, Size target);

}  // namespace kavrim::capture

#pragma once

#include <span>

namespace kavrim::assets {

// An image as 8-bit RGBA rows, no padding.
struct RawImage {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> rgba;
};

// The application's default window icon (also the tray icon), packed at build time.
RawImage windowIcon();

}  // namespace kavrim::assets

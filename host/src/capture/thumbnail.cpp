/*
 * Scales a captured image to thumbnail size with scaleTriangle, encodes it as PNG through libpng's
 * simplified memory writer, and returns it as a base64 data URL. encodePng writes twice: once to
 * measure, once into a buffer of that size.
 */
#include "capture/thumbnail.h"

#include <glib.h>
#include <png.h>

#include <cstring>

#include "capture/capture_rules.h"

namespace kavrim::capture {

std::optional<std::vector<std::uint8_t>> encodePng(const RgbImage& image) {
  if (image.width == 0 || image.height == 0) return std::nullopt;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only measures, storing the byte count it needs in size.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  // The second write stores the bytes actually written in size, which may be fewer than measured,
  // so the vector is trimmed to match.
  bytes.resize(size);
  return bytes;
}

std::string makeThumbnail(const std::optional<ImageView>& image) {
  if (!image || image->width == 0 || image->height == 0) return "";
  const RgbImage scaled = scaleTriangle(*image, thumbnailSize({image->width, image->height}));
  const auto png = encodePng(scaled);
  if (!png) return "";
  gchar* base64 = g_base64_encode(png->data(), png->size());
  std::string url = std::string("data:image/png;base64,") + base64;
  g_free(base64);
  return url;
}

}  // namespace kavrim::capture

#include "capture/capture_rules.h"

#include <algorithm>

namespace kavrim::capture {

std::chrono::milliseconds frameInterval(std::uint32_t fps) {
  return std::chrono::milliseconds(1000 / std::max<std::uint32_t>(fps, 1));
}

bool isEligibleWindow(const WindowInfo& window) {
  return !window.title.empty() && window.title.find("Kavrim") == std::string::npos && window.width > 99 &&
         window.height > 99 && !window.minimized;
}

std::string displayName(const std::string& system_name, std::size_t position) {
  return system_name.empty() ? "Ekran " + std::to_string(position + 1) : system_name;
}

Size thumbnailSize(Size source) {
  if (source.width <= kThumbnailMaxWidth) return source;
  const auto height = static_cast<std::uint64_t>(source.height) * kThumbnailMaxWidth / source.width;
  // A sliver thinner than 1/240 of its width still gets one row rather than an unencodable empty image.
  return {kThumbnailMaxWidth, static_cast<std::uint32_t>(std::max<std::uint64_t>(height, 1))};
}

}  // namespace kavrim::capture

#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "capture/capture_backend.h"

namespace kavrim::capture {

inline constexpr std::uint32_t kThumbnailMaxWidth = 240;
inline constexpr int kJpegQuality = 85;
inline constexpr std::size_t kFrameBufferReserve = 200000;

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Size&) const = default;
};

// Time budget of one frame: 1000 / max(fps, 1) milliseconds, rounded down.
std::chrono::milliseconds frameInterval(std::uint32_t fps);

// The program's own windows, untitled, minimized and tool-sized windows are not offered for sharing.
bool isEligibleWindow(const WindowInfo& window);

// The system's name, or "Ekran {position + 1}" for a display without one.
std::string displayName(const std::string& system_name, std::size_t position);

// At most 240 wide, keeping the aspect ratio with the height rounded down.
Size thumbnailSize(Size source);

}  // namespace kavrim::capture

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavrim::capture {

// Pixels as four bytes each in memory order blue, green, red, unused (the native layout of a 24/32-bit X
// visual on little-endian machines, and one libjpeg-turbo reads without conversion).
struct ImageView {
  const std::uint8_t* pixels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t stride = 0;  // bytes from one row to the next
};

struct DisplayInfo {
  std::string name;  // empty when the system gives the display no name
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct WindowInfo {
  std::uint32_t id = 0;
  std::string title;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool minimized = false;
};

// The operating system's view of displays, windows and their pixels. One backend belongs to one thread.
class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;
  // Active displays in the system's order; nullopt when the list cannot be read.
  virtual std::optional<std::vector<DisplayInfo>> displays() = 0;
  // Top-level windows in the system's order; nullopt when the list cannot be read.
  virtual std::optional<std::vector<WindowInfo>> windows() = 0;
  // The view stays valid until the next capture call on this backend; nullopt when capture fails.
  virtual std::optional<ImageView> captureDisplay(const DisplayInfo& display) = 0;
  virtual std::optional<ImageView> captureWindow(std::uint32_t window_id) = 0;
};

// Opens a backend for the calling thread; null when the system offers no capture (the reason is logged).
using BackendFactory = std::function<std::unique_ptr<CaptureBackend>()>;

}  // namespace kavrim::capture

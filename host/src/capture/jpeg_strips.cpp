#include "capture/jpeg_strips.h"

#include <cstddef>
#include <cstring>

namespace kavrim::capture {
namespace {

struct StripLayout {
  std::size_t frame_header = 0;  // offset of the SOF0 marker
  std::size_t scan_data = 0;     // first byte of entropy-coded data, after the SOS segment
  std::size_t end = 0;           // offset of the EOI marker
};

std::optional<StripLayout> layoutOf(const std::vector<std::uint8_t>& jpeg) {
  StripLayout layout;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
  if (jpeg[jpeg.size() - 2] != 0xFF || jpeg[jpeg.size() - 1] != 0xD9) return std::nullopt;
  bool saw_frame = false;
  std::size_t pos = 2;
  while (pos + 4 <= jpeg.size()) {
    if (jpeg[pos] != 0xFF) return std::nullopt;
    const std::uint8_t marker = jpeg[pos + 1];
    const std::size_t length = static_cast<std::size_t>(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
    if (marker == 0xC0) {
      layout.frame_header = pos;
      saw_frame = true;
    }
    if (marker == 0xDA) {
      layout.scan_data = pos + 2 + length;
      layout.end = jpeg.size() - 2;
      if (!saw_frame || layout.scan_data > layout.end) return std::nullopt;
      return layout;
    }
    pos += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> joinStrips(const std::vector<std::vector<std::uint8_t>>& strips,
                                                    const std::vector<std::uint32_t>& strip_heights) {
  if (strips.empty() || strips.size() != strip_heights.size()) return std::nullopt;
  std::vector<StripLayout> layouts;
  std::size_t total_size = 0;
  std::uint32_t total_height = 0;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const auto layout = layoutOf(strips[i]);
    if (!layout) return std::nullopt;
    // Only the last strip may end inside an MCU row.
    if (i + 1 < strips.size() && strip_heights[i] % kMcuRowHeight != 0) return std::nullopt;
    layouts.push_back(*layout);
    total_size += strips[i].size();
    total_height += strip_heights[i];
  }
  if (total_height > 0xFFFF) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(total_size + strips.size() * 2);
  const auto& first = strips.front();
  out.insert(out.end(), first.begin(), first.begin() + static_cast<std::ptrdiff_t>(layouts.front().scan_data));
  // SOF0: FF C0, length (2), precision (1), then the height.
  out[layouts.front().frame_header + 5] = static_cast<std::uint8_t>(total_height >> 8);
  out[layouts.front().frame_header + 6] = static_cast<std::uint8_t>(total_height & 0xFF);

  // Restart marker m (counted from 0 over the whole picture) follows MCU row m + 1 and is RST(m mod 8).
  std::uint32_t rows_before = 0;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const auto& strip = strips[i];
    if (i > 0) {
      out.push_back(0xFF);
      out.push_back(static_cast<std::uint8_t>(0xD0 + (rows_before - 1) % 8));
    }
    std::uint32_t marker = rows_before;
    const std::uint8_t* pos = strip.data() + layouts[i].scan_data;
    const std::uint8_t* const end = strip.data() + layouts[i].end;
    while (pos < end) {
      // In entropy-coded data 0xFF is either stuffed (followed by 0x00) or starts a restart marker.
      const auto* ff = static_cast<const std::uint8_t*>(std::memchr(pos, 0xFF, static_cast<std::size_t>(end - pos)));
      if (ff == nullptr || ff + 1 >= end) {
        out.insert(out.end(), pos, end);
        break;
      }
      out.insert(out.end(), pos, ff + 1);
      const std::uint8_t next = ff[1];
      out.push_back(next >= 0xD0 && next <= 0xD7 ? static_cast<std::uint8_t>(0xD0 + marker++ % 8) : next);
      pos = ff + 2;
    }
    rows_before += (strip_heights[i] + kMcuRowHeight - 1) / kMcuRowHeight;
  }
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

}  // namespace kavrim::capture

#include "capture/edid.h"

#include <array>

namespace kavrim::capture {

std::string monitorNameFromEdid(const std::vector<std::uint8_t>& edid) {
  static constexpr std::array<std::uint8_t, 8> kHeader = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  if (edid.size() < 128) return "";
  for (std::size_t i = 0; i < kHeader.size(); ++i)
    if (edid[i] != kHeader[i]) return "";
  // Four 18-byte descriptors; a display descriptor starts with a zero pixel clock, and tag 0xFC holds the name.
  for (std::size_t offset = 54; offset + 18 <= 126; offset += 18) {
    if (edid[offset] != 0 || edid[offset + 1] != 0 || edid[offset + 3] != 0xFC) continue;
    std::string name;
    for (std::size_t i = offset + 5; i < offset + 18 && edid[i] != 0x0A; ++i) {
      const std::uint8_t c = edid[i];
      if (c >= 0x20 && c < 0x7F) name.push_back(static_cast<char>(c));
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }
  return "";
}

}  // namespace kavrim::capture

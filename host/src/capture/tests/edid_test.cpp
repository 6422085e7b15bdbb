/*
 * Checks that the monitor name is read from a base EDID block built here, with a fixed 8-byte
 * header followed by up to four 18-byte descriptors. Only a tag 0xFC text descriptor supplies the
 * name.
 */
#include "capture/edid.h"

#include <gtest/gtest.h>

namespace kavrim::capture {
namespace {

// A 128-byte base block with the given 18-byte descriptors from offset 54.
std::vector<std::uint8_t> edidWith(const std::vector<std::vector<std::uint8_t>>& descriptors) {
  // Descriptors go into the slots at offsets 54, 72, 90 and 108; unused slots stay zero.
  std::vector<std::uint8_t> edid(128, 0);
  const std::uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::copy(std::begin(header), std::end(header), edid.begin());
  std::size_t offset = 54;
  for (const auto& descriptor : descriptors) {
    std::copy(descriptor.begin(), descriptor.end(), edid.begin() + static_cast<std::ptrdiff_t>(offset));
    offset += 18;
  }
  return edid;
}

std::vector<std::uint8_t> textDescriptor(std::uint8_t tag, const std::string& text) {
  // A text descriptor starts with three zero bytes, then the tag, then one more zero, then up to
  // 13 characters.
  std::vector<std::uint8_t> d = {0, 0, 0, tag, 0};
  for (char c : text) d.push_back(static_cast<std::uint8_t>(c));
  // Text shorter than 13 characters ends with a line feed and is padded with spaces, which the
  // parser must strip. A 13-character text fills the slot and gets neither.
  if (d.size() < 18) d.push_back(0x0A);
  while (d.size() < 18) d.push_back(0x20);
  return d;
}

TEST(MonitorNameFromEdid, ReadsTheNameDescriptor) {
  const std::vector<std::uint8_t> timing = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                                            0x2C, 0x45, 0x00, 0x56, 0x50, 0x21, 0x00, 0x00, 0x1E};
  const struct {
    std::vector<std::uint8_t> edid;
    std::string name;
  } cases[] = {
      {edidWith({timing, textDescriptor(0xFF, "SERIAL123"), textDescriptor(0xFC, "DELL U2720Q")}), "DELL U2720Q"},
      {edidWith({textDescriptor(0xFC, "ABCDEFGHIJKLM")}), "ABCDEFGHIJKLM"},  // 13 characters, no terminator
      {edidWith({timing, textDescriptor(0xFE, "LG Display")}), ""},
      {edidWith({}), ""},
      {std::vector<std::uint8_t>(64, 0), ""},
      {std::vector<std::uint8_t>(128, 0xFF), ""},
  };
  // The serial descriptor or timing bytes ahead of the name must be skipped, and a 0xFE text
  // descriptor is not a name. A block shorter than 128 bytes, or one with a wrong header, gives an
  // empty string.
  for (const auto& c : cases) EXPECT_EQ(monitorNameFromEdid(c.edid), c.name);
}

}  // namespace
}  // namespace kavrim::capture

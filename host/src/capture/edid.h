#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavrim::capture {

// The monitor's product name ("DELL U2720Q") from its EDID block, or "" when the block carries none.
std::string monitorNameFromEdid(const std::vector<std::uint8_t>& edid);

}  // namespace kavrim::capture

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kavrim::capture {

// Height of one MCU row with the default 2×2 chroma subsampling; strips are cut on these boundaries.
inline constexpr std::uint32_t kMcuRowHeight = 16;

// Joins JPEGs of horizontal strips of one picture into a single baseline JPEG. Every strip must come from the
// same encoder settings with a restart marker after each MCU row; the strips' entropy-coded data are then
// independent, so they only need renumbered restart markers, one more marker at each seam and the full height
// in the frame header. nullopt when a strip is not such a JPEG.
std::optional<std::vector<std::uint8_t>> joinStrips(const std::vector<std::vector<std::uint8_t>>& strips,
                                                    const std::vector<std::uint32_t>& strip_heights);

}  // namespace kavrim::capture

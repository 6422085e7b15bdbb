#pragma once

#include <optional>

namespace kavrim::app {

// A size in logical pixels (physical pixels divided by the monitor's scale factor).
struct LogicalSize {
  double width = 0;
  double height = 0;
};

inline constexpr LogicalSize kMinimumStartSize{420, 350};
inline constexpr LogicalSize kMinimumMediumSize{960, 600};

// Start size: about a third of the monitor's width at a 1.35 aspect, kept small on short screens.
LogicalSize compactWindowSize(std::optional<LogicalSize> monitor);

// "medium" mode: three quarters of the monitor, within sensible bounds.
LogicalSize mediumWindowSize(std::optional<LogicalSize> monitor);

}  // namespace kavrim::app

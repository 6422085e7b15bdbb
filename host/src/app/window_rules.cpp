/*
 * Turns an optional monitor size into start and medium window sizes, using fixed sizes when no
 * monitor is known.
 */
#include "app/window_rules.h"

#include <algorithm>

namespace kavrim::app {

LogicalSize compactWindowSize(std::optional<LogicalSize> monitor) {
  if (!monitor) {
    return {600, 450};
  }
  const double width = std::clamp(0.3 * monitor->width, 480.0, 900.0);
  // For a 1920 x 1080 monitor this gives 576 x 426.7, below the cap of 486.
  const double height = std::min(std::clamp(width / 1.35, 380.0, 700.0), 0.45 * monitor->height);
  return {width, height};
}

LogicalSize mediumWindowSize(std::optional<LogicalSize> monitor) {
  if (!monitor) {
    return {1200, 800};
  }
  return {std::clamp(0.75 * monitor->width, 960.0, 2400.0), std::clamp(0.75 * monitor->height, 600.0, 1600.0)};
}

}  // namespace kavrim::app

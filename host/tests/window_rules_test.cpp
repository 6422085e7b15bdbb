/*
 * Checks how compactWindowSize and mediumWindowSize derive a logical window size from the
 * monitor's logical size, and their fixed sizes when no monitor is known.
 */
#include "app/window_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kavrim::app {
namespace {

// A nullopt monitor means no monitor is known; the expected sizes are compared with a 1e-9
// tolerance.
struct SizeCase {
  const char* name;
  std::optional<LogicalSize> monitor;
  LogicalSize compact;
  LogicalSize medium;
};

TEST(WindowRules, CompactAndMediumSizesByMonitor) {
  // For 1920x1080, compact is 576 = 0.3×1920 with a height of 576/1.35, and medium is 0.75 of each
  // side. For 1366x768, the compact height is 345.6 = 0.45×768.
  const SizeCase cases[] = {
      {"1280x800: raised to the minimum width, then capped by the short screen",
       LogicalSize{1280, 800},
       {480, 360},
       {960, 600}},
      {"3840x2160: both capped at their maxima", LogicalSize{3840, 2160}, {900, 900 / 1.35}, {2400, 1600}},
      {"1920x1080: a third of the width at 1.35", LogicalSize{1920, 1080}, {576, 576 / 1.35}, {1440, 810}},
      {"1366x768: height floor 380 then 0.45 of 768", LogicalSize{1366, 768}, {480, 345.6}, {1024.5, 600}},
      {"no monitor", std::nullopt, {600, 450}, {1200, 800}},
  };
  for (const auto& c : cases) {
    const auto compact = compactWindowSize(c.monitor);
    const auto medium = mediumWindowSize(c.monitor);
    EXPECT_NEAR(compact.width, c.compact.width, 1e-9) << c.name;
    EXPECT_NEAR(compact.height, c.compact.height, 1e-9) << c.name;
    EXPECT_NEAR(medium.width, c.medium.width, 1e-9) << c.name;
    EXPECT_NEAR(medium.height, c.medium.height, 1e-9) << c.name;
  }
}

TEST(WindowRules, CompactOn4kRoundsTo900By667) {
  const auto compact = compactWindowSize(LogicalSize{3840, 2160});
  // 900/1.35 is about 666.67, which lround rounds to 667.
  EXPECT_EQ(std::lround(compact.height), 667);
}

}  // namespace
}  // namespace kavrim::app

/*
 * Table-driven checks of the pure capture rules: how far apart frames are for a given rate, which
 * windows may be offered, the fallback display name and the thumbnail size. Each row carries its
 * own expected value, and each failure message names the input so a broken row is easy to find.
 */
#include "capture/capture_rules.h"

#include <gtest/gtest.h>

namespace kavrim::capture {
namespace {

// The interval is 1000 ms divided by the rate with integer division, so 3 fps gives 333 and 2000
// fps gives 0. A rate of 0 is treated like 1 and gives 1000.
TEST(FrameInterval, IsOneSecondOverTheRateRoundedDown) {
  const struct {
    std::uint32_t fps;
    int milliseconds;
  } cases[] = {{0, 1000}, {1, 1000}, {2, 500}, {3, 333}, {30, 33}, {60, 16}, {1000, 1}, {2000, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(frameInterval(c.fps).count(), c.milliseconds) << "fps " << c.fps;
  }
}

// A window is refused for an empty title, for a title containing the program's own capitalised
// name anywhere, for a side under 100, or when the final flag is set. A window of exactly 100 by
// 100 passes.
TEST(WindowEligibility, FollowsTitleSizeAndStateRules) {
  const struct {
    WindowInfo window;
    bool eligible;
  } cases[] = {
      {{1, "Editor", 800, 600, false}, true},
      {{2, "", 800, 600, false}, false},
      {{3, "Kavrim", 800, 600, false}, false},
      {{4, "Kavrim Settings", 800, 600, false}, false},
      {{5, "My Kavrim clip", 800, 600, false}, false},
      {{6, "kavrim notes", 800, 600, false}, true},  // only the program's own spelling is excluded
      {{7, "Tool", 99, 600, false}, false},
      {{8, "Tool", 800, 99, false}, false},
      {{9, "Small", 100, 100, false}, true},
      {{10, "Editor", 800, 600, true}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isEligibleWindow(c.window), c.eligible) << "window " << c.window.id << " \"" << c.window.title << "\"";
  }
}

TEST(DisplayName, FallsBackToEkranAndPosition) {
  EXPECT_EQ(displayName("HDMI-1", 0), "HDMI-1");
  EXPECT_EQ(displayName("", 0), "Ekran 1");
  EXPECT_EQ(displayName("", 1), "Ekran 2");
  EXPECT_EQ(displayName("", 9), "Ekran 10");
}

// Widths up to 240 are kept whatever the height. Wider images go to width 240, with the height
// scaled and floored but at least 1: 241x100 gives 100 x 240 / 241 = 99, and 100000x10 would floor
// to 0 but gives 1.
TEST(ThumbnailSize, KeepsSmallImagesAndScalesWideOnesTo240) {
  const struct {
    Size source;
    Size expected;
  } cases[] = {
      {{240, 1000}, {240, 1000}}, {{100, 50}, {100, 50}},     {{241, 100}, {240, 99}},  {{1920, 1080}, {240, 135}},
      {{1280, 800}, {240, 150}},  {{3840, 2160}, {240, 135}}, {{1000, 333}, {240, 79}}, {{100000, 10}, {240, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thumbnailSize(c.source), c.expected) << c.source.width << "x" << c.source.height;
  }
}

}  // namespace
}  // namespace kavrim::capture

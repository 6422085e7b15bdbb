/*
 * Checks three small media rules through their public calls alone: per-identity volumes, the
 * microphone's mute flag across publish and unpublish, and the output-device choice as devices
 * come and go. Each test builds fresh objects, so no state carries over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "media/device_choice.h"
#include "media/microphone_state.h"
#include "media/volume_table.h"

namespace kavrim::media {
namespace {

TEST(VolumeTable, ClampsToZeroToTwoAndDefaultsToOne) {
  struct Case {
    double asked;
    double stored;
  };
  // Each case pairs a requested volume with what set answers and what get then returns.
  // Out-of-range values clamp to the nearest end, and infinity lands on 1.0, the same value an
  // unknown identity reads as.
  for (const Case& test : {Case{0.5, 0.5}, Case{0.0, 0.0}, Case{2.0, 2.0}, Case{-0.3, 0.0}, Case{2.5, 2.0},
                           Case{std::numeric_limits<double>::infinity(), 1.0}}) {
    SCOPED_TRACE(test.asked);
    VolumeTable table;
    EXPECT_EQ(table.set("user-ada", test.asked), test.stored);
    EXPECT_EQ(table.get("user-ada"), test.stored);
  }
  VolumeTable table;
  EXPECT_EQ(table.get("user-new"), 1.0);
  table.set("user-ada", 1.5);
  EXPECT_EQ(table.set("user-ada", std::nan("")), 1.5);  // not a number keeps the old value
  table.reset("user-ada");
  EXPECT_EQ(table.get("user-ada"), 1.0);
}

TEST(MicrophoneState, MuteBeforePublishingIsAppliedWhenPublished) {
  MicrophoneState microphone;
  // Muting with no published track answers nullopt, yet the wish is kept, because published()
  // reports the track starting muted. Later calls answer the new mute state only when it changed.
  EXPECT_EQ(microphone.setMuted(true), std::nullopt);  // no track yet
  EXPECT_TRUE(microphone.published());                 // starts muted
  EXPECT_FALSE(microphone.live());
  EXPECT_EQ(microphone.setMuted(true), std::nullopt);  // no change
  EXPECT_EQ(microphone.setMuted(false), false);
  EXPECT_TRUE(microphone.live());
  EXPECT_EQ(microphone.setMuted(true), true);
  microphone.unpublished();
  EXPECT_EQ(microphone.setMuted(false), std::nullopt);
  EXPECT_FALSE(microphone.published());
}

TEST(DeviceChoice, FallsBackToDefaultWhileTheChosenDeviceIsGone) {
  DeviceChoice output;
  EXPECT_EQ(output.inUse(), "default");
  EXPECT_FALSE(output.devicesChanged({{"speakers", "Speakers"}, {"headset", "Headset"}}));
  EXPECT_TRUE(output.choose("headset"));
  EXPECT_EQ(output.inUse(), "headset");

  // Losing the chosen device switches inUse to "default" while chosen keeps the pick, so plugging
  // the device in again restores it. The boolean answers say whether inUse changed.
  EXPECT_TRUE(output.devicesChanged({{"speakers", "Speakers"}}));  // unplugged
  EXPECT_EQ(output.inUse(), "default");
  EXPECT_EQ(output.chosen(), "headset");
  EXPECT_FALSE(output.devicesChanged({{"speakers", "Speakers"}, {"usb-mic", "USB"}}));
  EXPECT_TRUE(output.devicesChanged({{"headset", "Headset"}}));  // plugged in again
  EXPECT_EQ(output.inUse(), "headset");

  EXPECT_TRUE(output.choose(""));  // an empty choice means the default
  EXPECT_EQ(output.chosen(), "default");
  EXPECT_FALSE(output.choose("missing"));
  EXPECT_EQ(output.inUse(), "default");
}

}  // namespace
}  // namespace kavrim::media

/*
 * Drives the capture streamer against an in-memory backend whose displays and windows are solid
 * colours, so each received JPEG can be traced to its source by sampling its centre. The fixture
 * owns one FakeWorld, and every backend the streamer's factory creates shares it. Tests change
 * that world under its mutex while a capture loop runs, to make sources vanish or return. Frames
 * arrive through a RecordingChannel. The checks cover the order of listed sources, what start,
 * stop and a repeated start deliver, and how missing sources, refused sends and a busy channel
 * affect the loop.
 */
#include "capture/capture_streamer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "image_test_support.h"
#include "recording_channel.h"

namespace kavrim::capture {
namespace {

using namespace std::chrono_literals;
using testing::decodeJpeg;
using testing::RecordingChannel;
using testing::TestImage;

// Solid-coloured displays and windows whose colour tells the frames apart; a source can be made to vanish.
struct FakeWorld {
  // Guards displays and windows, which both the test thread and the capture loop's thread touch.
  std::mutex mutex;
  std::vector<std::pair<DisplayInfo, std::array<std::uint8_t, 3>>> displays;
  std::map<std::uint32_t, std::array<std::uint8_t, 3>> windows;
  // When false, windows() reports failure instead of returning an empty list.
  bool windows_readable = true;
  // Incremented by each backend factory call made by the streamer that makeStreamer builds.
  std::atomic<int> opened{0};
};

class FakeBackend final : public CaptureBackend {
 public:
  explicit FakeBackend(FakeWorld& world) : world_(world) {}

  std::optional<std::vector<DisplayInfo>> displays() override {
    std::lock_guard lock(world_.mutex);
    std::vector<DisplayInfo> list;
    for (const auto& [display, colour] : world_.displays) list.push_back(display);
    return list;
  }
  std::optional<std::vector<WindowInfo>> windows() override {
    std::lock_guard lock(world_.mutex);
    if (!world_.windows_readable) return std::nullopt;
    std::vector<WindowInfo> list;
    // Every window is listed as "Window <id>" at 160x120, which is above the 100-pixel minimum, so
    // both fixture windows pass the eligibility rules.
    for (const auto& [id, colour] : world_.windows) list.push_back({id, "Window " + std::to_string(id), 160, 120});
    return list;
  }
  std::optional<ImageView> captureDisplay(const DisplayInfo& display) override {
    std::lock_guard lock(world_.mutex);
    for (const auto& [known, colour] : world_.displays) {
      // Displays are matched by name, so the fixture's unnamed display matches a request whose
      // name is empty. The picture takes the requested display's size.
      if (known.name == display.name) return paint(display.width, display.height, colour);
    }
    return std::nullopt;
  }
  std::optional<ImageView> captureWindow(std::uint32_t id) override {
    std::lock_guard lock(world_.mutex);
    const auto found = world_.windows.find(id);
    // An id no longer in the map yields no image; this is how a test makes a window vanish
    // mid-stream.
    if (found == world_.windows.end()) return std::nullopt;
    return paint(160, 120, found->second);
  }

 private:
  // Replaces the single reused image on each call, so a returned view stays valid only until this
  // backend paints again.
  ImageView paint(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 3> colour) {
    image_ = TestImage(w, h);
    image_.fill(colour[0], colour[1], colour[2]);
    return image_.view();
  }
  FakeWorld& world_;
  TestImage image_{1, 1};
};

class CaptureStreamerTest : public ::testing::Test {
 protected:
  CaptureStreamerTest() {
    // One 64x48 red display with an empty name, so listing must fall back to the generated name.
    // Window 7 is green and window 9 is blue.
    world_.displays.push_back({{"", 0, 0, 64, 48}, {250, 0, 0}});
    world_.windows[7] = {0, 250, 0};
    world_.windows[9] = {0, 0, 250};
  }

  CaptureStreamer makeStreamer() {
    // Each factory call bumps the open counter and returns a fresh backend over the shared world.
    return CaptureStreamer([this] {
      ++world_.opened;
      return std::make_unique<FakeBackend>(world_);
    });
  }

  // Samples the centre pixel, away from edges. A failed decode records a failure and returns -1s,
  // so every later colour check also fails.
  static std::array<int, 3> colourOf(const std::vector<std::uint8_t>& frame) {
    const auto decoded = decodeJpeg(frame);
    EXPECT_TRUE(decoded);
    return decoded ? decoded->at(decoded->width / 2, decoded->height / 2) : std::array<int, 3>{-1, -1, -1};
  }

  FakeWorld world_;
};

TEST_F(CaptureStreamerTest, ListsDisplaysFirstThenEligibleWindows) {
  world_.windows_readable = true;
  auto streamer = makeStreamer();
  const auto sources = streamer.listSources();
  // Expects one display plus both windows: the display's id is its position 0, while the windows
  // keep their own numbers.
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0].id, 0u);
  EXPECT_EQ(sources[0].name, "Ekran 1");
  EXPECT_EQ(sources[0].source_type, "screen");
  EXPECT_EQ(sources[1].source_type, "window");
  EXPECT_EQ(sources[1].id, 7u);
  EXPECT_EQ(sources[1].name, "Window 7");
  EXPECT_EQ(sources[1].width, 160u);
  for (const auto& source : sources) EXPECT_EQ(source.thumbnail.rfind("data:image/png;base64,", 0), 0u);
}

TEST_F(CaptureStreamerTest, UnreadableWindowListLeavesOnlyDisplays) {
  // A failed window read still leaves the display listed instead of emptying the whole list.
  world_.windows_readable = false;
  auto streamer = makeStreamer();
  const auto sources = streamer.listSources();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].source_type, "screen");
}

TEST_F(CaptureStreamerTest, NoBackendListsNothingAndStreamsNothing) {
  // The factory returns no backend, so listing is empty and start leads to no frame being sent.
  CaptureStreamer streamer([] { return std::unique_ptr<CaptureBackend>(); });
  EXPECT_TRUE(streamer.listSources().empty());
  auto channel = std::make_shared<RecordingChannel>();
  streamer.start({0, "screen", 60}, channel);
  EXPECT_FALSE(channel->waitFor(1, 300ms));
  streamer.stop();
}

TEST_F(CaptureStreamerTest, StreamsTheChosenSourceUntilStopped) {
  auto streamer = makeStreamer();
  auto channel = std::make_shared<RecordingChannel>();
  // Window 9 is blue, which the colour checks below expect.
  streamer.start({9, "window", 60}, channel);
  EXPECT_TRUE(streamer.running());
  ASSERT_TRUE(channel->waitFor(3, 5s));
  streamer.stop();
  EXPECT_FALSE(streamer.running());
  std::this_thread::sleep_for(200ms);  // a frame already past its flag check may still land
  const std::size_t after_stop = channel->count();
  std::this_thread::sleep_for(200ms);
  // No frame arrives in the second 200 ms, which shows that stop really ended the loop.
  EXPECT_EQ(channel->count(), after_stop);
  const auto colour = colourOf(channel->frames().front());
  EXPECT_LT(colour[0], 30);
  EXPECT_GT(colour[2], 220);
}

TEST_F(CaptureStreamerTest, SecondStartDeliversOnlyTheSecondSourceAfterItReturns) {
  auto streamer = makeStreamer();
  auto first = std::make_shared<RecordingChannel>();
  auto second = std::make_shared<RecordingChannel>();
  streamer.start({7, "window", 60}, first);
  ASSERT_TRUE(first->waitFor(2, 5s));
  streamer.start({0, "screen", 60}, second);
  // Read right after start returns. The first loop is over by then, so this count must not grow.
  const std::size_t first_at_return = first->count();
  ASSERT_TRUE(second->waitFor(3, 5s));
  streamer.stop();
  EXPECT_EQ(first->count(), first_at_return);
  for (const auto& frame : second->frames()) {
    const auto colour = colourOf(frame);
    // Every frame on the second channel is the red display; none of window 7's green leaks across.
    EXPECT_GT(colour[0], 220);
    EXPECT_LT(colour[1], 30);
  }
}

TEST_F(CaptureStreamerTest, SecondStartOnTheSameChannelSendsOnlyTheNewSource) {
  auto streamer = makeStreamer();
  auto channel = std::make_shared<RecordingChannel>();
  streamer.start({7, "window", 60}, channel);
  ASSERT_TRUE(channel->waitFor(2, 5s));
  // Restarts on the same channel with window 9. Frames before at_return may be green; those after
  // it must be blue.
  streamer.start({9, "window", 60}, channel);
  const std::size_t at_return = channel->count();
  ASSERT_TRUE(channel->waitFor(at_return + 3, 5s));
  streamer.stop();
  const auto frames = channel->frames();
  for (std::size_t i = at_return; i < frames.size(); ++i) EXPECT_GT(colourOf(frames[i])[2], 220) << "frame " << i;
}

TEST_F(CaptureStreamerTest, SourceMissingAtStartEndsTheLoopWithoutFrames) {
  auto streamer = makeStreamer();
  const struct {
    CaptureRequest request;
  } cases[] = {{{5, "screen", 30}}, {{1, "screen", 30}}, {{12345, "window", 30}}, {{0, "Screen", 30}}};
  for (const auto& c : cases) {
    auto channel = std::make_shared<RecordingChannel>();
    streamer.start(c.request, channel);
    EXPECT_FALSE(channel->waitFor(1, 300ms)) << c.request.source_id << " " << c.request.source_type;
  }
  streamer.stop();
}

TEST_F(CaptureStreamerTest, FailedSendEndsTheLoop) {
  auto streamer = makeStreamer();
  // Accepts two frames and refuses every later send.
  auto channel = std::make_shared<RecordingChannel>(2);
  // At 100 fps the interval is 10 ms, so the three attempts come quickly.
  streamer.start({0, "screen", 100}, channel);
  ASSERT_TRUE(channel->waitForAttempts(3, 5s));
  // Leaves time for further attempts to show up if the loop kept going after the refusal.
  std::this_thread::sleep_for(300ms);
  // Two frames accepted, the third refused, and nothing tried after that.
  EXPECT_EQ(channel->count(), 2u);
  EXPECT_EQ(channel->attempts(), 3u);
  // The flag stays as it was; only stop or a new start clears it.
  EXPECT_TRUE(streamer.running());
  streamer.stop();
}

TEST_F(CaptureStreamerTest, BusyChannelSkipsCapturesUntilThePageTakesItsFrame) {
  auto streamer = makeStreamer();
  auto channel = std::make_shared<RecordingChannel>();
  // Busy before start, so the loop must not even try a send while the page still holds its
  // previous frame.
  channel->setBusy(true);
  streamer.start({0, "screen", 100}, channel);
  std::this_thread::sleep_for(300ms);
  // The count is zero attempts, not refused sends: a busy channel stops the tick before send is
  // reached.
  EXPECT_EQ(channel->attempts(), 0u);
  channel->setBusy(false);
  EXPECT_TRUE(channel->waitFor(2, 5s));
  streamer.stop();
}

TEST_F(CaptureStreamerTest, VanishedSourceSendsNothingButKeepsRunningUntilStopped) {
  auto streamer = makeStreamer();
  auto channel = std::make_shared<RecordingChannel>();
  streamer.start({7, "window", 60}, channel);
  ASSERT_TRUE(channel->waitFor(1, 5s));
  {
    std::lock_guard lock(world_.mutex);
    // Erasing under the mutex makes captureWindow return nothing from the next tick on.
    world_.windows.erase(7);
  }
  std::this_thread::sleep_for(200ms);  // a frame captured just before may still land
  const std::size_t after_vanish = channel->count();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(channel->count(), after_vanish);
  // A capture that yields no image skips that frame without ending the loop.
  EXPECT_TRUE(streamer.running());
  {
    std::lock_guard lock(world_.mutex);
    world_.windows[7] = {0, 250, 0};
  }
  // The same window number coming back is picked up by the running loop.
  EXPECT_TRUE(channel->waitFor(after_vanish + 1, 5s));
  streamer.stop();
}

}  // namespace
}  // namespace kavrim::capture

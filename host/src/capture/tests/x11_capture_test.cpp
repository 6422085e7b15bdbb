// Runs against a real X server (Xvfb in the test run): windows of known content are created here with Xlib and
// read back through the capture service the host uses.

// clang-format off
// GoogleTest first: Xlib defines None and Bool as macros, which clash with GoogleTest's own names.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "capture/capture_streamer.h"
#include "capture/x11/x11_backend.h"
#include "image_test_support.h"
#include "recording_channel.h"

namespace kavrim::capture {
namespace {

using namespace std::chrono_literals;
using testing::decodeJpeg;
using testing::decodePngDataUrl;
using testing::RecordingChannel;

// Colours written as 0xRRGGBB pixel values. They serve as window backgrounds, and rgb() splits
// them back into channels for comparison.
constexpr unsigned long kRed = 0xdc1414, kBlue = 0x1414dc, kGreen = 0x00c800, kYellow = 0xe6d200;

// Unpacks the top, middle and low bytes into red, green and blue.
std::array<int, 3> rgb(unsigned long pixel) {
  return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
          static_cast<int>(pixel & 0xff)};
}

// Appends the process id, so windows that another test program leaves on the shared server cannot
// match a lookup by title.
std::string uniqueTitle(const std::string& base) { return base + " " + std::to_string(getpid()); }

// A top-level window whose pixels the X server paints itself (backgrounds of the window and two children), so
// its content survives without an event loop: red, a blue right half and a green bar across the top quarter.
class TestWindow {
 public:
  // Creates the window unmapped, with borderless children painted only by their background colour.
  // The right child starts at width / 2 and spans width - width / 2, so odd widths leave no gap.
  TestWindow(Display* display, int x, int y, unsigned width, unsigned height, unsigned long colour, bool pattern)
      : display_(display) {
    const Window root = DefaultRootWindow(display);
    window_ = XCreateSimpleWindow(display, root, x, y, width, height, 0, 0, colour);
    if (pattern) {
      XMapWindow(display, XCreateSimpleWindow(display, window_, width / 2, 0, width - width / 2, height, 0, 0, kBlue));
      XMapWindow(display, XCreateSimpleWindow(display, window_, 0, 0, width, height / 4, 0, 0, kGreen));
    }
    // StructureNotify is selected so that map() can wait for this window's MapNotify.
    XSelectInput(display, window_, StructureNotifyMask);
  }
  ~TestWindow() { destroy(); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // Sets _NET_WM_NAME as UTF8_STRING; the backend must return this title unchanged.
  TestWindow& utf8Title(const std::string& title) {
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    return *this;
  }
  // Sets only the older WM_NAME property. The client-list test passes Latin-1 bytes here and
  // expects the listed name in UTF-8.
  TestWindow& legacyTitle(const std::string& latin1) {
    XStoreName(display_, window_, latin1.c_str());
    return *this;
  }
  // Replaces _NET_WM_STATE with the single hidden atom, which the client-list test expects to keep
  // the window out of the list.
  TestWindow& hidden() {
    Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hidden), 1);
    return *this;
  }
  // Blocks until the server reports this window mapped, then syncs, so the backend sees it as
  // mapped when the test lists or captures.
  TestWindow& map() {
    XMapWindow(display_, window_);
    XEvent event;
    do {
      XWindowEvent(display_, window_, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    XSync(display_, False);
    return *this;
  }
  // Safe to call twice, since the zeroed handle marks it done. The sync makes the destruction
  // reach the server before the test goes on.
  void destroy() {
    if (window_ == 0) return;
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    window_ = 0;
  }
  // X protocol resource ids are 32-bit, so narrowing the Window handle loses nothing.
  std::uint32_t id() const { return static_cast<std::uint32_t>(window_); }

 private:
  Display* display_;
  Window window_ = 0;
};

// One connection held for the whole run. A bare Xvfb resets itself whenever its last client leaves and refuses
// connections while it does, so the count must never drop to zero between cases; the retries cover another
// test program having just left when this one starts.
Display* sharedDisplay() {
  // Runs once per process: up to 50 tries 100 ms apart, about 5 s, before giving up with null. The
  // connection is never closed, which keeps the server from resetting.
  static Display* display = [] {
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (Display* opened = XOpenDisplay(nullptr)) return opened;
      std::this_thread::sleep_for(100ms);
    }
    return static_cast<Display*>(nullptr);
  }();
  return display;
}

class X11CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = sharedDisplay();
    // Without a server every case stops here with a hint instead of using a null display.
    ASSERT_NE(display_, nullptr) << "these tests need an X server (run them under xvfb-run)";
    // The default screen's size is what display source 0 and its frames are expected to have.
    screen_width_ = static_cast<std::uint32_t>(DisplayWidth(display_, DefaultScreen(display_)));
    screen_height_ = static_cast<std::uint32_t>(DisplayHeight(display_, DefaultScreen(display_)));
  }
  void TearDown() override {
    if (display_ == nullptr) return;
    // Removes any client list a case published, so the next case sees the unfiltered window set
    // again.
    XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_CLIENT_LIST", False));
    XSync(display_, False);
  }

  // Publishes the windows as a window manager would, so the backend reads them from _NET_CLIENT_LIST.
  void publishClientList(const std::vector<std::uint32_t>& ids) {
    // Xlib takes format-32 properties as arrays of long, so the 32-bit ids are widened first.
    std::vector<unsigned long> list(ids.begin(), ids.end());
    XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_CLIENT_LIST", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
    XSync(display_, False);
  }

  // Returns a pointer into the given list, valid only as long as that list lives.
  static const CaptureSource* find(const std::vector<CaptureSource>& sources, const std::string& name) {
    for (const auto& source : sources)
      if (source.name == name) return &source;
    return nullptr;
  }

  static std::array<int, 3> centreOf(const std::vector<std::uint8_t>& frame) {
    const auto decoded = decodeJpeg(frame);
    EXPECT_TRUE(decoded);
    // Samples the middle column three quarters of the way down, below the green bar of patterned
    // windows.
    return decoded ? decoded->at(decoded->width / 2, decoded->height * 3 / 4) : std::array<int, 3>{-1, -1, -1};
  }

  static void expectClose(std::array<int, 3> actual, std::array<int, 3> expected, const std::string& where) {
    // A tolerance of 16 per channel absorbs JPEG and scaling error.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 16) << where << ", channel " << c;
  }

  Display* display_ = nullptr;
  std::uint32_t screen_width_ = 0, screen_height_ = 0;
  // Each case gets its own streamer over the real X11 backend, destroyed with the fixture.
  CaptureStreamer streamer_{x11::openX11Backend};
};

TEST_F(X11CaptureTest, ListsTheDisplayFirstAndTheWindowWithADecodableThumbnail) {
  // A title with characters beyond Latin-1 must come back unchanged in UTF-8.
  const std::string title = uniqueTitle("Çizim tahtası");  // UTF-8 beyond Latin-1 and ASCII
  TestWindow window(display_, 40, 60, 400, 300, kRed, true);
  window.utf8Title(title).map();

  const auto sources = streamer_.listSources();
  ASSERT_GE(sources.size(), 2u);
  EXPECT_EQ(sources[0].source_type, "screen");
  EXPECT_EQ(sources[0].id, 0u);
  EXPECT_FALSE(sources[0].name.empty());
  // The screen source has the full default screen size. Its thumbnail is 240 wide with the height
  // scaled down: 1280x1024, for example, gives 1024 x 240 / 1280 = 192.
  EXPECT_EQ(sources[0].width, screen_width_);
  EXPECT_EQ(sources[0].height, screen_height_);
  const auto screen_thumbnail = decodePngDataUrl(sources[0].thumbnail);
  ASSERT_TRUE(screen_thumbnail);
  EXPECT_EQ(screen_thumbnail->width, 240u);
  EXPECT_EQ(screen_thumbnail->height, screen_height_ * 240 / screen_width_);

  const CaptureSource* listed = find(sources, title);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->source_type, "window");
  // A window source's id is its X window id, and its size is the window's own 400x300.
  EXPECT_EQ(listed->id, window.id());
  EXPECT_EQ(listed->width, 400u);
  EXPECT_EQ(listed->height, 300u);
  const auto thumbnail = decodePngDataUrl(listed->thumbnail);
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->width, 240u);
  // 400x300 scaled to width 240 gives 300 x 240 / 400 = 180.
  EXPECT_EQ(thumbnail->height, 180u);
  // Row 150 lies below the 45-row green bar. x 30 falls in the red left half and x 210 in the blue
  // right half, with the split at 120.
  const std::uint8_t* lower_left = thumbnail->rgb.data() + (150 * 240 + 30) * 3;
  expectClose({lower_left[0], lower_left[1], lower_left[2]}, rgb(kRed), "thumbnail lower left");
  const std::uint8_t* lower_right = thumbnail->rgb.data() + (150 * 240 + 210) * 3;
  expectClose({lower_right[0], lower_right[1], lower_right[2]}, rgb(kBlue), "thumbnail lower right");
}

TEST_F(X11CaptureTest, LeavesOutToolOwnUntitledAndUnmappedWindows) {
  // 99 wide and 99 high are each one short of the minimum. The program's own title, no title and
  // never being mapped are the other exclusions, while exactly 100x100 is kept.
  TestWindow tool(display_, 500, 60, 99, 300, kRed, false);
  tool.utf8Title(uniqueTitle("Tool palette")).map();
  TestWindow flat(display_, 500, 400, 300, 99, kRed, false);
  flat.utf8Title(uniqueTitle("Flat strip")).map();
  TestWindow own(display_, 620, 60, 400, 300, kRed, false);
  own.utf8Title(uniqueTitle("Kavrim Settings")).map();
  TestWindow untitled(display_, 620, 400, 200, 200, kRed, false);
  untitled.map();
  TestWindow unmapped(display_, 900, 400, 200, 200, kRed, false);
  unmapped.utf8Title(uniqueTitle("Never shown"));
  TestWindow kept(display_, 40, 400, 100, 100, kRed, false);
  kept.utf8Title(uniqueTitle("Smallest allowed")).map();

  const auto sources = streamer_.listSources();
  EXPECT_EQ(find(sources, uniqueTitle("Tool palette")), nullptr);
  EXPECT_EQ(find(sources, uniqueTitle("Flat strip")), nullptr);
  EXPECT_EQ(find(sources, uniqueTitle("Kavrim Settings")), nullptr);
  EXPECT_EQ(find(sources, uniqueTitle("Never shown")), nullptr);
  for (const auto& source : sources) {
    // The untitled window has no name to search by, so it is checked by id.
    EXPECT_NE(source.id, untitled.id());
    EXPECT_FALSE(source.name.empty());
  }
  EXPECT_NE(find(sources, uniqueTitle("Smallest allowed")), nullptr);
}

TEST_F(X11CaptureTest, ReadsTheWindowManagersClientListAndHiddenState) {
  TestWindow shown(display_, 40, 60, 300, 200, kRed, false);
  // Sets only a legacy title, so the backend must fall back from _NET_WM_NAME to WM_NAME.
  shown.legacyTitle(uniqueTitle("Caf\xe9")).map();  // Latin-1 WM_NAME only
  TestWindow minimized(display_, 400, 60, 300, 200, kRed, false);
  minimized.utf8Title(uniqueTitle("Minimized")).hidden().map();
  TestWindow unlisted(display_, 40, 400, 300, 200, kRed, false);
  unlisted.utf8Title(uniqueTitle("Not managed")).map();
  // Lists only two of the three mapped windows, and one of those two is hidden.
  publishClientList({shown.id(), minimized.id()});

  const auto sources = streamer_.listSources();
  // The source carries the same title converted to UTF-8.
  const CaptureSource* listed = find(sources, uniqueTitle("Caf\xc3\xa9"));
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->id, shown.id());
  // It is in the client list but flagged hidden, so it is left out.
  EXPECT_EQ(find(sources, uniqueTitle("Minimized")), nullptr);
  // With a client list, windows outside it are not offered.
  EXPECT_EQ(find(sources, uniqueTitle("Not managed")), nullptr);
}

TEST_F(X11CaptureTest, WindowFramesDecodeAtFullSizeWithTheSourcePixelsAndQuality85Tables) {
  TestWindow window(display_, 40, 60, 400, 300, kRed, true);
  window.utf8Title(uniqueTitle("Frames")).map();
  auto channel = std::make_shared<RecordingChannel>();
  // At 30 fps, three frames arrive well within the 10 s limit.
  streamer_.start({window.id(), "window", 30}, channel);
  ASSERT_TRUE(channel->waitFor(3, 10s));
  streamer_.stop();

  testing::JpegTables tables;
  // Checks the third frame, once the capture has been running for a while.
  const auto decoded = decodeJpeg(channel->frames()[2], &tables);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 400u);
  EXPECT_EQ(decoded->height, 300u);
  EXPECT_EQ(decoded->components, 3);
  EXPECT_TRUE(decoded->jfif);
  EXPECT_FALSE(decoded->progressive);
  ASSERT_EQ(tables.tables.size(), 2u);
  EXPECT_EQ(tables.tables[0], testing::scaledBy30(testing::kStandardLuminance));
  EXPECT_EQ(tables.tables[1], testing::scaledBy30(testing::kStandardChrominance));
  // (100, 200) and (300, 200) sit on either side of the split at x 200, below the 75-row bar;
  // (200, 30) is inside the bar.
  expectClose(decoded->at(100, 200), rgb(kRed), "left half");
  expectClose(decoded->at(300, 200), rgb(kBlue), "right half");
  expectClose(decoded->at(200, 30), rgb(kGreen), "top bar");
}

TEST_F(X11CaptureTest, ScreenFramesCoverTheWholeDisplay) {
  TestWindow window(display_, 40, 60, 400, 300, kYellow, false);
  window.utf8Title(uniqueTitle("On screen")).map();
  auto channel = std::make_shared<RecordingChannel>();
  // Display source 0 at 10 fps; one frame is enough.
  streamer_.start({0, "screen", 10}, channel);
  ASSERT_TRUE(channel->waitFor(1, 10s));
  streamer_.stop();
  const auto decoded = decodeJpeg(channel->frames()[0]);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, screen_width_);
  EXPECT_EQ(decoded->height, screen_height_);
  // Point (240, 210) on the screen falls inside the yellow window, which spans x 40 to 440 and y
  // 60 to 360.
  expectClose(decoded->at(240, 210), rgb(kYellow), "window on the screen");
}

TEST_F(X11CaptureTest, WindowPartlyOffScreenKeepsItsFullSize) {
  // Only the leftmost 80 columns of the 400-wide window are on screen.
  const int x = static_cast<int>(screen_width_) - 80;
  TestWindow window(display_, x, 60, 400, 300, kYellow, false);
  window.utf8Title(uniqueTitle("Off the edge")).map();
  auto channel = std::make_shared<RecordingChannel>();
  streamer_.start({window.id(), "window", 30}, channel);
  ASSERT_TRUE(channel->waitFor(1, 10s));
  streamer_.stop();
  const auto decoded = decodeJpeg(channel->frames()[0]);
  ASSERT_TRUE(decoded);
  // The frame keeps the window's full size rather than being clipped to the screen.
  EXPECT_EQ(decoded->width, 400u);
  EXPECT_EQ(decoded->height, 300u);
  expectClose(decoded->at(30, 150), rgb(kYellow), "visible part");
  // Column 300 lies beyond the screen edge, and those pixels come out black.
  expectClose(decoded->at(300, 150), {0, 0, 0}, "part beyond the screen");
}

TEST_F(X11CaptureTest, FpsZeroSendsAboutOneFramePerSecond) {
  TestWindow window(display_, 40, 60, 300, 200, kRed, false);
  window.utf8Title(uniqueTitle("Slow")).map();
  auto channel = std::make_shared<RecordingChannel>();
  // A rate of 0 means one frame every 1000 ms.
  streamer_.start({window.id(), "window", 0}, channel);
  std::this_thread::sleep_for(2500ms);
  streamer_.stop();
  // Frames at about 0 s, 1 s and 2 s.
  EXPECT_GE(channel->count(), 2u);
  // The bounds leave room for timing slack around the three expected frames.
  EXPECT_LE(channel->count(), 4u);
}

TEST_F(X11CaptureTest, SecondStartDeliversOnlyTheSecondWindowAfterItReturns) {
  TestWindow first(display_, 40, 60, 300, 200, kRed, false);
  first.utf8Title(uniqueTitle("First")).map();
  TestWindow second(display_, 400, 60, 300, 200, kYellow, false);
  second.utf8Title(uniqueTitle("Second")).map();
  auto channel = std::make_shared<RecordingChannel>();
  streamer_.start({first.id(), "window", 30}, channel);
  ASSERT_TRUE(channel->waitFor(2, 10s));
  // Restarts on the same channel; frames from at_return on must show the yellow window.
  streamer_.start({second.id(), "window", 30}, channel);
  const std::size_t at_return = channel->count();
  ASSERT_TRUE(channel->waitFor(at_return + 3, 10s));
  streamer_.stop();
  const auto frames = channel->frames();
  // The very first frame comes from the red window.
  expectClose(centreOf(frames[0]), rgb(kRed), "before the second start");
  for (std::size_t i = at_return; i < frames.size(); ++i) {
    expectClose(centreOf(frames[i]), rgb(kYellow), "frame " + std::to_string(i));
  }
}

TEST_F(X11CaptureTest, DisplayNumberBeyondTheListDeliversNothing) {
  const auto sources = streamer_.listSources();
  std::size_t screens = 0;
  for (const auto& source : sources) screens += source.source_type == "screen" ? 1 : 0;
  // The server offers a single screen here, so index 5 is past the end.
  ASSERT_EQ(screens, 1u);
  auto channel = std::make_shared<RecordingChannel>();
  streamer_.start({5, "screen", 30}, channel);
  // A full second with no frame shows that the loop found no source, not that it was slow.
  EXPECT_FALSE(channel->waitFor(1, 1s));
  streamer_.stop();
}

TEST_F(X11CaptureTest, ClosedWindowStopsFramesWithoutEndingTheCapture) {
  auto window = std::make_unique<TestWindow>(display_, 40, 60, 300, 200, kRed, false);
  window->utf8Title(uniqueTitle("Closing")).map();
  auto channel = std::make_shared<RecordingChannel>();
  streamer_.start({window->id(), "window", 30}, channel);
  ASSERT_TRUE(channel->waitFor(2, 10s));
  // Destroys the window mid-stream.
  window.reset();
  // Frames captured before the close may still arrive in the first 200 ms.
  std::this_thread::sleep_for(200ms);
  const std::size_t after_close = channel->count();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(channel->count(), after_close);
  // The loop stays alive with nothing to capture until stop.
  EXPECT_TRUE(streamer_.running());
  streamer_.stop();
}

TEST_F(X11CaptureTest, WithoutAnXServerNothingIsListedOrStreamed) {
  const std::string saved = std::getenv("DISPLAY");
  // With DISPLAY removed and a Wayland display named, opening the X11 backend fails.
  unsetenv("DISPLAY");
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_TRUE(streamer_.listSources().empty());
  auto channel = std::make_shared<RecordingChannel>();
  streamer_.start({0, "screen", 30}, channel);
  EXPECT_FALSE(channel->waitFor(1, 300ms));
  streamer_.stop();
  // Restores the environment so that later cases can connect again.
  setenv("DISPLAY", saved.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  // The same streamer lists sources again once DISPLAY is back, so the failed open is not kept.
  EXPECT_FALSE(streamer_.listSources().empty());
}

}  // namespace
}  // namespace kavrim::capture

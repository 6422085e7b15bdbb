// Frame rate and CPU per frame of the capture path. `encode W H` measures the JPEG encoder alone on a
// desktop-like picture; `capture` paints that picture over the whole X screen and runs the real capture loop
// as fast as it goes. Prints figures only; never fails on a number.

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_streamer.h"
#include "capture/jpeg_encoder.h"
#include "capture/x11/x11_backend.h"

namespace {

using namespace kavrim::capture;
using Clock = std::chrono::steady_clock;

// Gradients, flat panels and lines of small glyphs: closer to a real desktop than a flat colour or pure noise.
std::vector<std::uint8_t> desktopPicture(std::uint32_t width, std::uint32_t height) {
  // Four bytes per pixel in blue, green, red, unused order with no row padding, the layout the
  // encoder reads as BGRX.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      // Smooth gradients: blue rises from 80 at the top towards 200 at the bottom, green from 40
      // towards 140 across; e.g. at y = height / 2 blue is 80 + 60 = 140.
      p[0] = static_cast<std::uint8_t>(80 + 120 * y / height);
      p[1] = static_cast<std::uint8_t>(40 + 100 * x / width);
      p[2] = static_cast<std::uint8_t>(30 + 60 * (x + y) / (width + height));
      p[3] = 0;
    }
  }
  // A "font" of 40 glyphs, 6 × 9 pixels each, and panels of text set in it with 8 × 16 cells.
  std::mt19937 random(42);
  std::vector<std::uint64_t> glyphs(40);
  // Each glyph is a random 64-bit word masked to its low 54 bits, one per pixel of a 6 × 9 glyph;
  // the fixed seed makes every run paint the same picture.
  for (auto& glyph : glyphs) glyph = (static_cast<std::uint64_t>(random()) << 32 | random()) & 0x3fffffffffffffULL;
  // Three panels, each a third of the width and two thirds of the height, starting a sixth of the
  // way down; 1920 × 1080 gives 640 × 720 panels from row 180.
  const std::uint32_t columns = 3, panel_w = width / columns, panel_h = height * 2 / 3;
  for (std::uint32_t panel = 0; panel < columns; ++panel) {
    const std::uint32_t x0 = panel * panel_w + 16, y0 = height / 6;
    for (std::uint32_t y = y0; y < y0 + panel_h; ++y) {
      // Text lines are 16 rows tall; gy is the row within the line, and only rows 3 to 11 carry
      // ink, leaving a gap between lines.
      const std::uint32_t line = (y - y0) / 16, gy = (y - y0) % 16;
      for (std::uint32_t x = x0; x < x0 + panel_w - 32; ++x) {
        std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        const std::uint32_t cell = (x - x0) / 8, gx = (x - x0) % 8;
        const bool space = (cell * 7 + line * 13) % 9 == 0 || cell > 20 + (line * 5) % 30;
        bool ink = false;
        if (!space && gx < 6 && gy >= 3 && gy < 12) {
          const std::uint64_t glyph = glyphs[(cell * 31 + line * 17 + panel) % glyphs.size()];
          // Bit (gy − 3) × 6 + gx picks the pixel, so the 9 rows of 6 bits use bits 0 to 53; the
          // glyph index mixes cell, line and panel so neighbouring cells differ.
          ink = (glyph >> ((gy - 3) * 6 + gx)) & 1;
        }
        // Panels overwrite the gradient with near-black ink on near-white in all three channels;
        // the fourth byte stays 0.
        p[0] = p[1] = p[2] = ink ? 35 : 246;
      }
    }
  }
  return pixels;
}

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // User plus system time of the whole process, so it includes the encoder's worker threads and
  // the capture thread.
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds the given process (the X server) has used, from /proc; negative when unknown.
double otherProcessCpuSeconds(const char* pid) {
  if (pid == nullptr || *pid == '\0') return -1;
  // The process name in field 2 is in parentheses and may contain spaces, so parsing starts after
  // the last ')'.
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = content.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  // Splits on single spaces from the field after the name, closing the last field at the end of
  // the string; fields[0] is the state.
  for (std::size_t i = close + 2; i <= content.size(); ++i) {
    if (i == content.size() || content[i] == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += content[i];
    }
  }
  if (fields.size() < 13) return -1;
  // Indices 11 and 12 here are utime and stime, fields 14 and 15 of the stat line, counted in
  // clock ticks and converted to seconds with _SC_CLK_TCK.
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void benchEncode(std::uint32_t width, std::uint32_t height, unsigned threads, double seconds) {
  const auto picture = desktopPicture(width, height);
  // The stride is exactly width × 4 because desktopPicture packs rows without padding.
  const ImageView view{picture.data(), width, height, static_cast<std::size_t>(width) * 4};
  JpegEncoder encoder(threads);
  std::size_t frames = 0, bytes = 0;
  encoder.encode(view);  // warm-up
  const auto started = Clock::now();
  const double cpu_started = processCpuSeconds();
  // Encodes back to back for the given wall time; frames/s divides by elapsed, and CPU per frame
  // divides the process CPU delta, all threads together, by the same count.
  while (std::chrono::duration<double>(Clock::now() - started).count() < seconds) {
    bytes += encoder.encode(view).size();
    ++frames;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  const double cpu = processCpuSeconds() - cpu_started;
  std::printf("encode %ux%u on %u thread%s: %.1f frames/s, %.2f ms CPU per frame, %.0f KB per frame\n", width, height,
              threads, threads == 1 ? "" : "s", frames / elapsed, cpu * 1000 / frames, bytes / 1024.0 / frames);
}

class CountingChannel final : public FrameChannel {
 public:
  // Returning true keeps the streamer's loop going, since runLoop breaks on a false send.
  bool send(std::vector<std::uint8_t> jpeg) override {
    bytes_ += jpeg.size();
    ++frames_;
    return true;
  }
  // Atomic because the capture thread writes them while main reads them.
  std::atomic<std::size_t> frames_{0}, bytes_{0};
};

// A window over the whole screen showing the desktop picture, painted by the server from a pixmap background.
Window showPicture(Display* display, std::uint32_t width, std::uint32_t height) {
  auto picture = desktopPicture(width, height);
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, 0,
                               reinterpret_cast<char*>(picture.data()), width, height, 32, 0);
  const Pixmap pixmap = XCreatePixmap(display, root, width, height, DefaultDepth(display, screen));
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  // XCreateImage only points at picture's buffer; data is cleared before XDestroyImage so Xlib
  // does not free memory the vector owns.
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
  image->data = nullptr;
  XDestroyImage(image);
  XSetWindowAttributes attributes{};
  // With a background pixmap the server repaints exposed areas itself, so this process needs no
  // event loop to keep the picture visible.
  attributes.background_pixmap = pixmap;
  // Override-redirect keeps a window manager from moving or decorating the window, so it covers
  // the screen from 0, 0.
  attributes.override_redirect = True;
  const Window window = XCreateWindow(display, root, 0, 0, width, height, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWBackPixmap | CWOverrideRedirect, &attributes);
  XMapRaised(display, window);
  // Waits until the server has processed the window's creation and mapping, so the first grab
  // below sees the picture.
  XSync(display, False);
  return window;
}

int benchCapture(double seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::printf("capture: no X server\n");
    // Returns 0 so a machine without an X server does not fail the run.
    return 0;
  }
  const auto width = static_cast<std::uint32_t>(DisplayWidth(display, DefaultScreen(display)));
  const auto height = static_cast<std::uint32_t>(DisplayHeight(display, DefaultScreen(display)));
  showPicture(display, width, height);
  // When the variable is unset, otherProcessCpuSeconds returns −1 and the X server figures are
  // left out.
  const char* server_pid = std::getenv("KAVRIM_BENCH_XSERVER_PID");

  // Grabbing alone, through the same backend.
  {
    // The first half of the time measures grabbing alone on the first display, counting only
    // captures that return an image.
    auto backend = x11::openX11Backend();
    const auto displays = backend->displays();
    std::size_t grabs = 0;
    const auto started = Clock::now();
    const double cpu_started = processCpuSeconds();
    const double server_started = otherProcessCpuSeconds(server_pid);
    while (std::chrono::duration<double>(Clock::now() - started).count() < seconds / 2) {
      if (backend->captureDisplay(displays->front())) ++grabs;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    const double server = otherProcessCpuSeconds(server_pid) - server_started;
    std::printf("grab %ux%u: %.1f grabs/s, %.2f ms host CPU per grab", width, height, grabs / elapsed,
                (processCpuSeconds() - cpu_started) * 1000 / grabs);
    // A negative start value means the server's CPU is unknown, so that figure is skipped.
    if (server_started >= 0) std::printf(", %.2f ms X server CPU per grab", server * 1000 / grabs);
    std::printf("\n");
  }

  // The real loop (grab, encode on every core, send) at an interval of 1 ms, so the pace is the loop's own.
  CaptureStreamer streamer(x11::openX11Backend);
  auto channel = std::make_shared<CountingChannel>();
  const double cpu_started = processCpuSeconds();
  const double server_started = otherProcessCpuSeconds(server_pid);
  // Requests display 0 as a screen source at 1000 frames per second; the clock starts after
  // start() returns, so its settle sleep is not in elapsed time.
  streamer.start({0, "screen", 1000}, channel);
  const auto started = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  // stop() clears the flag and wakes the loop without joining; the thread is joined when streamer
  // is destroyed at the end of this function.
  streamer.stop();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  const double cpu = processCpuSeconds() - cpu_started;
  const double server = otherProcessCpuSeconds(server_pid) - server_started;
  const std::size_t frames = channel->frames_;
  // Guards the per-frame divisions below when the loop delivered nothing.
  if (frames == 0) {
    std::printf("capture+encode %ux%u: no frames\n", width, height);
  } else {
    std::printf("capture+encode %ux%u: %.1f frames/s, %.2f ms host CPU per frame, %.0f KB per frame", width, height,
                frames / elapsed, cpu * 1000 / frames, channel->bytes_ / 1024.0 / frames);
    if (server_started >= 0) std::printf(", %.2f ms X server CPU per frame", server * 1000 / frames);
    std::printf("\n");
  }
  // Closing the connection removes the window this process created, taking the picture off the
  // screen.
  XCloseDisplay(display);
  return 0;
}

// Keeps the desktop picture on screen for a capture measured elsewhere (the end-to-end run).
int paintUntilKilled() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  showPicture(display, static_cast<std::uint32_t>(DisplayWidth(display, DefaultScreen(display))),
              static_cast<std::uint32_t>(DisplayHeight(display, DefaultScreen(display))));
  std::printf("painted\n");
  std::fflush(stdout);
  // pause() returns only for a caught signal, so the connection, and with it the window, stays
  // open until the process is killed.
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "encode";
  // Seconds per measurement, 3 unless KAVRIM_BENCH_SECONDS is set; atof yields 0 for text that is
  // not a number.
  const double seconds = std::getenv("KAVRIM_BENCH_SECONDS") ? std::atof(std::getenv("KAVRIM_BENCH_SECONDS")) : 3.0;
  if (mode == "encode") {
    const auto width = static_cast<std::uint32_t>(argc > 2 ? std::atoi(argv[2]) : 1920);
    const auto height = static_cast<std::uint32_t>(argc > 3 ? std::atoi(argv[3]) : 1080);
    // Same bound as the encoder's default thread count: one per core, at most four, and at least
    // one when the core count is reported as 0.
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 4u));
    benchEncode(width, height, 1, seconds);
    // One thread never splits a frame into strips, so the second line shows what strip encoding
    // gains over a single compressor.
    if (cores > 1) benchEncode(width, height, cores, seconds);
    return 0;
  }
  if (mode == "capture") return benchCapture(seconds);
  if (mode == "paint") return paintUntilKilled();
  // An unknown mode prints usage and exits with 2, apart from the 0 of the benchmarks and the 1 of
  // paint without an X server.
  std::fprintf(stderr, "usage: %s encode [width height] | capture | paint\n", argv[0]);
  return 2;
}

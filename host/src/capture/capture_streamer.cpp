#include "capture/capture_streamer.h"

#include <chrono>
#include <optional>

#include "capture/capture_rules.h"
#include "capture/jpeg_encoder.h"
#include "capture/source_lister.h"

namespace kavrim::capture {

namespace {
constexpr std::chrono::milliseconds kStopSettle{100};
}

CaptureStreamer::CaptureStreamer(BackendFactory factory) : factory_(std::move(factory)) {}

CaptureStreamer::~CaptureStreamer() {
  clearRunning();
  std::lock_guard lock(start_mutex_);
  if (loop_.joinable()) loop_.join();
}

std::vector<CaptureSource> CaptureStreamer::listSources() {
  auto backend = factory_();
  if (!backend) return {};
  return listCaptureSources(*backend);
}

void CaptureStreamer::start(const CaptureRequest& request, std::shared_ptr<FrameChannel> channel) {
  std::lock_guard lock(start_mutex_);
  clearRunning();
  std::this_thread::sleep_for(kStopSettle);
  // The previous loop checks the flag before every send, and a sleeping one is woken, so this join is short;
  // it guarantees no frame of the old source follows this call's return.
  if (loop_.joinable()) loop_.join();
  running_.store(true);
  loop_ = std::thread([this, request, channel = std::move(channel)]() mutable { runLoop(request, channel); });
}

void CaptureStreamer::stop() { clearRunning(); }

void CaptureStreamer::clearRunning() {
  running_.store(false);
  std::lock_guard lock(wake_mutex_);
  wake_.notify_all();
}

void CaptureStreamer::sleepUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(wake_mutex_);
  wake_.wait_until(lock, deadline, [this] { return !running_.load(); });
}

void CaptureStreamer::runLoop(CaptureRequest request, std::shared_ptr<FrameChannel> channel) {
  if (!channel) return;
  auto backend = factory_();
  if (!backend) return;

  const bool is_screen = request.source_type == "screen";
  std::optional<DisplayInfo> display;
  if (is_screen) {
    const auto displays = backend->displays();
    if (!displays || request.source_id >= displays->size()) return;
    display = (*displays)[request.source_id];
  } else {
    const auto windows = backend->windows();
    if (!windows) return;
    bool found = false;
    for (const WindowInfo& window : *windows) found = found || window.id == request.source_id;
    if (!found) return;
  }

  JpegEncoder encoder;
  const auto interval = frameInterval(request.fps);
  while (running_.load()) {
    const auto started = std::chrono::steady_clock::now();
    if (channel->busy()) {
      sleepUntil(started + interval);
      continue;
    }
    // A source that vanished fails every capture; the loop keeps waiting until it is stopped.
    const auto image = is_screen ? backend->captureDisplay(*display) : backend->captureWindow(request.source_id);
    if (image) {
      std::vector<std::uint8_t> jpeg = encoder.encode(*image);
      // Re-checked so a stop or a newer start never lets one more frame of this source through.
      if (!running_.load()) break;
      if (!jpeg.empty() && !channel->send(std::move(jpeg))) break;
    }
    sleepUntil(started + interval);
  }
}

}  // namespace kavrim::capture

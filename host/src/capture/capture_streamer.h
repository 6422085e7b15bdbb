#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "capture/capture_backend.h"
#include "capture/capture_service.h"

namespace kavrim::capture {

// Lists sources and runs at most one capture loop on its own thread, over whichever backend the factory
// opens. Everything here is platform-neutral; the operating system lives behind CaptureBackend.
class CaptureStreamer final : public CaptureService {
 public:
  explicit CaptureStreamer(BackendFactory factory);
  ~CaptureStreamer() override;
  CaptureStreamer(const CaptureStreamer&) = delete;
  CaptureStreamer& operator=(const CaptureStreamer&) = delete;

  std::vector<CaptureSource> listSources() override;
  void start(const CaptureRequest& request, std::shared_ptr<FrameChannel> channel) override;
  void stop() override;

  // The capture-running flag: true while a capture loop may run.
  bool running() const { return running_.load(); }

 private:
  void clearRunning();
  void runLoop(CaptureRequest request, std::shared_ptr<FrameChannel> channel);
  // Sleeps until the deadline or until the flag is cleared, whichever comes first.
  void sleepUntil(std::chrono::steady_clock::time_point deadline);

  BackendFactory factory_;
  std::atomic<bool> running_{false};
  // Only wakes a sleeping loop when the flag is cleared; the flag itself is never guarded by it.
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  std::mutex start_mutex_;  // serialises start() so one loop is replaced at a time
  std::thread loop_;
};

}  // namespace kavrim::capture

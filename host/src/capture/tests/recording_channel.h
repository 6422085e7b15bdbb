/*
 * A FrameChannel that records each accepted JPEG and each send attempt under one mutex. A
 * condition variable lets tests block until a count is reached or a timeout passes. Once the
 * accept limit is reached, further sends fail. The busy flag is set by the test and read by the
 * capture loop without taking the lock.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/capture_service.h"

namespace kavrim::capture::testing {

// Stands in for the bridge channel: keeps every frame, and can report the page gone after a number of sends.
class RecordingChannel final : public FrameChannel {
 public:
  explicit RecordingChannel(std::size_t accept_limit = SIZE_MAX) : accept_limit_(accept_limit) {}

  bool send(std::vector<std::uint8_t> jpeg) override {
    std::lock_guard lock(mutex_);
    ++attempts_;
    // Notifies before the limit check, so waitForAttempts also wakes for a refused send.
    changed_.notify_all();
    // Once accept_limit frames are stored, each later send is refused and its frame dropped.
    if (frames_.size() >= accept_limit_) return false;
    frames_.push_back(std::move(jpeg));
    changed_.notify_all();
    return true;
  }

  bool busy() override { return busy_.load(); }
  void setBusy(bool busy) { busy_.store(busy); }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return frames_.size();
  }
  std::size_t attempts() {
    std::lock_guard lock(mutex_);
    return attempts_;
  }
  std::vector<std::vector<std::uint8_t>> frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  bool waitForAttempts(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return attempts_ >= count; });
  }
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> frames_;
  std::size_t attempts_ = 0;
  std::size_t accept_limit_;
  std::atomic<bool> busy_{false};
};

}  // namespace kavrim::capture::testing

#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "media/mic_dynamics.h"
#include "media/mic_filters.h"
#include "media/mic_gate.h"

namespace kavrim::media {

// The microphone's own processing, natively, on mono float samples at 48 kHz:
// input gain → noise gate (its detector listens to the unprocessed input) → compressor → limiter → level meter.
//
// Threads: `process` runs on the audio (streaming) thread. `setInputGain`, `currentLevelDb` and `voiceActive`
// may be called from any thread (atomics). `reset` may be called from any thread too; it waits for a block in
// progress (a short lock that `process` takes once per block). Nothing is allocated after construction.
class MicChain {
 public:
  static constexpr std::size_t kMeterWindow = 2048;
  static constexpr double kInputGainTimeConstant = 0.01;  // seconds
  static constexpr double kMaxInputGainPercent = 200.0;

  MicChain();

  // Processes `count` samples in place; any block size.
  void process(float* samples, std::size_t count);

  // Input gain in percent (0..200; 100 leaves the level alone), approached with a 10 ms time constant.
  // A value that is not a number is ignored; others are clamped to 0..200.
  void setInputGain(double percent);

  // RMS of the last 2048 output samples in dBFS; minus infinity when silent or before any audio.
  [[nodiscard]] double currentLevelDb() const { return levelDb_.load(std::memory_order_relaxed); }
  // Whether the gate is open.
  [[nodiscard]] bool voiceActive() const { return voiceActive_.load(std::memory_order_relaxed); }

  // Back to the start state: gate closed with its gain at 0, noise floor -60, filters, dynamics and meter
  // cleared. The input gain setting is the user's and is kept; it applies at once, without a ramp.
  void reset();

  // For tests and benches, between blocks on the processing thread.
  [[nodiscard]] const NoiseGate& gate() const { return gate_; }
  [[nodiscard]] double appliedInputGain() const { return inputGain_; }

 private:
  std::mutex mutex_;
  std::atomic<double> inputGainTarget_{1.0};
  std::atomic<double> levelDb_;
  std::atomic<bool> voiceActive_{false};
  double inputGain_ = 1.0;
  double inputGainStep_;  // share of the remaining distance covered per sample
  NoiseGate gate_;
  DynamicsProcessor compressor_{kMicCompressor};
  DynamicsProcessor limiter_{kMicLimiter};
  LevelWindow<kMeterWindow> meter_;
};

}  // namespace kavrim::media

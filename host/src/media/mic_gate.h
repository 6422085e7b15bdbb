#pragma once

#include <cstddef>
#include <cstdint>

#include "media/mic_filters.h"

namespace kavrim::media {

// The gate's fixed figures at 48 kHz.
struct GateFigures {
  static constexpr std::size_t kWindowSamples = 2048;
  static constexpr std::int64_t kEvaluationSamples = 768;  // 16 ms
  static constexpr double kAbsoluteThresholdDb = -35.0;
  static constexpr double kThresholdOffsetDb = 16.0;
  static constexpr double kFloorStartDb = -60.0;
  static constexpr double kFloorBandDb = 3.0;
  static constexpr double kFloorSmoothing = 0.995;
  static constexpr std::int64_t kHoldSamples = 5760;       // 120 ms
  static constexpr std::int64_t kOpenRampSamples = 240;    // 5 ms
  static constexpr std::int64_t kCloseRampSamples = 7200;  // 150 ms
  static constexpr std::int64_t kClampSamples = 7680;      // 160 ms
  static constexpr double kHighPassHz = 85.0;
  static constexpr double kLowPassHz = 4000.0;
  static constexpr double kQ = 0.707;
};

// The adaptive noise gate. A band-limited detector (85 Hz high-pass, 4 kHz low-pass) fills a 2048-sample
// window; every 768 samples (16 ms of audio) the window's level teaches the noise floor (only levels within
// 3 dB above it) and opens the gate at max(-35, floor + 16) dBFS; it closes after 120 ms below. The gain
// moves in linear ramps (5 ms up, 150 ms down) and is forced to exactly 0 160 ms after a close that still
// holds, so a gate that reopened meanwhile keeps its ramp. The gain starts at 0: a silent or quiet input is
// silent from the first sample. Decisions count samples, not wall time, so they are sample-accurate.
class NoiseGate {
 public:
  NoiseGate();

  // Feeds one detector sample (the unprocessed input) and answers the gain for this sample.
  float next(float detectorInput) {
    window_.push(static_cast<float>(lowPass_.next(highPass_.next(detectorInput))));
    if (step_ != 0.0) {
      gain_ += step_;
      if ((step_ > 0.0 && gain_ >= target_) || (step_ < 0.0 && gain_ <= target_)) {
        gain_ = target_;
        step_ = 0.0;
      }
    }
    const auto gain = static_cast<float>(gain_);
    ++clock_;
    if (--untilEvaluation_ == 0) {
      untilEvaluation_ = GateFigures::kEvaluationSamples;
      evaluate();
    }
    if (closedAt_ >= 0 && clock_ - closedAt_ >= GateFigures::kClampSamples) {
      closedAt_ = -1;
      gain_ = 0.0;
      step_ = 0.0;
    }
    return gain;
  }

  void reset();

  [[nodiscard]] bool open() const { return open_; }
  [[nodiscard]] double noiseFloorDb() const { return noiseFloor_; }
  [[nodiscard]] double thresholdDb() const;
  // The gain the next sample starts from.
  [[nodiscard]] double gain() const { return gain_; }

 private:
  void evaluate();
  void rampTo(double target, std::int64_t samples);

  Biquad highPass_;
  Biquad lowPass_;
  LevelWindow<GateFigures::kWindowSamples> window_;
  double noiseFloor_ = GateFigures::kFloorStartDb;
  bool open_ = false;
  double gain_ = 0.0;
  double step_ = 0.0;
  double target_ = 0.0;
  std::int64_t clock_ = 0;
  std::int64_t untilEvaluation_ = GateFigures::kEvaluationSamples;
  std::int64_t lastAbove_ = 0;
  std::int64_t closedAt_ = -1;  // sample of the last close whose clamp is still pending, -1 when none
};

}  // namespace kavrim::media

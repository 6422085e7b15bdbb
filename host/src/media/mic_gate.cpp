#include "media/mic_gate.h"

#include <algorithm>

namespace kavrim::media {

NoiseGate::NoiseGate()
    : highPass_(Biquad::Kind::HighPass, GateFigures::kHighPassHz, GateFigures::kQ),
      lowPass_(Biquad::Kind::LowPass, GateFigures::kLowPassHz, GateFigures::kQ) {}

void NoiseGate::reset() {
  highPass_.reset();
  lowPass_.reset();
  window_.clear();
  noiseFloor_ = GateFigures::kFloorStartDb;
  open_ = false;
  gain_ = step_ = target_ = 0.0;
  clock_ = 0;
  untilEvaluation_ = GateFigures::kEvaluationSamples;
  lastAbove_ = 0;
  closedAt_ = -1;
}

double NoiseGate::thresholdDb() const {
  return std::max(GateFigures::kAbsoluteThresholdDb, noiseFloor_ + GateFigures::kThresholdOffsetDb);
}

void NoiseGate::evaluate() {
  const double level = window_.levelDb();
  if (std::isfinite(level) && level < noiseFloor_ + GateFigures::kFloorBandDb) {
    noiseFloor_ = GateFigures::kFloorSmoothing * noiseFloor_ + (1.0 - GateFigures::kFloorSmoothing) * level;
  }
  const bool wasOpen = open_;
  if (level >= thresholdDb()) {
    open_ = true;
    lastAbove_ = clock_;
  } else if (open_ && clock_ - lastAbove_ >= GateFigures::kHoldSamples) {
    open_ = false;
  }
  if (open_ && !wasOpen) {
    closedAt_ = -1;  // the clamp of an earlier close no longer applies
    rampTo(1.0, GateFigures::kOpenRampSamples);
  } else if (!open_ && wasOpen) {
    closedAt_ = clock_;
    rampTo(0.0, GateFigures::kCloseRampSamples);
  }
}

// A linear ramp from wherever the gain is now, like an audio parameter held at its current value and ramped.
void NoiseGate::rampTo(double target, std::int64_t samples) {
  target_ = target;
  step_ = (target - gain_) / static_cast<double>(samples);
  if (step_ == 0.0) gain_ = target;
}

}  // namespace kavrim::media

/*
 * Runs each sample through input gain, the gate, the compressor and the limiter, and then into the
 * meter. All state of the stages is guarded by one mutex that is taken once per block, while the
 * gain target, the level and the gate flag cross threads as relaxed atomics.
 */
#include "media/mic_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavrim::media {

MicChain::MicChain()
    : levelDb_(-std::numeric_limits<double>::infinity()),
      inputGainStep_(1.0 - std::exp(-1.0 / (kInputGainTimeConstant * kMicSampleRate))) {}

void MicChain::process(float* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  const double target = inputGainTarget_.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < count; ++i) {
    const float input = samples[i];
    if (inputGain_ != target) {
      inputGain_ += (target - inputGain_) * inputGainStep_;
      // Snaps to the target within 1e-6, so the test above stops ramping.
      if (std::fabs(target - inputGain_) < 1e-6) inputGain_ = target;
    }
    // The gate hears the raw input, so the input gain does not shift where the gate opens.
    const float gated = static_cast<float>(input * inputGain_) * gate_.next(input);
    const float output = limiter_.next(compressor_.next(gated));
    meter_.push(output);
    samples[i] = output;
  }
  // Published once per block, so readers see the values as of the end of the last block.
  levelDb_.store(meter_.levelDb(), std::memory_order_relaxed);
  voiceActive_.store(gate_.open(), std::memory_order_relaxed);
}

void MicChain::setInputGain(double percent) {
  if (std::isnan(percent)) return;
  // 150 becomes a target of 1.5; 250 is clamped to 2.0.
  inputGainTarget_.store(std::clamp(percent, 0.0, kMaxInputGainPercent) / 100.0, std::memory_order_relaxed);
}

void MicChain::reset() {
  std::lock_guard lock(mutex_);
  inputGain_ = inputGainTarget_.load(std::memory_order_relaxed);
  gate_.reset();
  compressor_.reset();
  limiter_.reset();
  meter_.clear();
  levelDb_.store(-std::numeric_limits<double>::infinity(), std::memory_order_relaxed);
  voiceActive_.store(false, std::memory_order_relaxed);
}

}  // namespace kavrim::media

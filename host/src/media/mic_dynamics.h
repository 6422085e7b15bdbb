#pragma once

#include <algorithm>
#include <cmath>

#include "media/mic_filters.h"

namespace kavrim::media {

struct DynamicsSettings {
  double thresholdDb;
  double kneeDb;
  double ratio;
  double attackSeconds;
  double releaseSeconds;
};

inline constexpr DynamicsSettings kMicCompressor{-20.0, 6.0, 4.0, 0.005, 0.1};
inline constexpr DynamicsSettings kMicLimiter{-1.0, 0.0, 20.0, 0.001, 0.05};

// A feed-forward compressor: the sample's peak level goes through a static curve with a quadratic soft knee;
// the gain reduction it asks for (in dB) is taken at once when deeper and let go with the release time
// (a peak hold, so a tone's troughs do not loosen it), then smoothed with the attack time: a smooth decoupled
// peak detector. No make-up gain and no look-ahead.
class DynamicsProcessor {
 public:
  explicit DynamicsProcessor(const DynamicsSettings& settings, double sampleRate = kMicSampleRate);

  float next(float x) {
    const double magnitude = std::fabs(static_cast<double>(x));
    // Below the knee the curve is flat, so the logarithm is only needed for loud samples.
    const double wanted = magnitude > kneeStart_ ? reductionDb(20.0 * std::log10(magnitude)) : 0.0;
    heldDb_ = std::min(wanted, release_ * heldDb_ + (1.0 - release_) * wanted);
    reductionDb_ = attack_ * reductionDb_ + (1.0 - attack_) * heldDb_;
    if (reductionDb_ > -1e-6 && heldDb_ > -1e-6) {
      heldDb_ = reductionDb_ = 0.0;  // fully recovered: no gain to apply, and no denormal tail
      return x;
    }
    return static_cast<float>(x * std::pow(10.0, reductionDb_ / 20.0));
  }

  // The static curve: how many dB (zero or negative) a steady level is turned down.
  [[nodiscard]] double reductionDb(double levelDb) const;
  [[nodiscard]] double currentReductionDb() const { return reductionDb_; }
  void reset() { heldDb_ = reductionDb_ = 0.0; }

 private:
  DynamicsSettings settings_;
  double kneeStart_;  // linear level where the curve starts to bend
  double attack_;
  double release_;
  double heldDb_ = 0.0;
  double reductionDb_ = 0.0;
};

}  // namespace kavrim::media

/*
 * Builds a compressor's coefficients and its static gain curve.
 */
#include "media/mic_dynamics.h"

namespace kavrim::media {

DynamicsProcessor::DynamicsProcessor(const DynamicsSettings& settings, double sampleRate)
    : settings_(settings),
      kneeStart_(std::pow(10.0, (settings.thresholdDb - settings.kneeDb / 2.0) / 20.0)),
      attack_(std::exp(-1.0 / (settings.attackSeconds * sampleRate))),
      release_(std::exp(-1.0 / (settings.releaseSeconds * sampleRate))) {}

double DynamicsProcessor::reductionDb(double levelDb) const {
  const double over = levelDb - settings_.thresholdDb;
  const double knee = settings_.kneeDb;
  const double slope = 1.0 / settings_.ratio - 1.0;
  // With the compressor's -20 dB threshold, 6 dB knee and ratio 4: at -14 dB over is 6, past the
  // knee, giving -0.75 × 6 = -4.5 dB; at -20 dB into is 3, giving -0.75 × 9 / 12 ≈ -0.56 dB.
  if (2.0 * over <= -knee) return 0.0;
  if (2.0 * std::fabs(over) < knee) {
    const double into = over + knee / 2.0;
    return slope * into * into / (2.0 * knee);
  }
  return slope * over;
}

}  // namespace kavrim::media

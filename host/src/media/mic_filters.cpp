/*
 * Computes the biquad coefficients and the RMS level that the meter and the gate read.
 */
#include "media/mic_filters.h"

#include <numbers>

namespace kavrim::media {

Biquad::Biquad(Kind kind, double frequency, double q, double sampleRate) {
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double cosw = std::cos(w);
  const double a0 = 1.0 + alpha;
  // Both kinds share b0 = b2, a1 and a2; only the edge term and the sign of b1 differ, and every
  // term is divided by a0 so that a0 becomes 1.
  const double edge = kind == Kind::HighPass ? (1.0 + cosw) / 2.0 : (1.0 - cosw) / 2.0;
  b0_ = edge / a0;
  b1_ = (kind == Kind::HighPass ? -(1.0 + cosw) : 1.0 - cosw) / a0;
  b2_ = edge / a0;
  a1_ = -2.0 * cosw / a0;
  a2_ = (1.0 - alpha) / a0;
}

double rmsDb(const float* samples, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  // The zero test gives exactly minus infinity for silence, and a count of 0 returns before any
  // division.
  if (sum == 0.0 || count == 0) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(sum / static_cast<double>(count));
}

}  // namespace kavrim::media

#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kavrim::media {

// The microphone chain runs at one fixed rate; the capture caps ask for it.
inline constexpr double kMicSampleRate = 48000.0;

// One second-order section (direct form I) with the audio cookbook's high- and low-pass coefficients.
class Biquad {
 public:
  enum class Kind { HighPass, LowPass };

  Biquad(Kind kind, double frequency, double q, double sampleRate = kMicSampleRate);

  double next(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // A decaying tail would otherwise crawl through denormals, which are very slow on x86.
    if (std::fabs(y) < 1e-30) y = 0.0;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

  void reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

 private:
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Root mean square of `count` samples as dBFS; all zeros is minus infinity.
double rmsDb(const float* samples, std::size_t count);

// The last `Size` samples in a fixed ring, so nothing is allocated while audio runs.
template <std::size_t Size>
class LevelWindow {
  static_assert((Size & (Size - 1)) == 0, "the window size is a power of two");

 public:
  void push(float sample) {
    samples_[cursor_] = sample;
    cursor_ = (cursor_ + 1) & (Size - 1);
  }
  // The whole window is summed each time: exact, so a silent window is exactly minus infinity.
  [[nodiscard]] double levelDb() const { return rmsDb(samples_.data(), Size); }
  void clear() {
    samples_.fill(0.0f);
    cursor_ = 0;
  }

 private:
  std::array<float, Size> samples_{};
  std::size_t cursor_ = 0;
};

}  // namespace kavrim::media

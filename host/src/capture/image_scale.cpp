/*
 * Resamples a four-byte-per-pixel source, read as blue, green, red with the fourth byte ignored,
 * into packed RGB in two separable passes. buildTaps runs once per axis and lists, for each output
 * column or row, the source pixels it reads and their weights, which sum to 1. scaleTriangle
 * filters every source row horizontally into floats, then filters those columns vertically and
 * rounds once at the end, swapping to red, green, blue order.
 */
#include "capture/image_scale.h"

#include <algorithm>
#include <cmath>

namespace kavrim::capture {
namespace {

// Source taps and their normalised weights for every output position along one axis.
struct Taps {
  std::vector<std::uint32_t> first;
  // At least 1 for every output, since end is clamped to begin + 1 or more.
  std::vector<std::uint32_t> count;
  std::vector<float> weights;  // count[i] weights for output i, laid out one after another
  std::vector<std::size_t> offset;
};

// Example: source 4, target 2 gives ratio 2 and support 2; output 0 has centre 1.0 and taps 0 to 2
// at distances 0.25, 0.25 and 0.75. Their raw weights are 0.75, 0.75 and 0.25, which normalise by
// 1.75 to about 0.43, 0.43 and 0.14. An upscale keeps scale at 1, so each output gets nonzero
// weight from at most its two nearest source pixels.
Taps buildTaps(std::uint32_t source_length, std::uint32_t target_length) {
  Taps taps;
  const double ratio = static_cast<double>(source_length) / target_length;
  const double scale = std::max(ratio, 1.0);
  const double support = scale;  // the triangle reaches one (scaled) source pixel either side
  for (std::uint32_t out = 0; out < target_length; ++out) {
    const double centre = (out + 0.5) * ratio;
    const auto left = static_cast<std::int64_t>(std::floor(centre - support));
    const auto right = static_cast<std::int64_t>(std::ceil(centre + support));
    const std::int64_t begin = std::clamp<std::int64_t>(left, 0, source_length - 1);
    // Clamping keeps the range inside the source and at least one pixel wide at the edges, where
    // part of the triangle falls outside and the remaining weights are renormalised.
    const std::int64_t end = std::clamp<std::int64_t>(right, begin + 1, source_length);
    taps.first.push_back(static_cast<std::uint32_t>(begin));
    taps.offset.push_back(taps.weights.size());
    double total = 0;
    for (std::int64_t i = begin; i < end; ++i) {
      const double distance = std::abs((i + 0.5 - centre) / scale);
      const double weight = std::max(0.0, 1.0 - distance);
      taps.weights.push_back(static_cast<float>(weight));
      total += weight;
    }
    const std::size_t n = static_cast<std::size_t>(end - begin);
    // With no positive weight, the taps fall back to a plain average instead of dividing by zero.
    if (total <= 0) {
      std::fill(taps.weights.end() - static_cast<std::ptrdiff_t>(n), taps.weights.end(), 1.0f / n);
    } else {
      for (std::size_t k = taps.weights.size() - n; k < taps.weights.size(); ++k) {
        taps.weights[k] = static_cast<float>(taps.weights[k] / total);
      }
    }
    taps.count.push_back(static_cast<std::uint32_t>(n));
  }
  return taps;
}

// Rounds to nearest and clamps, since float sums can land slightly outside 0 to 255.
std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

RgbImage scaleTriangle(const ImageView& source, Size target) {
  RgbImage out{target.width, target.height, {}};
  if (source.width == 0 || source.height == 0 || target.width == 0 || target.height == 0) return out;
  const Taps horizontal = buildTaps(source.width, target.width);
  const Taps vertical = buildTaps(source.height, target.height);

  // Horizontal pass into a float buffer of source height × target width × 3 (blue, green, red order kept).
  std::vector<float> rows(static_cast<std::size_t>(source.height) * target.width * 3);
  for (std::uint32_t y = 0; y < source.height; ++y) {
    const std::uint8_t* line = source.pixels + y * source.stride;
    float* dest = rows.data() + static_cast<std::size_t>(y) * target.width * 3;
    for (std::uint32_t x = 0; x < target.width; ++x) {
      float b = 0, g = 0, r = 0;
      const float* w = horizontal.weights.data() + horizontal.offset[x];
      const std::uint8_t* p = line + static_cast<std::size_t>(horizontal.first[x]) * 4;
      for (std::uint32_t k = 0; k < horizontal.count[x]; ++k, p += 4) {
        b += w[k] * p[0];
        g += w[k] * p[1];
        r += w[k] * p[2];
      }
      dest[x * 3] = b;
      dest[x * 3 + 1] = g;
      dest[x * 3 + 2] = r;
    }
  }

  // Vertical pass, writing red, green, blue.
  out.pixels.resize(static_cast<std::size_t>(target.width) * target.height * 3);
  for (std::uint32_t y = 0; y < target.height; ++y) {
    const float* w = vertical.weights.data() + vertical.offset[y];
    std::uint8_t* dest = out.pixels.data() + static_cast<std::size_t>(y) * target.width * 3;
    for (std::uint32_t x = 0; x < target.width; ++x) {
      float b = 0, g = 0, r = 0;
      for (std::uint32_t k = 0; k < vertical.count[y]; ++k) {
        const float* p = rows.data() + (static_cast<std::size_t>(vertical.first[y] + k) * target.width + x) * 3;
        b += w[k] * p[0];
        g += w[k] * p[1];
        r += w[k] * p[2];
      }
      dest[x * 3] = toByte(r);
      dest[x * 3 + 1] = toByte(g);
      dest[x * 3 + 2] = toByte(b);
    }
  }
  return out;
}

}  // namespace kavrim::capture

// CPU per 10 ms block (480 samples) of the microphone chain, for a few kinds of input. Prints figures only;
// never fails on a number.

#include <time.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "media/mic_chain.h"

namespace {

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// 30 s of input: a 1 kHz tone at `db` dBFS RMS plus white noise at `noiseDb`.
std::vector<float> signal(double db, double noiseDb) {
  std::vector<float> samples(48000 * 30);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, std::pow(10.0, noiseDb / 20.0));
  const double amplitude = std::numbers::sqrt2 * std::pow(10.0, db / 20.0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 48000.0) + noise(random));
  }
  return samples;
}

}  // namespace

int main() {
  struct Input {
    const char* name;
    double db;
    double noiseDb;
  };
  constexpr std::size_t kBlock = 480;
  std::printf("mic chain, CPU per 10 ms block (%zu samples at 48 kHz):\n", kBlock);
  for (const Input& input :
       {Input{"digital silence", -INFINITY, -INFINITY}, Input{"room noise -55 dBFS", -INFINITY, -55},
        Input{"speech -25 dBFS + noise", -25, -55}, Input{"hot +3 dBFS (compressor and limiter working)", 3, -55}}) {
    std::vector<float> samples = signal(input.db, input.noiseDb);
    kavrim::media::MicChain chain;
    const double start = threadCpuSeconds();
    const std::size_t blocks = samples.size() / kBlock;
    for (std::size_t b = 0; b < blocks; ++b) chain.process(samples.data() + b * kBlock, kBlock);
    const double perBlockUs = (threadCpuSeconds() - start) / double(blocks) * 1e6;
    std::printf("  %-46s %7.2f us  (%.3f %% of real time)\n", input.name, perBlockUs, perBlockUs / 10000.0 * 100.0);
  }
  return 0;
}

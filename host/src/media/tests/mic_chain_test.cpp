/*
 * Tests the microphone chain and its parts: the noise gate, the compressor and limiter, the input
 * gain, the level meter, and the pad probe that runs the chain inside a GStreamer pipeline.
 * Signals are synthetic 1 kHz sines at 48 kHz from tone(), with levels given as RMS dBFS and times
 * turned into sample counts by ms(). Gate tests feed NoiseGate one sample at a time and read back
 * each gain. Chain tests process blocks in place and inspect the changed samples. Timings are
 * checked against GateFigures constants.
 */
#include "media/mic_chain.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "media/mic_chain_probe.h"
#include "media/mic_dynamics.h"
#include "media/mic_gate.h"

namespace kavrim::media {
namespace {

// As a level, minus infinity makes tone() scale by 10^(-inf/20) = 0, which gives exact silence.
constexpr double kSilence = -std::numeric_limits<double>::infinity();
// Converts milliseconds to samples at 48 samples per millisecond, so ms(10) is 480 and ms(2.5) is
// 120.
constexpr std::int64_t ms(double milliseconds) { return static_cast<std::int64_t>(milliseconds * 48); }

// A 1 kHz sine (inside the detector's band) whose RMS level is `db` dBFS; `from` keeps the phase running
// across segments. A level of minus infinity is silence.
std::vector<float> tone(double db, std::int64_t count, std::int64_t from = 0) {
  // A sine's peak is √2 times its RMS, so -20 dBFS RMS gives 1.414 × 0.1 ≈ 0.1414.
  const double amplitude = std::numbers::sqrt2 * std::pow(10.0, db / 20.0);
  std::vector<float> samples(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    samples[static_cast<std::size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * double(from + i) / 48000.0));
  }
  return samples;
}

double peakDb(const std::vector<float>& samples, std::size_t from = 0) {
  float peak = 0.0f;
  for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  // Gives the peak in dBFS. An all-zero range gives log10(0), which is minus infinity.
  return 20.0 * std::log10(peak);
}

bool allZero(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  // Checks that the half-open range [from, to) is exactly 0.0, not merely quiet.
  return std::all_of(samples.begin() + long(from), samples.begin() + long(to), [](float v) { return v == 0.0f; });
}

// Runs the gate over a signal and answers the gain of every sample.
std::vector<double> gate(NoiseGate& gate, const std::vector<float>& input) {
  std::vector<double> gains;
  gains.reserve(input.size());
  // next() takes one input sample and answers the gain applied to it, so gains[i] belongs to
  // input[i].
  for (float x : input) gains.push_back(gate.next(x));
  return gains;
}

void processInBlocks(MicChain& chain, std::vector<float>& samples, std::size_t block) {
  // The final call gets whatever remains when the length is not a multiple of block.
  for (std::size_t at = 0; at < samples.size(); at += block) {
    chain.process(samples.data() + at, std::min(block, samples.size() - at));
  }
}

TEST(MicChain, SilentUntilTheGateFirstOpens) {
  struct Case {
    const char* name;
    double db;
    std::size_t block;
    bool openAtEnd;
  };
  // Blocks of 1000 samples and of single samples check that the outcome does not depend on how the
  // audio is cut up. A -20 dBFS tone is loud enough to open the gate, and silence never is.
  for (const Case& test :
       {Case{"digital silence", kSilence, 480, false}, Case{"silence, odd blocks", kSilence, 1000, false},
        Case{"speech, 10 ms blocks", -20.0, 480, true}, Case{"speech, single samples", -20.0, 1, true}}) {
    SCOPED_TRACE(test.name);
    MicChain chain;
    EXPECT_EQ(chain.currentLevelDb(), kSilence);  // before any audio
    std::vector<float> samples = tone(test.db, ms(1000));
    processInBlocks(chain, samples, test.block);
    // The gate gain starts at 0 and the first decision comes after 16 ms: nothing leaks before it.
    EXPECT_TRUE(allZero(samples, 0, GateFigures::kEvaluationSamples));
    // For speech, some samples pass once the gate opens. For silence, the whole second stays zero.
    EXPECT_EQ(allZero(samples, 0, samples.size()), !test.openAtEnd);
    EXPECT_EQ(chain.voiceActive(), test.openAtEnd);
    // The meter reads minus infinity for as long as nothing has passed the gate.
    EXPECT_EQ(std::isinf(chain.currentLevelDb()), !test.openAtEnd);
    // Neither silence nor speech moves the noise floor from its starting value.
    EXPECT_EQ(chain.gate().noiseFloorDb(), GateFigures::kFloorStartDb);
  }
}

TEST(NoiseGate, TheFloorLearnsOnlyFromLevelsNearIt) {
  struct Case {
    const char* name;
    double db;
    double floorMin, floorMax;
    bool open;
  };
  for (const Case& test : {
           // After two seconds the floor must lie between floorMin and floorMax, and the threshold
           // stays at -35 dB in every case, so a -50 dB tone stays below it.
           Case{"steady noise 10 dB above the floor is gated and teaches nothing", -50.0, -60.0, -60.0, false},
           Case{"a loud fan above floor + 3 never raises the floor", -40.0, -60.0, -60.0, false},
           Case{"speech never raises the floor", -20.0, -60.0, -60.0, true},
           Case{"quiet noise pulls the floor slowly towards itself", -59.0, -59.8, -59.2, false},
       }) {
    SCOPED_TRACE(test.name);
    NoiseGate noiseGate;
    gate(noiseGate, tone(test.db, ms(2000)));
    EXPECT_GE(noiseGate.noiseFloorDb(), test.floorMin);
    EXPECT_LE(noiseGate.noiseFloorDb(), test.floorMax);
    EXPECT_EQ(noiseGate.thresholdDb(), -35.0);
    EXPECT_EQ(noiseGate.open(), test.open);
  }
}

TEST(NoiseGate, SpeechAfterNoiseOpensAtTheNextEvaluationAndRampsUpIn5Ms) {
  NoiseGate noiseGate;
  // Because the noise ends exactly on an evaluation, the next decision falls on the last sample of
  // the following kEvaluationSamples block.
  const std::int64_t noise = 25 * GateFigures::kEvaluationSamples;  // 400 ms, ending on an evaluation
  gate(noiseGate, tone(-50.0, noise));
  ASSERT_FALSE(noiseGate.open());
  // Passing `noise` as `from` keeps the sine's phase continuous across the switch to -30 dBFS.
  const auto gains = gate(noiseGate, tone(-30.0, GateFigures::kEvaluationSamples + ms(5), noise));
  EXPECT_TRUE(noiseGate.open());
  EXPECT_EQ(gains[GateFigures::kEvaluationSamples - 1], 0.0);                // decided on the last sample
  // ms(2.5) is 120 samples after opening, halfway through a 240-sample (5 ms) ramp, so the gain is
  // 0.5.
  EXPECT_NEAR(gains[GateFigures::kEvaluationSamples + ms(2.5)], 0.5, 0.01);  // linear
  // Five milliseconds after opening, the gain is exactly 1.0.
  EXPECT_EQ(gains.back(), 1.0);
}

// Speech for 200 ms, then silence sample by sample until the gate closes; answers the samples it took.
std::int64_t speakThenWaitForClose(NoiseGate& noiseGate) {
  // 200 ms at -20 dBFS is enough to open the gate.
  gate(noiseGate, tone(-20.0, ms(200)));
  EXPECT_TRUE(noiseGate.open());
  std::int64_t waited = 0;
  // The 1000 ms cap keeps the loop finite if the gate never closes.
  while (noiseGate.open() && waited < ms(1000)) {
    noiseGate.next(0.0f);
    ++waited;
  }
  return waited;
}

TEST(NoiseGate, HoldsAtLeast120MsThenRampsDownAndIsExactlyZeroAt160Ms) {
  NoiseGate noiseGate;
  const std::int64_t closedAfter = speakThenWaitForClose(noiseGate);
  // The detector window still holds speech for a while; the hold counts from the last loud evaluation.
  EXPECT_GE(closedAfter, GateFigures::kHoldSamples);
  // The upper bound allows the hold, plus the time the detector window still contains speech, plus
  // up to two evaluation periods for the decisions to line up.
  EXPECT_LE(closedAfter,
            GateFigures::kHoldSamples + long(GateFigures::kWindowSamples) + 2 * GateFigures::kEvaluationSamples);
  const auto gains = gate(noiseGate, tone(kSilence, ms(300)));
  // ms(75) is 3600 samples, halfway through a 150 ms linear ramp, so the gain there is 0.5.
  EXPECT_NEAR(gains[std::size_t(ms(75))], 0.5, 0.01);  // linear over 150 ms
  // From 160 ms on, every gain is exactly zero, not merely small.
  EXPECT_TRUE(std::all_of(gains.begin() + ms(160), gains.end(), [](double g) { return g == 0.0; }));
  EXPECT_FALSE(noiseGate.open());
}

TEST(NoiseGate, ReopeningDuringTheCloseRampIsNotForcedToZeroByThePendingClamp) {
  NoiseGate noiseGate;
  speakThenWaitForClose(noiseGate);
  // Speech returns so that the gate reopens about 100 ms after it closed, before the clamp's 160 ms.
  gate(noiseGate, tone(kSilence, ms(100) - GateFigures::kEvaluationSamples));
  const auto gains = gate(noiseGate, tone(-20.0, ms(300)));
  EXPECT_TRUE(noiseGate.open());
  // From 60 ms into the speech, the lowest gain must be 1.0. A clamp to zero still pending from
  // the close would show up as a dip here.
  const auto lowest = std::min_element(gains.begin() + ms(60), gains.end());
  EXPECT_EQ(*lowest, 1.0) << "at " << (lowest - gains.begin()) << " samples";
}

TEST(Dynamics, SteadyTonesSettleOnTheCurve) {
  struct Case {
    const char* name;
    DynamicsSettings settings;
    double inputPeakDb;
    double outputPeakDb;
    double tolerance;
  };
  for (const Case& test : {
           Case{"compressor leaves a tone below its knee alone", kMicCompressor, -30.0, -30.0, 0.01},
           Case{"compressor turns a loud tone down by 3 of every 4 dB", kMicCompressor, -4.0, -16.0, 0.6},
           Case{"limiter leaves a tone below -1 dBFS alone", kMicLimiter, -3.0, -3.0, 0.01},
           Case{"limiter holds a +6 dBFS tone near -1 dBFS", kMicLimiter, 6.0, -0.65, 0.3},
       }) {
    SCOPED_TRACE(test.name);
    DynamicsProcessor dynamics(test.settings);
    // tone() takes an RMS level, and 3.0103 dB is 20·log10 √2, so the peak lands on inputPeakDb.
    auto samples = tone(test.inputPeakDb - 3.0103, ms(500));  // tone() takes the RMS level
    for (float& x : samples) x = dynamics.next(x);
    // Only the last 100 ms are measured, after the processor has settled.
    EXPECT_NEAR(peakDb(samples, std::size_t(ms(400))), test.outputPeakDb, test.tolerance);
  }
}

TEST(MicChain, AHotInputComesOutBelowTheLimiterCeiling) {
  MicChain chain;
  // A peak of +6 dBFS, the same input as the limiter case.
  auto samples = tone(6.0 - 3.0103, ms(500));
  processInBlocks(chain, samples, 480);
  // After the gate's first decision and the limiter's attack: peaks stay under about -1 dBFS.
  EXPECT_LT(peakDb(samples, std::size_t(GateFigures::kEvaluationSamples + ms(10))), -0.5);
  // The output over the last 100 ms still carries the tone at a clearly audible level.
  EXPECT_GT(peakDb(samples, std::size_t(ms(400))), -30.0);  // and it is not simply muted
}

TEST(MicChain, InputGainApproachesItsTargetWith10MsTimeConstant) {
  struct Case {
    double percent;
    double afterOneTimeConstant;
    double settled;
  };
  // After one time constant, e^-1 ≈ 0.368 of the distance remains. Going from 1.0 to 0.5, for
  // example, gives 0.5 + 0.5 × 0.368 ≈ 0.684 after 10 ms.
  const double e = std::exp(-1.0);
  // 500 % settles at the same 2.0 as 200 %, and NaN leaves the gain at 1.0.
  for (const Case& test : {Case{50.0, 0.5 + 0.5 * e, 0.5}, Case{200.0, 2.0 - e, 2.0}, Case{0.0, e, 0.0},
                           Case{500.0, 2.0 - e, 2.0}, Case{std::nan(""), 1.0, 1.0}}) {
    SCOPED_TRACE(test.percent);
    MicChain chain;
    std::thread([&] { chain.setInputGain(test.percent); }).join();  // any thread may set it
    std::vector<float> samples(std::size_t(ms(10)), 0.0f);
    chain.process(samples.data(), samples.size());
    EXPECT_NEAR(chain.appliedInputGain(), test.afterOneTimeConstant, 0.002);
    std::vector<float> more(std::size_t(ms(200)), 0.0f);
    chain.process(more.data(), more.size());
    // After 210 ms the applied gain equals the target exactly, not just approximately.
    EXPECT_EQ(chain.appliedInputGain(), test.settled);
  }
}

TEST(MicChain, InputGainScalesTheOutputButNotTheGateDecision) {
  // Quiet noise stays gated even at 200 %: the gate listens to the microphone itself.
  MicChain loud;
  loud.setInputGain(200.0);
  auto noise = tone(-45.0, ms(500));
  processInBlocks(loud, noise, 480);
  // Every sample stays zero, so the gate never opened despite the doubled output gain.
  EXPECT_TRUE(allZero(noise, 0, noise.size()));

  MicChain half;
  MicChain full;
  half.setInputGain(50.0);
  auto a = tone(-30.0, ms(500));
  auto b = a;
  processInBlocks(half, a, 480);
  processInBlocks(full, b, 480);
  // 50 % is 20·log10 0.5 ≈ -6.02 dB. Peaks are compared over the last 100 ms, after the gate and
  // the gain ramp have settled.
  EXPECT_NEAR(peakDb(a, std::size_t(ms(400))) - peakDb(b, std::size_t(ms(400))), -6.02, 0.1);
}

TEST(MicChain, MeterFollowsTheOutputAndResetStartsOver) {
  MicChain chain;
  chain.setInputGain(50.0);
  auto speech = tone(-30.0, ms(500));
  processInBlocks(chain, speech, 480);
  EXPECT_TRUE(chain.voiceActive());
  EXPECT_NEAR(chain.currentLevelDb(), -36.0, 0.2);  // -30 dBFS at half gain, under the compressor's knee

  auto silence = tone(kSilence, ms(600));
  processInBlocks(chain, silence, 480);
  EXPECT_FALSE(chain.voiceActive());
  // After 600 ms of silence the gate has closed and the meter reads minus infinity again.
  EXPECT_EQ(chain.currentLevelDb(), kSilence);

  speech = tone(-30.0, ms(500));
  processInBlocks(chain, speech, 480);
  ASSERT_TRUE(chain.voiceActive());
  // reset clears the gate, the floor and the meter but keeps the input gain target, as the checks
  // below show.
  chain.reset();
  EXPECT_FALSE(chain.voiceActive());
  EXPECT_EQ(chain.currentLevelDb(), kSilence);
  EXPECT_EQ(chain.gate().gain(), 0.0);
  EXPECT_EQ(chain.gate().noiseFloorDb(), GateFigures::kFloorStartDb);
  EXPECT_EQ(chain.appliedInputGain(), 0.5);  // the user's setting survives
  auto again = tone(-30.0, ms(100));
  processInBlocks(chain, again, 480);
  // After reset, the first 16 ms are silent again, just as for a new chain.
  EXPECT_TRUE(allZero(again, 0, GateFigures::kEvaluationSamples));
}

// A real pipeline: audiotestsrc → audioconvert → caps → identity (the probe sits on its source pad) → fakesink,
// which records the peak of every buffer that reaches it.
struct PipelineRun {
  // One peak per buffer that reaches the sink, in arrival order.
  std::vector<double> peaks;
  // True only when end of stream arrived before any error or timeout.
  bool ok = false;
};

PipelineRun runPipeline(const std::string& format, double volume, std::shared_ptr<MicChain> chain, bool detach) {
  // gst_init may be called repeatedly; later calls change nothing.
  gst_init(nullptr, nullptr);
  // 40 buffers of 480 samples give 400 ms of a 1 kHz sine whose peak amplitude is `volume`.
  const std::string description =
      "audiotestsrc wave=sine freq=1000 num-buffers=40 samplesperbuffer=480 volume=" + std::to_string(volume) +
      " ! audioconvert ! audio/x-raw,format=" + format +
      ",channels=1,rate=48000,layout=interleaved ! identity name=tap ! "
      "fakesink name=sink signal-handoffs=true sync=false";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  PipelineRun run;
  if (pipeline == nullptr) {
    ADD_FAILURE() << (error != nullptr ? error->message : "no pipeline");
    g_clear_error(&error);
    return run;
  }
  GstElement* tap = gst_bin_get_by_name(GST_BIN(pipeline), "tap");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  GstPad* pad = gst_element_get_static_pad(tap, "src");
  // attach answers a probe id, and the expectation treats 0 as failure.
  const gulong probe = attachMicChain(pad, std::move(chain));
  EXPECT_NE(probe, 0u);
  // Detaching straight after attaching checks that the chain no longer touches the buffers.
  if (detach) detachMicChain(pad, probe);

  // recorder lives on this stack frame and is passed as user data. It stays valid because the
  // pipeline is stopped before the function returns.
  struct Recorder {
    std::vector<double>* peaks;
    bool isFloat;
  } recorder{&run.peaks, format == "F32LE"};
  // The unary plus turns the captureless lambda into a plain function pointer for G_CALLBACK.
  g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
                     auto* r = static_cast<Recorder*>(data);
                     GstMapInfo map;
                     if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
                     double peak = 0.0;
                     if (r->isFloat) {
                       // Samples are copied out with memcpy to avoid misaligned reads, and i + 4
                       // <= size skips a trailing partial sample.
                       for (std::size_t i = 0; i + 4 <= map.size; i += 4) {
                         float v;
                         std::memcpy(&v, map.data + i, 4);
                         peak = std::max(peak, double(std::fabs(v)));
                       }
                     } else {
                       for (std::size_t i = 0; i + 2 <= map.size; i += 2) {
                         std::int16_t v;
                         std::memcpy(&v, map.data + i, 2);
                         // 16-bit samples are divided by 32768 so both formats yield peaks on the
                         // same scale.
                         peak = std::max(peak, std::fabs(double(v)) / 32768.0);
                       }
                     }
                     gst_buffer_unmap(buffer, &map);
                     r->peaks->push_back(peak);
                   }),
                   &recorder);

  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // Waits up to 10 s for end of stream or an error. A timeout gives nullptr and leaves ok false.
  GstMessage* message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  run.ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message != nullptr) gst_message_unref(message);
  // Setting the state to NULL before unreferencing stops the streaming threads, so the handoff
  // callback cannot reach recorder after the return.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pad);
  gst_object_unref(tap);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  return run;
}

TEST(MicChainProbe, RunsTheChainOnF32MonoBuffersOnly) {
  // 10^(-50/20) ≈ 0.00316 as a peak, quiet enough for the gate to keep closed.
  const double quiet = std::pow(10.0, -50.0 / 20.0);  // peak -50 dBFS
  const double loud = 0.1;                            // peak -20 dBFS
  struct Case {
    const char* name;
    std::string format;
    double volume;
    bool detach;
    bool silent;
  };
  for (const Case& test : {
           Case{"a quiet tone is gated to silence", "F32LE", quiet, false, true},
           Case{"a loud tone passes", "F32LE", loud, false, false},
           Case{"after detaching, the quiet tone passes untouched", "F32LE", quiet, true, false},
           Case{"16-bit samples pass untouched", "S16LE", quiet, false, false},
       }) {
    SCOPED_TRACE(test.name);
    const PipelineRun run = runPipeline(test.format, test.volume, std::make_shared<MicChain>(), test.detach);
    ASSERT_TRUE(run.ok);
    // Every one of the 40 buffers must reach the sink.
    ASSERT_EQ(run.peaks.size(), 40u);
    const double loudest = *std::max_element(run.peaks.begin(), run.peaks.end());
    if (test.silent) {
      EXPECT_EQ(loudest, 0.0);
    } else {
      // Output that passed must keep at least half of the requested peak.
      EXPECT_GT(loudest, test.volume * 0.5);
    }
    // Through the chain, the first 10 ms buffer comes before the gate's first decision.
    const bool processed = test.format == "F32LE" && !test.detach;
    // The first buffer is exactly zero only when the chain ran on it.
    EXPECT_EQ(run.peaks.front() == 0.0, processed);
  }
}

}  // namespace
}  // namespace kavrim::media

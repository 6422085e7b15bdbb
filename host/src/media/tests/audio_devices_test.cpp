/*
 * Tests the audio device list and the capture and playback elements against a private PulseAudio
 * server loaded with null sinks, a 440 Hz sine exposed as a source named "tone", and a silent null
 * source. The helpers build throwaway pipelines: capture pulls a few buffers through a probe that
 * records the loudest sample, and playbackDevice plays a test tone and reads which device the sink
 * opened. Each test first sets the server's defaults with pactl, because the fallback cases depend
 * on them. The final test points PULSE_SERVER at a socket that does not exist and restores the
 * variable afterwards.
 */
#include "media/audio_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "media/tests/private_pulse.h"

namespace kavrim::media {
namespace {

using test_support::PrivatePulseTest;

// The returned pointer points into the vector and is valid only while that vector lives.
const AudioDevice* find(const std::vector<AudioDevice>& devices, const std::string& id) {
  auto found = std::find_if(devices.begin(), devices.end(), [&](const AudioDevice& device) { return device.id == id; });
  return found != devices.end() ? &*found : nullptr;
}

// An unset property gives an empty string rather than a null.
std::string currentDevice(GstElement* element) {
  gchar* device = nullptr;
  g_object_get(element, "current-device", &device, nullptr);
  std::string value = device != nullptr ? device : "";
  g_free(device);
  return value;
}

// The number of buffers capture waits for; the tests require at least this many.
constexpr int kBuffers = 4;

struct Captured {
  std::string device;  // what the source really opened
  float peak = 0;      // largest absolute sample of the buffers read, 0..1
  int buffers = 0;
};

// Plays `source` into a fake sink until a few buffers went through and reports what it heard.
Captured capture(GstElement* source) {
  // The pipeline takes over the source, which is released when the pipeline is unreffed at the
  // end.
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  // The servers' own sample format: asked for float, pulsesrc took about 2 s for its first buffers here.
  GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S16LE");
  g_object_set(filter, "caps", caps, nullptr);
  gst_caps_unref(caps);
  // Without sync the fake sink does not pace the buffers to the clock.
  g_object_set(sink, "sync", FALSE, nullptr);
  gst_bin_add_many(GST_BIN(pipeline), source, convert, filter, sink, nullptr);
  EXPECT_TRUE(gst_element_link_many(source, convert, filter, sink, nullptr));

  // Atomic because the probe runs on the streaming thread while the test thread polls the buffer
  // count.
  struct Tally {
    std::atomic<int> buffers{0};
    std::atomic<float> peak{0};
  } tally;
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* counts = static_cast<Tally*>(data);
        GstMapInfo map;
        if (gst_buffer_map(GST_PAD_PROBE_INFO_BUFFER(info), &map, GST_MAP_READ)) {
          // Reads every sample of every channel; a trailing odd byte is ignored by the division
          // below.
          const auto* samples = reinterpret_cast<const gint16*>(map.data);
          float peak = counts->peak.load();
          for (gsize i = 0; i < map.size / sizeof(gint16); ++i) {
            // Dividing by 32768 maps full scale to 1.0; a sample of -16384 gives 0.5.
            peak = std::max(peak, std::fabs(static_cast<float>(samples[i]) / 32768.0f));
          }
          counts->peak = peak;
          gst_buffer_unmap(GST_PAD_PROBE_INFO_BUFFER(info), &map);
        }
        counts->buffers += 1;
        return GST_PAD_PROBE_OK;
      },
      &tally, nullptr);
  gst_object_unref(pad);

  Captured result;
  EXPECT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  GstBus* bus = gst_element_get_bus(pipeline);
  // The deadline only bounds a source that never delivers; the loop normally ends after kBuffers
  // buffers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (tally.buffers < kBuffers && std::chrono::steady_clock::now() < deadline) {
    // The 50 ms wait on the bus also paces the polling; any error message ends the wait at once.
    if (GstMessage* error = gst_bus_timed_pop_filtered(bus, 50 * GST_MSECOND, GST_MESSAGE_ERROR)) {
      ADD_FAILURE() << "the capture pipeline failed";
      gst_message_unref(error);
      break;
    }
  }
  gst_object_unref(bus);
  // Read while the pipeline still plays, so the source still holds its device.
  result.device = currentDevice(source);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  // Read after the pipeline is stopped, so no probe can change the counts any more, and none can
  // run once tally leaves scope.
  result.buffers = tally.buffers;
  result.peak = tally.peak;
  gst_object_unref(pipeline);
  return result;
}

// The device a sink opens once a test tone is playing through it.
std::string playbackDevice(GstElement* sink) {
  // Like capture, the pipeline takes over the sink passed in.
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* tone = gst_element_factory_make("audiotestsrc", nullptr);
  gst_bin_add_many(GST_BIN(pipeline), tone, sink, nullptr);
  EXPECT_TRUE(gst_element_link(tone, sink));
  EXPECT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  // Waits up to 10 s for the state change to finish; only then has the sink opened its device.
  EXPECT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
  std::string device = currentDevice(sink);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return device;
}

class AudioDevicesTest : public PrivatePulseTest {
 protected:
  AudioDevicesTest()
      // The tone is a sine played into a sink of its own and offered as an ordinary source:
      // module-sine-source hands out 2 s blocks, of which pulsesrc reads about one buffer each.
      : PrivatePulseTest({"module-null-sink sink_name=speakers", "module-null-sink sink_name=headset",
                          "module-null-sink sink_name=tone_out", "module-sine sink=tone_out frequency=440",
                          "module-remap-source master=tone_out.monitor source_name=tone "
                          "source_properties=device.description=Tone",
                          "module-null-source source_name=silence"}) {}

  // A failing ASSERT here only returns from the helper, and the test goes on.
  void useDefaults(const std::string& source, const std::string& sink) {
    ASSERT_TRUE(pulse_->pactl({"set-default-source", source}));
    ASSERT_TRUE(pulse_->pactl({"set-default-sink", sink}));
  }

  AudioDevices devices_;
};

TEST_F(AudioDevicesTest, ListsMicrophonesAndOutputsWithTheDefaultsMarked) {
  useDefaults("tone", "headset");
  const auto list = devices_.list();

  // The tone and silence sources remain.
  ASSERT_EQ(list.inputs.size(), 2u);  // the sinks' monitors are not microphones
  EXPECT_EQ(find(list.inputs, "speakers.monitor"), nullptr);
  const auto* tone = find(list.inputs, "tone");
  const auto* silence = find(list.inputs, "silence");
  ASSERT_NE(tone, nullptr);
  ASSERT_NE(silence, nullptr);
  EXPECT_EQ(tone->name, "Tone");
  EXPECT_TRUE(tone->is_default);
  EXPECT_FALSE(silence->is_default);

  ASSERT_EQ(list.outputs.size(), 3u);  // speakers, headset and the tone's own sink
  const auto* speakers = find(list.outputs, "speakers");
  const auto* headset = find(list.outputs, "headset");
  ASSERT_NE(speakers, nullptr);
  ASSERT_NE(headset, nullptr);
  EXPECT_FALSE(speakers->name.empty());
  EXPECT_FALSE(speakers->is_default);
  EXPECT_TRUE(headset->is_default);
}

// Four threads with five rounds each give 20 lists; any list that is missing a device during the
// concurrent calls lowers the count.
TEST_F(AudioDevicesTest, ListsFromSeveralThreadsAtOnce) {
  useDefaults("tone", "speakers");
  std::atomic<int> complete{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        const auto list = devices_.list();
        if (list.inputs.size() == 2 && list.outputs.size() == 3) complete += 1;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(complete, 20);
}

TEST_F(AudioDevicesTest, SourceCapturesTheChosenDeviceOrTheDefaultWhenItIsGone) {
  struct Case {
    std::string id;
    std::string system_default;
    std::string opened;
    bool audible;
  };
  // Each case gives the id asked for, the system default, the device that must open and whether
  // the tone is heard. For example, {"gone", "tone", "tone", true}: the unknown id falls back to
  // the default tone source and hears the sine. "default" and "" also follow the system default.
  const Case cases[] = {
      {"tone", "silence", "tone", true}, {"silence", "tone", "silence", false}, {"gone", "silence", "silence", false},
      {"gone", "tone", "tone", true},    {"default", "tone", "tone", true},     {"", "silence", "silence", false},
  };
  for (const auto& c : cases) {
    // Labels any failure with the case that caused it.
    SCOPED_TRACE("id \"" + c.id + "\", default " + c.system_default);
    useDefaults(c.system_default, "speakers");
    GstElement* source = devices_.makeSource(c.id);
    ASSERT_NE(source, nullptr);
    const auto heard = capture(source);
    EXPECT_EQ(heard.device, c.opened);
    EXPECT_GE(heard.buffers, kBuffers);
    if (c.audible) {
      EXPECT_GT(heard.peak, 0.1f);
    } else {
      // The null source delivers exact zeros, so the peak must be exactly 0.
      EXPECT_EQ(heard.peak, 0.0f);
    }
  }
}

TEST_F(AudioDevicesTest, SinkPlaysToTheChosenDeviceOrTheDefaultWhenItIsGone) {
  useDefaults("tone", "speakers");
  EXPECT_EQ(playbackDevice(devices_.makeSink("headset")), "headset");
  // An unknown sink id falls back to the default, speakers.
  EXPECT_EQ(playbackDevice(devices_.makeSink("gone")), "speakers");
  EXPECT_EQ(playbackDevice(devices_.makeSink("default")), "speakers");
}

TEST(AudioDevicesWithoutServer, ListsNothingAndStillMakesElements) {
  const char* previous = std::getenv("PULSE_SERVER");
  std::optional<std::string> kept = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
  // A socket path that cannot exist, so every connection to the server fails.
  setenv("PULSE_SERVER", "unix:/nonexistent/kavrim-no-pulse", 1);

  AudioDevices devices;
  const auto list = devices.list();
  EXPECT_TRUE(list.inputs.empty());
  EXPECT_TRUE(list.outputs.empty());
  // Elements are made even without a server, with no device set on them.
  for (GstElement* element : {devices.makeSource("tone"), devices.makeSink("speakers")}) {
    ASSERT_NE(element, nullptr);
    gchar* device = nullptr;
    g_object_get(element, "device", &device, nullptr);
    EXPECT_EQ(device, nullptr);  // the system default, whenever a server appears
    g_free(device);
    // Sinks the floating reference and drops it, so the element is freed.
    gst_object_unref(gst_object_ref_sink(element));
  }

  // Restores the variable, so later tests in the process reach their own server.
  if (kept) {
    setenv("PULSE_SERVER", kept->c_str(), 1);
  } else {
    unsetenv("PULSE_SERVER");
  }
}

}  // namespace
}  // namespace kavrim::media

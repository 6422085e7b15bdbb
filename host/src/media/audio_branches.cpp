#include "media/audio_branches.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <cmath>

#include "media/audio_devices.h"
#include "media/mic_chain_probe.h"

namespace kavrim::media {
namespace {

constexpr const char* kVoiceCaps = "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved";
constexpr const char* kChainCaps = "audio/x-raw,format=F32LE,rate=48000,channels=1,layout=interleaved";

std::atomic<unsigned> next_bin_number{0};

GstElement* make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

GstElement* capsFilter(const char* caps_text) {
  GstElement* filter = make("capsfilter");
  GstCaps* caps = gst_caps_from_string(caps_text);
  g_object_set(filter, "caps", caps, nullptr);
  gst_caps_unref(caps);
  return filter;
}

// Puts `elements` into a new bin, linked in order, and exposes the first one's sink and the last
// one's source as ghost pads. Null (and nothing leaked) when any element is missing.
GstElement* chainBin(const char* name, std::initializer_list<GstElement*> elements, bool ghost_sink, bool ghost_src) {
  const bool complete = std::all_of(elements.begin(), elements.end(), [](GstElement* e) { return e != nullptr; });
  if (!complete) {
    for (GstElement* element : elements) {
      if (element != nullptr) gst_object_unref(gst_object_ref_sink(element));
    }
    return nullptr;
  }
  // Named after its job with a number GStreamer adds, so several live side by side in one pipeline.
  GstElement* bin = gst_bin_new(nullptr);
  gst_object_set_name(GST_OBJECT(bin), (std::string(name) + std::to_string(next_bin_number++)).c_str());
  GstElement* previous = nullptr;
  for (GstElement* element : elements) {
    gst_bin_add(GST_BIN(bin), element);
    if (previous != nullptr && !gst_element_link(previous, element)) {
      gst_object_unref(gst_object_ref_sink(bin));
      return nullptr;
    }
    previous = element;
  }
  auto ghost = [bin](GstElement* element, const char* pad_name) {
    GstPad* pad = gst_element_get_static_pad(element, pad_name);
    gst_element_add_pad(bin, gst_ghost_pad_new(pad_name, pad));
    gst_object_unref(pad);
  };
  if (ghost_sink) ghost(*elements.begin(), "sink");
  if (ghost_src) ghost(previous, "src");
  return bin;
}

// Counts the buffers crossing `pad` into `counters`.
void countFlow(GstElement* element, const char* pad_name, std::shared_ptr<FlowCounters> counters) {
  GstPad* pad = gst_element_get_static_pad(element, pad_name);
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto& flow = **static_cast<std::shared_ptr<FlowCounters>*>(data);
        flow.packets.fetch_add(1, std::memory_order_relaxed);
        flow.bytes.fetch_add(gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info)), std::memory_order_relaxed);
        return GST_PAD_PROBE_OK;
      },
      new std::shared_ptr<FlowCounters>(std::move(counters)),
      [](gpointer data) { delete static_cast<std::shared_ptr<FlowCounters>*>(data); });
  gst_object_unref(pad);
}

// The level the microphone is sending at, in -dBov (0 loudest, 127 silence), measured on the
// processed samples and stamped on each encoded buffer for the RTP audio level extension.
struct SendLevel {
  std::atomic<int> dbov{127};
};

void measureLevel(GstElement* element, std::shared_ptr<SendLevel> level) {
  GstPad* pad = gst_element_get_static_pad(element, "src");
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto& level = **static_cast<std::shared_ptr<SendLevel>*>(data);
        GstMapInfo map;
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
        const auto* samples = reinterpret_cast<const float*>(map.data);
        const size_t count = map.size / sizeof(float);
        double sum = 0;
        for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        gst_buffer_unmap(buffer, &map);
        const double rms = count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0;
        const double db = rms > 0 ? 20 * std::log10(rms) : -127;
        level.dbov.store(static_cast<int>(std::clamp(-db, 0.0, 127.0)), std::memory_order_relaxed);
        return GST_PAD_PROBE_OK;
      },
      new std::shared_ptr<SendLevel>(level),
      [](gpointer data) { delete static_cast<std::shared_ptr<SendLevel>*>(data); });
  gst_object_unref(pad);
}

void stampLevel(GstElement* encoder, std::shared_ptr<SendLevel> level) {
  GstPad* pad = gst_element_get_static_pad(encoder, "src");
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto& level = **static_cast<std::shared_ptr<SendLevel>*>(data);
        GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
        const int dbov = level.dbov.load(std::memory_order_relaxed);
        gst_buffer_add_audio_level_meta(buffer, static_cast<guint8>(dbov), dbov < 127);
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
        return GST_PAD_PROBE_OK;
      },
      new std::shared_ptr<SendLevel>(level),
      [](gpointer data) { delete static_cast<std::shared_ptr<SendLevel>*>(data); });
  gst_object_unref(pad);
}

}  // namespace

GstCaps* microphoneOfferCaps() {
  GstCaps* caps = gst_caps_from_string(kMicrophoneRtpCaps);
  // An extmap with attributes is an array (direction, URI, attributes); the caps text syntax cannot
  // spell its empty direction, so it is built here.
  GValue extmap = G_VALUE_INIT;
  gst_value_array_init(&extmap, 3);
  for (const char* part : {"", "urn:ietf:params:rtp-hdrext:ssrc-audio-level", "vad=on"}) {
    GValue text = G_VALUE_INIT;
    g_value_init(&text, G_TYPE_STRING);
    g_value_set_string(&text, part);
    gst_value_array_append_and_take_value(&extmap, &text);
  }
  gst_caps_set_value(caps, "extmap-1", &extmap);
  g_value_unset(&extmap);
  return caps;
}

MicrophoneBranch::MicrophoneBranch(AudioDevices& devices, const std::string& device_id, uint32_t bitrate,
                                   std::shared_ptr<MicChain> chain) {
  GstElement* source = devices.makeSource(device_id);
  if (source != nullptr) {
    g_object_set(source, "do-timestamp", TRUE, nullptr);
    // Voice wants little buffering: 10 ms pieces, at most 40 ms held by the audio system.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "buffer-time") != nullptr) {
      g_object_set(source, "buffer-time", static_cast<gint64>(40000), "latency-time", static_cast<gint64>(10000),
                   nullptr);
    }
  }
  // The system's voice processing where GStreamer has it; echo cancellation needs a probe on the
  // playback path, which a per-participant output does not have, so it stays with the audio system.
  GstElement* voice = make("webrtcdsp");
  if (voice != nullptr) {
    g_object_set(voice, "echo-cancel", FALSE, "noise-suppression", TRUE, "gain-control", TRUE, "high-pass-filter", TRUE,
                 nullptr);
  } else {
    voice = make("identity");
  }
  GstElement* processed = make("identity");
  mute_ = make("volume");
  encoder_ = make("opusenc");
  GstElement* payloader = make("rtpopuspay");
  if (encoder_ != nullptr) {
    g_object_set(encoder_, "bitrate", static_cast<gint>(std::clamp<uint32_t>(bitrate, 6000, 510000)), "dtx", TRUE,
                 "inband-fec", TRUE, nullptr);
    gst_util_set_object_arg(G_OBJECT(encoder_), "audio-type", "voice");
  }
  if (payloader != nullptr) g_object_set(payloader, "pt", 111, nullptr);
  bin_ = chainBin("microphone",
                  {source, make("audioconvert"), make("audioresample"), capsFilter(kVoiceCaps), voice,
                   make("audioconvert"), capsFilter(kChainCaps), mute_, processed, make("audioconvert"), encoder_,
                   payloader, capsFilter(kMicrophoneRtpCaps)},
                  false, true);
  if (bin_ == nullptr) return;
  if (chain) {
    // A new capture starts with the gate closed and the noise floor unlearned.
    chain->reset();
    GstPad* pad = gst_element_get_static_pad(mute_, "src");
    attachMicChain(pad, std::move(chain));
    gst_object_unref(pad);
  }
  auto level = std::make_shared<SendLevel>();
  measureLevel(processed, level);
  stampLevel(encoder_, level);
  countFlow(payloader, "src", sent_);
}

void MicrophoneBranch::whenNegotiated(std::function<void()> ready) {
  GstPad* pad = gst_element_get_static_pad(bin_, "src");
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
      [](GstPad*, GstPadProbeInfo* info, gpointer data) {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
        (*static_cast<std::function<void()>*>(data))();
        return GST_PAD_PROBE_REMOVE;
      },
      new std::function<void()>(std::move(ready)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  gst_object_unref(pad);
}

void MicrophoneBranch::setMuted(bool muted) {
  if (mute_ != nullptr) g_object_set(mute_, "mute", muted ? TRUE : FALSE, nullptr);
}

void MicrophoneBranch::setBitrate(uint32_t bits_per_second) {
  if (encoder_ != nullptr) {
    g_object_set(encoder_, "bitrate", static_cast<gint>(std::clamp<uint32_t>(bits_per_second, 6000, 510000)), nullptr);
  }
}

PlaybackBranch::PlaybackBranch(AudioDevices& devices, const std::string& device_id, double volume) {
  GstElement* depayloader = make("rtpopusdepay");
  GstElement* decoder = make("opusdec");
  if (decoder != nullptr) g_object_set(decoder, "plc", TRUE, nullptr);
  volume_ = make("volume");
  if (volume_ != nullptr) g_object_set(volume_, "volume", std::clamp(volume, 0.0, 2.0), nullptr);
  sink_ = devices.makeSink(device_id);
  // Voice wants little buffering: 30 ms of room in the audio system, written 10 ms at a time.
  if (sink_ != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(sink_), "buffer-time") != nullptr) {
    g_object_set(sink_, "buffer-time", static_cast<gint64>(30000), "latency-time", static_cast<gint64>(10000), nullptr);
  }
  bin_ = chainBin(
      "playback",
      {depayloader, decoder, make("audioconvert"), make("audioresample"), volume_, make("audioconvert"), sink_}, true,
      false);
  if (bin_ == nullptr) return;
  countFlow(depayloader, "sink", received_);
}

void PlaybackBranch::setVolume(double volume) {
  if (volume_ != nullptr) g_object_set(volume_, "volume", std::clamp(volume, 0.0, 2.0), nullptr);
}

void PlaybackBranch::setOutputDevice(const std::string& device_id) {
  // PulseAudio moves a playing stream to another device when the sink's device changes.
  if (sink_ != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(sink_), "device") != nullptr) {
    g_object_set(sink_, "device", device_id == "default" ? nullptr : device_id.c_str(), nullptr);
  }
}

}  // namespace kavrim::media

#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kavrim::media {

class AudioDevices;
class MicChain;

// Counters one branch keeps from its streaming thread and others read.
struct FlowCounters {
  std::atomic<uint64_t> packets{0};
  std::atomic<uint64_t> bytes{0};
};

// The microphone as a sending track: capture, the system's voice processing (noise suppression,
// gain control), our own microphone chain, mute, Opus, and RTP with the audio level each packet
// carries (the media server decides who is speaking from it). A bin with one "src" pad.
class MicrophoneBranch {
 public:
  MicrophoneBranch(AudioDevices& devices, const std::string& device_id, uint32_t bitrate,
                   std::shared_ptr<MicChain> chain);
  // The bin, owned by whoever adds it to a pipeline (floating until then).
  [[nodiscard]] GstElement* bin() const { return bin_; }
  [[nodiscard]] bool valid() const { return bin_ != nullptr; }

  // Sends silence while muted; the track stays negotiated.
  void setMuted(bool muted);
  void setBitrate(uint32_t bits_per_second);
  [[nodiscard]] const FlowCounters& sent() const { return *sent_; }
  // Runs `ready` once (on a streaming thread) when the first RTP caps leave the bin: an offer made
  // from then on names the stream's SSRC.
  void whenNegotiated(std::function<void()> ready);

 private:
  GstElement* bin_ = nullptr;
  GstElement* mute_ = nullptr;
  GstElement* encoder_ = nullptr;
  std::shared_ptr<FlowCounters> sent_ = std::make_shared<FlowCounters>();
};

// One remote participant's audio: depayload, decode, the participant's volume, the chosen output.
// A bin with one "sink" pad for webrtcbin's RTP.
class PlaybackBranch {
 public:
  PlaybackBranch(AudioDevices& devices, const std::string& device_id, double volume);
  [[nodiscard]] GstElement* bin() const { return bin_; }
  [[nodiscard]] bool valid() const { return bin_ != nullptr; }

  void setVolume(double volume);
  void setOutputDevice(const std::string& device_id);
  [[nodiscard]] const FlowCounters& received() const { return *received_; }

 private:
  GstElement* bin_ = nullptr;
  GstElement* volume_ = nullptr;
  GstElement* sink_ = nullptr;
  std::shared_ptr<FlowCounters> received_ = std::make_shared<FlowCounters>();
};

// The RTP caps of the microphone track: Opus on payload 111.
inline constexpr const char* kMicrophoneRtpCaps =
    "application/x-rtp,media=audio,encoding-name=OPUS,encoding-params=(string)2,payload=111,clock-rate=48000,"
    "minptime=(string)10,useinbandfec=(string)1";
// What the track offers: the same, with the client-to-mixer audio level extension (voice activity
// flag on), from which the media server tells who is speaking. The payloader adds the extension
// itself when it sees it offered. New caps, owned by the caller.
GstCaps* microphoneOfferCaps();

}  // namespace kavrim::media

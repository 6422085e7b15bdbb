#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/channel_queue.h"
#include "bridge/command_router.h"
#include "media/connect_request.h"
#include "media/device_choice.h"

namespace kavrim::media {

inline constexpr const char* kMediaNotAvailable = "the desktop media engine is not available";

// What the bridge commands drive: the media engine, or a stand-in in tests. Every call returns at
// once; results of a room arrive on the room's channel.
class MediaControl {
 public:
  virtual ~MediaControl() = default;
  // Whether calls can be carried here (GStreamer has every element they need).
  virtual bool available() = 0;
  virtual void connect(const ConnectRequest& request, std::shared_ptr<bridge::ChannelQueue> channel) = 0;
  virtual void disconnect() = 0;
  virtual void setMicrophoneEnabled(bool enabled) = 0;
  virtual void setVolume(const std::string& identity, double volume) = 0;
  virtual void setMicrophoneBitrate(uint32_t bits_per_second) = 0;
  virtual void setInputGain(double percent) = 0;
  virtual void setInputDevice(const std::string& id) = 0;
  virtual void setOutputDevice(const std::string& id) = 0;
  virtual void listDevices(std::vector<AudioDevice>& inputs, std::vector<AudioDevice>& outputs) = 0;
  virtual nlohmann::json stats() = 0;
};

// The bridge's channel with this id for the calling page, or null.
using ChannelLookup = std::function<std::shared_ptr<bridge::ChannelQueue>(std::uint32_t)>;

// The media.* commands. Without `control` (the engine is not built) or when it is not available,
// `media.available` answers false and every other command refuses, after checking its arguments.
void registerMediaCommands(bridge::CommandRouter& router, MediaControl* control, ChannelLookup channels);

}  // namespace kavrim::media

#pragma once

#include <glib.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "media/audio_devices.h"
#include "media/room_connection.h"

namespace kavrim::media {

// The host's voice engine: one room at a time on a thread of its own with its own main context, so
// nothing it does (signalling, GStreamer's bus and state changes, reconnecting) runs on or waits for
// the window's main loop. Every method may be called from any thread and returns at once; the room
// reports through the `RoomReports` handed to `connect`.
class MediaEngine {
 public:
  MediaEngine();
  ~MediaEngine();
  MediaEngine(const MediaEngine&) = delete;
  MediaEngine& operator=(const MediaEngine&) = delete;

  // Whether GStreamer has every element a call needs.
  static bool available();

  // Leaves a running room first.
  void connect(ConnectRequest request, std::shared_ptr<RoomReports> reports);
  void disconnect();
  void setMicrophoneEnabled(bool enabled);
  // Kept for the participant across rooms; clamped to 0..2.
  void setVolume(const std::string& identity, double volume);
  void setMicrophoneBitrate(uint32_t bits_per_second);
  void setInputGain(double percent);
  void setInputDevice(const std::string& id);
  void setOutputDevice(const std::string& id);
  AudioDeviceList listDevices() { return devices_.list(); }
  // The running room's counters as of the last quarter second.
  nlohmann::json stats() const;

 private:
  void post(std::function<void()> fn);

  AudioDevices devices_;
  EngineChoices choices_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::shared_ptr<RoomConnection> room_;  // engine thread only
  mutable std::mutex stats_mutex_;
  nlohmann::json stats_;
};

}  // namespace kavrim::media

#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "media/audio_branches.h"
#include "media/connect_request.h"
#include "media/microphone_state.h"
#include "media/peer_connection.h"
#include "media/room_snapshot.h"
#include "media/signal_session.h"
#include "media/signal_transport.h"
#include "media/volume_table.h"

namespace kavrim::media {

class AudioDevices;
class MicChain;
struct EngineChoices;

// The playback of one connection's remote streams. Streams arrive on webrtcbin's thread and must be
// linked there at once, so this lives apart from the room and is shared with that callback.
class PlaybackSet {
 public:
  PlaybackSet(AudioDevices& devices, EngineChoices& choices) : devices_(devices), choices_(choices) {}
  // On webrtcbin's thread: a playback branch for the stream, linked to `pad`.
  void attach(GstElement* pipeline, GstPad* pad, const std::string& stream_id);
  // On webrtcbin's thread: the stream of `pad` ended; its branch stops and leaves the pipeline.
  void detach(GstPad* pad);
  void nameParticipant(const std::string& sid, const std::string& identity);
  void applyVolume(const std::string& identity, double volume);
  void applyOutputDevice(const std::string& device_id);
  // Packets and bytes received per identity.
  [[nodiscard]] std::map<std::string, std::pair<uint64_t, uint64_t>> received() const;
  // Forgets every branch; called before the pipeline they live in goes.
  void close();

 private:
  struct Stream {
    std::string participant_sid;
    GstPad* pad = nullptr;  // webrtcbin's source pad the branch plays (not owned)
    std::unique_ptr<PlaybackBranch> branch;
  };
  AudioDevices& devices_;
  EngineChoices& choices_;
  mutable std::mutex mutex_;
  bool closed_ = false;
  std::map<std::string, Stream> streams_;  // by stream id (or pad name when the stream is unnamed)
  std::map<std::string, std::string> identity_by_sid_;
};

// Where one room's reports go: the page's channel. `send` answers false once nobody listens.
class RoomReports {
 public:
  virtual ~RoomReports() = default;
  virtual bool send(const nlohmann::json& message) = 0;
};

// What outlives a room: the user's choices, read by the room's streaming threads too.
struct EngineChoices {
  std::mutex mutex;
  VolumeTable volumes;
  std::string input_device = "default";
  std::string output_device = "default";
  std::shared_ptr<MicChain> chain;
};

// One voice room from join to leave, on the engine's thread: the signalling, both peer connections,
// the microphone and the playback of each remote participant, reconnection with backoff, and the
// room's reports. Every method runs on the engine's thread; callbacks from other threads come back
// through `context`.
class RoomConnection : public std::enable_shared_from_this<RoomConnection> {
 public:
  RoomConnection(GMainContext* context, AudioDevices& devices, EngineChoices& choices, ConnectRequest request,
                 std::shared_ptr<RoomReports> reports);
  ~RoomConnection();

  void start();
  // The user leaves: a leave request to the server, everything closed, no "ended" report.
  void leave();
  [[nodiscard]] bool finished() const { return finished_; }

  void setMicrophoneEnabled(bool enabled);
  void applyVolume(const std::string& identity, double volume);
  void setMicrophoneBitrate(uint32_t bits_per_second);
  void applyOutputDevice(const std::string& device_id);
  void applyInputDevice();
  // Pings, the quiet-connection check, the receiving flags and the statistics; every 250 ms.
  void tick();
  [[nodiscard]] nlohmann::json stats() const;

 private:
  void openSignal();
  void closeConnection();
  void onFrame(const std::string& frame);
  void onClosed(const std::string& reason);
  void apply(SignalOutput output);
  void onEvent(const EngineEvent& event);
  void onConnected(const Connected& connected);
  void publishMicrophone();
  void offerPublisher();
  void onTrackPublished(const TrackPublished& published);
  void lost(const std::string& reason);
  void onPipelineError(PeerRole role, const std::string& from, const std::string& message);
  void retry();
  void end(bool joined, const std::string& reason);
  void report();
  using RoomJob = std::function<void(RoomConnection&)>;
  using Later = std::function<void(RoomJob)>;
  // Queues jobs (from any thread) onto the engine's thread, where each runs only while this room and
  // the connection attempt current now are still current.
  Later later();

  GMainContext* context_;
  AudioDevices& devices_;
  EngineChoices& choices_;
  ConnectRequest request_;
  std::shared_ptr<RoomReports> reports_;

  uint64_t generation_ = 0;  // one per connection attempt; late callbacks of older ones are dropped
  std::unique_ptr<SignalTransport> transport_;
  std::unique_ptr<SignalSession> session_;
  std::unique_ptr<PeerConnection> publisher_;
  std::unique_ptr<PeerConnection> subscriber_;
  std::unique_ptr<MicrophoneBranch> microphone_;
  MicrophoneState microphone_state_;
  bool microphone_wanted_ = false;
  bool microphone_broken_ = false;
  bool publisher_offered_ = false;
  std::string microphone_sid_;
  uint32_t bitrate_;

  std::shared_ptr<PlaybackSet> playback_;
  std::map<std::string, ReceiveWatch> receiving_;  // by identity
  std::map<std::string, bool> receiving_now_;      // by identity

  Connection connection_ = Connection::Connecting;
  bool joined_once_ = false;
  bool finished_ = false;
  int attempts_ = 0;
  int64_t attempt_started_ms_ = 0;
  guint retry_source_ = 0;
  std::string last_report_;
};

}  // namespace kavrim::media

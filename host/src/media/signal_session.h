#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "livekit_rtc.pb.h"

namespace kavrim::media {

// Which of the two peer connections a description or candidate belongs to: the one that sends our
// microphone, or the one the media server sends the others' audio through.
enum class PeerRole { Publisher, Subscriber };

struct Participant {
  std::string sid;
  std::string identity;  // the user id
  std::string name;
  bool is_local = false;
  bool microphone_enabled = false;
  bool speaking = false;
  float audio_level = 0;
  // The media server's view of this participant's connection: "excellent", "good", "poor", "lost",
  // or "unknown" before its first report.
  std::string quality = "unknown";

  bool operator==(const Participant&) const = default;
};

struct Connected {
  std::string room;
  Participant local;
  std::vector<Participant> others;
  std::vector<std::string> ice_urls;
};
struct ParticipantJoined {
  Participant participant;
};
struct ParticipantUpdated {
  Participant participant;
};
struct ParticipantLeft {
  std::string identity;
};
struct QualityChanged {
  std::string identity;
  std::string quality;
};
struct SpeakingChanged {
  std::string identity;
  bool speaking = false;
  float level = 0;
};
// A description the peer connection of `role` must apply; an offer is answered with `answer`.
struct RemoteDescription {
  PeerRole role = PeerRole::Subscriber;
  std::string type;  // "offer" or "answer"
  std::string sdp;
  uint32_t id = 0;
};
struct RemoteCandidate {
  PeerRole role = PeerRole::Subscriber;
  std::string candidate_init;  // JSON of an RTCIceCandidateInit
  bool final = false;
};
// The server ended the session or the connection went quiet; `resume` keeps the session's state.
struct ReconnectNeeded {
  bool resume = false;
};
// The server accepted our microphone: `sid` is the track's id on the server.
struct TrackPublished {
  std::string cid;
  std::string sid;
};
// The server ended the session for good.
struct Disconnected {
  int reason = 0;  // livekit::DisconnectReason
};

using EngineEvent =
    std::variant<Connected, ParticipantJoined, ParticipantUpdated, ParticipantLeft, SpeakingChanged, RemoteDescription,
                 RemoteCandidate, ReconnectNeeded, Disconnected, TrackPublished, QualityChanged>;

// What one step yields: requests to send to the media server, in order, and events for the engine.
struct SignalOutput {
  std::vector<livekit::SignalRequest> requests;
  std::vector<EngineEvent> events;
};

// The signalling of one room connection as a pure state machine: it reads decoded server messages
// and the engine's own steps and answers with the requests to send and the events to report. It
// never touches the network or a clock; callers pass the time in milliseconds.
class SignalSession {
 public:
  enum class State { Joining, Connected, Closed };

  explicit SignalSession(std::string token) : token_(std::move(token)) {}

  // A binary WebSocket frame from the server. A frame that does not decode is ignored.
  SignalOutput receive(std::string_view frame, int64_t now_ms);
  SignalOutput receive(const livekit::SignalResponse& message, int64_t now_ms);

  // The publisher's offer, and the subscriber's answer to the server's offer.
  SignalOutput sendOffer(std::string sdp);
  SignalOutput sendAnswer(std::string sdp, uint32_t offer_id);
  SignalOutput sendCandidate(PeerRole role, std::string candidate_init);
  // Announces our microphone before it is offered; the server answers with `TrackPublished`.
  SignalOutput addMicrophone(std::string cid, bool muted);
  SignalOutput muteTrack(std::string sid, bool muted);
  // Pings when one is due; reports a quiet connection once its timeout has passed.
  SignalOutput tick(int64_t now_ms);
  SignalOutput leave();

  [[nodiscard]] State state() const { return state_; }
  // The newest token: the server renews it during the session, and a reconnection uses it.
  [[nodiscard]] const std::string& token() const { return token_; }
  [[nodiscard]] std::optional<int64_t> roundTripMs() const { return rtt_ms_; }
  [[nodiscard]] std::vector<Participant> participants() const;

 private:
  void onJoin(const livekit::JoinResponse& join, int64_t now_ms, SignalOutput& out);
  void onDescription(PeerRole role, const livekit::SessionDescription& description, SignalOutput& out);
  void onTrickle(const livekit::TrickleRequest& trickle, SignalOutput& out);
  void onUpdate(const livekit::ParticipantUpdate& update, SignalOutput& out);
  void onSpeakers(const livekit::SpeakersChanged& speakers, SignalOutput& out);
  void onQuality(const livekit::ConnectionQualityUpdate& update, SignalOutput& out);
  void onLeave(const livekit::LeaveRequest& leave, SignalOutput& out);
  void onTrackPublished(const livekit::TrackPublishedResponse& published, SignalOutput& out);

  struct PeerSide {
    bool remote_description_set = false;
    std::vector<RemoteCandidate> pending;
  };
  PeerSide& side(PeerRole role) { return role == PeerRole::Publisher ? publisher_ : subscriber_; }

  State state_ = State::Joining;
  std::string token_;
  std::string local_sid_;
  std::map<std::string, Participant, std::less<>> participants_;  // by sid, the local one included
  std::map<std::string, uint32_t, std::less<>> versions_;         // newest ParticipantInfo version by sid
  PeerSide publisher_;
  PeerSide subscriber_;
  bool offer_pending_ = false;
  std::vector<std::string> pending_tracks_;  // cids announced and not yet published
  int64_t ping_interval_ms_ = 0;
  int64_t ping_timeout_ms_ = 0;
  int64_t last_ping_ms_ = 0;
  int64_t last_heard_ms_ = 0;
  std::optional<int64_t> rtt_ms_;
};

}  // namespace kavrim::media

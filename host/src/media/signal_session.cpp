/*
 * Drives SignalSession's state machine over decoded LiveKit signal messages; every call returns a
 * SignalOutput whose requests the caller must send in order and whose events it must handle. A
 * session goes from Joining to Connected on a join response, and to Closed on a leave, a ping
 * timeout or a local leave, after which every call yields nothing. It keeps the participants by
 * sid with their versions so stale updates are dropped, and holds each peer's remote candidates
 * until that peer's remote description has gone out. It also tracks whether our offer still awaits
 * an answer, and measures round-trip time from pong timestamps.
 */
#include "media/signal_session.h"

#include <algorithm>

namespace kavrim::media {

namespace {

// A server that floods candidates before its description must not grow the queue without end.
constexpr size_t kMaxPendingCandidates = 64;

// Audio whose source is microphone or unset counts; audio from any other source does not.
bool carriesMicrophone(const livekit::TrackInfo& track) {
  if (track.type() != livekit::AUDIO) return false;
  return track.source() == livekit::MICROPHONE || track.source() == livekit::UNKNOWN;
}

// microphone_enabled is true if any such track is unmuted. Speaking, level and quality keep their
// defaults, so callers that already know them must carry them over, as onUpdate does.
Participant participantFrom(const livekit::ParticipantInfo& info, bool is_local) {
  Participant participant;
  participant.sid = info.sid();
  participant.identity = info.identity();
  participant.name = info.name();
  participant.is_local = is_local;
  participant.microphone_enabled = std::any_of(info.tracks().begin(), info.tracks().end(), [](const auto& track) {
    return carriesMicrophone(track) && !track.muted();
  });
  return participant;
}

// Any target other than PUBLISHER maps to Subscriber.
PeerRole roleOf(livekit::SignalTarget target) {
  return target == livekit::PUBLISHER ? PeerRole::Publisher : PeerRole::Subscriber;
}

livekit::SignalTarget targetOf(PeerRole role) {
  return role == PeerRole::Publisher ? livekit::PUBLISHER : livekit::SUBSCRIBER;
}

}  // namespace

SignalOutput SignalSession::receive(std::string_view frame, int64_t now_ms) {
  livekit::SignalResponse message;
  // An undecodable frame returns before last_heard_ms_ is touched, so it does not keep a quiet
  // connection alive.
  if (!message.ParseFromArray(frame.data(), static_cast<int>(frame.size()))) return {};
  return receive(message, now_ms);
}

SignalOutput SignalSession::receive(const livekit::SignalResponse& message, int64_t now_ms) {
  SignalOutput out;
  if (state_ == State::Closed) return out;
  // Every decoded message, even one ignored below, counts as hearing from the server for tick's
  // timeout.
  last_heard_ms_ = now_ms;
  if (message.has_join()) {
    onJoin(message.join(), now_ms, out);
    return out;
  }
  // Everything else belongs to a joined session.
  if (state_ != State::Connected) return out;
  switch (message.message_case()) {
    // The server's offer is for our subscriber peer; its answer replies to the publisher's offer.
    case livekit::SignalResponse::kOffer:
      onDescription(PeerRole::Subscriber, message.offer(), out);
      break;
    case livekit::SignalResponse::kAnswer:
      onDescription(PeerRole::Publisher, message.answer(), out);
      break;
    case livekit::SignalResponse::kTrickle:
      onTrickle(message.trickle(), out);
      break;
    case livekit::SignalResponse::kUpdate:
      onUpdate(message.update(), out);
      break;
    case livekit::SignalResponse::kSpeakersChanged:
      onSpeakers(message.speakers_changed(), out);
      break;
    case livekit::SignalResponse::kLeave:
      onLeave(message.leave(), out);
      break;
    case livekit::SignalResponse::kConnectionQuality:
      onQuality(message.connection_quality(), out);
      break;
    case livekit::SignalResponse::kTrackPublished:
      onTrackPublished(message.track_published(), out);
      break;
    case livekit::SignalResponse::kRefreshToken:
      // An empty refresh keeps the token already held.
      if (!message.refresh_token().empty()) token_ = message.refresh_token();
      break;
    case livekit::SignalResponse::kPongResp: {
      const int64_t sent = message.pong_resp().last_ping_timestamp();
      // Example: a pong echoing 1000 that arrives at 1120 gives a round trip of 120 ms. Zero,
      // negative or future timestamps are ignored, here and in the older pong form below.
      if (sent > 0 && sent <= now_ms) rtt_ms_ = now_ms - sent;
      break;
    }
    case livekit::SignalResponse::kPong:
      if (message.pong() > 0 && message.pong() <= now_ms) rtt_ms_ = now_ms - message.pong();
      break;
    default:
      break;
  }
  return out;
}

void SignalSession::onJoin(const livekit::JoinResponse& join, int64_t now_ms, SignalOutput& out) {
  // A second join is ignored. So is a join without a local sid, and that one leaves the session
  // Joining.
  if (state_ != State::Joining || join.participant().sid().empty()) return;
  state_ = State::Connected;
  local_sid_ = join.participant().sid();
  // The server gives seconds: 5 becomes 5000 ms. Negative values clamp to 0, and an interval of 0
  // turns off tick's pings and timeout.
  ping_interval_ms_ = std::max<int64_t>(0, join.ping_interval()) * 1000;
  ping_timeout_ms_ = std::max<int64_t>(0, join.ping_timeout()) * 1000;
  // Counting from the join delays the first ping by a full interval.
  last_ping_ms_ = now_ms;

  Connected connected;
  connected.room = join.room().name();
  connected.local = participantFrom(join.participant(), true);
  participants_[local_sid_] = connected.local;
  versions_[local_sid_] = join.participant().version();
  for (const auto& info : join.other_participants()) {
    // Entries with an empty sid, or an sid already known (our own included), are skipped, so
    // others holds no duplicates.
    if (info.sid().empty() || participants_.contains(info.sid())) continue;
    Participant other = participantFrom(info, false);
    participants_[other.sid] = other;
    versions_[other.sid] = info.version();
    connected.others.push_back(std::move(other));
  }
  for (const auto& server : join.ice_servers()) {
    // Only the URLs of each server are copied, flattened in order.
    connected.ice_urls.insert(connected.ice_urls.end(), server.urls().begin(), server.urls().end());
  }
  out.events.emplace_back(std::move(connected));
}

void SignalSession::onDescription(PeerRole role, const livekit::SessionDescription& description, SignalOutput& out) {
  const bool is_offer = role == PeerRole::Subscriber;
  // The type must match the direction: "offer" for the subscriber, "answer" for the publisher. An
  // empty SDP is dropped.
  if (description.sdp().empty() || description.type() != (is_offer ? "offer" : "answer")) return;
  // An answer only makes sense for an offer of ours that is still open.
  if (!is_offer) {
    // An answer with no offer open, such as a second answer to the same offer, is dropped.
    if (!offer_pending_) return;
    offer_pending_ = false;
  }
  // The description is queued before the held candidates, so the caller applies it first.
  out.events.emplace_back(RemoteDescription{role, description.type(), description.sdp(), description.id()});
  PeerSide& peer = side(role);
  // The flag stays set for the session, so later candidates for this peer go straight out as
  // events.
  peer.remote_description_set = true;
  for (auto& candidate : peer.pending) out.events.emplace_back(std::move(candidate));
  peer.pending.clear();
}

void SignalSession::onTrickle(const livekit::TrickleRequest& trickle, SignalOutput& out) {
  // A trickle with no candidate text is ignored, even when it is marked final.
  if (trickle.candidateinit().empty()) return;
  RemoteCandidate candidate{roleOf(trickle.target()), trickle.candidateinit(), trickle.final()};
  PeerSide& peer = side(candidate.role);
  if (peer.remote_description_set) {
    out.events.emplace_back(std::move(candidate));
  } else if (peer.pending.size() < kMaxPendingCandidates) {
    peer.pending.push_back(std::move(candidate));
  }
}

void SignalSession::onUpdate(const livekit::ParticipantUpdate& update, SignalOutput& out) {
  for (const auto& info : update.participants()) {
    if (info.sid().empty() || info.identity().empty()) continue;
    auto known_version = versions_.find(info.sid());
    // Only strictly older versions are skipped; an equal version is processed. An sid never seen
    // has no version to check.
    if (known_version != versions_.end() && info.version() < known_version->second) continue;  // stale
    const bool is_local = info.sid() == local_sid_;
    auto known = participants_.find(info.sid());

    if (info.state() == livekit::ParticipantInfo::DISCONNECTED) {
      // A disconnect for an unknown sid, or for ourselves, produces no event.
      if (known == participants_.end() || is_local) continue;
      out.events.emplace_back(ParticipantLeft{known->second.identity});
      participants_.erase(known);
      // Erasing the version too means a later update for this sid is treated as a new participant.
      versions_.erase(info.sid());
      continue;
    }
    versions_[info.sid()] = info.version();
    Participant next = participantFrom(info, is_local);
    if (known != participants_.end()) {
      // Updates carry no speaking, level or quality, since those come in their own messages, so
      // the known values are kept. An update that changes nothing else then produces no event.
      next.speaking = known->second.speaking;
      next.audio_level = known->second.audio_level;
      next.quality = known->second.quality;
      if (next == known->second) continue;
      known->second = next;
      out.events.emplace_back(ParticipantUpdated{std::move(next)});
      continue;
    }
    // A user who reconnected comes back under a new sid: the same person, not a second one.
    auto same_person = std::find_if(participants_.begin(), participants_.end(),
                                    [&](const auto& entry) { return entry.second.identity == info.identity(); });
    if (same_person != participants_.end()) {
      versions_.erase(same_person->first);
      participants_.erase(same_person);
      participants_[next.sid] = next;
      out.events.emplace_back(ParticipantUpdated{std::move(next)});
      continue;
    }
    participants_[next.sid] = next;
    out.events.emplace_back(ParticipantJoined{std::move(next)});
  }
}

// Speakers with unknown sids are ignored. The level is always stored, but an event is sent only
// when the active flag flips, so a change in level alone is not reported.
void SignalSession::onSpeakers(const livekit::SpeakersChanged& speakers, SignalOutput& out) {
  for (const auto& speaker : speakers.speakers()) {
    auto known = participants_.find(speaker.sid());
    if (known == participants_.end()) continue;
    Participant& participant = known->second;
    participant.audio_level = speaker.level();
    if (participant.speaking == speaker.active()) continue;
    participant.speaking = speaker.active();
    out.events.emplace_back(SpeakingChanged{participant.identity, participant.speaking, participant.audio_level});
  }
}

void SignalSession::onQuality(const livekit::ConnectionQualityUpdate& update, SignalOutput& out) {
  for (const auto& info : update.updates()) {
    auto known = participants_.find(info.participant_sid());
    if (known == participants_.end()) continue;
    // Any quality outside the four known values becomes "unknown".
    const char* quality = "unknown";
    switch (info.quality()) {
      case livekit::EXCELLENT:
        quality = "excellent";
        break;
      case livekit::GOOD:
        quality = "good";
        break;
      case livekit::POOR:
        quality = "poor";
        break;
      case livekit::LOST:
        quality = "lost";
        break;
      default:
        break;
    }
    // An event is sent only when the text changes.
    if (known->second.quality == quality) continue;
    known->second.quality = quality;
    out.events.emplace_back(QualityChanged{known->second.identity, quality});
  }
}

void SignalSession::onLeave(const livekit::LeaveRequest& leave, SignalOutput& out) {
  // Any leave closes the session first, so nothing more is read after it.
  state_ = State::Closed;
  // Every action other than RESUME and RECONNECT, DISCONNECT included, falls to the can_reconnect
  // check.
  switch (leave.action()) {
    case livekit::LeaveRequest::RESUME:
      out.events.emplace_back(ReconnectNeeded{true});
      return;
    case livekit::LeaveRequest::RECONNECT:
      out.events.emplace_back(ReconnectNeeded{false});
      return;
    default:
      // Servers before the action field say so with can_reconnect alone.
      if (leave.can_reconnect()) {
        out.events.emplace_back(ReconnectNeeded{false});
      } else {
        out.events.emplace_back(Disconnected{leave.reason()});
      }
  }
}

void SignalSession::onTrackPublished(const livekit::TrackPublishedResponse& published, SignalOutput& out) {
  // Only a cid announced through addMicrophone and not yet matched is accepted, and each
  // announcement matches once. A response whose track has an empty sid leaves the cid pending.
  auto pending = std::find(pending_tracks_.begin(), pending_tracks_.end(), published.cid());
  if (pending == pending_tracks_.end() || published.track().sid().empty()) return;
  pending_tracks_.erase(pending);
  out.events.emplace_back(TrackPublished{published.cid(), published.track().sid()});
}

// Nothing is requested or recorded when the session is not Connected or the cid is empty.
SignalOutput SignalSession::addMicrophone(std::string cid, bool muted) {
  SignalOutput out;
  if (state_ != State::Connected || cid.empty()) return out;
  auto& track = *out.requests.emplace_back().mutable_add_track();
  track.set_cid(cid);
  track.set_name("microphone");
  track.set_type(livekit::AUDIO);
  track.set_source(livekit::MICROPHONE);
  track.set_muted(muted);
  pending_tracks_.push_back(std::move(cid));
  return out;
}

// The sid is not checked against known tracks; it is sent as given.
SignalOutput SignalSession::muteTrack(std::string sid, bool muted) {
  SignalOutput out;
  if (state_ != State::Connected || sid.empty()) return out;
  auto& mute = *out.requests.emplace_back().mutable_mute();
  mute.set_sid(std::move(sid));
  mute.set_muted(muted);
  return out;
}

SignalOutput SignalSession::sendOffer(std::string sdp) {
  SignalOutput out;
  if (state_ != State::Connected || sdp.empty()) return out;
  auto& offer = *out.requests.emplace_back().mutable_offer();
  offer.set_type("offer");
  offer.set_sdp(std::move(sdp));
  // This opens the window for exactly one answer. A second offer before an answer only keeps the
  // window open.
  offer_pending_ = true;
  return out;
}

// Nothing checks that an offer was received; offer_id is echoed back so the server can match the
// answer to its offer.
SignalOutput SignalSession::sendAnswer(std::string sdp, uint32_t offer_id) {
  SignalOutput out;
  if (state_ != State::Connected || sdp.empty()) return out;
  auto& answer = *out.requests.emplace_back().mutable_answer();
  answer.set_type("answer");
  answer.set_sdp(std::move(sdp));
  answer.set_id(offer_id);
  return out;
}

SignalOutput SignalSession::sendCandidate(PeerRole role, std::string candidate_init) {
  SignalOutput out;
  if (state_ != State::Connected || candidate_init.empty()) return out;
  auto& trickle = *out.requests.emplace_back().mutable_trickle();
  trickle.set_candidateinit(std::move(candidate_init));
  trickle.set_target(targetOf(role));
  return out;
}

SignalOutput SignalSession::tick(int64_t now_ms) {
  SignalOutput out;
  // Without a ping interval from the join, neither pings nor the timeout check run. The timeout is
  // checked before a ping is due.
  if (state_ != State::Connected || ping_interval_ms_ == 0) return out;
  // Example: with a timeout of 15000 ms and the server last heard at 10000, a tick at 25001 closes
  // the session and asks for a resuming reconnection. A zero timeout disables only this check.
  if (ping_timeout_ms_ > 0 && now_ms - last_heard_ms_ > ping_timeout_ms_) {
    state_ = State::Closed;
    out.events.emplace_back(ReconnectNeeded{true});
    return out;
  }
  if (now_ms - last_ping_ms_ >= ping_interval_ms_) {
    last_ping_ms_ = now_ms;
    auto& ping = *out.requests.emplace_back().mutable_ping_req();
    ping.set_timestamp(now_ms);
    // The ping reports the last measured round trip, or 0 before any pong.
    ping.set_rtt(rtt_ms_.value_or(0));
  }
  return out;
}

SignalOutput SignalSession::leave() {
  SignalOutput out;
  // Only the first leave sends a request. After a server leave or a timeout the session is already
  // Closed, so nothing goes out.
  if (state_ == State::Closed) return out;
  state_ = State::Closed;
  auto& request = *out.requests.emplace_back().mutable_leave();
  request.set_reason(livekit::CLIENT_INITIATED);
  request.set_action(livekit::LeaveRequest::DISCONNECT);
  return out;
}

// The list is ordered by sid, not by join order, and it includes the local participant.
std::vector<Participant> SignalSession::participants() const {
  std::vector<Participant> list;
  list.reserve(participants_.size());
  for (const auto& [sid, participant] : participants_) list.push_back(participant);
  return list;
}

}  // namespace kavrim::media

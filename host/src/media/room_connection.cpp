/*
 * Runs one room connection on a GLib main context: a signal session over a transport, a subscriber
 * and a publisher PeerConnection, and a PlaybackSet that plays each remote stream. Callbacks from
 * GStreamer and the transport are reposted through later(), which drops them once the room has
 * finished or its generation has moved on. Joining builds playback and both peers. Publishing the
 * microphone goes addMicrophone, TrackPublished, the capture branch, its negotiation, then one
 * publisher offer. A loss after the first join closes the attempt and schedules openSignal again
 * with growing delays until reconnectDelayMs gives up. end() and leave() finish the room for good.
 */
#include "media/room_connection.h"

#include <chrono>
#include <type_traits>
#include <utility>

#include "media/audio_devices.h"
#include "media/context_jobs.h"

namespace kavrim::media {
namespace {

// Steady clock, so join timeouts and receive observations do not jump when the wall clock changes.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A connection attempt that has not joined within this long has failed.
constexpr int64_t kJoinTimeoutMs = 15000;

}  // namespace

// ---- PlaybackSet ---------------------------------------------------------------------------------

void PlaybackSet::attach(GstElement* pipeline, GstPad* pad, const std::string& stream_id) {
  // Runs on webrtcbin's thread from pad-added. After close() every late pad is ignored, so no
  // branch is built for a room going down.
  std::lock_guard lock(mutex_);
  if (closed_) return;
  // Streams are keyed by stream id, or by the pad name (such as "src_0") when the remote SDP named
  // none.
  const std::string key = stream_id.empty() ? std::string(GST_PAD_NAME(pad)) : stream_id;
  // An unknown sid leaves `identity` empty; nameParticipant sets the real volume once the
  // participant is named.
  const std::string sid = participantOfStream(stream_id);
  std::string identity;
  if (auto known = identity_by_sid_.find(sid); known != identity_by_sid_.end()) identity = known->second;
  double volume = VolumeTable::kDefault;
  std::string device;
  {
    // choices_.mutex is taken inside mutex_, the same order nameParticipant uses.
    std::lock_guard choices_lock(choices_.mutex);
    volume = choices_.volumes.get(identity);
    device = choices_.output_device;
  }
  auto branch = std::make_unique<PlaybackBranch>(devices_, device, volume);
  if (!branch->valid()) return;
  if (!gst_bin_add(GST_BIN(pipeline), branch->bin())) return;  // the bin was released by the refusal
  GstPad* sink = gst_element_get_static_pad(branch->bin(), "sink");
  gst_pad_link(pad, sink);
  gst_object_unref(sink);
  gst_element_sync_state_with_parent(branch->bin());
  // The entry takes the branch only once it is in the pipeline and synced to its state.
  streams_[key] = Stream{sid, pad, std::move(branch)};
}

void PlaybackSet::detach(GstPad* pad) {
  // The branch is taken out under the lock but stopped and removed outside it, so state changes on
  // webrtcbin's thread never hold mutex_.
  std::unique_ptr<PlaybackBranch> ended;
  {
    std::lock_guard lock(mutex_);
    for (auto it = streams_.begin(); it != streams_.end(); ++it) {
      if (it->second.pad != pad) continue;
      ended = std::move(it->second.branch);
      streams_.erase(it);
      break;
    }
  }
  if (!ended) return;
  GstElement* bin = ended->bin();
  // gst_element_get_parent returns a new reference, released after the removal. A branch without a
  // parent is only stopped.
  GstObject* pipeline = gst_element_get_parent(bin);
  gst_element_set_state(bin, GST_STATE_NULL);
  if (pipeline != nullptr) {
    gst_bin_remove(GST_BIN(pipeline), bin);
    gst_object_unref(pipeline);
  }
}

void PlaybackSet::nameParticipant(const std::string& sid, const std::string& identity) {
  std::lock_guard lock(mutex_);
  identity_by_sid_[sid] = identity;
  // A stream that arrived before its participant was known plays at the default volume until now.
  std::lock_guard choices_lock(choices_.mutex);
  // Only streams of this sid change volume; the others keep theirs.
  for (auto& [key, stream] : streams_) {
    if (stream.participant_sid == sid) stream.branch->setVolume(choices_.volumes.get(identity));
  }
}

void PlaybackSet::applyVolume(const std::string& identity, double volume) {
  std::lock_guard lock(mutex_);
  // Matches identity through the sid table, so streams of participants not yet named are left
  // alone.
  for (auto& [key, stream] : streams_) {
    auto known = identity_by_sid_.find(stream.participant_sid);
    if (known != identity_by_sid_.end() && known->second == identity) stream.branch->setVolume(volume);
  }
}

void PlaybackSet::applyOutputDevice(const std::string& device_id) {
  std::lock_guard lock(mutex_);
  for (auto& [key, stream] : streams_) stream.branch->setOutputDevice(device_id);
}

// Sums packets and bytes for each identity across all of its streams, leaving out unnamed
// participants. Each counter is read on its own, so a total is a snapshot, not an atomic pair.
std::map<std::string, std::pair<uint64_t, uint64_t>> PlaybackSet::received() const {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::pair<uint64_t, uint64_t>> totals;
  for (const auto& [key, stream] : streams_) {
    auto known = identity_by_sid_.find(stream.participant_sid);
    if (known == identity_by_sid_.end()) continue;
    auto& total = totals[known->second];
    total.first += stream.branch->received().packets.load(std::memory_order_relaxed);
    total.second += stream.branch->received().bytes.load(std::memory_order_relaxed);
  }
  return totals;
}

void PlaybackSet::close() {
  std::lock_guard lock(mutex_);
  // closed_ is set under the lock, so an attach waiting on it adds nothing afterwards; clearing
  // destroys every branch.
  closed_ = true;
  streams_.clear();
}

// ---- RoomConnection ------------------------------------------------------------------------------

RoomConnection::RoomConnection(GMainContext* context, AudioDevices& devices, EngineChoices& choices,
                               ConnectRequest request, std::shared_ptr<RoomReports> reports)
    : context_(context),
      devices_(devices),
      choices_(choices),
      request_(std::move(request)),
      reports_(std::move(reports)),
      microphone_wanted_(request_.publish_microphone),
      bitrate_(request_.max_audio_bitrate) {}

RoomConnection::~RoomConnection() {
  // A pending retry timer is removed from the context by its id before everything open is closed.
  if (retry_source_ != 0) {
    if (GSource* source = g_main_context_find_source_by_id(context_, retry_source_)) g_source_destroy(source);
  }
  closeConnection();
}

RoomConnection::Later RoomConnection::later() {
  // The returned poster queues a job on context_. The job runs only if the room still exists, has
  // not finished and is on the generation it was made in, so a job made in generation 3 is dropped
  // once retry() moves to 4.
  return [context = context_, weak = weak_from_this(), generation = generation_](RoomJob job) {
    queueOn(context, [weak, generation, job = std::move(job)] {
      if (auto room = weak.lock(); room && !room->finished_ && room->generation_ == generation) job(*room);
    });
  };
}

void RoomConnection::start() {
  // Connecting is reported before the transport opens, so the page sees the attempt first.
  connection_ = Connection::Connecting;
  report();
  openSignal();
}

void RoomConnection::openSignal() {
  // A new generation first, so anything still queued from the previous transport is dropped by
  // later().
  ++generation_;
  attempt_started_ms_ = nowMs();
  // A reconnect reuses the current session's token; the first attempt uses the request's.
  session_ = std::make_unique<SignalSession>(session_ ? session_->token() : request_.token);
  const Later later = this->later();
  transport_ = std::make_unique<SignalTransport>(SignalTransport::Handlers{
      [] {},
      [later](std::string frame) { later([frame = std::move(frame)](RoomConnection& room) { room.onFrame(frame); }); },
      [later](std::string reason) {
        later([reason = std::move(reason)](RoomConnection& room) { room.onClosed(reason); });
      }});
  transport_->open(signalUrl(request_.url, session_->token()));
}

// Resets everything tied to one attempt. connection_, generation_, attempts_ and the mute wish
// survive it for the retry logic.
void RoomConnection::closeConnection() {
  microphone_broken_ = false;
  publisher_offered_ = false;
  // Playback is closed before the peers go, so their late pad callbacks build nothing.
  if (playback_) playback_->close();
  microphone_.reset();
  publisher_.reset();
  subscriber_.reset();
  playback_.reset();
  transport_.reset();
  microphone_sid_.clear();
  microphone_state_.unpublished();
}

void RoomConnection::onFrame(const std::string& frame) {
  // Each frame may produce requests and events; the report afterwards sends only when the state
  // text changed.
  apply(session_->receive(frame, nowMs()));
  report();
}

void RoomConnection::onClosed(const std::string& reason) {
  lost(reason.empty() ? "the media server closed the connection" : reason);
}

void RoomConnection::apply(SignalOutput output) {
  // Requests go out first and in order, and are dropped when no transport is open.
  for (const auto& request : output.requests) {
    if (transport_) transport_->send(request.SerializeAsString());
  }
  for (const auto& event : output.events) {
    // Event handling stops as soon as one event finishes the room, such as Disconnected followed
    // by more events.
    if (finished_) return;
    onEvent(event);
  }
}

void RoomConnection::onEvent(const EngineEvent& event) {
  std::visit(
      [this](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, Connected>) {
          onConnected(e);
        } else if constexpr (std::is_same_v<T, ParticipantJoined> || std::is_same_v<T, ParticipantUpdated>) {
          if (playback_) playback_->nameParticipant(e.participant.sid, e.participant.identity);
        } else if constexpr (std::is_same_v<T, RemoteDescription>) {
          if (e.role == PeerRole::Subscriber && subscriber_) {
            const uint32_t id = e.id;
            // The answer is made on webrtcbin's thread and comes back through later() with the
            // offer's id, so the session can pair it with the request.
            subscriber_->answerOffer(e.sdp, [later = later(), id](std::string sdp) {
              later([sdp = std::move(sdp), id](RoomConnection& room) {
                if (sdp.empty()) {
                  room.lost("the media server's offer could not be answered");
                  return;
                }
                room.apply(room.session_->sendAnswer(sdp, id));
              });
            });
          } else if (e.role == PeerRole::Publisher && publisher_) {
            // An unreadable answer counts as a lost connection, so a reconnect is tried.
            if (!publisher_->applyAnswer(e.sdp)) lost("the media server's answer could not be read");
          }
        } else if constexpr (std::is_same_v<T, RemoteCandidate>) {
          PeerConnection* peer = e.role == PeerRole::Publisher ? publisher_.get() : subscriber_.get();
          // Candidates for a peer not built yet are ignored.
          if (peer != nullptr) peer->addCandidate(e.candidate_init);
        } else if constexpr (std::is_same_v<T, TrackPublished>) {
          onTrackPublished(e);
        } else if constexpr (std::is_same_v<T, ReconnectNeeded>) {
          lost("the media server asked to reconnect");
        } else if constexpr (std::is_same_v<T, Disconnected>) {
          end(true, "the media server ended the session");
        }
      },
      event);
}

void RoomConnection::onConnected(const Connected& connected) {
  g_debug("media: joined room %s", connected.room.c_str());
  // From here on the room has joined once, so later losses retry instead of ending. attempts_
  // restarts the delays from the first step.
  connection_ = Connection::Connected;
  joined_once_ = true;
  attempts_ = 0;
  // A fresh PlaybackSet for each attempt, named with the local participant and every known one
  // before any stream can arrive.
  playback_ = std::make_shared<PlaybackSet>(devices_, choices_);
  playback_->nameParticipant(connected.local.sid, connected.local.identity);
  for (const auto& other : connected.others) playback_->nameParticipant(other.sid, other.identity);

  const Later later = this->later();
  // Builds the callbacks both peers share; each one reposts to the context through the
  // generation-checked poster.
  auto callbacks = [&later](PeerRole role) {
    PeerConnection::Callbacks callbacks;
    callbacks.candidate = [later, role](std::string candidate) {
      later([role, candidate = std::move(candidate)](RoomConnection& room) {
        room.apply(room.session_->sendCandidate(role, candidate));
      });
    };
    callbacks.error = [later, role](std::string from, std::string message) {
      later([role, from = std::move(from), message = std::move(message)](RoomConnection& room) {
        room.onPipelineError(role, from, message);
      });
    };
    callbacks.failed = [later] { later([](RoomConnection& room) { room.lost("the media connection failed"); }); };
    return callbacks;
  };
  auto subscriber_callbacks = callbacks(PeerRole::Subscriber);
  // Runs on webrtcbin's thread, holding the PlaybackSet rather than the room. The pipeline is
  // found as the parent of the pad's webrtcbin.
  subscriber_callbacks.stream = [playback = playback_](GstPad* pad, std::string stream_id) {
    GstElement* webrtc = gst_pad_get_parent_element(pad);
    GstObject* pipeline = webrtc != nullptr ? gst_element_get_parent(webrtc) : nullptr;
    if (webrtc != nullptr) gst_object_unref(webrtc);
    if (pipeline == nullptr) return;
    playback->attach(GST_ELEMENT(pipeline), pad, stream_id);
    gst_object_unref(pipeline);
  };
  subscriber_callbacks.stream_ended = [playback = playback_](GstPad* pad) { playback->detach(pad); };
  // Both peers get the same ICE servers and the same address list; the list is loopback only when
  // the server URL is local.
  subscriber_ = std::make_unique<PeerConnection>(PeerRole::Subscriber, connected.ice_urls,
                                                 localAddressesFor(request_.url), subscriber_callbacks);

  auto publisher_callbacks = callbacks(PeerRole::Publisher);
  publisher_ = std::make_unique<PeerConnection>(PeerRole::Publisher, connected.ice_urls,
                                                localAddressesFor(request_.url), publisher_callbacks);
  // A microphone wanted before joining is requested now; the track itself comes with
  // TrackPublished.
  if (microphone_wanted_) publishMicrophone();
}

void RoomConnection::offerPublisher() {
  // One track, one offer: a second offer racing the first would leave the server's answer to the
  // wrong one and the track unpublished.
  if (!publisher_ || publisher_offered_) return;
  publisher_offered_ = true;
  // publisher_offered_ is cleared only by closeConnection, so each attempt offers once.
  publisher_->createOffer([later = later()](std::string sdp) {
    later([sdp = std::move(sdp)](RoomConnection& room) {
      if (sdp.empty()) {
        room.lost("the microphone could not be offered");
        return;
      }
      room.apply(room.session_->sendOffer(sdp));
    });
  });
}

void RoomConnection::publishMicrophone() {
  // At most one microphone for each connected session: nothing happens while not connected, or
  // once a track sid or branch exists.
  if (!session_ || session_->state() != SignalSession::State::Connected || !microphone_sid_.empty() || microphone_) {
    return;
  }
  // The track name carries the generation, such as "microphone-4", and starts with the user's
  // current mute wish.
  apply(session_->addMicrophone("microphone-" + std::to_string(generation_), microphone_state_.muted()));
}

void RoomConnection::onTrackPublished(const TrackPublished& published) {
  g_debug("media: microphone published as %s", published.sid.c_str());
  // Builds the capture branch from the current choices, applies the stored mute and adds it to the
  // publisher; the offer waits for the branch's negotiation.
  if (!publisher_) return;
  std::string device;
  std::shared_ptr<MicChain> chain;
  {
    std::lock_guard lock(choices_.mutex);
    device = choices_.input_device;
    chain = choices_.chain;
  }
  auto branch = std::make_unique<MicrophoneBranch>(devices_, device, bitrate_, chain);
  if (!branch->valid()) {
    // Before the first join this ends the room as not joined; after it, as joined. Either way the
    // room is finished.
    end(joined_once_, "the microphone could not be opened");
    return;
  }
  // Marks the track published and returns any mute chosen in the meantime.
  const bool muted = microphone_state_.published();
  branch->setMuted(muted);
  GstElement* bin = branch->bin();
  // The negotiation callback is set before the branch joins the pipeline.
  branch->whenNegotiated([later = later()] { later([](RoomConnection& room) { room.offerPublisher(); }); });
  microphone_ = std::move(branch);
  microphone_sid_ = published.sid;
  // The caps reference is released right after addSendingTrack.
  GstCaps* offer = microphoneOfferCaps();
  const bool added = publisher_->addSendingTrack(bin, offer);
  gst_caps_unref(offer);
  if (!added) {
    lost("the microphone could not be added to the call");
    return;
  }
  // The offer follows the track's first caps (see whenNegotiated above), so it names the SSRC.
}

void RoomConnection::onPipelineError(PeerRole role, const std::string& from, const std::string& message) {
  g_warning("media: %s failed: %s", from.c_str(), message.c_str());
  // Only a publisher error while a microphone exists is survived; every other error leads to a
  // reconnect.
  if (role == PeerRole::Publisher && microphone_) {
    // The microphone is gone (unplugged, the audio system stopped): the call goes on without it,
    // as it does for a user who never had one.
    apply(session_->muteTrack(microphone_sid_, true));
    microphone_broken_ = true;
    report();
    return;
  }
  lost("the media connection failed: " + message);
}

void RoomConnection::setMicrophoneEnabled(bool enabled) {
  // Three cases: re-enabling a broken microphone reconnects, and enabling one never wanted
  // requests its publication. Otherwise only the mute wish changes, and the branch and the server
  // hear of it only when MicrophoneState reports a track change.
  if (enabled && microphone_broken_) {
    // The capture failed earlier: turning the microphone on tries it afresh with a new connection.
    microphone_broken_ = false;
    // The wish is unmuted first, so the track published after the reconnect starts live.
    microphone_state_.setMuted(false);
    lost("the microphone is opened again");
    return;
  }
  if (enabled && !microphone_wanted_) {
    microphone_wanted_ = true;
    microphone_state_.setMuted(false);
    publishMicrophone();
    report();
    return;
  }
  const auto change = microphone_state_.setMuted(!enabled);
  // No value means no change, or the track is not published yet, in which case published() applies
  // the wish later.
  if (!change) return;
  if (microphone_) microphone_->setMuted(*change);
  if (session_ && !microphone_sid_.empty()) apply(session_->muteTrack(microphone_sid_, *change));
}

void RoomConnection::applyVolume(const std::string& identity, double volume) {
  if (playback_) playback_->applyVolume(identity, volume);
}

void RoomConnection::setMicrophoneBitrate(uint32_t bits_per_second) {
  // Stored for branches built later, and applied to the current one.
  bitrate_ = bits_per_second;
  if (microphone_) microphone_->setBitrate(bits_per_second);
}

void RoomConnection::applyOutputDevice(const std::string& device_id) {
  if (playback_) playback_->applyOutputDevice(device_id);
}

void RoomConnection::applyInputDevice() {
  // The capture element is rebuilt with the new device: the track is published again.
  if (!microphone_ || connection_ != Connection::Connected) return;
  lost("the microphone changed");
}

void RoomConnection::lost(const std::string& reason) {
  // Before any join a loss ends the room as not joined. After one, the attempt is closed,
  // Reconnecting is reported and a retry is scheduled.
  if (finished_) return;
  g_message("media: connection lost: %s", reason.c_str());
  if (!joined_once_) {
    end(false, reason);
    return;
  }
  closeConnection();
  connection_ = Connection::Reconnecting;
  report();
  retry();
}

void RoomConnection::retry() {
  // attempts_ counts losses since the last join; when reconnectDelayMs answers nothing, the room
  // gives up and ends.
  const auto delay = reconnectDelayMs(++attempts_);
  if (!delay) {
    end(true, "the connection to the media server was lost");
    return;
  }
  ++generation_;  // nothing of the closed attempt may act any more
  struct Retry {
    std::weak_ptr<RoomConnection> room;
  };
  // A one-shot timer on context_ whose data holds only a weak pointer, so a room destroyed
  // meanwhile is not revived.
  GSource* source = g_timeout_source_new(static_cast<guint>(*delay));
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        if (auto room = static_cast<Retry*>(data)->room.lock(); room && !room->finished_) {
          // Cleared before openSignal, so the destructor does not look up a source that has
          // already fired.
          room->retry_source_ = 0;
          room->openSignal();
        }
        return G_SOURCE_REMOVE;
      },
      new Retry{weak_from_this()}, [](gpointer data) { delete static_cast<Retry*>(data); });
  retry_source_ = g_source_attach(source, context_);
  g_source_unref(source);
}

void RoomConnection::leave() {
  if (finished_) return;
  // A leave request goes out only while a session and transport exist. Unlike end(), no roomEnded
  // report is sent.
  if (session_ && transport_) apply(session_->leave());
  finished_ = true;
  closeConnection();
}

void RoomConnection::end(bool joined, const std::string& reason) {
  // The first call closes and reports; any later call finds finished_ set and does nothing.
  if (finished_) return;
  finished_ = true;
  closeConnection();
  reports_->send(roomEnded(joined, reason));
}

void RoomConnection::tick() {
  if (finished_) return;
  const int64_t now = nowMs();
  // While not connected, each call only checks the join timeout: more than 15000 ms since the
  // attempt's openSignal.
  if (connection_ != Connection::Connected) {
    // Only while a transport is open; during a retry wait there is none, so the timeout does not
    // count.
    if (transport_ && now - attempt_started_ms_ > kJoinTimeoutMs) lost("the media server did not answer in time");
    return;
  }
  if (session_) apply(session_->tick(now));
  // The session's tick may have ended the room, so it is checked again.
  if (finished_ || !playback_) return;
  for (const auto& [identity, flow] : playback_->received()) {
    // Each identity's packet total and the time go to its tracker; the answer is kept for reports
    // and stats.
    receiving_now_[identity] = receiving_[identity].observe(flow.first, now);
  }
  report();
}

void RoomConnection::report() {
  if (finished_) return;
  const auto participants =
      session_ && connection_ == Connection::Connected ? session_->participants() : std::vector<Participant>{};
  auto state = roomState(connection_, participants, receiving_now_);
  std::string text = state.dump();
  // The state's JSON text is compared with the last one sent, so ticks with nothing new send
  // nothing.
  if (text == last_report_) return;
  last_report_ = std::move(text);
  // Nobody listens any more (the page went away): the room is left.
  if (!reports_->send(state)) leave();
}

nlohmann::json RoomConnection::stats() const {
  // Participants come from the playback totals, so only named participants with streams appear.
  auto participants = nlohmann::json::array();
  if (playback_) {
    for (const auto& [identity, flow] : playback_->received()) {
      const auto receiving = receiving_now_.find(identity);
      participants.push_back({{"identity", identity},
                              {"packetsReceived", flow.first},
                              {"bytesReceived", flow.second},
                              {"receivingAudio", receiving != receiving_now_.end() && receiving->second}});
    }
  }
  // finished_ wins over connection_, so a room that was left reads "disconnected"; packetsSent is
  // 0 without a microphone branch.
  return {{"connection", finished_ ? "disconnected" : connectionName(connection_)},
          {"participants", std::move(participants)},
          {"packetsSent", microphone_ ? microphone_->sent().packets.load(std::memory_order_relaxed) : 0}};
}

}  // namespace kavrim::media

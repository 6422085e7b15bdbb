/*
 * Drives SignalSession with protobuf server messages serialized to bytes, as they would arrive,
 * and checks the engine events and outgoing requests each call returns. Small builders make each
 * kind of SignalResponse. Replay owns one session, pushes messages through receive with a clock it
 * controls, and collects every event and request so a test can filter them by type. The tests
 * cover the join, routing of offers and answers by peer role, holding back early candidates,
 * participant versions, server leave actions, ping timing, connection quality, track publication,
 * and ignoring malformed or untimely input.
 */
#include "media/signal_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrim::media {
namespace {

// Server messages as they arrive on the wire: each is serialized and fed as a binary frame.
livekit::ParticipantInfo info(const std::string& sid, const std::string& identity, uint32_t version = 1,
                              bool microphone = true, bool muted = false) {
  // An active participant whose name is built from the identity; with microphone set it gets one
  // microphone audio track whose sid is the participant sid prefixed with TR_, and muted marks
  // that track muted, which the session reports as microphone disabled.
  livekit::ParticipantInfo participant;
  participant.set_sid(sid);
  participant.set_identity(identity);
  participant.set_name("name-" + identity);
  participant.set_version(version);
  participant.set_state(livekit::ParticipantInfo::ACTIVE);
  if (microphone) {
    auto& track = *participant.add_tracks();
    track.set_sid("TR_" + sid);
    track.set_type(livekit::AUDIO);
    track.set_source(livekit::MICROPHONE);
    track.set_muted(muted);
  }
  return participant;
}

// A join to room channel-7 in which the local participant PA_me publishes no microphone, with one
// STUN server; the ping test treats the interval of 5 and the timeout of 15 as seconds, expecting
// a ping at 5000 ms and a reconnect after 15000 ms of silence.
livekit::SignalResponse join(std::vector<livekit::ParticipantInfo> others = {}) {
  livekit::SignalResponse message;
  auto& join = *message.mutable_join();
  join.mutable_room()->set_name("channel-7");
  *join.mutable_participant() = info("PA_me", "user-me", 1, false);
  for (auto& other : others) *join.add_other_participants() = std::move(other);
  join.add_ice_servers()->add_urls("stun:127.0.0.1:7881");
  join.set_ping_interval(5);
  join.set_ping_timeout(15);
  return message;
}

// One builder makes either an offer or an answer; id defaults to 0 and is the value sendAnswer
// must echo, which the first test checks with id 3.
livekit::SignalResponse description(bool offer, const std::string& sdp, uint32_t id = 0) {
  livekit::SignalResponse message;
  auto& description = offer ? *message.mutable_offer() : *message.mutable_answer();
  description.set_type(offer ? "offer" : "answer");
  description.set_sdp(sdp);
  description.set_id(id);
  return message;
}

// target chooses the peer connection, subscriber or publisher, that the candidate belongs to; the
// session holds candidates per target until that side has a remote description.
livekit::SignalResponse trickle(livekit::SignalTarget target, const std::string& candidate) {
  livekit::SignalResponse message;
  message.mutable_trickle()->set_candidateinit(candidate);
  message.mutable_trickle()->set_target(target);
  return message;
}

livekit::SignalResponse update(std::vector<livekit::ParticipantInfo> participants) {
  livekit::SignalResponse message;
  for (auto& participant : participants) *message.mutable_update()->add_participants() = std::move(participant);
  return message;
}

// Same participant marked DISCONNECTED; the version lets the session order it against earlier
// updates for that participant.
livekit::ParticipantInfo gone(const std::string& sid, const std::string& identity, uint32_t version) {
  auto participant = info(sid, identity, version);
  participant.set_state(livekit::ParticipantInfo::DISCONNECTED);
  return participant;
}

// Each pair marks a sid active with level 0.6 or silent with level 0; the session reports changes
// only for sids it knows.
livekit::SignalResponse speakers(std::vector<std::pair<std::string, bool>> changes) {
  livekit::SignalResponse message;
  for (const auto& [sid, active] : changes) {
    auto& speaker = *message.mutable_speakers_changed()->add_speakers();
    speaker.set_sid(sid);
    speaker.set_active(active);
    speaker.set_level(active ? 0.6F : 0.0F);
  }
  return message;
}

// Every leave carries SERVER_SHUTDOWN, which the disconnect cases expect to find again in the
// Disconnected event.
livekit::SignalResponse leave(livekit::LeaveRequest::Action action, bool can_reconnect = false) {
  livekit::SignalResponse message;
  message.mutable_leave()->set_action(action);
  message.mutable_leave()->set_can_reconnect(can_reconnect);
  message.mutable_leave()->set_reason(livekit::SERVER_SHUTDOWN);
  return message;
}

// Feeds a recorded sequence and collects every event, as the engine would see them.
struct Replay {
  // The session starts with token-1, which token() returns until a refresh message replaces it;
  // now is passed to every receive, and the ping test moves it by hand to set when the pong
  // arrives.
  SignalSession session{"token-1"};
  std::vector<EngineEvent> events;
  std::vector<livekit::SignalRequest> requests;
  int64_t now = 1000;

  // Serializes the message as the wire would carry it and hands it to receive, then records the
  // output before returning it, so a test can inspect just this message's output or the whole
  // history.
  SignalOutput feed(const livekit::SignalResponse& message) {
    SignalOutput out = session.receive(message.SerializeAsString(), now);
    take(out);
    return out;
  }
  // Appends in arrival order, so the history keeps the sequence the engine would see.
  void take(const SignalOutput& out) {
    events.insert(events.end(), out.events.begin(), out.events.end());
    requests.insert(requests.end(), out.requests.begin(), out.requests.end());
  }
  // Keeps only events holding alternative T of the EngineEvent variant, in order; get_if yields
  // null for any other alternative.
  template <typename T>
  std::vector<T> all() const {
    std::vector<T> found;
    for (const auto& event : events) {
      if (const T* typed = std::get_if<T>(&event)) found.push_back(*typed);
    }
    return found;
  }
};

TEST(SignalSession, JoinThenOfferIsAnsweredOnTheSubscriber) {
  Replay replay;
  replay.feed(join({info("PA_ada", "user-ada"), info("PA_bo", "user-bo", 1, true, true)}));
  // A join alone moves the session to Connected and yields exactly one Connected event with the
  // room name, the local participant, the others and the ICE URLs.
  ASSERT_EQ(replay.session.state(), SignalSession::State::Connected);
  auto connected = replay.all<Connected>();
  ASSERT_EQ(connected.size(), 1U);
  EXPECT_EQ(connected[0].room, "channel-7");
  EXPECT_EQ(connected[0].local.identity, "user-me");
  EXPECT_TRUE(connected[0].local.is_local);
  ASSERT_EQ(connected[0].others.size(), 2U);
  EXPECT_TRUE(connected[0].others[0].microphone_enabled);
  EXPECT_FALSE(connected[0].others[1].microphone_enabled);  // published but muted
  EXPECT_EQ(connected[0].ice_urls, std::vector<std::string>{"stun:127.0.0.1:7881"});

  // Offers from the server belong to the subscriber connection; id 3 must travel through the
  // RemoteDescription event so the answer can name it.
  replay.feed(description(true, "v=0 subscriber", 3));
  auto remote = replay.all<RemoteDescription>();
  ASSERT_EQ(remote.size(), 1U);
  EXPECT_EQ(remote[0].role, PeerRole::Subscriber);
  EXPECT_EQ(remote[0].type, "offer");
  EXPECT_EQ(remote[0].sdp, "v=0 subscriber");

  SignalOutput answer = replay.session.sendAnswer("v=0 answer", remote[0].id);
  ASSERT_EQ(answer.requests.size(), 1U);
  livekit::SignalRequest sent;
  // Parsing the serialized request checks that the answer fields survive as they would be sent.
  ASSERT_TRUE(sent.ParseFromString(answer.requests[0].SerializeAsString()));
  EXPECT_EQ(sent.answer().type(), "answer");
  EXPECT_EQ(sent.answer().sdp(), "v=0 answer");
  EXPECT_EQ(sent.answer().id(), 3U);
}

TEST(SignalSession, CandidatesBeforeTheRemoteDescriptionWaitForIt) {
  Replay replay;
  replay.feed(join());
  // With no remote description yet, the session holds candidates per role and emits none.
  replay.feed(trickle(livekit::SUBSCRIBER, R"({"candidate":"sub-1"})"));
  replay.feed(trickle(livekit::SUBSCRIBER, R"({"candidate":"sub-2"})"));
  replay.feed(trickle(livekit::PUBLISHER, R"({"candidate":"pub-1"})"));
  EXPECT_TRUE(replay.all<RemoteCandidate>().empty());

  // The subscriber's offer releases its own candidates, in order, after the description.
  SignalOutput offered = replay.feed(description(true, "v=0 subscriber"));
  ASSERT_EQ(offered.events.size(), 3U);
  EXPECT_TRUE(std::holds_alternative<RemoteDescription>(offered.events[0]));
  EXPECT_EQ(std::get<RemoteCandidate>(offered.events[1]).candidate_init, R"({"candidate":"sub-1"})");
  EXPECT_EQ(std::get<RemoteCandidate>(offered.events[2]).candidate_init, R"({"candidate":"sub-2"})");

  // An answer nobody asked for is ignored and releases nothing.
  EXPECT_TRUE(replay.feed(description(false, "v=0 stray")).events.empty());

  // sendOffer leaves the publisher waiting for an answer; only then does the server's answer
  // count, and it releases the held publisher candidate right after the description.
  ASSERT_EQ(replay.session.sendOffer("v=0 publisher").requests.size(), 1U);
  SignalOutput answered = replay.feed(description(false, "v=0 server answer"));
  ASSERT_EQ(answered.events.size(), 2U);
  EXPECT_EQ(std::get<RemoteDescription>(answered.events[0]).role, PeerRole::Publisher);
  auto candidate = std::get<RemoteCandidate>(answered.events[1]);
  EXPECT_EQ(candidate.role, PeerRole::Publisher);
  EXPECT_EQ(candidate.candidate_init, R"({"candidate":"pub-1"})");

  // Once described, candidates pass at once.
  EXPECT_EQ(replay.feed(trickle(livekit::SUBSCRIBER, R"({"candidate":"sub-3"})")).events.size(), 1U);
}

TEST(SignalSession, ParticipantChangesBecomeEvents) {
  Replay replay;
  replay.feed(join({info("PA_ada", "user-ada")}));

  // A sid not seen before turns the update into a join.
  auto joined = replay.feed(update({info("PA_bo", "user-bo")})).events;
  ASSERT_EQ(joined.size(), 1U);
  EXPECT_EQ(std::get<ParticipantJoined>(joined[0]).participant.identity, "user-bo");

  // Version 2 with the microphone muted is a real change, so it is reported as an update.
  auto muted = replay.feed(update({info("PA_ada", "user-ada", 2, true, true)})).events;
  ASSERT_EQ(muted.size(), 1U);
  EXPECT_FALSE(std::get<ParticipantUpdated>(muted[0]).participant.microphone_enabled);
  // An older version arriving late changes nothing; the same state again is no news.
  EXPECT_TRUE(replay.feed(update({info("PA_ada", "user-ada", 1, true, false)})).events.empty());
  EXPECT_TRUE(replay.feed(update({info("PA_ada", "user-ada", 2, true, true)})).events.empty());

  // PA_unknown matches no participant and yields nothing, leaving only Bo's change.
  auto speaking = replay.feed(speakers({{"PA_bo", true}, {"PA_unknown", true}})).events;
  ASSERT_EQ(speaking.size(), 1U);
  EXPECT_EQ(std::get<SpeakingChanged>(speaking[0]).identity, "user-bo");
  EXPECT_TRUE(std::get<SpeakingChanged>(speaking[0]).speaking);
  // Bo is already speaking, so repeating it is no change; going silent is.
  EXPECT_TRUE(replay.feed(speakers({{"PA_bo", true}})).events.empty());
  EXPECT_FALSE(std::get<SpeakingChanged>(replay.feed(speakers({{"PA_bo", false}})).events.at(0)).speaking);

  // Ada reconnects under a new sid: still one Ada, and the old sid's late goodbye is ignored.
  auto back = replay.feed(update({info("PA_ada2", "user-ada", 1)})).events;
  ASSERT_EQ(back.size(), 1U);
  EXPECT_EQ(std::get<ParticipantUpdated>(back[0]).participant.sid, "PA_ada2");
  // The goodbye names the old sid, so it does not remove Ada, who is now held under PA_ada2.
  EXPECT_TRUE(replay.feed(update({gone("PA_ada", "user-ada", 3)})).events.empty());

  auto left = replay.feed(update({gone("PA_bo", "user-bo", 2)})).events;
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(std::get<ParticipantLeft>(left[0]).identity, "user-bo");
  EXPECT_EQ(replay.session.participants().size(), 2U);  // me and Ada
}

TEST(SignalSession, ServerLeaveEndsTheSessionAsItsActionSays) {
  struct Case {
    livekit::LeaveRequest::Action action;
    bool can_reconnect;
    bool reconnect;
    bool resume;
  };
  // DISCONNECT without can_reconnect ends with Disconnected; RESUME asks for a resuming reconnect
  // and RECONNECT for a full one; DISCONNECT with can_reconnect set also reconnects, without
  // resuming.
  for (const Case& test : std::vector<Case>{{livekit::LeaveRequest::DISCONNECT, false, false, false},
                                            {livekit::LeaveRequest::RESUME, false, true, true},
                                            {livekit::LeaveRequest::RECONNECT, false, true, false},
                                            {livekit::LeaveRequest::DISCONNECT, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << "action " << test.action << " can_reconnect " << test.can_reconnect);
    Replay replay;
    replay.feed(join());
    auto events = replay.feed(leave(test.action, test.can_reconnect)).events;
    ASSERT_EQ(events.size(), 1U);
    // Each case closes the session, whichever event it emits.
    EXPECT_EQ(replay.session.state(), SignalSession::State::Closed);
    if (test.reconnect) {
      EXPECT_EQ(std::get<ReconnectNeeded>(events[0]).resume, test.resume);
    } else {
      EXPECT_EQ(std::get<Disconnected>(events[0]).reason, livekit::SERVER_SHUTDOWN);
    }
    // A closed session hears nothing more.
    EXPECT_TRUE(replay.feed(update({info("PA_late", "user-late")})).events.empty());
    EXPECT_TRUE(replay.session.leave().requests.empty());
  }
}

TEST(SignalSession, MalformedOrUntimelyMessagesAreIgnored) {
  Replay replay;
  const std::string garbage = "\xff\xff\xff\xff not a message";
  // Bytes that do not parse, and an empty buffer, give no events and no error.
  EXPECT_TRUE(replay.session.receive(garbage, replay.now).events.empty());
  EXPECT_TRUE(replay.session.receive(std::string_view{}, replay.now).events.empty());
  // Nothing before the join counts, and a join without our own participant is no join.
  replay.feed(description(true, "v=0 early"));
  replay.feed(update({info("PA_ada", "user-ada")}));
  livekit::SignalResponse empty_join;
  empty_join.mutable_join();
  // A join message with no participant in it does not count, so the state stays Joining.
  replay.feed(empty_join);
  EXPECT_TRUE(replay.events.empty());
  EXPECT_EQ(replay.session.state(), SignalSession::State::Joining);
  // Before a join, sendOffer produces no request.
  EXPECT_TRUE(replay.session.sendOffer("v=0").requests.empty());

  replay.feed(join());
  // Only the real join's Connected event is recorded; the malformed messages fed next add nothing
  // and leave the state Connected.
  ASSERT_EQ(replay.events.size(), 1U);
  replay.feed(join());                 // a second join
  replay.feed(description(true, ""));  // no sdp
  auto wrong_type = description(true, "v=0");
  wrong_type.mutable_offer()->set_type("answer");
  replay.feed(wrong_type);                         // an "offer" that says answer
  replay.feed(trickle(livekit::SUBSCRIBER, ""));   // no candidate
  replay.feed(update({info("", "user-nobody")}));  // no sid
  EXPECT_EQ(replay.events.size(), 1U);
  EXPECT_EQ(replay.session.state(), SignalSession::State::Connected);
}

TEST(SignalSession, PingsMeasureTheRoundTripAndQuietReportsReconnect) {
  Replay replay;
  replay.feed(join());
  // With a ping interval of 5 the first ping falls due 5000 ms after the join, not at 4000.
  EXPECT_TRUE(replay.session.tick(replay.now + 4000).requests.empty());
  auto ping = replay.session.tick(replay.now + 5000).requests;
  ASSERT_EQ(ping.size(), 1U);
  EXPECT_EQ(ping[0].ping_req().timestamp(), replay.now + 5000);

  livekit::SignalResponse pong;
  pong.mutable_pong_resp()->set_last_ping_timestamp(replay.now + 5000);
  // The ping's timestamp is 1000 + 5000 = 6000; moving now to 6040 makes the pong arrive 40 ms
  // later, so the round trip is 40.
  replay.now += 5040;
  replay.feed(pong);
  EXPECT_EQ(replay.session.roundTripMs(), 40);
  // The next ping reports the measured round trip back to the server.
  EXPECT_EQ(replay.session.tick(replay.now + 5000).requests.at(0).ping_req().rtt(), 40);

  livekit::SignalResponse refresh;
  refresh.set_refresh_token("token-2");
  replay.feed(refresh);
  EXPECT_EQ(replay.session.token(), "token-2");

  // 15001 ms after the last message exceeds the 15 s timeout, so tick asks for a resuming
  // reconnect and closes the session.
  auto quiet = replay.session.tick(replay.now + 15001);
  ASSERT_EQ(quiet.events.size(), 1U);
  EXPECT_TRUE(std::get<ReconnectNeeded>(quiet.events[0]).resume);
  EXPECT_EQ(replay.session.state(), SignalSession::State::Closed);
}

TEST(SignalSession, LeavingSendsOneLeaveRequest) {
  Replay replay;
  replay.feed(join());
  auto sent = replay.session.leave().requests;
  ASSERT_EQ(sent.size(), 1U);
  // A leave from this side names CLIENT_INITIATED with a DISCONNECT action.
  EXPECT_EQ(sent[0].leave().reason(), livekit::CLIENT_INITIATED);
  EXPECT_EQ(sent[0].leave().action(), livekit::LeaveRequest::DISCONNECT);
  // After leaving, a second leave and any candidate send nothing.
  EXPECT_TRUE(replay.session.leave().requests.empty());
  EXPECT_TRUE(replay.session.sendCandidate(PeerRole::Publisher, "{}").requests.empty());
}

TEST(SignalSession, ConnectionQualityIsReportedOnChangeOnly) {
  Replay replay;
  replay.feed(join({info("PA_b", "user-b")}));
  auto quality = [](std::vector<std::pair<std::string, livekit::ConnectionQuality>> updates) {
    livekit::SignalResponse message;
    for (const auto& [sid, value] : updates) {
      auto& update = *message.mutable_connection_quality()->add_updates();
      update.set_participant_sid(sid);
      update.set_quality(value);
    }
    return message;
  };
  // PA_nobody is unknown and dropped; Bo and the local participant each change, giving two events
  // in that order.
  replay.feed(quality({{"PA_b", livekit::POOR}, {"PA_me", livekit::EXCELLENT}, {"PA_nobody", livekit::GOOD}}));
  replay.feed(quality({{"PA_b", livekit::POOR}}));  // unchanged
  // A later participant update must not reset the stored quality, which the loop below checks.
  replay.feed(update({info("PA_b", "user-b", 2, true, true)}));
  const auto changes = replay.all<QualityChanged>();
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_EQ(changes[0].identity, "user-b");
  EXPECT_EQ(changes[0].quality, "poor");
  EXPECT_EQ(changes[1].quality, "excellent");
  for (const auto& participant : replay.session.participants()) {
    EXPECT_EQ(participant.quality, participant.is_local ? "excellent" : "poor");  // kept across the update
  }
}

TEST(SignalSession, MicrophoneIsAnnouncedPublishedAndMuted) {
  Replay replay;
  EXPECT_TRUE(replay.session.addMicrophone("mic-1", false).requests.empty());  // not joined yet
  replay.feed(join());
  // With the second argument true, the announced track starts muted.
  auto announced = replay.session.addMicrophone("mic-1", true).requests;
  ASSERT_EQ(announced.size(), 1U);
  EXPECT_EQ(announced[0].add_track().cid(), "mic-1");
  EXPECT_EQ(announced[0].add_track().type(), livekit::AUDIO);
  EXPECT_EQ(announced[0].add_track().source(), livekit::MICROPHONE);
  EXPECT_TRUE(announced[0].add_track().muted());

  // track_published is matched by cid against announced tracks; mic-9 was never announced, so it
  // yields nothing.
  livekit::SignalResponse stranger;
  stranger.mutable_track_published()->set_cid("mic-9");
  stranger.mutable_track_published()->mutable_track()->set_sid("TR_9");
  replay.feed(stranger);  // a cid we never announced
  livekit::SignalResponse published;
  published.mutable_track_published()->set_cid("mic-1");
  published.mutable_track_published()->mutable_track()->set_sid("TR_mic");
  replay.feed(published);
  replay.feed(published);  // a repeat is not a second publication
  const auto tracks = replay.all<TrackPublished>();
  ASSERT_EQ(tracks.size(), 1U);
  EXPECT_EQ(tracks[0].sid, "TR_mic");

  // Muting names the track by the sid the server assigned in TrackPublished, not by the cid.
  auto mute = replay.session.muteTrack("TR_mic", true).requests;
  ASSERT_EQ(mute.size(), 1U);
  EXPECT_EQ(mute[0].mute().sid(), "TR_mic");
  EXPECT_TRUE(mute[0].mute().muted());
}

}  // namespace
}  // namespace kavrim::media

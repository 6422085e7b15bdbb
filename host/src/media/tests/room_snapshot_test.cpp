/*
 * Checks the pure helpers that shape room reports for the page: the state and ended JSON messages,
 * the test for whether audio is arriving, the reconnect delay schedule, reading a stream id from a
 * remote SDP, and choosing loopback addresses for a local media server. Each helper is called
 * directly with literal inputs, so no connection or clock is involved.
 */
#include "media/room_snapshot.h"

#include <gtest/gtest.h>

#include "media/peer_connection.h"

namespace kavrim::media {
namespace {

TEST(RoomSnapshot, StateListsTheLocalParticipantFirstWithItsFlags) {
  Participant me{"PA_me", "user-me", "Me", true, true, true, 0.4F};
  Participant other{"PA_b", "user-b", "Bee", false, false, false, 3.0F};
  // The local participant is passed second, so its place at index 0 comes from roomState itself;
  // the other's level of 3.0 is above 1 and must come back as 1.0.
  auto state = roomState(Connection::Connected, {other, me}, {{"user-b", true}, {"user-me", true}});
  EXPECT_EQ(state["type"], "state");
  EXPECT_EQ(state["connection"], "connected");
  ASSERT_EQ(state["participants"].size(), 2U);
  EXPECT_EQ(state["participants"][0]["identity"], "user-me");
  EXPECT_EQ(state["participants"][0]["isSpeaking"], true);
  EXPECT_EQ(state["participants"][0]["receivingAudio"], false);  // never for oneself
  EXPECT_EQ(state["participants"][1]["receivingAudio"], true);
  EXPECT_EQ(state["participants"][1]["audioLevel"], 1.0);  // clamped
  EXPECT_EQ(roomState(Connection::Reconnecting, {}, {})["connection"], "reconnecting");
  EXPECT_EQ(roomEnded(false, "refused"), (nlohmann::json{{"type", "ended"}, {"joined", false}, {"reason", "refused"}}));
}

TEST(RoomSnapshot, ReceivingMeansPacketsGrewWithinTheLastSecond) {
  ReceiveWatch watch;
  // Traced: no packets at time 0 is not receiving; 5 packets at 100 ms is growth; at 1100 the
  // count is still 5 but only 1000 ms have passed, so still true; at 1101 the window has passed; 6
  // at 1200 grows again.
  EXPECT_FALSE(watch.observe(0, 0));
  EXPECT_TRUE(watch.observe(5, 100));
  EXPECT_TRUE(watch.observe(5, 1100));
  EXPECT_FALSE(watch.observe(5, 1101));
  EXPECT_TRUE(watch.observe(6, 1200));
}

TEST(RoomSnapshot, ReconnectionBacksOffThenGivesUp) {
  int previous = 0;
  int total = 0;
  int attempt = 1;
  // Runs until reconnectDelayMs returns an empty optional, requiring each delay to be strictly
  // longer than the last; the schedule must allow more than five attempts yet total under a
  // minute, and attempt 0 gets no delay.
  for (; reconnectDelayMs(attempt); ++attempt) {
    EXPECT_GT(*reconnectDelayMs(attempt), previous);
    previous = *reconnectDelayMs(attempt);
    total += previous;
  }
  EXPECT_GT(attempt, 5);
  EXPECT_LT(total, 60000);
  EXPECT_FALSE(reconnectDelayMs(0));
}

TEST(RoomSnapshot, StreamsAreNamedByTheRemoteDescription) {
  const std::string sdp =
      "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
      "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\nc=IN IP4 0.0.0.0\r\na=mid:0\r\na=msid:PA_b|TR_1 TR_1\r\n"
      "a=rtpmap:111 opus/48000/2\r\n"
      "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\nc=IN IP4 0.0.0.0\r\na=mid:1\r\na=rtpmap:111 opus/48000/2\r\n";
  EXPECT_EQ(streamIdOf(sdp, "0"), "PA_b|TR_1");
  EXPECT_EQ(streamIdOf(sdp, "1"), "");
  EXPECT_EQ(streamIdOf(sdp, "7"), "");
  EXPECT_EQ(streamIdOf("not sdp", "0"), "");
  EXPECT_EQ(participantOfStream("PA_b|TR_1"), "PA_b");
  EXPECT_EQ(participantOfStream("plain"), "plain");
}

TEST(RoomSnapshot, AMediaServerOnThisMachineIsReachedOverLoopback) {
  EXPECT_EQ(localAddressesFor("ws://127.0.0.1:7880"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(localAddressesFor("wss://localhost"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(localAddressesFor("ws://[::1]:7880"), std::vector<std::string>{"::1"});
  EXPECT_TRUE(localAddressesFor("wss://media.example.com").empty());
  EXPECT_TRUE(localAddressesFor("not a url").empty());
}

}  // namespace
}  // namespace kavrim::media

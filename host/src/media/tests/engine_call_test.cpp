// Two media engines in one room of the real media server, each capturing from and playing to a
// PulseAudio server of the test's own: what one says reaches the other, mute and leave are seen,
// and a restarted media server is rejoined by itself.
#include <arpa/inet.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "media/media_engine.h"
#include "media/tests/private_pulse.h"

namespace kavrim::media {
namespace {

namespace fs = std::filesystem;
using test_support::PrivatePulseTest;

// The media server the bootstrap builds; tests are skipped without it.
fs::path mediaServerBinary() { return fs::path(KAVRIM_SOURCE_DIR) / "build" / "media-server" / "livekit-server"; }

std::string base64url(const std::string& bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string text = encoded;
  g_free(encoded);
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  text.erase(text.find_last_not_of('=') + 1);
  return text;
}

// A room token signed as the media server checks it (HS256 with the API secret).
std::string roomToken(const std::string& key, const std::string& secret, const std::string& identity) {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const nlohmann::json claims = {
      {"iss", key},
      {"sub", identity},
      {"name", identity},
      {"nbf", now - 10},
      {"exp", now + 3600},
      {"video", {{"roomJoin", true}, {"room", "call"}, {"canPublish", true}, {"canSubscribe", true}}}};
  const std::string unsigned_part = base64url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64url(claims.dump());
  GHmac* hmac = g_hmac_new(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(secret.data()), secret.size());
  g_hmac_update(hmac, reinterpret_cast<const guchar*>(unsigned_part.data()), static_cast<gssize>(unsigned_part.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_hmac_get_digest(hmac, digest, &length);
  g_hmac_unref(hmac);
  return unsigned_part + "." + base64url(std::string(reinterpret_cast<char*>(digest), length));
}

bool listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool open = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return open;
}

// The media server on loopback: signalling on `port`, media on UDP `port` + 2.
class MediaServer {
 public:
  MediaServer() : folder_(fs::temp_directory_path() / ("kavrim-media-test-" + std::to_string(getpid()))) {
    std::mt19937 random(std::random_device{}());
    port_ = 30000 + static_cast<int>(random() % 20000);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "livekit.yaml")
        << "port: " << port_ << "\nbind_addresses: [\"127.0.0.1\"]\nrtc:\n"
        << "  tcp_port: 0\n  udp_port: " << port_ + 2 << "\n  use_external_ip: false\n  node_ip: 127.0.0.1\n"
        << "  enable_loopback_candidate: true\n  interfaces:\n"
        << "    includes: [\"lo\"]\nkeys:\n  " << key << ": " << secret << "\nlogging:\n  level: error\n";
    start();
  }
  ~MediaServer() {
    stop();
    fs::remove_all(folder_);
  }

  void start() {
    const std::string binary = mediaServerBinary().string();
    const std::string config = (folder_ / "livekit.yaml").string();
    pid_ = fork();
    if (pid_ == 0) {
      execl(binary.c_str(), binary.c_str(), "--config", config.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 150 && !listening(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  [[nodiscard]] std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }

  const std::string key = "APIkavrimtest";
  const std::string secret = "a-secret-of-the-engine-call-test-0123456789";

 private:
  fs::path folder_;
  int port_ = 0;
  pid_t pid_ = 0;
};

// Keeps every report a room sent.
class Reports final : public RoomReports {
 public:
  bool send(const nlohmann::json& message) override {
    std::lock_guard lock(mutex_);
    all_.push_back(message);
    return true;
  }
  [[nodiscard]] nlohmann::json latest() const {
    std::lock_guard lock(mutex_);
    for (auto it = all_.rbegin(); it != all_.rend(); ++it) {
      if ((*it)["type"] == "state") return *it;
    }
    return nullptr;
  }
  [[nodiscard]] bool saw(const char* connection) const {
    std::lock_guard lock(mutex_);
    for (const auto& message : all_) {
      if (message["type"] == "state" && message["connection"] == connection) return true;
    }
    return false;
  }
  [[nodiscard]] nlohmann::json ended() const {
    std::lock_guard lock(mutex_);
    for (const auto& message : all_) {
      if (message["type"] == "ended") return message;
    }
    return nullptr;
  }
  // The latest report's entry for `identity`, or null.
  [[nodiscard]] nlohmann::json participant(const std::string& identity) const {
    const auto state = latest();
    if (state.is_null()) return nullptr;
    for (const auto& p : state["participants"]) {
      if (p["identity"] == identity) return p;
    }
    return nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<nlohmann::json> all_;
};

// Waits up to 30 s for `condition`; the time-out only bounds a failing test.
template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 600; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class EngineCallTest : public PrivatePulseTest {
 protected:
  EngineCallTest()
      : PrivatePulseTest({"module-null-sink sink_name=speakers", "module-null-sink sink_name=tone_out",
                          "module-sine sink=tone_out frequency=440",
                          "module-remap-source source_name=tone master=tone_out.monitor",
                          "module-null-sink sink_name=quiet"}) {}

  void SetUp() override {
    if (!fs::exists(mediaServerBinary())) GTEST_SKIP() << "no media server: run the bootstrap with Go installed";
    if (!MediaEngine::available()) GTEST_SKIP() << "GStreamer lacks an element a call needs";
    PrivatePulseTest::SetUp();
    // Silence until both have joined: the media server announces a speaker when her level changes,
    // so a tone already playing when the listener joins would never be announced to him.
    ASSERT_TRUE(pulse_->pactl({"set-default-source", "quiet.monitor"}));
    ASSERT_TRUE(pulse_->pactl({"set-default-sink", "speakers"}));
  }
};

TEST_F(EngineCallTest, VoiceReachesTheOtherSideAndMuteLeaveAndAServerRestartAreSeen) {
  MediaServer server;
  MediaEngine speaker;
  MediaEngine listener;
  auto heard = std::make_shared<Reports>();
  auto said = std::make_shared<Reports>();
  speaker.connect({server.url(), roomToken(server.key, server.secret, "alice"), true, 32000}, said);
  listener.connect({server.url(), roomToken(server.key, server.secret, "bob"), false, 32000}, heard);

  ASSERT_TRUE(eventually([&] { return !heard->participant("alice").is_null() && !said->participant("bob").is_null(); }))
      << heard->latest().dump();
  // The capture follows the default source (no device was chosen), so the tone starts now.
  ASSERT_TRUE(pulse_->pactl({"set-default-source", "tone"}));

  // The tone is heard: the server says alice speaks and her audio arrives at bob's engine.
  ASSERT_TRUE(eventually([&] {
    const auto alice = heard->participant("alice");
    return !alice.is_null() && alice["microphoneEnabled"] == true && alice["isSpeaking"] == true &&
           alice["receivingAudio"] == true;
  })) << heard->latest().dump();
  EXPECT_TRUE(eventually([&] { return said->participant("alice")["isSpeaking"] == true; }));
  const auto stats = listener.stats();
  ASSERT_EQ(stats["participants"].size(), 1U);
  EXPECT_GT(stats["participants"][0]["bytesReceived"].get<uint64_t>(), 0U);
  EXPECT_GT(speaker.stats()["packetsSent"].get<uint64_t>(), 0U);

  // Mute: the others see the microphone off and nobody speaking.
  speaker.setMicrophoneEnabled(false);
  ASSERT_TRUE(eventually([&] {
    const auto alice = heard->participant("alice");
    return alice["microphoneEnabled"] == false && alice["isSpeaking"] == false;
  })) << heard->latest().dump();
  speaker.setMicrophoneEnabled(true);
  ASSERT_TRUE(eventually([&] { return heard->participant("alice")["isSpeaking"] == true; }));

  // The media server goes away and comes back: both rooms reconnect by themselves.
  server.stop();
  ASSERT_TRUE(eventually([&] { return heard->saw("reconnecting"); }));
  server.start();
  ASSERT_TRUE(eventually([&] {
    const auto alice = heard->participant("alice");
    return heard->latest()["connection"] == "connected" && !alice.is_null() && alice["receivingAudio"] == true;
  })) << heard->latest().dump();

  // Leaving takes alice out of bob's room; her own room sends nothing more.
  speaker.disconnect();
  ASSERT_TRUE(eventually([&] { return heard->participant("alice").is_null(); })) << heard->latest().dump();
  listener.disconnect();
}

TEST_F(EngineCallTest, ARefusedTokenEndsTheRoomBeforeItJoined) {
  MediaServer server;
  MediaEngine engine;
  auto reports = std::make_shared<Reports>();
  engine.connect({server.url(), roomToken(server.key, "not-the-secret-of-this-media-server", "mallory"), true, 32000},
                 reports);
  ASSERT_TRUE(eventually([&] { return !reports->ended().is_null(); }));
  EXPECT_EQ(reports->ended()["joined"], false);
  EXPECT_FALSE(reports->saw("connected"));
}

}  // namespace
}  // namespace kavrim::media

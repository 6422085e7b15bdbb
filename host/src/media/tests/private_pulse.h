#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavrim::media::test_support {

// A PulseAudio server of the test's own in a temporary folder, reachable only through its socket
// there. While it runs, PULSE_SERVER points this process (and GStreamer's PulseAudio elements) at
// it; the destructor stops the server, removes the folder and restores PULSE_SERVER.
class PrivatePulse {
 public:
  // Whether the pulseaudio and pactl programs are installed.
  static bool installed();

  // Modules to load beside the socket, e.g. "module-null-sink sink_name=speakers".
  explicit PrivatePulse(const std::vector<std::string>& modules);
  ~PrivatePulse();
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  // Empty once the server answers `pactl info`; else why it did not start.
  [[nodiscard]] const std::string& failure() const { return failure_; }
  [[nodiscard]] const std::string& server() const { return server_; }

  // Runs `pactl <arguments>` against this server; true when it succeeded.
  bool pactl(const std::vector<std::string>& arguments) const;

 private:
  std::filesystem::path folder_;
  std::string server_;
  std::string failure_;
  GPid pid_ = 0;
  bool running_ = false;
  std::optional<std::string> previous_server_;
};

// A fixture whose server has the given modules; skips the test where PulseAudio is not installed.
class PrivatePulseTest : public ::testing::Test {
 protected:
  explicit PrivatePulseTest(std::vector<std::string> modules) : modules_(std::move(modules)) {}

  void SetUp() override {
    if (!PrivatePulse::installed()) GTEST_SKIP() << "pulseaudio and pactl are not installed";
    pulse_.emplace(modules_);
    ASSERT_EQ(pulse_->failure(), "");
  }
  void TearDown() override { pulse_.reset(); }

  std::vector<std::string> modules_;
  std::optional<PrivatePulse> pulse_;
};

}  // namespace kavrim::media::test_support

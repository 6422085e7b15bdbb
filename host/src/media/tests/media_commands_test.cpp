/*
 * Drives registerMediaCommands through a CommandRouter against a fake MediaControl that records
 * each engine call, so the tests check both the router's answers and what reached the engine.
 * Channel id 3 stands for the calling page's own channel and is resolved by a lambda. Arguments
 * are checked before engine availability, and refused or broken calls must leave the recording
 * empty.
 */
#include "media/media_commands.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrim::media {
namespace {

// Records what the commands asked of the engine.
class RecordingControl final : public MediaControl {
 public:
  // is_available is what available() answers. calls lists engine calls in order so a test can
  // compare the whole sequence. last_volume and last_gain start at -1 so an untouched value can be
  // told apart from one clamped to 0.
  bool is_available = true;
  std::vector<std::string> calls;
  ConnectRequest last_connect;
  double last_volume = -1;
  double last_gain = -1;

  bool available() override { return is_available; }
  void connect(const ConnectRequest& request, std::shared_ptr<bridge::ChannelQueue>) override {
    last_connect = request;
    calls.push_back("connect");
  }
  void disconnect() override { calls.push_back("disconnect"); }
  void setMicrophoneEnabled(bool enabled) override { calls.push_back(enabled ? "mic on" : "mic off"); }
  void setVolume(const std::string& identity, double volume) override {
    calls.push_back("volume " + identity);
    last_volume = volume;
  }
  void setMicrophoneBitrate(uint32_t) override { calls.push_back("bitrate"); }
  void setInputGain(double percent) override { last_gain = percent; }
  void setInputDevice(const std::string& id) override { calls.push_back("input " + id); }
  void setOutputDevice(const std::string& id) override { calls.push_back("output " + id); }
  void listDevices(std::vector<AudioDevice>& inputs, std::vector<AudioDevice>& outputs) override {
    inputs.push_back({"mic", "Microphone", true});
    outputs.push_back({"speakers", "Speakers", false});
  }
  nlohmann::json stats() override { return {{"connection", "connected"}}; }
};

// The channel is wrapped in an object under the key "__kavrimChannel". The default of 3 matches
// the only id that pageChannels resolves.
nlohmann::json connectArgs(uint32_t channel = 3) {
  return {{"url", "ws://127.0.0.1:7880"},
          {"token", "t"},
          {"publishMicrophone", true},
          {"maxAudioBitrate", 64000},
          {"channel", {{"__kavrimChannel", channel}}}};
}

// Channel 3 is the calling page's; any other id is not.
ChannelLookup pageChannels() {
  // Each lookup of id 3 makes a new queue. Any other id answers nullptr, which connect reports as
  // "not an open channel of this page".
  return [](std::uint32_t id) { return id == 3 ? std::make_shared<bridge::ChannelQueue>() : nullptr; };
}

TEST(MediaCommands, WithoutAnEngineEverythingIsRefusedAfterItsArgumentsAreChecked) {
  RecordingControl unavailable;
  unavailable.is_available = false;
  // The same checks run with no control at all and with a control whose available() is false, and
  // both must behave alike.
  for (MediaControl* control : {static_cast<MediaControl*>(nullptr), static_cast<MediaControl*>(&unavailable)}) {
    bridge::CommandRouter router;
    registerMediaCommands(router, control, pageChannels());
    EXPECT_EQ(router.call("media.available", nullptr).result, false);
    auto refused = router.call("media.connect", connectArgs());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "command media.connect: the desktop media engine is not available");
    EXPECT_FALSE(router.call("media.disconnect", nullptr).ok);
    // A broken call is told what is wrong with it, not that the engine is missing.
    auto broken = router.call("media.connect", {{"url", 5}, {"token", "t"}});
    // A url of 5 is a type error, so the message must be about the argument and not about the
    // missing engine; this shows that validation runs first.
    EXPECT_EQ(broken.error.find("not available"), std::string::npos) << broken.error;
  }
  // Nothing reached the unavailable control, not even through the calls that were refused.
  EXPECT_TRUE(unavailable.calls.empty());
}

TEST(MediaCommands, CallsReachTheEngineWithCheckedArguments) {
  RecordingControl control;
  bridge::CommandRouter router;
  registerMediaCommands(router, &control, pageChannels());
  EXPECT_EQ(router.call("media.available", nullptr).result, true);

  ASSERT_TRUE(router.call("media.connect", connectArgs()).ok);
  EXPECT_EQ(control.last_connect.url, "ws://127.0.0.1:7880");
  EXPECT_EQ(control.last_connect.max_audio_bitrate, 64000U);

  ASSERT_TRUE(router.call("media.set_volume", {{"identity", "u1"}, {"volume", 7}}).ok);
  // A volume of 7 arrives as 2.0 and a gain of -5 arrives as 0.0, so the commands clamp before
  // they call the engine.
  EXPECT_EQ(control.last_volume, 2.0);
  ASSERT_TRUE(router.call("media.set_input_gain", {{"percent", -5}}).ok);
  EXPECT_EQ(control.last_gain, 0.0);
  ASSERT_TRUE(router.call("media.set_microphone_enabled", {{"enabled", false}}).ok);
  // An empty output id is passed on as "default", as the call list checked at the end shows.
  ASSERT_TRUE(router.call("media.set_output_device", {{"id", ""}}).ok);

  auto devices = router.call("media.list_devices", nullptr);
  ASSERT_TRUE(devices.ok);
  EXPECT_EQ(devices.result["inputs"][0]["id"], "mic");
  EXPECT_EQ(devices.result["inputs"][0]["isDefault"], true);
  EXPECT_EQ(devices.result["outputs"][0]["name"], "Speakers");
  EXPECT_EQ(router.call("media.stats", nullptr).result["connection"], "connected");
  // setInputGain, listDevices and stats record no call string, so only these four entries appear,
  // in this order.
  EXPECT_EQ(control.calls, (std::vector<std::string>{"connect", "volume u1", "mic off", "output default"}));
}

TEST(MediaCommands, BadCallsAreRefusedAndReachNothing) {
  RecordingControl control;
  bridge::CommandRouter router;
  registerMediaCommands(router, &control, pageChannels());
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* error_part;
  };
  // Channel 9 is not the page's channel, so connect must refuse it.
  auto other_page = connectArgs(9);
  auto file_url = connectArgs();
  file_url["url"] = "file:///etc/passwd";
  auto no_bitrate = connectArgs();
  no_bitrate.erase("maxAudioBitrate");
  for (const Case& test : std::vector<Case>{
           {"media.connect", other_page, "not an open channel of this page"},
           {"media.connect", file_url, "`url`"},
           {"media.connect", no_bitrate, "maxAudioBitrate"},
           {"media.set_volume", {{"identity", "u1"}, {"volume", "loud"}}, "volume"},
           {"media.set_volume", {{"volume", 1}}, "identity"},
           {"media.set_microphone_enabled", {{"enabled", 1}}, "enabled"},
           {"media.set_input_device", nullptr, "id"},
       }) {
    // The trace names the command and its arguments so that a failing case can be found quickly.
    SCOPED_TRACE(test.command + (" " + test.args.dump()));
    auto outcome = router.call(test.command, test.args);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find(test.error_part), std::string::npos) << outcome.error;
  }
  // None of the bad calls reached the engine.
  EXPECT_TRUE(control.calls.empty());
}

}  // namespace
}  // namespace kavrim::media

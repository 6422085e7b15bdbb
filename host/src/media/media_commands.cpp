/*
 * Registers the media.* bridge commands on a router, each as a lambda that reads and checks its
 * arguments and then reaches the MediaControl through one shared guard, which throws CallError
 * when there is no control or it reports unavailable. Commands that change state answer null,
 * while media.list_devices and media.stats answer JSON built from what the control returns.
 * media.connect also turns its channel id into the page's channel through the lookup and hands
 * that to the control, so the room's reports arrive there.
 */
#include "media/media_commands.h"

#include <algorithm>
#include <cmath>

namespace kavrim::media {

using bridge::Arguments;
using bridge::CallError;
using nlohmann::ordered_json;

namespace {

// Each device becomes an object with id, name and isDefault, in list order; ordered_json keeps
// that key order, and an empty list gives an empty array.
ordered_json devicesJson(const std::vector<AudioDevice>& devices) {
  auto list = ordered_json::array();
  for (const auto& device : devices) {
    list.push_back({{"id", device.id}, {"name", device.name}, {"isDefault", device.is_default}});
  }
  return list;
}

}  // namespace

void registerMediaCommands(bridge::CommandRouter& router, MediaControl* control, ChannelLookup channels) {
  // Answers false instead of throwing when control is null, so a page can ask before it calls
  // anything else.
  router.add("media.available",
             [control](const Arguments&) -> ordered_json { return control != nullptr && control->available(); });

  // Each command reads and checks all of its arguments first: a broken call hears what is wrong with
  // it, whether or not the engine is there.
  auto engine = [control](const Arguments& args) -> MediaControl& {
    // The null test comes first, so a null control is never dereferenced; the message names the
    // command, as in "command media.disconnect: the desktop media engine is not available".
    if (control == nullptr || !control->available())
      throw CallError("command " + args.command() + ": " + kMediaNotAvailable);
    return *control;
  };

  router.add("media.connect", [engine, channels](const Arguments& args) -> ordered_json {
    ConnectRequest request{args.text("url"), args.text("token"), args.boolean("publishMicrophone"),
                           args.u32("maxAudioBitrate")};
    // Read before the URL check and before the guard, so a bad channel argument is reported even
    // when media is unavailable.
    const auto channel_id = args.channel("channel").id;
    if (request.url.rfind("ws://", 0) != 0 && request.url.rfind("wss://", 0) != 0 &&
        request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0) {
      throw CallError("command media.connect: argument `url` must be a ws, wss, http or https address");
    }
    MediaControl& control = engine(args);
    // A null lookup ends in the same refusal as an unknown id.
    auto channel = channels ? channels(channel_id) : nullptr;
    if (!channel) throw CallError("command media.connect: argument `channel` is not an open channel of this page");
    control.connect(request, std::move(channel));
    return nullptr;
  });
  router.add("media.disconnect", [engine](const Arguments& args) -> ordered_json {
    engine(args).disconnect();
    return nullptr;
  });
  router.add("media.set_microphone_enabled", [engine](const Arguments& args) -> ordered_json {
    const bool enabled = args.boolean("enabled");
    engine(args).setMicrophoneEnabled(enabled);
    return nullptr;
  });
  router.add("media.set_volume", [engine](const Arguments& args) -> ordered_json {
    const std::string identity = args.text("identity");
    // Out-of-range values are pulled into 0..2, so 3.5 becomes 2.0 and -1 becomes 0.
    const double volume = std::clamp(args.number("volume"), 0.0, 2.0);
    engine(args).setVolume(identity, volume);
    return nullptr;
  });
  router.add("media.set_microphone_bitrate", [engine](const Arguments& args) -> ordered_json {
    const auto bits = args.u32("bitsPerSecond");
    engine(args).setMicrophoneBitrate(bits);
    return nullptr;
  });
  router.add("media.set_input_gain", [engine](const Arguments& args) -> ordered_json {
    // For example, -10 becomes 0 and 250 becomes 200.
    const double percent = std::clamp(args.number("percent"), 0.0, 200.0);
    engine(args).setInputGain(percent);
    return nullptr;
  });
  router.add("media.list_devices", [engine](const Arguments& args) -> ordered_json {
    std::vector<AudioDevice> inputs;
    std::vector<AudioDevice> outputs;
    engine(args).listDevices(inputs, outputs);
    return {{"inputs", devicesJson(inputs)}, {"outputs", devicesJson(outputs)}};
  });
  router.add("media.set_input_device", [engine](const Arguments& args) -> ordered_json {
    const std::string id = args.text("id");
    // An empty id picks the system default, the same "default" name that DeviceChoice uses.
    engine(args).setInputDevice(id.empty() ? "default" : id);
    return nullptr;
  });
  router.add("media.set_output_device", [engine](const Arguments& args) -> ordered_json {
    const std::string id = args.text("id");
    engine(args).setOutputDevice(id.empty() ? "default" : id);
    return nullptr;
  });
  router.add("media.stats", [engine](const Arguments& args) -> ordered_json {
    // Round-trips through text to turn the engine's nlohmann::json into the ordered_json the
    // router expects; keys keep the sorted order of the engine's object.
    return ordered_json::parse(engine(args).stats().dump());
  });
}

}  // namespace kavrim::media

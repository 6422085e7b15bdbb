#include "media/engine_control.h"

#include <future>
#include <mutex>

#include "media/media_engine.h"

namespace kavrim::media {
namespace {

// A room's reports as JSON messages on the page's channel.
class ChannelReports final : public RoomReports {
 public:
  explicit ChannelReports(std::shared_ptr<bridge::ChannelQueue> channel) : channel_(std::move(channel)) {}
  bool send(const nlohmann::json& message) override { return channel_->pushJson(message.dump()); }

 private:
  std::shared_ptr<bridge::ChannelQueue> channel_;
};

// Starting GStreamer the first time on a machine scans every plugin (seconds), so the check runs on
// a thread of its own from the start, and the engine itself (a thread and GStreamer state) is made on
// the first call that needs it.
class EngineControl final : public MediaControl {
 public:
  EngineControl() : available_(std::async(std::launch::async, [] { return MediaEngine::available(); })) {}

  bool available() override { return available_.get(); }
  void connect(const ConnectRequest& request, std::shared_ptr<bridge::ChannelQueue> channel) override {
    engine().connect(request, std::make_shared<ChannelReports>(std::move(channel)));
  }
  void disconnect() override { engine().disconnect(); }
  void setMicrophoneEnabled(bool enabled) override { engine().setMicrophoneEnabled(enabled); }
  void setVolume(const std::string& identity, double volume) override { engine().setVolume(identity, volume); }
  void setMicrophoneBitrate(uint32_t bits) override { engine().setMicrophoneBitrate(bits); }
  void setInputGain(double percent) override { engine().setInputGain(percent); }
  void setInputDevice(const std::string& id) override { engine().setInputDevice(id); }
  void setOutputDevice(const std::string& id) override { engine().setOutputDevice(id); }
  void listDevices(std::vector<AudioDevice>& inputs, std::vector<AudioDevice>& outputs) override {
    auto list = engine().listDevices();
    inputs = std::move(list.inputs);
    outputs = std::move(list.outputs);
  }
  nlohmann::json stats() override { return engine().stats(); }

 private:
  MediaEngine& engine() {
    std::call_once(made_, [this] { engine_ = std::make_unique<MediaEngine>(); });
    return *engine_;
  }

  std::shared_future<bool> available_;
  std::once_flag made_;
  std::unique_ptr<MediaEngine> engine_;
};

}  // namespace

std::unique_ptr<MediaControl> makeEngineControl() { return std::make_unique<EngineControl>(); }

}  // namespace kavrim::media

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavrim::media {

// One capture or playback device: `id` is the name the audio system knows it by (what `pulsesrc` and
// `pulsesink` take as `device`), `name` the one shown to the user.
struct AudioDevice {
  std::string id;
  std::string name;
  bool is_default = false;
};

// The device of one kind (input or output) the user chose, and the one really in use: the chosen
// one while it is present, else the system default. The choice is kept, so a device that comes
// back (a headset plugged in again) is used again.
class DeviceChoice {
 public:
  static constexpr std::string_view kDefault = "default";

  // Both answer whether the device in use changed, so the engine switches only then.
  bool choose(std::string_view id);
  bool devicesChanged(std::vector<AudioDevice> devices);

  [[nodiscard]] const std::string& chosen() const { return chosen_; }
  [[nodiscard]] const std::string& inUse() const { return in_use_; }
  [[nodiscard]] const std::vector<AudioDevice>& devices() const { return devices_; }

 private:
  bool settle();

  std::vector<AudioDevice> devices_;
  std::string chosen_{kDefault};
  std::string in_use_{kDefault};
};

}  // namespace kavrim::media

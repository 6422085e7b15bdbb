/*
 * Tracks a chosen device id against the list of present devices and keeps the id actually in use:
 * the chosen one while it is present, otherwise the default. Each setter reports whether that
 * in-use id changed.
 */
#include "media/device_choice.h"

#include <algorithm>

namespace kavrim::media {

bool DeviceChoice::choose(std::string_view id) {
  chosen_ = id.empty() ? std::string(kDefault) : std::string(id);
  return settle();
}

bool DeviceChoice::devicesChanged(std::vector<AudioDevice> devices) {
  devices_ = std::move(devices);
  return settle();
}

bool DeviceChoice::settle() {
  const bool present =
      std::any_of(devices_.begin(), devices_.end(), [&](const AudioDevice& device) { return device.id == chosen_; });
  std::string next = present ? chosen_ : std::string(kDefault);
  if (next == in_use_) return false;
  in_use_ = std::move(next);
  return true;
}

}  // namespace kavrim::media

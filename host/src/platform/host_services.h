#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "capture/capture_service.h"

namespace kavrim::platform {

// Start at login.
class Autostart {
 public:
  virtual ~Autostart() = default;
  // Throws on a failure to read; callers map that to "not enabled".
  [[nodiscard]] virtual bool isEnabled() = 0;
  // Throws std::runtime_error with a text for the user on failure.
  virtual void setEnabled(bool enabled) = 0;
};

class ProcessList {
 public:
  virtual ~ProcessList() = default;
  // Names of the running processes in the system's order.
  virtual std::vector<std::string> processNames() = 0;
};

class Opener {
 public:
  virtual ~Opener() = default;
  // Opens a URL in the user's default application; throws std::runtime_error on failure.
  virtual void openUrl(const std::string& url) = 0;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  [[nodiscard]] virtual bool permissionGranted() = 0;
  virtual bool requestPermission() = 0;
  virtual void notify(const std::string& title, const std::string& body) = 0;
};

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Both end the current process once the running call has been answered.
  virtual void exit(int code) = 0;
  virtual void relaunch() = 0;
};

// Host events to the page.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, const nlohmann::json& payload) = 0;
};

// Looks up the bridge channel a command received as an argument.
class ChannelSource {
 public:
  virtual ~ChannelSource() = default;
  virtual std::shared_ptr<capture::FrameChannel> frameChannel(std::uint32_t id) = 0;
};

}  // namespace kavrim::platform

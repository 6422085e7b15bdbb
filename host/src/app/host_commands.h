#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "bridge/command_router.h"
#include "capture/capture_service.h"
#include "platform/host_services.h"
#include "platform/window_control.h"

namespace kavrim::app {

// Everything the commands reach. The window may be absent (a web view without a window).
struct HostContext {
  std::atomic<bool>& updating;
  platform::WindowControl* window;
  platform::Autostart& autostart;
  platform::ProcessList& processes;
  platform::Opener& opener;
  platform::Notifier& notifier;
  platform::ProcessControl& process;
  platform::EventSink& events;
  capture::CaptureService& capture;
  platform::ChannelSource& channels;
  // The deep links the program was started with.
  std::vector<std::string> launch_deep_links;
  // The platform get_platform answers: the one this build really runs on.
  std::string platform_name;
};

// The ten commands and the host-service operations the front end uses.
void registerHostCommands(bridge::CommandRouter& router, HostContext& context);

// The CaptureSource record with its keys in the fixed order.
nlohmann::ordered_json captureSourceJson(const capture::CaptureSource& source);

}  // namespace kavrim::app

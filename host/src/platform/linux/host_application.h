#pragma once

namespace kavrim::platform::linux_impl {

// Runs the desktop host: single instance over D-Bus, tray, the main window and the host bridge.
// Returns the process exit status.
int runHost(int argc, char** argv);

}  // namespace kavrim::platform::linux_impl

/*
 * Installs one process-wide Xlib error handler on the first registration and routes protocol
 * errors by connection: errors on registered displays are stored in a per-thread code and
 * swallowed, while others go to the handler it replaced. ErrorTrap brackets requests with XSync.
 * Its constructor drains earlier errors and clears the code, and failed() syncs again, then reads
 * and clears the code.
 */
#include "capture/x11/x11_error_trap.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kavrim::capture::x11 {
namespace {

std::mutex registry_mutex;
std::vector<Display*> registry;
XErrorHandler previous_handler = nullptr;
std::once_flag install_once;
thread_local int last_error = Success;

int onXError(Display* display, XErrorEvent* event) {
  XErrorHandler chained = nullptr;
  {
    std::lock_guard lock(registry_mutex);
    if (std::find(registry.begin(), registry.end(), display) != registry.end()) {
      last_error = event->error_code;
      return 0;
    }
    // Copied under the lock and called after it is released, so a chained handler cannot deadlock
    // on the registry.
    chained = previous_handler;
  }
  return chained != nullptr ? chained(display, event) : 0;
}

}  // namespace

void registerDisplay(Display* display) {
  std::call_once(install_once, [] {
    std::lock_guard lock(registry_mutex);
    previous_handler = XSetErrorHandler(onXError);
  });
  std::lock_guard lock(registry_mutex);
  registry.push_back(display);
}

void unregisterDisplay(Display* display) {
  std::lock_guard lock(registry_mutex);
  registry.erase(std::remove(registry.begin(), registry.end(), display), registry.end());
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);
  last_error = Success;
}

bool ErrorTrap::failed() {
  XSync(display_, False);
  const bool failed = last_error != Success;
  last_error = Success;
  return failed;
}

}  // namespace kavrim::capture::x11

#pragma once

#include <X11/Xlib.h>

namespace kavrim::capture::x11 {

// Xlib's default error handler ends the process, and windows vanish between any two requests. Displays
// registered here have their protocol errors recorded for the calling thread instead; errors on other
// connections (GTK's own) go to whichever handler was installed before.
void registerDisplay(Display* display);
void unregisterDisplay(Display* display);

// Records the errors of the requests made during its lifetime on the calling thread.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  // Round-trips to the server so every error of the trapped requests has arrived, then reports them.
  bool failed();

 private:
  Display* display_;
};

}  // namespace kavrim::capture::x11

#pragma once

#include <string_view>

#include "platform/host_services.h"
#include "platform/window_control.h"

namespace kavrim::app {

// Applies a WindowMode ("medium" or "full"); any other text changes nothing. Every step runs even
// when an earlier one failed. Returns whether the mode was known.
bool applyWindowMode(platform::WindowControl& window, std::string_view mode);

// The start-up shape: compact size, minimum 420 x 350, not resizable, centred; shown and focused
// unless the program starts hidden in the tray.
void applyStartWindow(platform::WindowControl& window, bool show);

// Tray left click and "Show Kavrim": tell the page, then bring the window back at the medium size.
void restoreMainWindow(platform::WindowControl* window, platform::EventSink& events);

// A second launch brings the window forward at its current size.
void raiseForSecondLaunch(platform::WindowControl& window);

}  // namespace kavrim::app

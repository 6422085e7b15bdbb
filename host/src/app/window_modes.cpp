/*
 * Turns named window modes, and the start, tray and second-launch events, into sequences of window
 * calls. Each call runs through attempt, which logs any exception to stderr and carries on, so a
 * mode can end up half applied but the sequence is never cut short. Sizes come from window_rules,
 * fed by the current monitor when it can be read.
 */
#include "app/window_modes.h"

#include <exception>
#include <iostream>

#include "app/window_rules.h"

namespace kavrim::app {
namespace {

// Window operations are fire-and-forget: a failing step is logged and the next one still runs.
template <typename Step>
void attempt(const char* what, Step&& step) {
  // The second handler also covers exceptions that are not std::exception; these are logged
  // without a message.
  try {
    step();
  } catch (const std::exception& e) {
    std::cerr << "kavrim: window " << what << " failed: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "kavrim: window " << what << " failed\n";
  }
}

std::optional<LogicalSize> monitorOf(platform::WindowControl& window) {
  // A failing monitor query counts as no monitor, which selects the fixed fallback sizes.
  try {
    return window.currentMonitor();
  } catch (...) {
    return std::nullopt;
  }
}

void applyMedium(platform::WindowControl& window) {
  attempt("unmaximize", [&] { window.unmaximize(); });
  // The minimum of 960 x 600 is set before the size, and mediumWindowSize never returns less,
  // because its clamps start at 960 and 600.
  attempt("set minimum size", [&] { window.setMinSize(kMinimumMediumSize); });
  attempt("set resizable", [&] { window.setResizable(true); });
  const auto size = mediumWindowSize(monitorOf(window));
  attempt("set size", [&] { window.setSize(size); });
  attempt("center", [&] { window.center(); });
  attempt("show", [&] { window.show(); });
  attempt("focus", [&] { window.focus(); });
}

void applyFull(platform::WindowControl& window) {
  attempt("set minimum size", [&] { window.setMinSize(kMinimumMediumSize); });
  attempt("set resizable", [&] { window.setResizable(true); });
  attempt("maximize", [&] { window.maximize(); });
  attempt("show", [&] { window.show(); });
  attempt("focus", [&] { window.focus(); });
}

}  // namespace

bool applyWindowMode(platform::WindowControl& window, std::string_view mode) {
  // Matching is exact and case-sensitive, so "Medium" returns false.
  if (mode == "medium") {
    applyMedium(window);
    return true;
  }
  if (mode == "full") {
    applyFull(window);
    return true;
  }
  return false;
}

void applyStartWindow(platform::WindowControl& window, bool show) {
  const auto size = compactWindowSize(monitorOf(window));
  attempt("set size", [&] { window.setSize(size); });
  attempt("set minimum size", [&] { window.setMinSize(kMinimumStartSize); });
  attempt("set resizable", [&] { window.setResizable(false); });
  attempt("center", [&] { window.center(); });
  if (show) {
    attempt("show", [&] { window.show(); });
    attempt("focus", [&] { window.focus(); });
  }
}

void restoreMainWindow(platform::WindowControl* window, platform::EventSink& events) {
  // Without a window, neither the event nor any window call happens.
  if (window == nullptr) {
    return;
  }
  try {
    events.emit("tray-click", "medium");
  } catch (...) {
    // A page that cannot hear the event still gets its window back.
  }
  applyMedium(*window);
}

void raiseForSecondLaunch(platform::WindowControl& window) {
  attempt("show", [&] { window.show(); });
  attempt("unminimize", [&] { window.unminimize(); });
  attempt("focus", [&] { window.focus(); });
}

}  // namespace kavrim::app

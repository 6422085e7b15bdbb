#pragma once

#include <optional>

#include "app/window_rules.h"

namespace kavrim::platform {

using app::LogicalSize;

// The operations the host performs on its main window. Each may fail on a given platform or window
// manager; callers that must go on regardless catch per step.
class WindowControl {
 public:
  virtual ~WindowControl() = default;

  // Logical size of the monitor the window is on, or nothing when it cannot be told.
  virtual std::optional<LogicalSize> currentMonitor() = 0;
  [[nodiscard]] virtual LogicalSize innerSize() = 0;
  [[nodiscard]] virtual bool isMaximized() = 0;
  [[nodiscard]] virtual bool isVisible() = 0;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void focus() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void center() = 0;
  virtual void setSize(LogicalSize size) = 0;
  virtual void setMinSize(LogicalSize size) = 0;
  virtual void setResizable(bool resizable) = 0;
  virtual void setDecorations(bool decorations) = 0;
  virtual void startDragging() = 0;
  // A close request, as from the window manager's close button.
  virtual void requestClose() = 0;
};

}  // namespace kavrim::platform

#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/window_control.h"

namespace kavrim::platform::linux_impl {

// WindowControl over a GtkWindow. GTK sizes are logical pixels already.
class GtkWindowControl final : public WindowControl {
 public:
  explicit GtkWindowControl(GtkWindow* window) : window_(window) {}

  std::optional<LogicalSize> currentMonitor() override;
  LogicalSize innerSize() override;
  bool isMaximized() override;
  bool isVisible() override;
  void show() override;
  void hide() override;
  void focus() override;
  void minimize() override;
  void unminimize() override;
  void maximize() override;
  void unmaximize() override;
  void center() override;
  void setSize(LogicalSize size) override;
  void setMinSize(LogicalSize size) override;
  void setResizable(bool resizable) override;
  void setDecorations(bool decorations) override;
  void startDragging() override;
  void requestClose() override;

 private:
  GdkMonitor* monitor();

  GtkWindow* window_;
  bool resizable_ = true;
  // The size last asked for: GTK applies a resize only when the window manager confirms it, and
  // centring right after a resize must use the new size.
  std::optional<LogicalSize> requested_;
};

}  // namespace kavrim::platform::linux_impl

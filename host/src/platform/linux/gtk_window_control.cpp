/*
 * Controls one GtkWindow on behalf of the host bridge, mostly by passing each call straight to
 * GTK. monitor() chooses the monitor that sizing and centring measure against. resizable_ and
 * requested_ carry state between setSize, setResizable and center: the last size asked for is used
 * in place of the size GTK currently reports, and a fixed size request stands in while the window
 * is not resizable.
 */
#include "platform/linux/gtk_window_control.h"

#include <cmath>

namespace kavrim::platform::linux_impl {
namespace {

int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

}  // namespace

// Falls back from the monitor under the window to the primary monitor, then to the first monitor.
// It returns null only when there is no display or no monitor. Before the window is realized there
// is no GdkWindow, so the fallbacks decide.
GdkMonitor* GtkWindowControl::monitor() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  if (display == nullptr) {
    return nullptr;
  }
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  GdkMonitor* found = gdk_window != nullptr ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr;
  if (found == nullptr) {
    found = gdk_display_get_primary_monitor(display);
  }
  if (found == nullptr && gdk_display_get_n_monitors(display) > 0) {
    found = gdk_display_get_monitor(display, 0);
  }
  return found;
}

std::optional<LogicalSize> GtkWindowControl::currentMonitor() {
  GdkMonitor* m = monitor();
  if (m == nullptr) {
    return std::nullopt;
  }
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(m, &geometry);
  // This reports the full monitor geometry, not the work area. An empty rectangle counts as no
  // monitor.
  if (geometry.width <= 0 || geometry.height <= 0) {
    return std::nullopt;
  }
  return LogicalSize{static_cast<double>(geometry.width), static_cast<double>(geometry.height)};
}

LogicalSize GtkWindowControl::innerSize() {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  return {static_cast<double>(width), static_cast<double>(height)};
}

bool GtkWindowControl::isMaximized() { return gtk_window_is_maximized(window_) != FALSE; }

bool GtkWindowControl::isVisible() { return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE; }

void GtkWindowControl::show() { gtk_widget_show(GTK_WIDGET(window_)); }

void GtkWindowControl::hide() { gtk_widget_hide(GTK_WIDGET(window_)); }

void GtkWindowControl::focus() { gtk_window_present(window_); }

void GtkWindowControl::minimize() { gtk_window_iconify(window_); }

void GtkWindowControl::unminimize() { gtk_window_deiconify(window_); }

void GtkWindowControl::maximize() { gtk_window_maximize(window_); }

void GtkWindowControl::unmaximize() { gtk_window_unmaximize(window_); }

void GtkWindowControl::center() {
  GdkMonitor* m = monitor();
  if (m == nullptr) {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    return;
  }
  GdkRectangle area{};
  gdk_monitor_get_workarea(m, &area);
  // The pending request is used up here, so a later center without a new setSize uses the size GTK
  // reports.
  const LogicalSize size = requested_ ? *requested_ : innerSize();
  requested_.reset();
  // Example: a work area at x 0, y 32, 1920 by 1048, with a 1280 by 720 window gives the position
  // 320, 196. A window larger than the area is placed at the area's top-left corner.
  gtk_window_move(window_, area.x + std::max(0, (area.width - pixels(size.width)) / 2),
                  area.y + std::max(0, (area.height - pixels(size.height)) / 2));
}

void GtkWindowControl::setSize(LogicalSize size) {
  requested_ = size;
  // A window that is not resizable keeps the size it requests, so the request moves with it.
  if (!resizable_) {
    gtk_widget_set_size_request(GTK_WIDGET(window_), pixels(size.width), pixels(size.height));
  }
  // The default size covers a window not yet shown, and the resize covers one already mapped.
  gtk_window_set_default_size(window_, pixels(size.width), pixels(size.height));
  gtk_window_resize(window_, pixels(size.width), pixels(size.height));
}

void GtkWindowControl::setMinSize(LogicalSize size) {
  GdkGeometry geometry{};
  geometry.min_width = pixels(size.width);
  geometry.min_height = pixels(size.height);
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

void GtkWindowControl::setResizable(bool resizable) {
  // Repeating the current setting returns early, so an existing size request is not reset.
  if (resizable == resizable_) {
    return;
  }
  resizable_ = resizable;
  if (resizable) {
    // A request of -1 by -1 removes the fixed size, so the user can resize the window again.
    gtk_widget_set_size_request(GTK_WIDGET(window_), -1, -1);
  } else {
    const LogicalSize size = requested_ ? *requested_ : innerSize();
    gtk_widget_set_size_request(GTK_WIDGET(window_), pixels(size.width), pixels(size.height));
  }
  gtk_window_set_resizable(window_, resizable ? TRUE : FALSE);
}

void GtkWindowControl::setDecorations(bool decorations) { gtk_window_set_decorated(window_, decorations); }

void GtkWindowControl::startDragging() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) {
    return;
  }
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // Uses button 1 and the pointer's current screen position to start a move handled by the window
  // manager. Without a pointer device nothing happens.
  gtk_window_begin_move_drag(window_, 1, x, y, gtk_get_current_event_time());
}

// Closing goes through delete-event just as a user's close does, so the main window's handler
// decides whether the window only hides.
void GtkWindowControl::requestClose() { gtk_window_close(window_); }

}  // namespace kavrim::platform::linux_impl

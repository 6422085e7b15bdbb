#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>

namespace kavrim::platform::linux_impl {

// The tray icon (a StatusNotifierItem through libayatana-appindicator) with the menu
// "Show Kavrim" / "Quit". Indicators open their menu on a left click; a middle click (the
// indicator's secondary activation) restores the window directly.
class Tray {
 public:
  struct Actions {
    std::function<void()> show;
    std::function<void()> quit;
  };

  // `icon_png` is written where the indicator service can read it.
  Tray(const std::filesystem::path& icon_folder, GdkPixbuf* icon, Actions actions);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

 private:
  Actions actions_;
  GObject* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
};

}  // namespace kavrim::platform::linux_impl

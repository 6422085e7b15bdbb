/*
 * Builds the tray indicator by writing the window icon as a PNG into a folder the indicator loads
 * icons from by name. It then creates a two-item menu whose items call the stored show and quit
 * actions, and hands that menu to a new indicator. The menu and the indicator each keep one
 * reference, which the destructor releases.
 */
#include "platform/linux/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <iostream>
#include <stdexcept>

#include "config/app_config.h"

namespace kavrim::platform::linux_impl {
namespace {

constexpr const char* kIconName = "kavrim-tray";

// The activate handler calls the std::function through this pointer, so the function must outlive
// the item; Tray passes its own actions_ members. Exceptions are caught and logged so they never
// unwind through GTK's C callback.
GtkWidget* menuItem(GtkWidget* menu, const char* label, std::function<void()>* action) {
  GtkWidget* item = gtk_menu_item_new_with_label(label);
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                     try {
                       (*static_cast<std::function<void()>*>(data))();
                     } catch (const std::exception& e) {
                       std::cerr << "kavrim: tray action failed: " << e.what() << "\n";
                     }
                   }),
                   action);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

}  // namespace

Tray::Tray(const std::filesystem::path& icon_folder, GdkPixbuf* icon, Actions actions) : actions_(std::move(actions)) {
  if (icon == nullptr) {
    throw std::runtime_error("no default window icon");
  }
  std::error_code error;
  // A directory error is ignored here; it shows up as a failed save below, which is only logged.
  std::filesystem::create_directories(icon_folder, error);
  const auto icon_file = icon_folder / (std::string(kIconName) + ".png");
  GError* gerror = nullptr;
  if (!gdk_pixbuf_save(icon, icon_file.c_str(), "png", &gerror, nullptr)) {
    std::cerr << "kavrim: could not write the tray icon: " << (gerror != nullptr ? gerror->message : "") << "\n";
    g_clear_error(&gerror);
  }

  menu_ = gtk_menu_new();
  // gtk_menu_new returns a floating reference; sinking it gives Tray a reference of its own for
  // the destructor to drop.
  g_object_ref_sink(menu_);
  GtkWidget* show = menuItem(menu_, "Show Kavrim", &actions_.show);
  menuItem(menu_, "Quit", &actions_.quit);
  gtk_widget_show_all(menu_);

  // The icon is found by kIconName inside icon_folder, matching the file written above.
  AppIndicator* indicator = app_indicator_new_with_path(config::kBundleIdentifier.data(), kIconName,
                                                        APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_folder.c_str());
  app_indicator_set_title(indicator, config::kProductName.data());
  app_indicator_set_menu(indicator, GTK_MENU(menu_));
  // Secondary activation (a middle click) fires the "Show" item without opening the menu.
  app_indicator_set_secondary_activate_target(indicator, show);
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  indicator_ = G_OBJECT(indicator);
}

Tray::~Tray() {
  if (indicator_ != nullptr) {
    g_object_unref(indicator_);
  }
  if (menu_ != nullptr) {
    g_object_unref(menu_);
  }
}

}  // namespace kavrim::platform::linux_impl

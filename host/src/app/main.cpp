// Kavrim desktop host: opens the main window on the embedded front end.

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "assets/asset_map.h"
#include "assets/embedded_assets.h"
#include "platform/linux/web_window.h"

namespace {

struct HostState {
  kavrim::assets::AssetMap assets{kavrim::assets::embeddedAssets()};
  kavrim::platform::WebWindowOptions options;
  GtkWidget* window = nullptr;
};

void onActivate(GtkApplication* app, gpointer data) {
  auto* host = static_cast<HostState*>(data);
  try {
    if (host->window == nullptr) {
      host->window = kavrim::platform::linux_impl::openMainWindow(app, host->assets, host->options);
    }
    gtk_window_present(GTK_WINDOW(host->window));
  } catch (const std::exception& e) {
    std::cerr << "kavrim: could not open the window: " << e.what() << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    HostState host;
    const char* api_url = std::getenv("KAVRIM_API_URL");
    host.options.api_url = api_url != nullptr && *api_url != '\0' ? api_url : "http://127.0.0.1:7420";
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--automation") == 0) {
        host.options.automation = true;
      }
    }
    GtkApplication* app = gtk_application_new("com.kavrim.app", G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(app, "activate", G_CALLBACK(onActivate), &host);
    // Our own flags are read above; GApplication sees only the program name.
    const int status = g_application_run(G_APPLICATION(app), 1, argv);
    g_object_unref(app);
    return status;
  } catch (const std::exception& e) {
    std::cerr << "kavrim: " << e.what() << "\n";
    return 1;
  }
}

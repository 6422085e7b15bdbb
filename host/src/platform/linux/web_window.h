#pragma once

#include <gtk/gtk.h>

#include "platform/web_window.h"

namespace kavrim::platform::linux_impl {

// Creates the main window of `app` showing the embedded front end.
GtkWidget* openMainWindow(GtkApplication* app, const assets::AssetMap& assets, const WebWindowOptions& options);

}  // namespace kavrim::platform::linux_impl

#pragma once

#include <string>

#include "assets/asset_map.h"

namespace kavrim::platform {

// What the main window needs to know when it opens.
struct WebWindowOptions {
  std::string title = "Kavrim";
  int width = 480;
  int height = 360;
  // Service address handed to the page (window.__KAVRIM_CONFIG__.apiUrl).
  std::string api_url;
  // Lets WebKitWebDriver drive this window (tests only).
  bool automation = false;
};

// Scheme the embedded front end is served from: pages load as kavrim-app://localhost/...
inline constexpr const char* kAppScheme = "kavrim-app";

}  // namespace kavrim::platform

#pragma once

#include <string_view>

// The packaged identity of the program. These are build constants: a change ships as a new build.
namespace kavrim::config {

inline constexpr std::string_view kBundleIdentifier = "com.kavrim.app";
inline constexpr std::string_view kProductName = "Kavrim";
inline constexpr std::string_view kVersion = "0.8.2";
inline constexpr std::string_view kDescription = "Kavrim - Gaming teammate finder";
inline constexpr std::string_view kUserAgent = "Kavrim/0.8.2";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "Kavrim";
inline constexpr std::string_view kMainPage = "/index.html";

// The deep-link scheme the program registers itself as the handler of.
inline constexpr std::string_view kDeepLinkScheme = "kavrim";

// Development builds may show the front end from its dev server instead of the packed assets.
inline constexpr std::string_view kDevServerUrl = "http://localhost:1420";

// Service the page talks to when KAVRIM_API_URL is not set: the local service.
inline constexpr std::string_view kDefaultApiUrl = "http://127.0.0.1:7420";
// LiveKit's default signalling port on the same machine.
inline constexpr std::string_view kDefaultMediaUrl = "ws://127.0.0.1:7880";

// Update check: the service API host with this path.
inline constexpr std::string_view kUpdateCheckPath = "/api/v1/updates/check";

}  // namespace kavrim::config

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavrim::config {

// Host names behind the policy's roles. Each is an origin: scheme://host[:port], no path.
struct ServiceHosts {
  std::string api;    // REST API and realtime endpoint
  std::string cdn;    // uploaded media
  std::string media;  // LiveKit signalling
};

// "http://127.0.0.1:7420/api" -> "http://127.0.0.1:7420"; nothing for a text that is not an http(s)/ws(s) URL.
std::optional<std::string> originOf(std::string_view url);

// The WebSocket form of an HTTP origin ("https://x" -> "wss://x", "http://x" -> "ws://x"); ws(s) stays.
std::string socketOriginOf(std::string_view origin);

// Hosts from the configured addresses; an unusable CDN or media address falls back to its default role.
// Throws std::invalid_argument when the API address is not an http(s) URL: the program cannot start then.
ServiceHosts serviceHostsFrom(std::string_view api_url, std::string_view cdn_url, std::string_view media_url);

// The policy text for every page of the main window. `script_hashes` are CSP hash sources
// ("'sha256-...'") of the scripts the host injects.
std::string contentSecurityPolicy(const ServiceHosts& hosts, std::span<const std::string> script_hashes);

// The CSP hash source of a script's exact text: "'sha256-<Base64 of the SHA-256 digest>'".
std::string scriptHashSource(std::string_view script);

}  // namespace kavrim::config

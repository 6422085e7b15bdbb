#include "bridge/page_policy.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>

namespace kavrim::bridge {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // Casting to unsigned char first keeps tolower defined for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The scheme of a URI, lower-cased; empty when there is none.
std::string schemeOf(std::string_view uri) {
  const std::string text(uri);
  // g_uri_parse_scheme returns null for text without a valid scheme, such as a relative path,
  // which gives an empty result.
  gchar* scheme = g_uri_parse_scheme(text.c_str());
  std::string out = scheme != nullptr ? lower(scheme) : "";
  g_free(scheme);
  return out;
}

int defaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") {
    return 80;
  }
  if (scheme == "https" || scheme == "wss") {
    return 443;
  }
  // -1 never equals a positive port, so any explicit port on another scheme stays in the origin.
  return -1;
}

}  // namespace

std::optional<std::string> originOf(std::string_view uri) {
  const std::string text(uri);
  GUri* parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) {
    return std::nullopt;
  }
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  const int port = g_uri_get_port(parsed);
  std::optional<std::string> origin;
  // URIs without a host, such as about:blank or mailto: addresses, produce no origin.
  if (scheme != nullptr && host != nullptr && *host != '\0') {
    const std::string s = lower(scheme);
    origin = s + "://" + lower(host);
    if (port > 0 && port != defaultPort(s)) {
      *origin += ":" + std::to_string(port);
    }
  }
  g_uri_unref(parsed);
  return origin;
}

bool isOwnPage(std::string_view uri, const TrustedOrigins& origins) {
  const auto origin = originOf(uri);
  if (!origin) {
    return false;
  }
  return *origin == origins.app || (origins.dev_server && *origin == *origins.dev_server);
}

NavigationVerdict decideNavigation(std::string_view uri, NavigationKind kind, const TrustedOrigins& origins) {
  const bool own = isOwnPage(uri, origins);
  if (kind == NavigationKind::kNavigation) {
    // about:blank and about:srcdoc have no origin, so they are matched as exact text.
    if (own || uri == "about:blank" || uri == "about:srcdoc") {
      return NavigationVerdict::kAllow;
    }
  } else if (own) {
    // There is one window: the program's pages are never opened in a second one.
    return NavigationVerdict::kRefuse;
  }
  const std::string scheme = schemeOf(uri);
  // An http or https link must also have a host to be handed outward. Everything else, including
  // the program's own pages asked for in a new window and file: links, ends in kRefuse.
  if (scheme == "mailto" || ((scheme == "http" || scheme == "https") && originOf(uri))) {
    return NavigationVerdict::kOpenExternally;
  }
  return NavigationVerdict::kRefuse;
}

std::string newRequestToken() {
  std::random_device random;
  std::string token;
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    // Each draw supplies 8 hex digits from its low 32 bits, lowest nibble first; four draws make
    // the 32 digits.
    auto word = random();
    for (int d = 0; d < 8; ++d, word >>= 4) {
      token += kDigits[word & 0xF];
    }
  }
  return token;
}

bool mayUseBridge(std::string_view page_uri, std::string_view presented_token, std::string_view token,
                  const TrustedOrigins& origins) {
  // A wrong length returns at once; that reveals the length but nothing about the token's content.
  if (token.empty() || presented_token.size() != token.size() || !isOwnPage(page_uri, origins)) {
    return false;
  }
  // Compared in full whatever the first difference, so the answer's timing says nothing about the token.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    difference |= static_cast<unsigned char>(presented_token[i] ^ token[i]);
  }
  return difference == 0;
}

std::vector<std::string> ownPagePatterns(const TrustedOrigins& origins) {
  std::vector<std::string> patterns = {origins.app + "/*"};
  if (origins.dev_server) {
    patterns.push_back(*origins.dev_server + "/*");
  }
  return patterns;
}

}  // namespace kavrim::bridge

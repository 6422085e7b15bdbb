#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrim::bridge {

// The origins whose pages are the program's own: the app scheme, and in development mode the front
// end's dev server. Only their pages get the bridge script, and only their requests are answered.
struct TrustedOrigins {
  std::string app;                        // "kavrim-app://localhost"
  std::optional<std::string> dev_server;  // "http://localhost:1420", only when a developer opted in
};

// "scheme://host[:port]" of an absolute URI, scheme and host lower-cased and a default port left
// out; nothing for a URI without a host (about:, data:, mailto:) or one that does not parse.
std::optional<std::string> originOf(std::string_view uri);

// Whether the page at `uri` is one of the program's own.
bool isOwnPage(std::string_view uri, const TrustedOrigins& origins);

// Where a navigation asks to go.
enum class NavigationKind {
  // The view itself (or one of its frames) would show the target.
  kNavigation,
  // The page asked for a new window (window.open, a link with a target).
  kNewWindow,
};

enum class NavigationVerdict {
  kAllow,           // the view shows it
  kOpenExternally,  // refused here, handed to the user's browser or mail program
  kRefuse,          // refused, nothing else happens
};

// The one window shows only the program's own pages. Web and mail links go to the system's
// handlers instead of replacing the app; anything else (files, other schemes) goes nowhere.
// about:blank and about:srcdoc stay allowed for frames; they get no bridge.
NavigationVerdict decideNavigation(std::string_view uri, NavigationKind kind, const TrustedOrigins& origins);

// A fresh request token for one run of the program: 32 hex digits from the system's random source.
std::string newRequestToken();

// Whether a host request is answered: the view must show one of the program's own pages (its
// committed address, `page_uri`), and the request must carry this run's token, which only the
// script injected into those pages knows. A frame of another origin inside an own page has the
// message handler but not the token.
bool mayUseBridge(std::string_view page_uri, std::string_view presented_token, std::string_view token,
                  const TrustedOrigins& origins);

// URL patterns for the injected scripts: they run on the program's own pages only.
std::vector<std::string> ownPagePatterns(const TrustedOrigins& origins);

}  // namespace kavrim::bridge

/*
 * Checks the page policy that decides which URIs are the app's own pages, where navigations may go
 * and who may call the bridge. originOf reduces a URI to a normalised origin, and isOwnPage
 * compares that origin with the trusted origins. decideNavigation turns a URI and navigation kind
 * into a verdict, ownPagePatterns gives the match patterns for scripts, and mayUseBridge adds a
 * token check to the own-page check. Each table runs against both configurations, a packed one and
 * one that also trusts a local development server.
 */
#include "bridge/page_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kavrim::bridge {
namespace {

// The packed set has no second origin, so only the app scheme's origin is trusted; kDeveloping
// adds the development server as a second trusted origin.
const TrustedOrigins kPacked{"kavrim-app://localhost", std::nullopt};
const TrustedOrigins kDeveloping{"kavrim-app://localhost", "http://localhost:1420"};

// The cases expect the scheme and host lowercased, path, query and fragment dropped, and the
// default ports 80 and 443 removed. URIs with no host part, such as about, mailto, data, blob, an
// empty string or plain text, give nullopt.
TEST(PagePolicy, OriginOf) {
  const struct {
    const char* uri;
    std::optional<std::string> origin;
  } cases[] = {
      {"kavrim-app://localhost/index.html", "kavrim-app://localhost"},
      {"KAVRIM-APP://LocalHost/register?x=1#y", "kavrim-app://localhost"},
      {"http://localhost:1420/", "http://localhost:1420"},
      {"http://example.com:80/a", "http://example.com"},
      {"https://example.com:443/", "https://example.com"},
      {"https://example.com:8443/", "https://example.com:8443"},
      // The host is what follows the user part, whatever the user part looks like.
      {"kavrim-app://localhost@evil.example/", "kavrim-app://evil.example"},
      {"about:blank", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
      {"data:text/html,hi", std::nullopt},
      {"blob:kavrim-app://localhost/0f1e", std::nullopt},
      {"", std::nullopt},
      {"not a uri", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(originOf(c.uri), c.origin) << c.uri;
  }
}

TEST(PagePolicy, OwnPages) {
  const struct {
    const char* uri;
    bool packed;
    bool developing;
  } cases[] = {
      {"kavrim-app://localhost/index.html", true, true},
      {"kavrim-app://localhost/", true, true},
      {"http://localhost:1420/", false, true},
      {"http://localhost:1421/", false, false},
      {"http://127.0.0.1:1420/", false, false},
      {"https://localhost:1420/", false, false},
      {"kavrim-app://localhost:8080/", false, false},
      {"kavrim-app://localhost.evil.example/", false, false},
      {"kavrim-app://localhost@evil.example/", false, false},
      {"http://127.0.0.1:7420/", false, false},
      {"file:///etc/passwd", false, false},
      {"about:blank", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isOwnPage(c.uri, kPacked), c.packed) << c.uri;
    EXPECT_EQ(isOwnPage(c.uri, kDeveloping), c.developing) << c.uri;
  }
}

// Own pages may load in the view but are refused as new windows. In packed mode the development
// server is just an outside http URL, so it opens externally. http, https and mailto leave through
// the external handler, about pages stay only as in-view navigations, and every other scheme or
// hostless URI is refused.
TEST(PagePolicy, Navigations) {
  using enum NavigationKind;
  using enum NavigationVerdict;
  const struct {
    const char* uri;
    NavigationKind kind;
    NavigationVerdict packed;
    NavigationVerdict developing;
  } cases[] = {
      // The app's own pages load in the view, and only there.
      {"kavrim-app://localhost/index.html", kNavigation, kAllow, kAllow},
      {"kavrim-app://localhost/register", kNavigation, kAllow, kAllow},
      {"kavrim-app://localhost/index.html", kNewWindow, kRefuse, kRefuse},
      {"http://localhost:1420/", kNavigation, kOpenExternally, kAllow},
      {"http://localhost:1420/", kNewWindow, kOpenExternally, kRefuse},
      // Links in messages, redirects and window.open go to the browser or the mail program.
      {"http://127.0.0.1:7420/", kNavigation, kOpenExternally, kOpenExternally},
      {"https://example.com/checkout", kNavigation, kOpenExternally, kOpenExternally},
      {"HTTPS://example.com/", kNewWindow, kOpenExternally, kOpenExternally},
      {"mailto:support@example.com", kNavigation, kOpenExternally, kOpenExternally},
      {"mailto:support@example.com", kNewWindow, kOpenExternally, kOpenExternally},
      // Frames may start blank; nothing else leaves the app.
      {"about:blank", kNavigation, kAllow, kAllow},
      {"about:srcdoc", kNavigation, kAllow, kAllow},
      {"about:blank", kNewWindow, kRefuse, kRefuse},
      {"file:///etc/passwd", kNavigation, kRefuse, kRefuse},
      {"file:///etc/passwd", kNewWindow, kRefuse, kRefuse},
      {"data:text/html,<script>1</script>", kNavigation, kRefuse, kRefuse},
      {"javascript:alert(1)", kNewWindow, kRefuse, kRefuse},
      {"blob:kavrim-app://localhost/0f1e", kNavigation, kRefuse, kRefuse},
      {"kavrim://invite/abc", kNavigation, kRefuse, kRefuse},
      {"http:no-host", kNavigation, kRefuse, kRefuse},
      {"", kNavigation, kRefuse, kRefuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decideNavigation(c.uri, c.kind, kPacked), c.packed) << c.uri;
    EXPECT_EQ(decideNavigation(c.uri, c.kind, kDeveloping), c.developing) << c.uri;
  }
}

TEST(PagePolicy, ScriptsRunOnOwnPagesOnly) {
  EXPECT_EQ(ownPagePatterns(kPacked), (std::vector<std::string>{"kavrim-app://localhost/*"}));
  EXPECT_EQ(ownPagePatterns(kDeveloping),
            (std::vector<std::string>{"kavrim-app://localhost/*", "http://localhost:1420/*"}));
}

TEST(PagePolicy, BridgeRequests) {
  // Tokens are 32 characters long, and two calls in a row are expected to differ.
  const std::string token = newRequestToken();
  ASSERT_EQ(token.size(), 32u);
  EXPECT_NE(token, newRequestToken());
  // Builds a string of the same length that always differs in its last character. If the token
  // ends in '1', the string ends in '2'; otherwise it ends in '1'.
  const std::string other = std::string(token.size() - 1, '0') + (token.back() == '1' ? '2' : '1');
  const struct {
    const char* page;
    std::string presented;
    bool answered;
  } cases[] = {
      {"kavrim-app://localhost/index.html", token, true},
      {"kavrim-app://localhost/register", token, true},
      // A frame without the script (another origin, a sandbox) does not know the token.
      {"kavrim-app://localhost/index.html", "", false},
      {"kavrim-app://localhost/index.html", other, false},
      {"kavrim-app://localhost/index.html", token.substr(1), false},
      {"kavrim-app://localhost/index.html", token + "0", false},
      // Even with the token, a page of another origin is not answered.
      {"http://127.0.0.1:7420/", token, false},
      {"http://localhost:1420/", token, false},
      {"about:blank", token, false},
      {"", token, false},
  };
  // Only an exact token match on an own page passes, so a prefix, an extension or an empty string
  // is refused. The development server is refused here because kPacked does not trust it.
  for (const auto& c : cases) {
    EXPECT_EQ(mayUseBridge(c.page, c.presented, token, kPacked), c.answered) << c.page << " " << c.presented;
  }
  EXPECT_TRUE(mayUseBridge("http://localhost:1420/", token, token, kDeveloping));
  // An empty expected token does not let an empty presented token through.
  EXPECT_FALSE(mayUseBridge("kavrim-app://localhost/", "", "", kPacked));
}

}  // namespace
}  // namespace kavrim::bridge

/*
 * Tests the Content-Security-Policy text built from the service URLs and script hashes, along with
 * originOf, serviceHostsFrom and scriptHashSource. The helper directives splits a policy into a
 * map from each directive name to its sources, so each test checks directives one at a time, by
 * exact value or by substring.
 */
#include "config/content_security_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kavrim::config {
namespace {

// Splits on ';', takes the name from the first non-space up to the next space and keeps the rest
// as that directive's sources; a repeated name keeps its last value.
std::map<std::string, std::string> directives(const std::string& policy) {
  std::map<std::string, std::string> out;
  std::stringstream stream(policy);
  std::string part;
  while (std::getline(stream, part, ';')) {
    const auto start = part.find_first_not_of(' ');
    const auto space = part.find(' ', start);
    out[part.substr(start, space - start)] = part.substr(space + 1);
  }
  return out;
}

TEST(ContentSecurityPolicy, LocalServiceIsAllowedOverHttpAndWs) {
  // Only the first URL is given; the other two roles are empty strings.
  const auto hosts = serviceHostsFrom("http://127.0.0.1:7420/", "", "");
  const std::vector<std::string> hashes = {"'sha256-abc'", "'sha256-def'"};
  const auto d = directives(contentSecurityPolicy(hosts, hashes));

  EXPECT_EQ(d.at("default-src"), "'self'");
  EXPECT_EQ(d.at("script-src"), "'self' 'unsafe-inline' blob: 'sha256-abc' 'sha256-def'");
  EXPECT_EQ(d.at("style-src"), "'self' 'unsafe-inline' https://fonts.googleapis.com");
  EXPECT_EQ(d.at("font-src"), "'self' https://fonts.gstatic.com");
  // The local service origin joins media-src and img-src, and in connect-src its http origin is
  // paired with a ws origin on the same host and port.
  EXPECT_EQ(d.at("media-src"), "'self' blob: http://127.0.0.1:7420");
  EXPECT_EQ(d.at("worker-src"), "'self' blob:");
  const auto& connect = d.at("connect-src");
  // connect-src is checked by substring, so the order of its sources is not fixed here.
  for (const char* source : {"'self'", "http://127.0.0.1:7420", "ws://127.0.0.1:7420", "ws://127.0.0.1:7880",
                             "https://ddragon.leagueoflegends.com", "ipc:", "http://ipc.localhost"}) {
    EXPECT_NE(connect.find(source), std::string::npos) << source;
  }
  const auto& img = d.at("img-src");
  for (const char* source : {"'self' data: blob: http://127.0.0.1:7420", "https://*.akamaihd.net",
                             "https://media4.giphy.com", "https://i.giphy.com", "https://upload.wikimedia.org"}) {
    EXPECT_NE(img.find(source), std::string::npos) << source;
  }
}

TEST(ContentSecurityPolicy, HostedServiceUsesHttpsAndWssByRole) {
  const auto hosts =
      serviceHostsFrom("https://api.example.test", "https://cdn.example.test/media", "wss://rtc.example.test");
  const auto d = directives(contentSecurityPolicy(hosts, {}));
  // An https service origin is paired with wss on the same host. The second URL's origin joins
  // img-src and media-src, and the third, a wss URL, joins connect-src.
  EXPECT_NE(d.at("connect-src").find("https://api.example.test wss://api.example.test wss://rtc.example.test"),
            std::string::npos);
  EXPECT_NE(d.at("img-src").find("https://api.example.test https://cdn.example.test "), std::string::npos);
  EXPECT_EQ(d.at("media-src"), "'self' blob: https://api.example.test https://cdn.example.test");
  // With no hashes, script-src ends after blob:.
  EXPECT_EQ(d.at("script-src"), "'self' 'unsafe-inline' blob:");
}

TEST(ContentSecurityPolicy, Origins) {
  // originOf keeps scheme, host and port and drops path and query. It returns nothing for an
  // unsupported scheme, a missing host, an empty string, or text holding "; script-src *", so that
  // text never reaches the policy.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"http://127.0.0.1:7420/api/v1", "http://127.0.0.1:7420"},
      {"https://x.test?y", "https://x.test"},
      {"wss://m.test/rtc", "wss://m.test"},
      {"ftp://x.test", std::nullopt},
      {"http://", std::nullopt},
      {"http://a.test; script-src *", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, origin] : cases) {
    EXPECT_EQ(originOf(url), origin) << url;
  }
  // serviceHostsFrom throws std::invalid_argument when the service URL has no origin.
  EXPECT_THROW(serviceHostsFrom("not a url", "", ""), std::invalid_argument);
}

TEST(ContentSecurityPolicy, ScriptHashIsBase64OfSha256) {
  // SHA-256("") in Base64.
  EXPECT_EQ(scriptHashSource(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  // The source is the Base64 SHA-256 of the script text, wrapped as 'sha256-…' in single quotes,
  // the form script-src lists.
  EXPECT_EQ(scriptHashSource("alert(1)"), "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
}

}  // namespace
}  // namespace kavrim::config

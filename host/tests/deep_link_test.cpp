#include "app/deep_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrim::app {
namespace {

TEST(DeepLinkScan, FirstKavrimArgumentLongerThanEightCharacters) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"invite link among flags",
       {"/usr/bin/kavrim", "--minimized", "kavrim://invite/abc123"},
       "kavrim://invite/abc123"},
      {"exactly the 9-character scheme", {"kavrim", "kavrim://"}, "kavrim://"},
      {"single slash is not a link", {"kavrim", "kavrim:/invite/x"}, std::nullopt},
      {"only the first of two links", {"kavrim", "kavrim://auth?code=1", "kavrim://invite/2"}, "kavrim://auth?code=1"},
      {"other schemes are ignored", {"kavrim", "https://kavrim.app/invite/x", "discord://x"}, std::nullopt},
      {"scheme is case-sensitive", {"kavrim", "KAVRIM://invite/x"}, std::nullopt},
      {"no arguments", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deepLinkIn(c.arguments), c.expected) << c.name;
  }
}

TEST(DeepLinkScan, LaunchLinksKeepArgumentOrder) {
  const std::vector<std::string> arguments = {"kavrim", "kavrim://a", "--x", "kavrim://b", "kavrim:/"};
  // "--x" and the single-slash "kavrim:/" are skipped, leaving the two links in the order given.
  EXPECT_EQ(deepLinksIn(arguments), (std::vector<std::string>{"kavrim://a", "kavrim://b"}));
}

}  // namespace
}  // namespace kavrim::app

#include "app/deep_link.h"

#include <string_view>

namespace kavrim::app {
namespace {

constexpr std::string_view kPrefix = "kavrim://";

bool isDeepLink(const std::string& argument) {
  return argument.size() > 8 && std::string_view(argument).substr(0, kPrefix.size()) == kPrefix;
}

}  // namespace

std::optional<std::string> deepLinkIn(std::span<const std::string> arguments) {
  for (const auto& argument : arguments) {
    if (isDeepLink(argument)) {
      return argument;
    }
  }
  return std::nullopt;
}

// Duplicate arguments are kept, and no match gives an empty list.
std::vector<std::string> deepLinksIn(std::span<const std::string> arguments) {
  std::vector<std::string> links;
  for (const auto& argument : arguments) {
    if (isDeepLink(argument)) {
      links.push_back(argument);
    }
  }
  return links;
}

}  // namespace kavrim::app

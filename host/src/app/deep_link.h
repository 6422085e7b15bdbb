#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavrim::app {

// The argument a second launch delivers to the page: the first one longer than 8 characters that
// begins with "kavrim://".
std::optional<std::string> deepLinkIn(std::span<const std::string> arguments);

// Every deep link the program was started with, in argument order (what the page asks for at start).
std::vector<std::string> deepLinksIn(std::span<const std::string> arguments);

}  // namespace kavrim::app

#pragma once

#include <string_view>

namespace kavrim::assets {

// MIME type of a served file, chosen by its extension.
std::string_view contentTypeFor(std::string_view path);

}  // namespace kavrim::assets

#include "media/media_commands.h"

namespace kavrim::media {

using bridge::Arguments;
using bridge::CallError;
using nlohmann::ordered_json;

void registerMediaCommands(bridge::CommandRouter& router) {
  router.add("media.available", [](const Arguments&) -> ordered_json { return false; });
  router.add("media.connect", [](const Arguments& args) -> ordered_json {
    // A malformed call hears what is wrong with it before anything else.
    (void)args.text("url");
    (void)args.text("token");
    throw CallError("command media.connect: " + std::string(kMediaNotAvailable));
  });
  router.add("media.disconnect", [](const Arguments&) -> ordered_json {
    throw CallError("command media.disconnect: " + std::string(kMediaNotAvailable));
  });
}

}  // namespace kavrim::media

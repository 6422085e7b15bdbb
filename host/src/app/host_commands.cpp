/*
 * Wires the front end's named commands to host services held in a HostContext, grouped as general
 * commands, window operations and service operations. Every handler takes bridge::Arguments and
 * returns ordered JSON, where null means no value, and problems reach the page as
 * bridge::CallError. Handlers capture the context by reference, so the HostContext given to
 * registerHostCommands must outlive the router.
 */
#include "app/host_commands.h"

#include <exception>

#include "app/game_table.h"
#include "app/window_modes.h"
#include "config/app_config.h"

namespace kavrim::app {
namespace {

using bridge::Arguments;
using bridge::CallError;
using nlohmann::ordered_json;

// A web view with no window gets "command window.show: the calling web view does not belong to a
// window" from every window operation, instead of a null dereference.
platform::WindowControl& windowOf(HostContext& context, const Arguments& args) {
  if (context.window == nullptr) {
    throw CallError("command " + args.command() + ": the calling web view does not belong to a window");
  }
  return *context.window;
}

// A window size argument: a positive finite number of logical pixels.
double dimension(const Arguments& args, std::string_view name) {
  // Only values of 0 or below are refused here; for example, width 0 gives "command
  // window.set_size: argument `width` must be above 0".
  const double value = args.number(name);
  if (value <= 0) {
    throw CallError("command " + args.command() + ": argument `" + std::string(name) + "` must be above 0");
  }
  return value;
}

void registerCommands(bridge::CommandRouter& router, HostContext& ctx) {
  router.add("greet", [](const Arguments& args) -> ordered_json {
    // Example: name "World" answers "Hello, World! Welcome to Kavrim."
    return "Hello, " + args.text("name") + "! Welcome to Kavrim.";
  });
  router.add("get_platform", [&ctx](const Arguments&) -> ordered_json { return ctx.platform_name; });
  router.add("set_updating", [&ctx](const Arguments& args) -> ordered_json {
    // The store is atomic, so a reader on another thread always sees a whole value.
    ctx.updating.store(args.boolean("updating"));
    return nullptr;
  });
  router.add("get_autostart", [&ctx](const Arguments&) -> ordered_json {
    // Any failure, of any exception type, reads as autostart being off.
    try {
      return ctx.autostart.isEnabled();
    } catch (...) {
      return false;
    }
  });
  router.add("set_autostart", [&ctx](const Arguments& args) -> ordered_json {
    const bool enabled = args.boolean("enabled");
    try {
      ctx.autostart.setEnabled(enabled);
    } catch (const std::exception& e) {
      throw CallError(e.what());
    }
    return nullptr;
  });
  router.add("set_window_mode", [&ctx](const Arguments& args) -> ordered_json {
    // The mode is read before the window is looked up, so a missing argument is reported first. An
    // unknown mode is ignored by applyWindowMode and still answers null.
    const auto mode = args.text("mode");
    applyWindowMode(windowOf(ctx, args), mode);
    return nullptr;
  });
  router.add("detect_running_games", [&ctx](const Arguments&) -> ordered_json {
    // Answers null when no process matches, else {"process_name", "game_name"} for the first
    // match.
    const auto names = ctx.processes.processNames();
    const auto game = findRunningGame(names);
    if (!game) {
      return nullptr;
    }
    return {{"process_name", game->process_name}, {"game_name", game->game_name}};
  });
  router.add("get_capture_sources", [&ctx](const Arguments&) -> ordered_json {
    // Starting from an explicit empty array makes "no sources" answer [] rather than null.
    auto list = ordered_json::array();
    for (const auto& source : ctx.capture.listSources()) {
      list.push_back(captureSourceJson(source));
    }
    return list;
  });
  router.add("start_capture", [&ctx](const Arguments& args) -> ordered_json {
    // Every argument is checked before anything running is touched.
    capture::CaptureRequest request;
    request.source_id = args.u32("sourceId");
    request.source_type = args.text("sourceType");
    request.fps = args.u32("fps");
    const auto channel = ctx.channels.frameChannel(args.channel("channel").id);
    if (!channel) {
      throw CallError("command start_capture: argument `channel` is not an open channel of this page");
    }
    ctx.capture.start(request, channel);
    return nullptr;
  });
  router.add("stop_capture", [&ctx](const Arguments&) -> ordered_json {
    ctx.capture.stop();
    return nullptr;
  });
}

void registerWindowOperations(bridge::CommandRouter& router, HostContext& ctx) {
  using Op = void (*)(platform::WindowControl&);
  // Captureless lambdas convert to plain function pointers, and each registered handler copies its
  // pointer, so this local array may go out of scope after registration.
  const std::pair<const char*, Op> simple[] = {
      {"window.maximize", [](platform::WindowControl& w) { w.maximize(); }},
      {"window.unmaximize", [](platform::WindowControl& w) { w.unmaximize(); }},
      {"window.minimize", [](platform::WindowControl& w) { w.minimize(); }},
      {"window.hide", [](platform::WindowControl& w) { w.hide(); }},
      {"window.show", [](platform::WindowControl& w) { w.show(); }},
      {"window.center", [](platform::WindowControl& w) { w.center(); }},
      {"window.start_dragging", [](platform::WindowControl& w) { w.startDragging(); }},
      {"window.close", [](platform::WindowControl& w) { w.requestClose(); }},
  };
  for (const auto& [name, op] : simple) {
    router.add(name, [&ctx, op](const Arguments& args) -> ordered_json {
      op(windowOf(ctx, args));
      return nullptr;
    });
  }
  router.add("window.is_maximized",
             [&ctx](const Arguments& args) -> ordered_json { return windowOf(ctx, args).isMaximized(); });
  router.add("window.is_visible",
             [&ctx](const Arguments& args) -> ordered_json { return windowOf(ctx, args).isVisible(); });
  router.add("window.inner_size", [&ctx](const Arguments& args) -> ordered_json {
    const auto size = windowOf(ctx, args).innerSize();
    // The size comes back as {"width", "height"} in that order.
    return {{"width", size.width}, {"height", size.height}};
  });
  router.add("window.set_decorations", [&ctx](const Arguments& args) -> ordered_json {
    windowOf(ctx, args).setDecorations(args.boolean("decorations"));
    return nullptr;
  });
  router.add("window.set_resizable", [&ctx](const Arguments& args) -> ordered_json {
    windowOf(ctx, args).setResizable(args.boolean("resizable"));
    return nullptr;
  });
  router.add("window.set_min_size", [&ctx](const Arguments& args) -> ordered_json {
    // Braced initialisers evaluate left to right, so width is checked before height, and both are
    // checked before the window is looked up.
    const LogicalSize size{dimension(args, "width"), dimension(args, "height")};
    windowOf(ctx, args).setMinSize(size);
    return nullptr;
  });
  router.add("window.set_size", [&ctx](const Arguments& args) -> ordered_json {
    const LogicalSize size{dimension(args, "width"), dimension(args, "height")};
    windowOf(ctx, args).setSize(size);
    return nullptr;
  });
}

void registerServiceOperations(bridge::CommandRouter& router, HostContext& ctx) {
  router.add("app.version", [](const Arguments&) -> ordered_json { return std::string(config::kVersion); });
  // Unlike set_autostart, the opener's error message gets the command name as a prefix.
  router.add("opener.open_url", [&ctx](const Arguments& args) -> ordered_json {
    const auto url = args.text("url");
    try {
      ctx.opener.openUrl(url);
    } catch (const std::exception& e) {
      throw CallError("command opener.open_url: " + std::string(e.what()));
    }
    return nullptr;
  });
  router.add("process.exit", [&ctx](const Arguments& args) -> ordered_json {
    ctx.process.exit(args.i32("code"));
    return nullptr;
  });
  router.add("process.relaunch", [&ctx](const Arguments&) -> ordered_json {
    ctx.process.relaunch();
    return nullptr;
  });
  router.add("deep_link.get_current", [&ctx](const Arguments&) -> ordered_json {
    // An empty list answers null rather than []; otherwise the links come back as a JSON array of
    // strings in launch order.
    if (ctx.launch_deep_links.empty()) {
      return nullptr;
    }
    return ctx.launch_deep_links;
  });
  router.add("notification.is_permission_granted",
             [&ctx](const Arguments&) -> ordered_json { return ctx.notifier.permissionGranted(); });
  router.add("notification.request_permission", [&ctx](const Arguments&) -> ordered_json {
    // The notifier's boolean becomes the text "granted" or "denied".
    return ctx.notifier.requestPermission() ? "granted" : "denied";
  });
  router.add("notification.notify", [&ctx](const Arguments& args) -> ordered_json {
    ctx.notifier.notify(args.text("title"), args.text("body"));
    return nullptr;
  });
  router.add("event.emit", [&ctx](const Arguments& args) -> ordered_json {
    const auto event = args.text("event");
    ctx.events.emit(event, args.value("payload"));
    return nullptr;
  });
  // Registered so the page gets a clear answer; installing updates is not built into this host yet.
  for (const char* name : {"updater.check", "updater.download_and_install"}) {
    router.add(name, [](const Arguments& args) -> ordered_json {
      throw CallError("command " + args.command() + ": updates are not available in this build");
    });
  }
}

}  // namespace

nlohmann::ordered_json captureSourceJson(const capture::CaptureSource& source) {
  // ordered_json keeps insertion order, so the keys always serialise as id, name, sourceType,
  // thumbnail, width, height.
  return {{"id", source.id},
          {"name", source.name},
          {"sourceType", source.source_type},
          {"thumbnail", source.thumbnail},
          {"width", source.width},
          {"height", source.height}};
}

void registerHostCommands(bridge::CommandRouter& router, HostContext& context) {
  registerCommands(router, context);
  registerWindowOperations(router, context);
  registerServiceOperations(router, context);
}

}  // namespace kavrim::app

/*
 * Runs the Linux desktop host around a GtkApplication that keeps one instance per session over
 * D-Bus. runHost reads the environment, creates the Host state and the application, and hands
 * control to the GLib main loop. The first command-line or activate signal calls setup, which
 * builds the services, the main window, the bridge commands and the tray; later launches only
 * raise the window and pass on a deep link. Every way of ending the program goes through quit.
 * quit records an exit code and a relaunch wish, which runHost reads after the loop returns to
 * tear down and, if asked, exec the program again.
 */
#include "platform/linux/host_application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/automation_commands.h"
#include "app/deep_link.h"
#include "app/host_commands.h"
#include "app/window_modes.h"
#include "assets/asset_map.h"
#include "assets/embedded_assets.h"
#include "assets/window_icon.h"
#include "bridge/command_router.h"
#include "capture/capture_service.h"
#include "config/app_config.h"
#include "config/content_security_policy.h"
#include "media/media_commands.h"
#ifdef KAVRIM_MEDIA_ENGINE
#include "media/engine_control.h"
#endif
#include "platform/linux/desktop_entry.h"
#include "platform/linux/gio_services.h"
#include "platform/linux/gtk_window_control.h"
#include "platform/linux/main_window.h"
#include "platform/linux/proc_process_list.h"
#include "platform/linux/tray.h"

namespace kavrim::platform::linux_impl {
namespace {

namespace fs = std::filesystem;

// A variable set to an empty string counts as unset, so the fallback applies.
std::string environment(const char* name, std::string_view fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : std::string(fallback);
}

std::string executablePath(const char* argv0) {
  std::error_code error;
  // The resolved link gives an absolute path even when the program was started by a relative name
  // or a PATH lookup. argv[0] is used only when the link cannot be read.
  const auto path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : path.string();
}

struct Flags {
  bool automation = false;
  bool minimized = false;
};

// Flags may appear anywhere in the list, including its first entry, and repeating a flag changes
// nothing.
Flags flagsIn(const std::vector<std::string>& arguments) {
  Flags flags;
  for (const auto& a : arguments) {
    flags.automation = flags.automation || a == "--automation";
    // Login items start with "--minimized" (or "--hidden"): the program then waits in the tray.
    flags.minimized = flags.minimized || a == "--minimized" || a == "--hidden";
  }
  return flags;
}

std::vector<std::string> argumentsOf(GApplicationCommandLine* command_line) {
  int argc = 0;
  // GLib returns a newly allocated copy, which is copied into strings and then freed here.
  gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
  std::vector<std::string> arguments(argv, argv + argc);
  g_strfreev(argv);
  return arguments;
}

// Host-global state and the services, in the order they are registered at start.
struct Host {
  GtkApplication* app = nullptr;
  std::string executable;
  std::vector<std::string> launch_arguments;
  config::ServiceHosts hosts;
  std::string api_url;
  std::string cdn_url;

  // The packed front end, found through the build's perfect hash.
  assets::AssetMap assets = assets::embeddedAssetMap();
  // Shared by reference with the main window and the host context. While it is true, closing the
  // main window is allowed to end the program.
  std::atomic<bool> updating{false};

  GioOpener opener;
  std::unique_ptr<GioNotifier> notifier;
  std::unique_ptr<GioProcessControl> process;
  std::unique_ptr<XdgAutostart> autostart;
  ProcProcessList processes;
  std::unique_ptr<capture::CaptureService> capture = capture::makeCaptureService();
#ifdef KAVRIM_MEDIA_ENGINE
  std::unique_ptr<media::MediaControl> media = media::makeEngineControl();
#else
  std::unique_ptr<media::MediaControl> media;
#endif

  bridge::CommandRouter router;
  std::unique_ptr<MainWindow> main_window;
  std::unique_ptr<GtkWindowControl> window_control;
  // Members are destroyed in reverse order of declaration, so the tray and then the context go
  // before the window control, the main window and the services the context refers to.
  std::unique_ptr<app::HostContext> context;
  std::unique_ptr<Tray> tray;
  // One pixbuf serves as the window icon, the tray icon and the source of the PNG installed in the
  // icon theme.
  GdkPixbuf* icon = nullptr;

  // started separates the first launch, which runs setup, from later ones. window_gone records
  // that GTK already destroyed the window, so runHost does not destroy it a second time.
  bool started = false;
  bool window_gone = false;
  // quit writes these two fields, and runHost reads them once the main loop has returned.
  int exit_code = 0;
  bool relaunch = false;
};

GdkPixbuf* packedIcon() {
  const auto icon = assets::windowIcon();
  if (icon.rgba.empty() || icon.width <= 0 || icon.height <= 0) {
    return nullptr;
  }
  // The pixbuf uses the pixel data in place and has no destroy function. Each row is width times
  // four bytes of 8-bit RGBA, so a 128-pixel-wide icon has 512-byte rows.
  return gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                  icon.width * 4, nullptr, nullptr);
}

void quit(Host& host, int code, bool relaunch) {
  host.exit_code = code;
  host.relaunch = relaunch;
  // Quitting only makes g_application_run return; the teardown happens in runHost.
  g_application_quit(G_APPLICATION(host.app));
}

// The kavrim:// handler entry and the icon it names, in the user's data folder.
void registerDeepLinks(Host& host) {
  try {
    const fs::path data_home = g_get_user_data_dir();
    registerUrlScheme(data_home, host.executable);
    const auto icon_dir = data_home / "icons" / "hicolor" / "128x128" / "apps";
    const auto icon_file = icon_dir / (std::string(config::kBundleIdentifier) + ".png");
    std::error_code error;
    // The icon is written once: an existing file is kept. Failures to create the folder or to save
    // the PNG are not reported.
    if (host.icon != nullptr && !fs::exists(icon_file, error)) {
      fs::create_directories(icon_dir, error);
      gdk_pixbuf_save(host.icon, icon_file.c_str(), "png", nullptr, nullptr);
    }
  } catch (const std::exception& e) {
    std::cerr << "kavrim: kavrim:// links will not reach this program: " << e.what() << "\n";
  }
}

void setup(Host& host, const std::vector<std::string>& arguments) {
  host.started = true;
  host.launch_arguments = arguments;
  const Flags flags = flagsIn(arguments);

  // Host services, in registration order: opener, deep links, single instance (GApplication
  // itself), notifications, updater (its operations answer from the command table), process, start
  // at login.
  registerDeepLinks(host);
  host.notifier = std::make_unique<GioNotifier>(G_APPLICATION(host.app));
  // The lambda captures the Host by reference. That object lives until runHost returns, which is
  // after the main loop has stopped.
  host.process = std::make_unique<GioProcessControl>([&host](int code, bool relaunch) { quit(host, code, relaunch); });
  host.autostart = std::make_unique<XdgAutostart>(g_get_user_config_dir(), host.executable);

  MainWindowOptions options;
  options.api_url = host.api_url;
  options.cdn_url = host.cdn_url;
  options.hosts = host.hosts;
  options.automation = flags.automation;
  options.dev_server = environment("KAVRIM_DEV_SERVER", "") == "1";
  options.data_directory = (fs::path(g_get_user_data_dir()) / std::string(config::kBundleIdentifier)).string();
  options.icon = host.icon;
  host.main_window =
      std::make_unique<MainWindow>(host.app, host.assets, host.router, host.opener, host.updating, options);
  host.window_control = std::make_unique<GtkWindowControl>(host.main_window->window());
  // An allowed close (while updating) ends the program with the window.
  g_signal_connect(host.main_window->window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* h = static_cast<Host*>(data);
                     // These steps match the teardown in runHost: window_gone skips the second
                     // destroy there, and dropping window_control stops further calls on a
                     // destroyed window.
                     h->window_gone = true;
                     h->window_control.reset();
                     g_application_quit(G_APPLICATION(h->app));
                   }),
                   &host);

  // The context is built only after every service it refers to exists. The deep links of the first
  // launch come from its arguments here.
  host.context = std::unique_ptr<app::HostContext>(new app::HostContext{
      host.updating, host.window_control.get(), *host.autostart, host.processes, host.opener, *host.notifier,
      *host.process, *host.main_window, *host.capture, *host.main_window, app::deepLinksIn(arguments), "linux"});
  app::registerHostCommands(host.router, *host.context);
  media::registerMediaCommands(host.router, host.media.get(),
                               [&host](std::uint32_t id) { return host.main_window->channelQueue(id); });
  if (flags.automation) {
    app::registerAutomationCommands(host.router,
                                    [&host](std::uint32_t id) { return host.main_window->channelQueue(id); });
  }

  // The setup routine: tray first, then the window at its compact start size.
  host.tray = std::make_unique<Tray>(
      fs::path(g_get_user_runtime_dir()) / std::string(config::kBundleIdentifier), host.icon,
      Tray::Actions{[&host] { app::restoreMainWindow(host.window_control.get(), *host.main_window); },
                    [&host] { quit(host, 0, false); }});
  // Realizing creates the GdkWindow before the start size is applied, so the window control's
  // monitor lookup has a window to measure.
  gtk_widget_realize(GTK_WIDGET(host.main_window->window()));
  // A start with --minimized or --hidden leaves the window hidden, and the tray is then the way to
  // open it.
  app::applyStartWindow(*host.window_control, !flags.minimized);
  // The page loads last, after every command it may call has been registered.
  host.main_window->load();
}

void secondLaunch(Host& host, const std::vector<std::string>& arguments) {
  // window_control is null once GTK has destroyed the window, and in that case nothing is raised.
  if (host.window_control) {
    app::raiseForSecondLaunch(*host.window_control);
  }
  // Only one deep link is taken from a later launch. It reaches the page as an event, and a failed
  // delivery is only logged.
  if (const auto link = app::deepLinkIn(arguments); link && host.main_window) {
    try {
      host.main_window->emit("deep-link-received", *link);
    } catch (const std::exception& e) {
      std::cerr << "kavrim: could not deliver " << *link << ": " << e.what() << "\n";
    }
  }
}

// With G_APPLICATION_HANDLES_COMMAND_LINE, GApplication emits this in the primary instance both
// for its own start and for the arguments each later start forwards over D-Bus. started tells the
// two cases apart.
int onCommandLine(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
  auto* host = static_cast<Host*>(data);
  try {
    const auto arguments = argumentsOf(command_line);
    if (!host->started) {
      setup(*host, arguments);
    } else {
      secondLaunch(*host, arguments);
    }
  } catch (const std::exception& e) {
    std::cerr << "kavrim: " << e.what() << "\n";
    // A failure before the main window exists leaves nothing to show, so the program quits with
    // status 1. After that point, only the launch that failed gets a nonzero status.
    if (!host->main_window) {
      quit(*host, 1, false);
    }
    // The returned value becomes the exit status of the invocation that sent this command line.
    return 1;
  }
  return 0;
}

void onActivate(GApplication*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  try {
    if (!host->started) {
      // Activation carries no arguments, so setup sees only the executable path and starts without
      // flags or deep links.
      setup(*host, {host->executable});
    } else {
      secondLaunch(*host, {});
    }
  } catch (const std::exception& e) {
    std::cerr << "kavrim: " << e.what() << "\n";
    // Unlike onCommandLine, any failure here ends the program with status 1, even when a window is
    // already open.
    quit(*host, 1, false);
  }
}

// Gives up the single-instance name now, so the program started next becomes the running instance
// instead of handing its arguments to this one.
void releaseInstanceName(GApplication* app) {
  GDBusConnection* connection = g_application_get_dbus_connection(app);
  if (connection == nullptr) {
    return;
  }
  // The call waits at most 2000 ms, and its answer is discarded.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", config::kBundleIdentifier.data()), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (reply != nullptr) {
    g_variant_unref(reply);
  }
}

}  // namespace

int runHost(int argc, char** argv) {
  // Only the Windows system web view reads this; the start-up order sets it on every platform.
  if (setenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
             "--application-name=Kavrim --disable-features=msSmartScreenProtection", 1) != 0) {
    std::cerr << "kavrim: could not set the web view environment\n";
    return 1;
  }

  auto host = std::make_unique<Host>();
  host->executable = executablePath(argv[0]);
  host->api_url = environment("KAVRIM_API_URL", config::kDefaultApiUrl);
  // The CDN address falls back to the API address, not to a fixed default.
  host->cdn_url = environment("KAVRIM_CDN_URL", host->api_url);
  try {
    host->hosts = config::serviceHostsFrom(host->api_url, host->cdn_url,
                                           environment("KAVRIM_MEDIA_URL", config::kDefaultMediaUrl));
  } catch (const std::exception& e) {
    std::cerr << "kavrim: the configuration cannot be built: " << e.what() << "\n";
    return 1;
  }

  // gtk_init may remove GTK's own options from argc and argv, so the application and any relaunch
  // see only the remaining arguments.
  gtk_init(&argc, &argv);
  host->icon = packedIcon();
  if (host->icon == nullptr) {
    std::cerr << "kavrim: no default window icon\n";
    return 1;
  }

  // The application id is the bundle identifier. It is also the bus name that the single-instance
  // check holds and that releaseInstanceName gives up.
  host->app = gtk_application_new(config::kBundleIdentifier.data(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(host->app, "command-line", G_CALLBACK(onCommandLine), host.get());
  g_signal_connect(host->app, "activate", G_CALLBACK(onActivate), host.get());
  // A session logout or `kill` ends the program the same way as "Quit".
  for (const int signal : {SIGTERM, SIGINT}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          quit(*static_cast<Host*>(data), 0, false);
          // Keeping the source means each further signal calls quit again, rather than falling
          // back to the default action that ends the process.
          return G_SOURCE_CONTINUE;
        },
        host.get());
  }
  const int status = g_application_run(G_APPLICATION(host->app), argc, argv);

  const bool relaunch = host->relaunch;
  // A nonzero status from GApplication takes precedence over the code that quit stored.
  const int exit_code = status != 0 ? status : host->exit_code;
  if (relaunch) {
    // The name is released before any teardown begins.
    releaseInstanceName(G_APPLICATION(host->app));
  }
  // Teardown order: capture stops first, then the tray goes, then the window is destroyed unless
  // GTK already did so, then the objects that refer to it, and last the application.
  host->capture->stop();
  host->tray.reset();
  if (host->main_window && !host->window_gone) {
    gtk_widget_destroy(GTK_WIDGET(host->main_window->window()));
  }
  host->window_control.reset();
  host->main_window.reset();
  g_object_unref(host->app);

  if (relaunch) {
    // The new argument vector uses the resolved executable path as argv[0] and keeps the remaining
    // arguments. execv returns only on failure.
    std::vector<char*> args;
    std::string executable = host->executable;
    args.push_back(executable.data());
    for (int i = 1; i < argc; ++i) {
      args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execv(executable.c_str(), args.data());
    std::cerr << "kavrim: could not start again: " << std::strerror(errno) << "\n";
    return 1;
  }
  return exit_code;
}

}  // namespace kavrim::platform::linux_impl

/*
 * Runs a private pulseaudio server as a child process whose socket lives in a fresh temporary
 * folder. The constructor waits until pactl can reach that server and then points PULSE_SERVER at
 * it. The destructor undoes this in order: it restores PULSE_SERVER, stops the server with SIGTERM
 * (then SIGKILL after a deadline), reaps the child and deletes the folder. failure_ records why
 * startup stopped, and running_ records whether there is a child to stop.
 */
#include "media/tests/private_pulse.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace kavrim::media::test_support {

namespace {

// Startup has 15 s to answer `pactl info`, and shutdown has 5 s before SIGKILL.
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(5);

bool onPath(const char* program) {
  gchar* found = g_find_program_in_path(program);
  const bool present = found != nullptr;
  g_free(found);
  return present;
}

// The pointers borrow from the strings in `arguments`, so that vector must outlive the result. The
// trailing nullptr ends the list as g_spawn expects.
std::vector<gchar*> argv(const std::vector<std::string>& arguments) {
  std::vector<gchar*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (const auto& argument : arguments) pointers.push_back(const_cast<gchar*>(argument.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

bool exited(GPid pid) {
  int status = 0;
  // WNOHANG returns at once. A result equal to pid means the child has ended and has now been
  // reaped.
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

// Both programs are needed, one to run the server and one to check and drive it.
bool PrivatePulse::installed() { return onPath("pulseaudio") && onPath("pactl"); }

PrivatePulse::PrivatePulse(const std::vector<std::string>& modules) {
  GError* error = nullptr;
  // g_dir_make_tmp replaces the XXXXXX with a unique name, so parallel tests get separate folders.
  gchar* folder = g_dir_make_tmp("kavrim-pulse-XXXXXX", &error);
  if (folder == nullptr) {
    failure_ = std::string("no temporary folder: ") + error->message;
    g_error_free(error);
    return;
  }
  folder_ = folder;
  g_free(folder);
  const auto socket = (folder_ / "native").string();
  const auto log = (folder_ / "log").string();
  server_ = "unix:" + socket;

  // -n skips the default configuration so that only the listed modules load. The socket module
  // with anonymous auth lets pactl connect without a cookie.
  std::vector<std::string> command{"pulseaudio",
                                   "-n",
                                   "--daemonize=no",
                                   "--exit-idle-time=-1",
                                   "--disallow-exit",
                                   "--log-target=file:" + log,
                                   "-L",
                                   "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"};
  for (const auto& module : modules) {
    command.emplace_back("-L");
    command.push_back(module);
  }
  // The runtime and home folders point into the temporary folder so the server keeps its files
  // there.
  gchar** environment = g_get_environ();
  environment = g_environ_setenv(environment, "XDG_RUNTIME_DIR", folder_.c_str(), TRUE);
  environment = g_environ_setenv(environment, "HOME", folder_.c_str(), TRUE);
  // Unset so the child does not inherit a pointer to some other server.
  environment = g_environ_unsetenv(environment, "PULSE_SERVER");
  // No D-Bus: under Xvfb pulseaudio would start a session bus through X and every server of the
  // display would claim the same name on it, so servers of tests running side by side refuse to start.
  environment = g_environ_unsetenv(environment, "DISPLAY");
  environment = g_environ_setenv(environment, "DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
  auto arguments = argv(command);
  const gboolean spawned =
      g_spawn_async(nullptr, arguments.data(), environment,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                             G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                    nullptr, nullptr, &pid_, &error);
  // g_spawn_async has already received the environment, so the list is freed here.
  g_strfreev(environment);
  if (spawned == FALSE) {
    failure_ = std::string("pulseaudio did not start: ") + error->message;
    g_error_free(error);
    return;
  }
  running_ = true;

  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  // Polls every 50 ms. If the child exits or the deadline passes, the log goes into failure_. A
  // server that stays alive without answering keeps running_ true, so the destructor still kills
  // it.
  while (!pactl({"info"})) {
    const bool gone = exited(pid_);
    if (gone || std::chrono::steady_clock::now() > deadline) {
      if (gone) running_ = false;
      std::ifstream file(log);
      std::stringstream output;
      output << file.rdbuf();
      failure_ = std::string("pulseaudio ") + (gone ? "exited" : "did not answer") + ":\n" + output.str();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // PULSE_SERVER is saved and replaced only after the server answers, so only a successful start
  // changes it.
  if (const char* previous = std::getenv("PULSE_SERVER")) previous_server_ = previous;
  setenv("PULSE_SERVER", server_.c_str(), 1);
}

PrivatePulse::~PrivatePulse() {
  // Only a successful start changed PULSE_SERVER, so only then is it put back.
  if (failure_.empty() && running_) {
    if (previous_server_) {
      setenv("PULSE_SERVER", previous_server_->c_str(), 1);
    } else {
      unsetenv("PULSE_SERVER");
    }
  }
  if (running_) {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    while (!exited(pid_)) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        // After SIGKILL, a blocking wait reaps the child.
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    g_spawn_close_pid(pid_);
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    // The error_code overload keeps removal from throwing inside the destructor.
    std::filesystem::remove_all(folder_, ignored);
  }
}

bool PrivatePulse::pactl(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{"pactl", "--server=" + server_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  auto pointers = argv(command);
  gint status = 0;
  const gboolean ran = g_spawn_sync(
      nullptr, pointers.data(), nullptr,
      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
      nullptr, nullptr, nullptr, &status, nullptr);
  // True only when pactl was spawned and exited normally with status 0.
  return ran != FALSE && g_spawn_check_wait_status(status, nullptr) != FALSE;
}

}  // namespace kavrim::media::test_support

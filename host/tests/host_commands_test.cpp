/*
 * Tests registerHostCommands by calling each registered command through a CommandRouter against
 * fakes of every platform service, then checking the result or error text and what the fakes
 * recorded. FakeWindow logs each window operation as a short string, so a window mode is compared
 * as its exact sequence of steps. FakeServices implements five service interfaces in one object.
 * The fixture registers the commands in its constructor, and call hands the command name and
 * arguments straight to the router. restoreMainWindow and applyStartWindow are checked directly.
 */
#include "app/host_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

#include "app/window_modes.h"
#include "bridge/command_router.h"

namespace kavrim::app {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Records every window operation in order.
class FakeWindow final : public platform::WindowControl {
 public:
  // The monitor size the commands see; a test sets it to nullopt for a monitor that cannot be
  // told.
  std::optional<LogicalSize> monitor = LogicalSize{1280, 800};
  std::vector<std::string> log;
  // When set, unmaximize still logs its step and then throws, so the log shows the attempt.
  bool fail_unmaximize = false;

  std::optional<LogicalSize> currentMonitor() override { return monitor; }
  LogicalSize innerSize() override { return {480, 360}; }
  bool isMaximized() override { return false; }
  bool isVisible() override { return true; }
  void show() override { log.emplace_back("show"); }
  void hide() override { log.emplace_back("hide"); }
  void focus() override { log.emplace_back("focus"); }
  void minimize() override { log.emplace_back("minimize"); }
  void unminimize() override { log.emplace_back("unminimize"); }
  void maximize() override { log.emplace_back("maximize"); }
  void unmaximize() override {
    log.emplace_back("unmaximize");
    if (fail_unmaximize) throw std::runtime_error("no window manager");
  }
  void center() override { log.emplace_back("center"); }
  void setSize(LogicalSize s) override { log.push_back("size " + dims(s)); }
  void setMinSize(LogicalSize s) override { log.push_back("min " + dims(s)); }
  void setResizable(bool r) override { log.emplace_back(r ? "resizable" : "fixed"); }
  void setDecorations(bool d) override { log.emplace_back(d ? "decorated" : "undecorated"); }
  void startDragging() override { log.emplace_back("drag"); }
  void requestClose() override { log.emplace_back("close"); }

 private:
  // Sizes print as whole numbers, such as 960x600.
  static std::string dims(LogicalSize s) {
    return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
  }
};

class FakeAutostart final : public platform::Autostart {
 public:
  bool enabled = false;
  // When set, reading and writing both throw; the write's message must reach the page unchanged.
  bool broken = false;
  bool isEnabled() override {
    if (broken) throw std::runtime_error("unreadable");
    return enabled;
  }
  void setEnabled(bool e) override {
    if (broken) throw std::runtime_error("could not write ~/.config/autostart: read-only file system");
    enabled = e;
  }
};

class FakeProcesses final : public platform::ProcessList {
 public:
  std::vector<std::string> names;
  std::vector<std::string> processNames() override { return names; }
};

// One object answers as opener, notifier, process control, event sink and channel source, and
// records opened URLs, emitted events and the exit code.
class FakeServices final : public platform::Opener,
                           public platform::Notifier,
                           public platform::ProcessControl,
                           public platform::EventSink,
                           public platform::ChannelSource {
 public:
  std::vector<std::pair<std::string, json>> events;
  std::vector<std::string> opened;
  int exit_code = -1;
  void openUrl(const std::string& url) override { opened.push_back(url); }
  bool permissionGranted() override { return true; }
  bool requestPermission() override { return true; }
  void notify(const std::string&, const std::string&) override {}
  void exit(int code) override { exit_code = code; }
  void relaunch() override {}
  void emit(const std::string& event, const json& payload) override { events.emplace_back(event, payload); }
  std::shared_ptr<capture::FrameChannel> frameChannel(std::uint32_t id) override {
    // Id 9 yields no channel, as for an id the page never opened; every other id gets a channel
    // that accepts any frame.
    return id == 9 ? nullptr : std::make_shared<NullChannel>();
  }

 private:
  struct NullChannel final : capture::FrameChannel {
    bool send(std::vector<std::uint8_t>) override { return true; }
  };
};

// Records each capture request and counts stops without capturing anything.
class FakeCapture final : public capture::CaptureService {
 public:
  std::vector<capture::CaptureSource> sources;
  std::vector<capture::CaptureRequest> started;
  int stops = 0;
  std::vector<capture::CaptureSource> listSources() override { return sources; }
  void start(const capture::CaptureRequest& r, std::shared_ptr<capture::FrameChannel>) override {
    started.push_back(r);
  }
  void stop() override { ++stops; }
};

class HostCommandsTest : public ::testing::Test {
 protected:
  // Member initialisers all run before this body, so router_ and context_ exist when the commands
  // are registered.
  HostCommandsTest() { registerHostCommands(router_, context_); }

  bridge::Outcome call(const std::string& command, const json& args = json::object()) {
    // router_.call takes the command and its arguments directly, without the request-text parsing
    // that dispatch does.
    return router_.call(command, args);
  }

  std::atomic<bool> updating_{false};
  FakeWindow window_;
  FakeAutostart autostart_;
  FakeProcesses processes_;
  FakeServices services_;
  FakeCapture capture_;
  // The same services_ object fills several slots. The launch links and the platform name come
  // last, and get_platform and deep_link.get_current answer with them.
  HostContext context_{updating_,
                       &window_,
                       autostart_,
                       processes_,
                       services_,
                       services_,
                       services_,
                       services_,
                       capture_,
                       services_,
                       {"kavrim://invite/x"},
                       "linux"};
  bridge::CommandRouter router_;
};

TEST_F(HostCommandsTest, SimpleCommandsAnswerTheirResults) {
  // notification.request_permission answers "granted" because the fake grants permission,
  // detect_running_games answers null while no process is listed, and deep_link.get_current
  // returns the launch links as a list.
  const std::pair<const char*, ordered_json> cases[] = {
      {"get_platform", "linux"},
      {"app.version", "0.8.2"},
      {"get_autostart", false},
      {"deep_link.get_current", ordered_json::array({"kavrim://invite/x"})},
      {"notification.is_permission_granted", true},
      {"notification.request_permission", "granted"},
      {"detect_running_games", nullptr},
      {"get_capture_sources", ordered_json::array()},
  };
  for (const auto& [command, result] : cases) {
    const auto outcome = call(command);
    ASSERT_TRUE(outcome.ok) << command << ": " << outcome.error;
    EXPECT_EQ(outcome.result, result) << command;
  }
  // This greet is the registered host command, not the router test's handler, and it answers with
  // the full welcome built from the name.
  EXPECT_EQ(call("greet", {{"name", "Ada"}}).result, "Hello, Ada! Welcome to Kavrim.");
}

TEST_F(HostCommandsTest, ArgumentErrorsNameCommandAndArgument) {
  // Each refusal names the command and the argument. Channel 9 passes the type check but is
  // refused because frameChannel returns no channel for it.
  const std::pair<std::pair<const char*, json>, const char*> cases[] = {
      {{"greet", json::object()}, "command greet: missing argument `name`"},
      {{"set_updating", {{"updating", "yes"}}},
       "command set_updating: argument `updating` must be a boolean, got text"},
      {{"set_autostart", json::object()}, "command set_autostart: missing argument `enabled`"},
      {{"set_window_mode", {{"mode", 1}}}, "command set_window_mode: argument `mode` must be text, got number"},
      {{"start_capture", {{"sourceType", "screen"}, {"fps", 30}, {"channel", {{"__kavrimChannel", 1}}}}},
       "command start_capture: missing argument `sourceId`"},
      {{"start_capture",
        {{"sourceId", 0}, {"sourceType", "screen"}, {"fps", -5}, {"channel", {{"__kavrimChannel", 1}}}}},
       "command start_capture: argument `fps` must be an unsigned 32-bit integer, got number"},
      {{"start_capture", {{"sourceId", 0}, {"sourceType", "screen"}, {"fps", 30}, {"channel", "c"}}},
       "command start_capture: argument `channel` must be a channel, got text"},
      {{"start_capture",
        {{"sourceId", 0}, {"sourceType", "screen"}, {"fps", 30}, {"channel", {{"__kavrimChannel", 9}}}}},
       "command start_capture: argument `channel` is not an open channel of this page"},
      {{"window.set_size", {{"width", 0}, {"height", 10}}},
       "command window.set_size: argument `width` must be above 0"},
      {{"opener.open_url", {{"url", false}}}, "command opener.open_url: argument `url` must be text, got boolean"},
      {{"process.exit", {{"code", "0"}}}, "command process.exit: argument `code` must be a 32-bit integer, got text"},
      {{"no_such_command", json::object()}, "unknown command `no_such_command`"},
  };
  for (const auto& [request, error] : cases) {
    const auto outcome = call(request.first, request.second);
    EXPECT_FALSE(outcome.ok) << request.first;
    EXPECT_EQ(outcome.error, error);
  }
  // None of the refused start_capture calls reached the capture service.
  EXPECT_TRUE(capture_.started.empty());
  EXPECT_EQ(capture_.stops, 0);
}

TEST_F(HostCommandsTest, WindowModes) {
  struct Case {
    const char* mode;
    std::vector<std::string> steps;
  };
  // With the 1280x800 monitor, medium unmaximizes, sets a 960x600 minimum, allows resizing, sizes
  // to 960x600, centres, shows and focuses. full keeps the minimum but maximizes instead of sizing
  // and centring. Mode names are case-sensitive: "MEDIUM", "" and "Full" run no step yet still
  // succeed with a null result.
  const Case cases[] = {
      {"medium", {"unmaximize", "min 960x600", "resizable", "size 960x600", "center", "show", "focus"}},
      {"full", {"min 960x600", "resizable", "maximize", "show", "focus"}},
      {"MEDIUM", {}},
      {"", {}},
      {"Full", {}},
  };
  for (const auto& c : cases) {
    window_.log.clear();
    const auto outcome = call("set_window_mode", {{"mode", c.mode}});
    EXPECT_TRUE(outcome.ok) << c.mode;
    EXPECT_EQ(outcome.result, nullptr);
    EXPECT_EQ(window_.log, c.steps) << c.mode;
  }
}

TEST_F(HostCommandsTest, AFailingWindowStepDoesNotStopTheRest) {
  // unmaximize throws and the monitor size is unknown, yet the call succeeds, every later step
  // still runs, and the size falls back to 1200x800.
  window_.fail_unmaximize = true;
  window_.monitor = std::nullopt;
  EXPECT_TRUE(call("set_window_mode", {{"mode", "medium"}}).ok);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"unmaximize", "min 960x600", "resizable", "size 1200x800", "center",
                                                   "show", "focus"}));
}

TEST_F(HostCommandsTest, RestoreTellsThePageThenAppliesMedium) {
  // The page first gets a tray-click event carrying "medium", then the medium steps run from
  // unmaximize to focus.
  restoreMainWindow(&window_, services_);
  ASSERT_EQ(services_.events.size(), 1u);
  EXPECT_EQ(services_.events[0].first, "tray-click");
  EXPECT_EQ(services_.events[0].second, "medium");
  EXPECT_EQ(window_.log.front(), "unmaximize");
  EXPECT_EQ(window_.log.back(), "focus");
  // Without a window nothing is emitted, so the event count stays at one.
  restoreMainWindow(nullptr, services_);
  EXPECT_EQ(services_.events.size(), 1u);
}

TEST_F(HostCommandsTest, StartWindowIsCompactFixedAndCentred) {
  // The start window is 480x360 with a 420x350 minimum, fixed in size and centred; show and focus
  // follow only when the flag is true.
  applyStartWindow(window_, true);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"size 480x360", "min 420x350", "fixed", "center", "show", "focus"}));
  window_.log.clear();
  applyStartWindow(window_, false);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"size 480x360", "min 420x350", "fixed", "center"}));
}

TEST_F(HostCommandsTest, UpdatingFlagAutostartAndGames) {
  EXPECT_TRUE(call("set_updating", {{"updating", true}}).ok);
  // set_updating writes the atomic flag the context was given, so the test sees the change in
  // updating_.
  EXPECT_TRUE(updating_.load());

  EXPECT_TRUE(call("set_autostart", {{"enabled", true}}).ok);
  EXPECT_EQ(call("get_autostart").result, true);
  autostart_.broken = true;
  // get_autostart reports false when the read throws, whereas set_autostart passes the thrown
  // message through unchanged as the error.
  EXPECT_EQ(call("get_autostart").result, false);
  const auto refused = call("set_autostart", {{"enabled", false}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "could not write ~/.config/autostart: read-only file system");

  processes_.names = {"init", "javaw"};
  // With init and javaw listed, the result is the found game as an object, process_name before
  // game_name.
  EXPECT_EQ(call("detect_running_games").result.dump(), R"({"process_name":"javaw","game_name":"Minecraft"})");
}

TEST_F(HostCommandsTest, CaptureCommandsReachTheService) {
  // Sources are sent with the key sourceType and all six fields in a fixed order.
  capture_.sources = {{1, "Ekran 2", "screen", "", 1920, 1080}};
  EXPECT_EQ(call("get_capture_sources").result.dump(),
            R"([{"id":1,"name":"Ekran 2","sourceType":"screen","thumbnail":"","width":1920,"height":1080}])");
  // fps 30.0 reaches the service as 30, and channel 2 is resolved through frameChannel before
  // start is called.
  const auto started =
      call("start_capture",
           {{"sourceId", 4}, {"sourceType", "window"}, {"fps", 30.0}, {"channel", {{"__kavrimChannel", 2}}}});
  ASSERT_TRUE(started.ok) << started.error;
  ASSERT_EQ(capture_.started.size(), 1u);
  EXPECT_EQ(capture_.started[0].source_id, 4u);
  EXPECT_EQ(capture_.started[0].source_type, "window");
  EXPECT_EQ(capture_.started[0].fps, 30u);
  // stop_capture calls the service's stop exactly once.
  EXPECT_TRUE(call("stop_capture").ok);
  EXPECT_EQ(capture_.stops, 1);
}

TEST_F(HostCommandsTest, SetWindowModeWithoutAWindowIsRejected) {
  // With no window in the context, set_window_mode is refused before any window step runs.
  context_.window = nullptr;
  const auto outcome = call("set_window_mode", {{"mode", "medium"}});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "command set_window_mode: the calling web view does not belong to a window");
}

TEST_F(HostCommandsTest, EmitReachesThePage) {
  // The payload reaches EventSink::emit as given.
  EXPECT_TRUE(call("event.emit", {{"event", "x"}, {"payload", {{"a", 1}}}}).ok);
  ASSERT_EQ(services_.events.size(), 1u);
  EXPECT_EQ(services_.events[0].second, (json{{"a", 1}}));
}

}  // namespace
}  // namespace kavrim::app

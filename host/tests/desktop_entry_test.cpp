/*
 * Tests the Linux desktop-entry helpers: Exec quoting, the XDG autostart entry written to and
 * removed from a config folder, and the launcher entry that registers the kavrim scheme. It also
 * tests ProcProcessList reading process names from a folder laid out like /proc. Each test works
 * in a fresh TempFolder, so the real config folder and /proc are never touched.
 */
#include "platform/linux/desktop_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/linux/proc_process_list.h"

namespace kavrim::platform::linux_impl {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  // mkdtemp replaces XXXXXX in place, so the pattern needs a writable buffer, and the returned
  // path names a newly created, uniquely named folder.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kavrim-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // The folder and everything the test wrote into it are deleted when the test ends.
  ~TempFolder() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DesktopEntry, ExecArgumentsAreQuotedWhenNeeded) {
  // An argument with a space is wrapped in double quotes. Inside quotes, $ is escaped with a
  // backslash that the entry's string escaping doubles, giving \\$. A literal % becomes %% because
  // % starts field codes in Exec.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/usr/bin/kavrim", "--minimized"}, "/usr/bin/kavrim --minimized"},
      {{"/opt/My Apps/kavrim"}, R"("/opt/My Apps/kavrim")"},
      {{"/opt/$HOME/k"}, R"("/opt/\\$HOME/k")"},
      {{"/opt/100%/k"}, "/opt/100%%/k"},
  };
  for (const auto& [arguments, line] : cases) {
    EXPECT_EQ(execLine(arguments), line);
  }
}

TEST(XdgAutostart, WritesAndRemovesTheLoginEntry) {
  TempFolder config;
  XdgAutostart autostart(config.path(), "/opt/kavrim/kavrim");
  EXPECT_FALSE(autostart.isEnabled());

  autostart.setEnabled(true);
  EXPECT_TRUE(autostart.isEnabled());
  const auto text = read(config.path() / "autostart" / "com.kavrim.app.desktop");
  // The entry lives at autostart/com.kavrim.app.desktop under the given config folder, and its
  // Exec appends --minimized to the program path.
  EXPECT_NE(text.find("\nExec=/opt/kavrim/kavrim --minimized\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nName=Kavrim\n"), std::string::npos);

  autostart.setEnabled(true);  // again: still one entry, still enabled
  EXPECT_TRUE(autostart.isEnabled());

  autostart.setEnabled(false);
  EXPECT_FALSE(autostart.isEnabled());
  EXPECT_FALSE(fs::exists(config.path() / "autostart" / "com.kavrim.app.desktop"));
  autostart.setEnabled(false);  // removing what is not there is not an error
}

TEST(XdgAutostart, AnEntrySwitchedOffByTheDesktopDoesNotCount) {
  TempFolder config;
  fs::create_directories(config.path() / "autostart");
  // Hidden=true marks an XDG autostart entry as deleted, so an entry in that state reads as
  // disabled.
  std::ofstream(config.path() / "autostart" / "com.kavrim.app.desktop") << "[Desktop Entry]\nHidden=true\n";
  EXPECT_FALSE(XdgAutostart(config.path(), "/k").isEnabled());
}

TEST(XdgAutostart, AFolderThatCannotBeWrittenRejectsWithItsReason) {
  TempFolder config;
  // A plain file named autostart stops the folder from being created, so setEnabled throws with a
  // message naming autostart, and nothing is enabled.
  std::ofstream(config.path() / "autostart") << "a file where the folder should be";
  XdgAutostart autostart(config.path(), "/k");
  try {
    autostart.setEnabled(true);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("autostart"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(autostart.isEnabled());
}

TEST(LauncherEntry, RegistersTheKavrimScheme) {
  const auto text = launcherEntry("/usr/bin/kavrim");
  // %u is the field code through which the desktop passes one URL, and the MimeType line claims
  // x-scheme-handler/kavrim links.
  EXPECT_NE(text.find("\nExec=/usr/bin/kavrim %u\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMimeType=x-scheme-handler/kavrim;\n"), std::string::npos) << text;
}

TEST(ProcProcessList, NamesInProcessIdOrderWithCutNamesCompleted) {
  TempFolder proc;
  const auto add = [&](const char* pid, const std::string& comm, const std::string& cmdline) {
    fs::create_directories(proc.path() / pid);
    std::ofstream(proc.path() / pid / "comm") << comm << "\n";
    std::ofstream(proc.path() / pid / "cmdline", std::ios::binary) << cmdline;
  };
  // The cmdline strings contain NUL separators, so they are built with explicit lengths; a plain
  // literal would stop at the first NUL.
  add("200", "javaw", std::string("javaw\0-jar\0x", 12));
  add("31", "LeagueClient.ex", std::string("C:\\Riot Games\\LeagueClient.exe\0--x", 34));
  add("4000", "systemd-journal", "/lib/systemd/systemd-journald");
  add("7", "bash", "");
  // "self" is not a numeric process id, so the scan skips it.
  fs::create_directories(proc.path() / "self");
  fs::create_directories(proc.path() / "900");  // ended during the scan: no comm

  const auto names = ProcProcessList(proc.path()).processNames();
  // Processes come in numeric id order 7, 31, 200, 4000, not text order. The cut comm names
  // "LeagueClient.ex" and "systemd-journal" are completed from the last path part of cmdline's
  // first argument, even when that path uses backslashes, and bash keeps its comm because its
  // cmdline is empty.
  EXPECT_EQ(names, (std::vector<std::string>{"bash", "LeagueClient.exe", "javaw", "systemd-journald"}));
}

}  // namespace
}  // namespace kavrim::platform::linux_impl

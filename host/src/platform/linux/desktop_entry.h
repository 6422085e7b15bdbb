#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_services.h"

namespace kavrim::platform::linux_impl {

// File name of both the launcher entry and the autostart entry (the application id).
inline constexpr std::string_view kDesktopFileName = "com.kavrim.app.desktop";

// An Exec= value: each argument quoted as the desktop entry format requires.
std::string execLine(const std::vector<std::string>& arguments);

// The launcher entry that makes the program the handler of kavrim:// links.
std::string launcherEntry(const std::string& executable);

// The autostart entry: the program started with "--minimized" at login.
std::string autostartEntry(const std::string& executable);

// Writes `text` to `file` through a temporary file in the same folder, so a reader never sees half
// an entry. Throws std::runtime_error with the reason.
void writeFileAtomically(const std::filesystem::path& file, const std::string& text);

// Start at login as an XDG autostart entry in `<config home>/autostart/`.
class XdgAutostart final : public Autostart {
 public:
  XdgAutostart(std::filesystem::path config_home, std::string executable);
  bool isEnabled() override;
  void setEnabled(bool enabled) override;
  [[nodiscard]] std::filesystem::path entryPath() const;

 private:
  std::filesystem::path config_home_;
  std::string executable_;
};

// Installs the launcher entry in `<data home>/applications/` (rewritten only when it changed) and,
// unless another program already handles the scheme, makes it the kavrim:// handler.
// Returns the entry's path; throws std::runtime_error when it cannot be written.
std::filesystem::path registerUrlScheme(const std::filesystem::path& data_home, const std::string& executable);

}  // namespace kavrim::platform::linux_impl

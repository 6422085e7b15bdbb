/*
 * Builds the XDG desktop entries the program installs on Linux and writes them to disk.
 * quoteArgument and execLine turn an argument list into an Exec= value, entry wraps it in the
 * common keys, and launcherEntry and autostartEntry add the keys each use needs.
 * writeFileAtomically is the one writer for both files. XdgAutostart uses it for the login entry
 * under the config home. registerUrlScheme uses it for the launcher entry under the data home,
 * then asks GIO to make that entry the default handler of the program's URL scheme.
 */
#include "platform/linux/desktop_entry.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "config/app_config.h"

namespace kavrim::platform::linux_impl {
namespace {

namespace fs = std::filesystem;

// An argument that contains any one of these characters, or an empty argument, is wrapped in
// double quotes by quoteArgument.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Quoting inside Exec= (backslash before ", `, $ and \ within double quotes), then the general
// string escape of the file format, which doubles every backslash again.
std::string quoteArgument(const std::string& argument) {
  std::string out;
  // Example: "/opt/my app/run" contains a space, so it is written with surrounding quotes;
  // "/usr/bin/app" contains none of the reserved characters and is copied unchanged.
  const bool needs_quotes = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
  if (needs_quotes) {
    out += '"';
  }
  for (const char c : argument) {
    if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      // Example: the quoted argument a$b becomes "a\\$b", the Exec escape \$ with its backslash
      // doubled again. A lone backslash becomes four backslashes.
      out += "\\\\";
      if (c == '\\') {
        out += "\\\\";
        continue;
      }
    }
    // A percent sign is doubled in every argument, quoted or not, because a single % starts a
    // field code such as the %u that launcherEntry appends.
    if (c == '%') {
      out += "%%";
      continue;
    }
    out += c;
  }
  if (needs_quotes) {
    out += '"';
  }
  return out;
}

// `extra` is appended as it stands after the common keys, so each of its lines must end in a
// newline. Icon names the bundle identifier, which is also the file name of the PNG that
// registerDeepLinks installs in the icon theme folder.
std::string entry(const std::string& exec, std::string_view extra) {
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Version=1.0\n"
       << "Name=" << config::kProductName << "\n"
       << "Comment=" << config::kDescription << "\n"
       << "Exec=" << exec << "\n"
       << "Icon=" << config::kBundleIdentifier << "\n"
       << "Terminal=false\n"
       << extra;
  return text.str();
}

// Reads the whole file as bytes. An unreadable file yields an empty string: isEnabled then counts
// the entry as switched on, and registerUrlScheme rewrites it.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Arguments are joined by single spaces, and an empty list gives an empty line. Example:
// {"/usr/bin/app", "--minimized"} gives "/usr/bin/app --minimized".
std::string execLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& argument : arguments) {
    if (!line.empty()) {
      line += ' ';
    }
    line += quoteArgument(argument);
  }
  return line;
}

std::string launcherEntry(const std::string& executable) {
  // %u is a field code, not an argument: it must stay unquoted.
  return entry(execLine({executable}) + " %u",
               "Categories=Network;Chat;Game;\nMimeType=x-scheme-handler/kavrim;\nStartupNotify=true\n");
}

std::string autostartEntry(const std::string& executable) {
  return entry(execLine({executable, "--minimized"}), "X-GNOME-Autostart-enabled=true\n");
}

void writeFileAtomically(const fs::path& file, const std::string& text) {
  std::error_code error;
  // Creating the parent first lets the first write into a fresh autostart or applications folder
  // succeed.
  fs::create_directories(file.parent_path(), error);
  if (error) {
    throw std::runtime_error("could not create " + file.parent_path().string() + ": " + error.message());
  }
  // The temporary file sits beside the target, so the rename stays on one file system. The process
  // id keeps two running processes from sharing a temporary name.
  const fs::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    // The state is checked after the flush, so a failed write of buffered text is caught before
    // the rename.
    if (!out) {
      fs::remove(temporary, error);
      throw std::runtime_error("could not write " + file.string() + ": " + std::strerror(errno));
    }
  }
  // rename replaces an existing entry in one step, so a reader sees either the old text or the new
  // text.
  fs::rename(temporary, file, error);
  if (error) {
    fs::remove(temporary, error);
    throw std::runtime_error("could not write " + file.string() + ": " + error.message());
  }
}

XdgAutostart::XdgAutostart(fs::path config_home, std::string executable)
    : config_home_(std::move(config_home)), executable_(std::move(executable)) {}

fs::path XdgAutostart::entryPath() const { return config_home_ / "autostart" / std::string(kDesktopFileName); }

// An entry counts as enabled when it exists and is not switched off. The searches rely on each key
// following a newline, which holds for the entries written here because they begin with the group
// header.
bool XdgAutostart::isEnabled() {
  const auto path = entryPath();
  if (!fs::is_regular_file(path)) {
    return false;
  }
  // An entry switched off by the desktop's own settings is not a login item.
  const auto text = readFile(path);
  return text.find("\nHidden=true") == std::string::npos &&
         text.find("\nX-GNOME-Autostart-enabled=false") == std::string::npos;
}

void XdgAutostart::setEnabled(bool enabled) {
  const auto path = entryPath();
  if (enabled) {
    writeFileAtomically(path, autostartEntry(executable_));
    return;
  }
  std::error_code error;
  // When an error code is passed, removing a file that does not exist only returns false, so
  // switching off an entry that is already gone does not throw.
  fs::remove(path, error);
  if (error) {
    throw std::runtime_error("could not remove " + path.string() + ": " + error.message());
  }
}

fs::path registerUrlScheme(const fs::path& data_home, const std::string& executable) {
  const fs::path path = data_home / "applications" / std::string(kDesktopFileName);
  const std::string text = launcherEntry(executable);
  std::error_code error;
  // An entry that already holds exactly the wanted text is left alone, so repeated starts do not
  // rewrite it. A failed status check leads to a rewrite.
  if (!fs::is_regular_file(path, error) || readFile(path) != text) {
    writeFileAtomically(path, text);
  }
  const std::string scheme_type = "x-scheme-handler/" + std::string(config::kDeepLinkScheme);
  GAppInfo* current = g_app_info_get_default_for_type(scheme_type.c_str(), FALSE);
  // The scheme is claimed when no application handles it, or when the current default already has
  // this entry's id. Another program's registration is left in place.
  const bool ours = current == nullptr || g_strcmp0(g_app_info_get_id(current), kDesktopFileName.data()) == 0;
  if (current != nullptr) {
    g_object_unref(current);
  }
  if (ours) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
    // If GIO cannot load the entry just written, no default is set and no error is raised.
    if (info != nullptr) {
      GError* gerror = nullptr;
      if (!g_app_info_set_as_default_for_type(G_APP_INFO(info), scheme_type.c_str(), &gerror)) {
        const std::string reason = gerror != nullptr ? gerror->message : "unknown error";
        g_clear_error(&gerror);
        g_object_unref(info);
        throw std::runtime_error("could not register the kavrim:// handler: " + reason);
      }
      g_object_unref(info);
    }
  }
  return path;
}

}  // namespace kavrim::platform::linux_impl

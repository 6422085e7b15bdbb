/*
 * Lists the names of running processes by scanning the numeric entries under the proc root,
 * sorting them by process id and reading each process's comm file. A name that reaches the length
 * limit may have been cut, so it is replaced by the first cmdline argument's last path part when
 * that part is longer and starts with the cut name.
 */
#include "platform/linux/proc_process_list.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

namespace kavrim::platform::linux_impl {
namespace {

namespace fs = std::filesystem;

// Names shorter than this arrived whole; at this length or more nameOf tries to complete them.
constexpr std::size_t kCommandNameLimit = 15;

// A missing or unreadable file reads as an empty string, which is how a process that ended shows
// up.
std::string readSmallFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return text;
}

std::string nameOf(const fs::path& process) {
  std::string name = readSmallFile(process / "comm");
  while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) {
    name.pop_back();
  }
  if (name.size() < kCommandNameLimit) {
    return name;
  }
  const std::string cmdline = readSmallFile(process / "cmdline");
  const std::string program = cmdline.substr(0, cmdline.find('\0'));
  const auto slash = program.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? program : program.substr(slash + 1);
  // Example: comm "verylongprogram" (15 chars) with cmdline "/opt/x/verylongprogramname" gives
  // base "verylongprogramname", which starts with the name and is longer, so it wins; otherwise
  // the comm name stands.
  return base.size() > name.size() && base.compare(0, name.size(), name) == 0 ? base : name;
}

bool isProcessId(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

std::vector<std::string> ProcProcessList::processNames() {
  std::vector<std::pair<long, fs::path>> processes;
  std::error_code error;
  // The first iteration error ends the scan, and the entries found so far are still used.
  for (fs::directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
    const auto file = it->path().filename().string();
    if (isProcessId(file)) {
      processes.emplace_back(std::stol(file), it->path());
    }
  }
  // Pairs compare the numeric pid first, so "10" sorts after "9".
  std::sort(processes.begin(), processes.end());
  std::vector<std::string> names;
  names.reserve(processes.size());
  for (const auto& [pid, path] : processes) {
    // A process that ended during the scan leaves an empty name; it is skipped.
    auto name = nameOf(path);
    if (!name.empty()) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace kavrim::platform::linux_impl

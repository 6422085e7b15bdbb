#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_services.h"

namespace kavrim::platform::linux_impl {

// Running processes from /proc, in process-id order. A process's name is its command name; the
// kernel cuts that at 15 characters, so a cut name is completed from the program path when that
// path's last part (after "/" or "\", as Windows games under Wine report it) begins with it.
class ProcProcessList final : public ProcessList {
 public:
  explicit ProcProcessList(std::filesystem::path proc_root = "/proc") : root_(std::move(proc_root)) {}
  std::vector<std::string> processNames() override;

 private:
  std::filesystem::path root_;
};

}  // namespace kavrim::platform::linux_impl

#pragma once

#include <gio/gio.h>

#include <functional>

#include "platform/host_services.h"

namespace kavrim::platform::linux_impl {

// Opens http(s) and mailto links with the desktop's default handler.
class GioOpener final : public Opener {
 public:
  void openUrl(const std::string& url) override;
};

// Desktop notifications through GApplication (the freedesktop notification service or the portal).
// Linux has no per-application permission to ask for: sending is always allowed.
class GioNotifier final : public Notifier {
 public:
  explicit GioNotifier(GApplication* app) : app_(app) {}
  bool permissionGranted() override { return true; }
  bool requestPermission() override { return true; }
  void notify(const std::string& title, const std::string& body) override;

 private:
  GApplication* app_;
};

// Ends the process after the running call has been answered: the work is queued on the main loop.
class GioProcessControl final : public ProcessControl {
 public:
  // `quit(code, relaunch)` stops the application; main() then exits or starts the program anew.
  explicit GioProcessControl(std::function<void(int, bool)> quit) : quit_(std::move(quit)) {}
  void exit(int code) override;
  void relaunch() override;

 private:
  std::function<void(int, bool)> quit_;
};

}  // namespace kavrim::platform::linux_impl

/*
 * Implements the GIO-backed host services: opening links, sending desktop notifications, and
 * ending or restarting the process. GioProcessControl never stops the program inside the call that
 * asks for it. Instead it queues an idle callback on the main loop, and that callback calls the
 * quit function the host handed in.
 */
#include "platform/linux/gio_services.h"

#include <stdexcept>
#include <string_view>

namespace kavrim::platform::linux_impl {
namespace {

bool hasScheme(const std::string& url, std::string_view scheme) {
  return url.size() > scheme.size() && g_ascii_strncasecmp(url.c_str(), scheme.data(), scheme.size()) == 0;
}

}  // namespace

void GioOpener::openUrl(const std::string& url) {
  // Only web and mail links: a page must not be able to launch local files or programs.
  if (!hasScheme(url, "https://") && !hasScheme(url, "http://") && !hasScheme(url, "mailto:")) {
    throw std::runtime_error("only http, https and mailto links can be opened");
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    const std::string reason = error != nullptr ? error->message : "no application handles it";
    g_clear_error(&error);
    throw std::runtime_error("could not open " + url + ": " + reason);
  }
}

void GioNotifier::notify(const std::string& title, const std::string& body) {
  GNotification* notification = g_notification_new(title.c_str());
  g_notification_set_body(notification, body.c_str());
  g_application_send_notification(app_, nullptr, notification);
  g_object_unref(notification);
}

void GioProcessControl::exit(int code) {
  // The code reaches the idle callback in a heap pair, which the callback frees after its single
  // run.
  auto* request = new std::pair<GioProcessControl*, int>(this, code);
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* r = static_cast<std::pair<GioProcessControl*, int>*>(data);
        r->first->quit_(r->second, false);
        delete r;
        return G_SOURCE_REMOVE;
      },
      request);
}

void GioProcessControl::relaunch() {
  // Only this pointer is passed, so the object must still exist when the main loop runs the
  // callback.
  g_idle_add(
      [](gpointer data) -> gboolean {
        static_cast<GioProcessControl*>(data)->quit_(0, true);
        return G_SOURCE_REMOVE;
      },
      this);
}

}  // namespace kavrim::platform::linux_impl

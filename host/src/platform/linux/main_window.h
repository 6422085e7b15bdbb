#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "assets/asset_map.h"
#include "bridge/channel_queue.h"
#include "bridge/command_router.h"
#include "config/content_security_policy.h"
#include "platform/host_services.h"

namespace kavrim::platform::linux_impl {

// Scheme the embedded front end is served from: pages load as kavrim-app://localhost/...
inline constexpr const char* kAppScheme = "kavrim-app";

struct MainWindowOptions {
  std::string api_url;
  std::string cdn_url;
  config::ServiceHosts hosts;  // for the content security policy
  // Lets WebKitWebDriver drive this window (tests only).
  bool automation = false;
  // Development only: show the front end from its dev server instead of the packed assets.
  bool dev_server = false;
  // Where localStorage and the other website data live.
  std::string data_directory;
  GdkPixbuf* icon = nullptr;
};

// The window "main": a GtkWindow holding the web view that shows the embedded front end and carries
// the host bridge (requests, events and channels).
class MainWindow final : public EventSink, public ChannelSource {
 public:
  MainWindow(GtkApplication* app, const assets::AssetMap& assets, const bridge::CommandRouter& router,
             std::atomic<bool>& updating, MainWindowOptions options);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  [[nodiscard]] GtkWindow* window() const { return window_; }
  void load();

  void emit(const std::string& event, const nlohmann::json& payload) override;
  std::shared_ptr<capture::FrameChannel> frameChannel(std::uint32_t id) override;

 private:
  struct Channel {
    std::shared_ptr<bridge::ChannelQueue> queue;
    WebKitURISchemeRequest* waiting = nullptr;
  };

  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
  static gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                  gpointer self);
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  void serveAsset(WebKitURISchemeRequest* request, const std::string& path);
  void serveChannel(WebKitURISchemeRequest* request, const std::string& rest);
  // The page token of a request or pull: a new token retires the channels of the page before it.
  bool adoptPage(const std::string& page);
  void retireChannels();
  void deliver(std::uint32_t id);
  void scheduleDelivery(std::uint32_t id, std::uint64_t generation);
  WebKitUserContentManager* makeContentManager();

  const assets::AssetMap& assets_;
  const bridge::CommandRouter& router_;
  std::atomic<bool>& updating_;
  MainWindowOptions options_;
  std::string content_security_policy_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;

  // Channels of the current page. Only the main thread touches these; senders only reach queues.
  std::string page_;
  // False while a request from a page that has been replaced is being answered: its channels are gone.
  bool caller_current_ = true;
  std::set<std::string> retired_pages_;
  std::map<std::uint32_t, Channel> channels_;
  std::shared_ptr<std::atomic<std::uint64_t>> generation_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kavrim::platform::linux_impl

#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_map.h"
#include "bridge/channel_queue.h"
#include "bridge/command_router.h"
#include "bridge/page_policy.h"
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
  // Development only (a developer opts in): show the front end from its dev server instead of the
  // packed assets. That one origin then counts as the program's own as well.
  bool dev_server = false;
  // Where localStorage and the other website data live.
  std::string data_directory;
  GdkPixbuf* icon = nullptr;
};

// The window "main": a GtkWindow holding the web view that shows the embedded front end and carries
// the host bridge (requests, events and channels). The view shows only the program's own pages:
// other navigations go to the opener or nowhere, and the bridge answers only those pages.
class MainWindow final : public EventSink, public ChannelSource {
 public:
  MainWindow(GtkApplication* app, const assets::AssetMap& assets, const bridge::CommandRouter& router, Opener& opener,
             std::atomic<bool>& updating, MainWindowOptions options);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  [[nodiscard]] GtkWindow* window() const { return window_; }
  void load();

  void emit(const std::string& event, const nlohmann::json& payload) override;
  std::shared_ptr<capture::FrameChannel> frameChannel(std::uint32_t id) override;
  // The host's end of a channel of the current page, or nothing when the caller's page is gone.
  std::shared_ptr<bridge::ChannelQueue> channelQueue(std::uint32_t id);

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
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  // Carries out the verdict on a navigation to `uri`; true when the view may go there.
  bool navigate(const std::string& uri, bridge::NavigationKind kind);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);

  void serveAsset(WebKitURISchemeRequest* request, const std::string& path);
  void serveChannel(WebKitURISchemeRequest* request, const std::string& rest);
  void respondGone(WebKitURISchemeRequest* request) const;
  // Whether a scheme request comes from the program's own page (its Origin, if it names one).
  [[nodiscard]] bool fromOwnPage(WebKitURISchemeRequest* request) const;
  // The page token of a request or pull: a new token retires the channels of the page before it.
  bool adoptPage(const std::string& page);
  void retireChannels();
  void deliver(std::uint32_t id);
  void scheduleDelivery(std::uint32_t id, std::uint64_t generation);
  WebKitUserContentManager* makeContentManager();

  const assets::AssetMap& assets_;
  const bridge::CommandRouter& router_;
  Opener& opener_;
  std::atomic<bool>& updating_;
  MainWindowOptions options_;
  std::string content_security_policy_;
  bridge::TrustedOrigins origins_;
  // Known to the injected script only; every host request must carry it.
  std::string request_token_ = bridge::newRequestToken();
  // The address of the document the view shows (set when a load commits).
  std::string committed_uri_;
  std::vector<std::pair<const char*, std::string>> channel_headers_;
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

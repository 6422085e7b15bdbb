/*
 * Hosts the front end in a WebKitGTK view inside the program's GTK main window and connects it to
 * the host bridge. A custom scheme serves ordinary paths from the packed assets, with a security
 * policy that admits the hashed injected scripts. Paths under the channel prefix are pulls that
 * each receive one queued message. Script messages carrying a token and a page id are dispatched
 * through the command router only after the bridge check on the committed page and token. Channels
 * belong to one page id at a time: a new load or a new page id retires them, bumps a generation
 * counter and answers waiting pulls with 410.
 */
#include "platform/linux/main_window.h"

#include <libsoup/soup.h>

#include <charconv>
#include <exception>
#include <iostream>
#include <vector>

#include "bridge/bridge_script.h"
#include "config/app_config.h"
#include "config/content_security_policy.h"

namespace kavrim::platform::linux_impl {
namespace {

// The page's end of a channel, as the capture loop sees it.
class BridgeFrameChannel final : public capture::FrameChannel {
 public:
  explicit BridgeFrameChannel(std::shared_ptr<bridge::ChannelQueue> queue) : queue_(std::move(queue)) {}
  bool send(std::vector<std::uint8_t> jpeg) override { return queue_->pushBytes(std::move(jpeg)); }
  // A frame the page has not fetched yet would only be replaced: the loop skips capturing one.
  bool busy() override { return queue_->pending() > 0; }

 private:
  std::shared_ptr<bridge::ChannelQueue> queue_;
};

struct Body {
  GInputStream* stream;
  gint64 size;
};

// The vector moves to the heap and becomes the GBytes storage without a copy. The free function
// deletes it when the last reference, the one held by the memory stream, is dropped.
Body bodyOf(std::vector<unsigned char> bytes) {
  auto* owned = new std::vector<unsigned char>(std::move(bytes));
  GBytes* data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<unsigned char>*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  // The size is read before the local reference is released; the stream keeps the bytes alive
  // after that.
  const auto size = static_cast<gint64>(g_bytes_get_size(data));
  g_bytes_unref(data);
  return {stream, size};
}

void respond(WebKitURISchemeRequest* request, int status, const char* content_type, std::vector<unsigned char> bytes,
             const std::vector<std::pair<const char*, std::string>>& headers) {
  const Body body = bodyOf(std::move(bytes));
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body.stream, body.size);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  // The content type set above decides how WebKit reads the answer, but only headers reach the
  // page (fetch's response.headers): the type goes there too.
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", content_type);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(soup_headers, name, value.c_str());
  }
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);
  // Finishing hands the response to WebKit, and the local references to the response and the
  // stream are then released.
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body.stream);
}

// Injects `source` at document start into the top frame of the program's own pages only.
void addOwnPageScript(WebKitUserContentManager* content, const std::string& source,
                      const std::vector<std::string>& patterns) {
  // The allow list holds pointers into the strings of `patterns`, which stay alive for the whole
  // call, and ends with the null the API expects.
  std::vector<const gchar*> allow;
  for (const auto& pattern : patterns) {
    allow.push_back(pattern.c_str());
  }
  allow.push_back(nullptr);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

std::string textOfRequest(JSCValue* message) {
  gchar* text = jsc_value_to_string(message);
  // A failed conversion becomes an empty request, which fails JSON parsing and then the token
  // check.
  std::string request = text != nullptr ? text : "";
  g_free(text);
  return request;
}

}  // namespace

MainWindow::MainWindow(GtkApplication* app, const assets::AssetMap& assets, const bridge::CommandRouter& router,
                       Opener& opener, std::atomic<bool>& updating, MainWindowOptions options)
    : assets_(assets), router_(router), opener_(opener), updating_(updating), options_(std::move(options)) {
  // origins_ is what the bridge and navigation checks treat as the program's own pages: the app
  // scheme always, and the dev server only in dev mode.
  origins_.app = std::string(kAppScheme) + "://localhost";
  // Channel answers are never cached, because each pull must reach the host.
  channel_headers_ = {{"Cache-Control", "no-store"}};
  if (options_.dev_server) {
    origins_.dev_server = std::string(config::kDevServerUrl);
    // The dev server's page pulls channels from the app scheme: another origin.
    channel_headers_.emplace_back("Access-Control-Allow-Origin", *origins_.dev_server);
  }
  const std::string config_script = bridge::configScript(options_.api_url, options_.cdn_url);
  const std::string bridge_script = bridge::hostBridgeScript(request_token_);
  // The same strings that are injected below are hashed here, so the policy always matches the
  // scripts that run.
  const std::vector<std::string> hashes = {config::scriptHashSource(config_script),
                                           config::scriptHashSource(bridge_script)};
  content_security_policy_ = config::contentSecurityPolicy(options_.hosts, hashes);

  // Site data is kept in the configured folder, and the cache in its cache subfolder.
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", options_.data_directory.c_str(), "base-cache-directory",
                                      (options_.data_directory + "/cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // Requests for the app scheme go to onSchemeRequest with this object as data, so the window
  // object must outlive the web context's use of the scheme.
  webkit_web_context_register_uri_scheme(context, kAppScheme, onSchemeRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Registering the scheme as secure and CORS-enabled lets its pages count as a secure origin and
  // lets the dev server's page fetch channels from it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer s) -> WebKitWebView* {
                                          // An automation session is given the existing main view
                                          // rather than a new one.
                                          return static_cast<MainWindow*>(s)->view_;
                                        }),
                                        self);
                     }),
                     this);
  }

  WebKitUserContentManager* content = makeContentManager();
  const auto patterns = bridge::ownPagePatterns(origins_);
  addOwnPageScript(content, config_script, patterns);
  addOwnPageScript(content, bridge_script, patterns);

  // The view keeps its own references to the context and the content manager, so the local
  // references are dropped right after it is created.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "is-controlled-by-automation", options_.automation, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_user_agent(settings, config::kUserAgent.data());
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);

  window_ = GTK_WINDOW(gtk_application_window_new(app));
  gtk_window_set_title(window_, config::kMainWindowTitle.data());
  gtk_window_set_role(window_, config::kMainWindowLabel.data());
  // The front end draws its own title bar and window buttons.
  gtk_window_set_decorated(window_, FALSE);
  if (options_.icon != nullptr) {
    gtk_window_set_icon(window_, options_.icon);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
}

// Weak references taken from alive_ expire once this object is gone, so queue callbacks and queued
// deliveries skip it. Retiring the channels closes their queues and answers waiting pulls with
// 410.
MainWindow::~MainWindow() {
  *alive_ = false;
  retireChannels();
}

WebKitUserContentManager* MainWindow::makeContentManager() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string name(bridge::kMessageHandlerName);
  // The detail in the signal name limits the handler to messages for this one handler name.
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(onScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, name.c_str(), nullptr);
  return content;
}

void MainWindow::load() {
  const std::string start = options_.dev_server
                                ? std::string(config::kDevServerUrl) + "/"
                                : std::string(kAppScheme) + "://localhost" + std::string(config::kMainPage);
  webkit_web_view_load_uri(view_, start.c_str());
}

gboolean MainWindow::onScriptMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  bridge::Outcome outcome;
  // The guard sets caller_current_ back to true on every way out. The flag is therefore false only
  // while a request from a page that is no longer current is being dispatched.
  struct CallerReset {
    bool& flag;
    ~CallerReset() { flag = true; }
  } caller_reset{self->caller_current_};
  try {
    const std::string request = jsc_value_is_string(message) ? textOfRequest(message) : "";
    // Parsing without exceptions yields a discarded value on bad input. That value is not an
    // object, so the token stays empty and the bridge check refuses the request.
    const auto parsed = nlohmann::json::parse(request, nullptr, false);
    const auto token = parsed.is_object() ? parsed.find("token") : parsed.end();
    const std::string presented = parsed.is_object() && token != parsed.end() && token->is_string() ? *token : "";
    if (!bridge::mayUseBridge(self->committed_uri_, presented, self->request_token_, self->origins_)) {
      // Checked before anything else: a stranger's request must not even retire the page's channels.
      outcome = bridge::Outcome::failure("host requests are answered only for Kavrim's own pages");
    } else {
      // A request that names a page makes it current if adoptPage accepts it. An empty or retired
      // page id leaves caller_current_ false, and channelQueue then refuses to open channels
      // during that dispatch. A request without a page id counts as current.
      self->caller_current_ = parsed.is_object() && parsed.contains("page") && parsed["page"].is_string()
                                  ? self->adoptPage(parsed["page"].get<std::string>())
                                  : true;
      outcome = self->router_.dispatch(request);
    }
  } catch (const std::exception& e) {
    outcome = bridge::Outcome::failure(std::string("host request failed: ") + e.what());
  } catch (...) {
    outcome = bridge::Outcome::failure("host request failed");
  }
  // Answered before returning: every request settles exactly once, whatever the page does next.
  if (outcome.ok) {
    // Invalid UTF-8 in the result is replaced rather than throwing, and the reply carries the JSON
    // text as one string.
    const std::string json = outcome.result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), json.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(reply, outcome.error.c_str());
  }
  // TRUE tells WebKit that the message was handled and replied to.
  return TRUE;
}

gboolean MainWindow::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (self->updating_.load()) {
    return FALSE;  // an update is being installed: let the window, and with it the program, close
  }
  // Hiding instead of closing keeps the program running in the tray. The tray's restore action or
  // a second launch shows the window again.
  gtk_widget_hide(GTK_WIDGET(self->window_));
  return TRUE;
}

gboolean MainWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: WebKit's own rules
  }
  auto* self = static_cast<MainWindow*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = raw != nullptr ? raw : "";
  // New-window requests are passed with their own kind, so decideNavigation can treat popups
  // differently from in-place navigation.
  const auto kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? bridge::NavigationKind::kNewWindow
                                                                          : bridge::NavigationKind::kNavigation;
  if (self->navigate(uri, kind)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // Always TRUE, because the decision has already been used or ignored here.
  return TRUE;
}

GtkWidget* MainWindow::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  // window.open asks for a new view here: there is never one; the target may go to the browser.
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  static_cast<MainWindow*>(data)->navigate(raw != nullptr ? raw : "", bridge::NavigationKind::kNewWindow);
  // Returning null refuses the new view. navigate may still pass the target to the desktop's
  // opener.
  return nullptr;
}

// Returns whether the view may load uri, and only kAllow lets it load. kOpenExternally hands the
// URI to the opener, logs a failure, and keeps it out of the view. kRefuse logs the first 200
// characters.
bool MainWindow::navigate(const std::string& uri, bridge::NavigationKind kind) {
  switch (bridge::decideNavigation(uri, kind, origins_)) {
    case bridge::NavigationVerdict::kAllow:
      return true;
    case bridge::NavigationVerdict::kOpenExternally:
      try {
        opener_.openUrl(uri);
      } catch (const std::exception& e) {
        std::cerr << "kavrim: " << e.what() << "\n";
      }
      return false;
    case bridge::NavigationVerdict::kRefuse:
      break;
  }
  std::cerr << "kavrim: refused to show " << uri.substr(0, 200) << "\n";
  return false;
}

void MainWindow::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view);
    // The committed URI is what mayUseBridge and fromOwnPage compare against the program's own
    // origins.
    self->committed_uri_ = uri != nullptr ? uri : "";
  }
  // A new document replaces the page that owned the channels; its pulls are cancelled by WebKit.
  if (event == WEBKIT_LOAD_STARTED) {
    self->retireChannels();
    if (!self->page_.empty()) {
      // The old page id is retired for good. Requests and pulls that still carry it are refused
      // once the new document starts.
      self->retired_pages_.insert(self->page_);
      self->page_.clear();
    }
  }
}

void MainWindow::onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  try {
    const char* raw = webkit_uri_scheme_request_get_path(request);
    const std::string path = raw != nullptr ? raw : "/";
    // rfind at position 0 tests for a prefix: paths that start with the channel prefix go to
    // channels, and all others go to the assets.
    if (path.rfind(bridge::kChannelPathPrefix, 0) == 0) {
      self->serveChannel(request, path.substr(bridge::kChannelPathPrefix.size()));
    } else {
      self->serveAsset(request, path);
    }
  } catch (const std::exception& e) {
    // Any exception ends the request with a GIO failure error, so the request is not left
    // unanswered.
    std::cerr << "kavrim: request failed: " << e.what() << "\n";
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
}

void MainWindow::serveAsset(WebKitURISchemeRequest* request, const std::string& path) {
  auto asset = assets_.serve(path);
  if (!asset) {
    GError* error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The front end is not packed into this build");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::vector<std::pair<const char*, std::string>> headers;
  // Only HTML documents carry the content security policy header.
  if (asset->content_type.rfind("text/html", 0) == 0) {
    headers.emplace_back("Content-Security-Policy", content_security_policy_);
  }
  respond(request, 200, asset->content_type.c_str(), std::move(asset->bytes), headers);
}

// Returns whether `page` is, or has just become, the current page. Example: with page_ "a", the id
// "a" returns true. The id "b" retires a's channels, records "a" as retired and becomes current,
// and a later "a" returns false.
bool MainWindow::adoptPage(const std::string& page) {
  if (page == page_) {
    return true;
  }
  if (page.empty() || retired_pages_.count(page) != 0) {
    return false;
  }
  if (!page_.empty()) {
    retireChannels();
    retired_pages_.insert(page_);
  }
  page_ = page;
  return true;
}

void MainWindow::retireChannels() {
  // Raising the generation turns deliveries scheduled for the old channels into no-ops.
  ++*generation_;
  // The map is moved out first, so channels_ is already empty while the old waiting pulls are
  // answered.
  auto channels = std::move(channels_);
  channels_.clear();
  for (auto& [id, channel] : channels) {
    channel.queue->close();
    if (channel.waiting != nullptr) {
      respondGone(channel.waiting);
      g_object_unref(channel.waiting);
    }
  }
}

std::shared_ptr<capture::FrameChannel> MainWindow::frameChannel(std::uint32_t id) {
  auto queue = channelQueue(id);
  return queue ? std::make_shared<BridgeFrameChannel>(std::move(queue)) : nullptr;
}

std::shared_ptr<bridge::ChannelQueue> MainWindow::channelQueue(std::uint32_t id) {
  // No channel is created before a page has been adopted, or while a request from a stale page is
  // being dispatched.
  if (page_.empty() || !caller_current_) {
    return nullptr;
  }
  auto it = channels_.find(id);
  if (it == channels_.end()) {
    const auto generation = generation_->load();
    // The queue's callback captures the id and the generation at creation time. It only schedules
    // a delivery, and the delivery itself runs on the default main context.
    auto queue = std::make_shared<bridge::ChannelQueue>([this, alive = std::weak_ptr<bool>(alive_), id, generation] {
      if (!alive.expired()) {
        scheduleDelivery(id, generation);
      }
    });
    it = channels_.emplace(id, Channel{queue, nullptr}).first;
  }
  return it->second.queue;
}

void MainWindow::respondGone(WebKitURISchemeRequest* request) const {
  // A 410 answer with an empty body tells the page that the channel behind its pull no longer
  // exists. The channel headers keep the answer uncached and readable from the dev server.
  respond(request, 410, "text/plain", {}, channel_headers_);
}

bool MainWindow::fromOwnPage(WebKitURISchemeRequest* request) const {
  if (!bridge::isOwnPage(committed_uri_, origins_)) {
    return false;
  }
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  // A request without an Origin header passes as long as the committed page is one of the
  // program's own.
  return origin == nullptr || bridge::isOwnPage(origin, origins_);
}

void MainWindow::serveChannel(WebKitURISchemeRequest* request, const std::string& rest) {
  // "<page>/<id>"
  const auto slash = rest.find('/');
  std::uint32_t id = 0;
  const std::string page = slash == std::string::npos ? "" : rest.substr(0, slash);
  const std::string number = slash == std::string::npos ? "" : rest.substr(slash + 1);
  // Examples: "p1/7" gives page "p1" and id 7. "p1/7x" fails the end check, "p1/" fails parsing,
  // "p1" has no slash, and "p1/4294967296" overflows; each of these is answered with 410.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
  if (!fromOwnPage(request) || page.empty() || error != std::errc() || end != number.data() + number.size() ||
      !adoptPage(page)) {
    respondGone(request);
    return;
  }
  channelQueue(id);  // a pull may come before the command that uses the channel
  auto& channel = channels_.at(id);
  // A channel keeps at most one waiting pull, so an older pull is answered with 410 and replaced.
  if (channel.waiting != nullptr) {
    respondGone(channel.waiting);
    g_object_unref(channel.waiting);
  }
  // A reference is kept so the request outlives this callback until deliver or respondGone answers
  // it.
  channel.waiting = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
  // A message already queued is delivered at once; otherwise the pull waits for the queue's
  // callback.
  deliver(id);
}

void MainWindow::scheduleDelivery(std::uint32_t id, std::uint64_t generation) {
  struct Task {
    MainWindow* self;
    std::weak_ptr<bool> alive;
    std::uint32_t id;
    std::uint64_t generation;
  };
  // On the default context, the task runs at once when the calling thread owns that context and
  // otherwise on the context's next iteration. The destroy function frees the task in both cases.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* task = static_cast<Task*>(data);
        // The delivery is skipped when the window is gone or the channels were retired after the
        // task was created.
        if (!task->alive.expired() && task->self->generation_->load() == task->generation) {
          task->self->deliver(task->id);
        }
        return G_SOURCE_REMOVE;
      },
      new Task{this, alive_, id, generation}, [](gpointer data) { delete static_cast<Task*>(data); });
}

// Answers the waiting pull with one message. With no pull or no queued message nothing happens,
// and any queued message stays for the next pull.
void MainWindow::deliver(std::uint32_t id) {
  const auto it = channels_.find(id);
  if (it == channels_.end() || it->second.waiting == nullptr) {
    return;
  }
  auto message = it->second.queue->take();
  if (!message) {
    return;
  }
  WebKitURISchemeRequest* request = it->second.waiting;
  it->second.waiting = nullptr;
  const char* type = message->binary ? "application/octet-stream" : "application/json; charset=utf-8";
  respond(request, 200, type, bridge::pullAnswer(std::move(*message)), channel_headers_);
  g_object_unref(request);
}

void MainWindow::emit(const std::string& event, const nlohmann::json& payload) {
  // The payload is dumped with non-ASCII characters escaped, and the script runs without waiting
  // for or checking its result.
  const std::string script = bridge::eventDispatchScript(event, payload.dump(-1, ' ', true));
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace kavrim::platform::linux_impl

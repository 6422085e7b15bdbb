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

Body bodyOf(std::vector<unsigned char> bytes) {
  auto* owned = new std::vector<unsigned char>(std::move(bytes));
  GBytes* data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<unsigned char>*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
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
  if (!headers.empty()) {
    SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headers) {
      soup_message_headers_append(soup_headers, name, value.c_str());
    }
    // The response takes the headers over.
    webkit_uri_scheme_response_set_http_headers(response, soup_headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body.stream);
}

// Channel answers may also go to the front end's dev server page (development builds).
const std::vector<std::pair<const char*, std::string>> kChannelHeaders = {
    {"Cache-Control", "no-store"}, {"Access-Control-Allow-Origin", std::string(config::kDevServerUrl)}};

void respondGone(WebKitURISchemeRequest* request) { respond(request, 410, "text/plain", {}, kChannelHeaders); }

}  // namespace

MainWindow::MainWindow(GtkApplication* app, const assets::AssetMap& assets, const bridge::CommandRouter& router,
                       std::atomic<bool>& updating, MainWindowOptions options)
    : assets_(assets), router_(router), updating_(updating), options_(std::move(options)) {
  const std::string config_script = bridge::configScript(options_.api_url, options_.cdn_url);
  const std::vector<std::string> hashes = {config::scriptHashSource(config_script),
                                           config::scriptHashSource(bridge::hostBridgeScript())};
  content_security_policy_ = config::contentSecurityPolicy(options_.hosts, hashes);

  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", options_.data_directory.c_str(), "base-cache-directory",
                                      (options_.data_directory + "/cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(context, kAppScheme, onSchemeRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer s) -> WebKitWebView* {
                                          return static_cast<MainWindow*>(s)->view_;
                                        }),
                                        self);
                     }),
                     this);
  }

  WebKitUserContentManager* content = makeContentManager();
  WebKitUserScript* config = webkit_user_script_new(config_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, config);
  webkit_user_script_unref(config);
  const std::string bridge_script(bridge::hostBridgeScript());
  WebKitUserScript* host = webkit_user_script_new(bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, host);
  webkit_user_script_unref(host);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       "is-controlled-by-automation", options_.automation, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_user_agent(settings, config::kUserAgent.data());
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);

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

MainWindow::~MainWindow() {
  *alive_ = false;
  retireChannels();
}

WebKitUserContentManager* MainWindow::makeContentManager() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string name(bridge::kMessageHandlerName);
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
  struct CallerReset {
    bool& flag;
    ~CallerReset() { flag = true; }
  } caller_reset{self->caller_current_};
  try {
    if (!jsc_value_is_string(message)) {
      outcome = bridge::Outcome::failure("malformed host request: expected JSON text");
    } else {
      gchar* text = jsc_value_to_string(message);
      const std::string request = text != nullptr ? text : "";
      g_free(text);
      const auto parsed = nlohmann::json::parse(request, nullptr, false);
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
    const std::string json = outcome.result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), json.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(reply, outcome.error.c_str());
  }
  return TRUE;
}

gboolean MainWindow::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (self->updating_.load()) {
    return FALSE;  // an update is being installed: let the window, and with it the program, close
  }
  gtk_widget_hide(GTK_WIDGET(self->window_));
  return TRUE;
}

void MainWindow::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document replaces the page that owned the channels; its pulls are cancelled by WebKit.
  if (event == WEBKIT_LOAD_STARTED) {
    auto* self = static_cast<MainWindow*>(data);
    self->retireChannels();
    if (!self->page_.empty()) {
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
    if (path.rfind(bridge::kChannelPathPrefix, 0) == 0) {
      self->serveChannel(request, path.substr(bridge::kChannelPathPrefix.size()));
    } else {
      self->serveAsset(request, path);
    }
  } catch (const std::exception& e) {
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
  if (asset->content_type.rfind("text/html", 0) == 0) {
    headers.emplace_back("Content-Security-Policy", content_security_policy_);
  }
  respond(request, 200, asset->content_type.c_str(), std::move(asset->bytes), headers);
}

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
  ++*generation_;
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
  if (page_.empty() || !caller_current_) {
    return nullptr;
  }
  auto it = channels_.find(id);
  if (it == channels_.end()) {
    const auto generation = generation_->load();
    auto queue = std::make_shared<bridge::ChannelQueue>([this, alive = std::weak_ptr<bool>(alive_), id, generation] {
      if (!alive.expired()) {
        scheduleDelivery(id, generation);
      }
    });
    it = channels_.emplace(id, Channel{queue, nullptr}).first;
  }
  return std::make_shared<BridgeFrameChannel>(it->second.queue);
}

void MainWindow::serveChannel(WebKitURISchemeRequest* request, const std::string& rest) {
  // "<page>/<id>"
  const auto slash = rest.find('/');
  std::uint32_t id = 0;
  const std::string page = slash == std::string::npos ? "" : rest.substr(0, slash);
  const std::string number = slash == std::string::npos ? "" : rest.substr(slash + 1);
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
  if (page.empty() || error != std::errc() || end != number.data() + number.size() || !adoptPage(page)) {
    respondGone(request);
    return;
  }
  frameChannel(id);  // a pull may come before the command that uses the channel
  auto& channel = channels_.at(id);
  if (channel.waiting != nullptr) {
    respondGone(channel.waiting);
    g_object_unref(channel.waiting);
  }
  channel.waiting = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
  deliver(id);
}

void MainWindow::scheduleDelivery(std::uint32_t id, std::uint64_t generation) {
  struct Task {
    MainWindow* self;
    std::weak_ptr<bool> alive;
    std::uint32_t id;
    std::uint64_t generation;
  };
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* task = static_cast<Task*>(data);
        if (!task->alive.expired() && task->self->generation_->load() == task->generation) {
          task->self->deliver(task->id);
        }
        return G_SOURCE_REMOVE;
      },
      new Task{this, alive_, id, generation}, [](gpointer data) { delete static_cast<Task*>(data); });
}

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
  respond(request, 200, message->binary ? "application/octet-stream" : "application/json; charset=utf-8",
          std::move(message->bytes), kChannelHeaders);
  g_object_unref(request);
}

void MainWindow::emit(const std::string& event, const nlohmann::json& payload) {
  const std::string script = bridge::eventDispatchScript(event, payload.dump(-1, ' ', true));
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace kavrim::platform::linux_impl

/*
 * Opens the main window: a web view with its own web context that serves the front end from the
 * packed asset map under the app scheme. Before any page script runs, it injects a frozen config
 * object holding the API address. With automation on, an automation session is handed this same
 * view instead of a new one. A heap WindowState carries the asset map and the view to the C
 * callbacks; it is attached to the GTK window and deleted when the window is destroyed.
 */
#include "platform/linux/web_window.h"

#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

namespace kavrim::platform::linux_impl {
namespace {

struct WindowState {
  const assets::AssetMap* assets = nullptr;
  WebKitWebView* view = nullptr;
};

// When the request has no path it is served as "/"; an asset the map cannot serve fails the
// request with not found.
void answerSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto* state = static_cast<WindowState*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = state->assets->serve(path != nullptr ? path : "/");
  if (!asset) {
    GError* error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The front end is not packed into this build");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The asset bytes move into a heap vector owned by the GBytes, whose free function deletes it
  // once the stream and WebKit drop their references.
  auto* bytes = new std::vector<unsigned char>(std::move(asset->bytes));
  const auto size = static_cast<gint64>(bytes->size());
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::vector<unsigned char>*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  // The memory stream holds its own reference to body, so releasing this one leaves the data
  // alive.
  g_bytes_unref(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

std::string jsString(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == '<') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

WebKitWebView* createWebView(WebKitWebContext* context, const WebWindowOptions& options) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string config = "window.__KAVRIM_CONFIG__ = Object.freeze({apiUrl: " + jsString(options.api_url) + "});";
  WebKitUserScript* script = webkit_user_script_new(config.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  // The view takes its own reference to the content manager, which is why the local reference is
  // dropped right after.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation", options.automation, nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_user_agent(settings, "Kavrim/0.8.2");
  return view;
}

}  // namespace

GtkWidget* openMainWindow(GtkApplication* app, const assets::AssetMap& assets, const WebWindowOptions& options) {
  auto* state = new WindowState{&assets, nullptr};

  WebKitWebContext* context = webkit_web_context_new();
  // No destroy notify is given for state here; the window's data entry below deletes it.
  webkit_web_context_register_uri_scheme(context, kAppScheme, answerSchemeRequest, state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marking the scheme secure and CORS-enabled lets its pages be treated as a secure origin and
  // make cross-origin requests under CORS.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);

  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                                          return static_cast<WindowState*>(d)->view;
                                        }),
                                        data);
                     }),
                     state);
  }

  WebKitWebView* view = createWebView(context, options);
  state->view = view;
  // The view keeps the context alive, so the creation reference is released.
  g_object_unref(context);

  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Ties WindowState's lifetime to the window, so it is deleted exactly once, when the window goes
  // away.
  g_object_set_data_full(G_OBJECT(window), "kavrim-window-state", state,
                         [](gpointer p) { delete static_cast<WindowState*>(p); });

  // The first page loads from the app scheme, so answerSchemeRequest serves it from the asset map.
  const std::string start = std::string(kAppScheme) + "://localhost/index.html";
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_show_all(window);
  return window;
}

}  // namespace kavrim::platform::linux_impl

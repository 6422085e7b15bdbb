/*
 * Runs one libsoup signalling WebSocket on a private GMainContext driven by a thread of its own.
 * The public open, send and close wrap their work in closures that runOn queues onto that context,
 * so every Loop member is touched on that thread alone. Loop::open first shuts whatever was
 * current, then starts an async connect whose result arrives in onConnected; after that, the
 * message and closed signals feed the handlers. Connections still in their close handshake are
 * counted in closing and released in onShut. The destructor queues finish, which quits the loop
 * once no handshake is left, and then joins the thread.
 */
#include "media/signal_transport.h"

#include <libsoup/soup.h>

#include <utility>

namespace kavrim::media {

namespace {

// The protocol revision this client speaks (leave actions, ping requests with round trips).
constexpr const char* kProtocolRevision = "15";
// A join answer lists every participant; the library's 128 KiB default is too small for big rooms.
constexpr guint64 kMaxFrameBytes = 8 * 1024 * 1024;

// Moves the callable to the heap and has the context run it once on its thread, or at once if the
// caller already owns that context; the destroy notify frees it afterwards, so captured strings
// live until the work has run.
template <typename F>
void runOn(GMainContext* context, F&& work) {
  auto* task = new F(std::forward<F>(work));
  g_main_context_invoke_full(
      context, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<F*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<F*>(data); });
}

}  // namespace

std::string signalUrl(std::string_view server_url, std::string_view token, std::string_view resume_sid) {
  std::string url(server_url);
  // Replacing the first four characters turns "http" into "ws" and "https" into "wss"; ws and wss
  // addresses pass unchanged.
  if (url.starts_with("http://") || url.starts_with("https://")) url.replace(0, 4, "ws");
  while (url.ends_with('/')) url.pop_back();
  auto escaped = [](std::string_view value) {
    // With no reserved characters allowed, every character outside the unreserved set is
    // percent-escaped, so an & or = in a token cannot split the query; "a b" becomes "a%20b".
    char* text = g_uri_escape_string(std::string(value).c_str(), nullptr, FALSE);
    std::string result(text);
    g_free(text);
    return result;
  };
  url += "/rtc?access_token=" + escaped(token) +
         "&auto_subscribe=1&adaptive_stream=0&sdk=cpp&version=" KAVRIM_VERSION "&protocol=";
  url += kProtocolRevision;
  // Without a session id, the address asks for a fresh join.
  if (!resume_sid.empty()) url += "&reconnect=1&sid=" + escaped(resume_sid);
  return url;
}

// Everything here is touched only on the transport's own thread.
struct SignalTransport::Loop {
  Handlers handlers;
  GMainContext* context = g_main_context_new();
  GMainLoop* main_loop = g_main_loop_new(context, FALSE);
  // Created on the first open and kept for later connections; only finish drops it.
  SoupSession* session = nullptr;
  SoupWebsocketConnection* connection = nullptr;
  // Non-null only while a connect is in flight; cancelling it is how shut aborts an attempt.
  GCancellable* connecting = nullptr;
  int closing = 0;  // connections whose close handshake is still running
  // Set by finish, so that the last onShut quits the loop.
  bool finishing = false;

  // Runs on the owner's thread after the transport thread was joined.
  ~Loop() {
    g_main_loop_unref(main_loop);
    g_main_context_unref(context);
  }

  void open(const std::string& url) {
    // Keeps at most one connection or attempt alive; the old one's closed handler runs before the
    // new attempt starts, so closed still runs once per open.
    shut("replaced by a new connection");
    SoupMessage* message = soup_message_new("GET", url.c_str());
    if (message == nullptr) {
      // An address libsoup cannot parse still ends this open with closed.
      handlers.closed("not a WebSocket address: " + url);
      return;
    }
    if (session == nullptr) session = soup_session_new();
    connecting = g_cancellable_new();
    soup_session_websocket_connect_async(session, message, nullptr, nullptr, G_PRIORITY_DEFAULT, connecting,
                                         &Loop::onConnected, this);
    g_object_unref(message);
  }

  static void onConnected(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    SoupWebsocketConnection* connection = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
    // A cancelled connect was already reported by shut, and the Loop may since have been
    // destroyed, so data is not touched.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {  // `this` may be gone
      g_error_free(error);
      return;
    }
    auto* self = static_cast<Loop*>(data);
    // The attempt is over, so shut has nothing left to cancel.
    g_clear_object(&self->connecting);
    if (connection == nullptr) {
      std::string reason = error != nullptr ? error->message : "connection failed";
      g_clear_error(&error);
      self->handlers.closed(reason);
      return;
    }
    // The reference returned by the finish call is held here until forget, shut or onShut releases
    // it.
    self->connection = connection;
    soup_websocket_connection_set_max_incoming_payload_size(connection, kMaxFrameBytes);
    // Both handlers are keyed by self, so a single disconnect_by_data removes them together.
    g_signal_connect(connection, "message", G_CALLBACK(&Loop::onMessage), self);
    g_signal_connect(connection, "closed", G_CALLBACK(&Loop::onClosed), self);
    self->handlers.opened();
  }

  static void onMessage(SoupWebsocketConnection*, gint type, GBytes* bytes, gpointer data) {
    if (type != SOUP_WEBSOCKET_DATA_BINARY) return;  // the protocol speaks binary frames only
    gsize size = 0;
    const auto* frame = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    static_cast<Loop*>(data)->handlers.received(std::string(frame == nullptr ? "" : frame, size));
  }

  static void onClosed(SoupWebsocketConnection* connection, gpointer data) {
    auto* self = static_cast<Loop*>(data);
    const char* said = soup_websocket_connection_get_close_data(connection);
    // An empty or missing close reason from the server falls back to a fixed text.
    std::string reason = said != nullptr && *said != '\0' ? said : "closed by the server";
    // Forgetting comes first, so a shut or open called from inside the closed handler finds no
    // connection left to close.
    self->forget();
    self->handlers.closed(reason);
  }

  void send(const std::string& frame) {
    // Frames sent while connecting, closing or closed are dropped without notice.
    if (connection == nullptr || soup_websocket_connection_get_state(connection) != SOUP_WEBSOCKET_STATE_OPEN) return;
    soup_websocket_connection_send_binary(connection, frame.data(), frame.size());
  }

  // Ends the current connection or connection attempt without waiting for the server.
  void shut(const std::string& reason) {
    if (connecting != nullptr) {
      g_cancellable_cancel(connecting);
      g_clear_object(&connecting);
      // onConnected returns early on cancellation, so the aborted attempt is reported here
      // instead.
      handlers.closed(reason);
    }
    if (connection != nullptr) {
      SoupWebsocketConnection* open = connection;
      // Removes onMessage and onClosed, so the library's closed signal cannot report this
      // connection a second time.
      g_signal_handlers_disconnect_by_data(open, this);
      connection = nullptr;
      if (soup_websocket_connection_get_state(open) == SOUP_WEBSOCKET_STATE_OPEN) {
        soup_websocket_connection_close(open, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
      }
      // A connection may only go once its stream is shut: the close handshake ends with "closed"
      // (the library gives up waiting for the server after a few seconds).
      if (soup_websocket_connection_get_state(open) == SOUP_WEBSOCKET_STATE_CLOSED) {
        // Already closed, so the last reference can be dropped now.
        g_object_unref(open);
      } else {
        ++closing;
        g_signal_connect(open, "closed", G_CALLBACK(&Loop::onShut), this);
      }
      handlers.closed(reason);
    }
  }

  // Drops the last reference once the handshake is over; during finish, the last such connection
  // quits the loop.
  static void onShut(SoupWebsocketConnection* connection, gpointer data) {
    auto* self = static_cast<Loop*>(data);
    g_signal_handlers_disconnect_by_data(connection, self);
    g_object_unref(connection);
    --self->closing;
    if (self->finishing && self->closing == 0) g_main_loop_quit(self->main_loop);
  }

  // For closes started by the server: releases the connection without sending a close frame.
  void forget() {
    if (connection == nullptr) return;
    g_signal_handlers_disconnect_by_data(connection, this);
    g_clear_object(&connection);
  }

  void finish() {
    // Shutting first counts any live connection in closing before the check below.
    shut("closed");
    g_clear_object(&session);
    finishing = true;
    if (closing == 0) g_main_loop_quit(main_loop);
  }
};

// The Loop's address is stable behind the unique_ptr, and the handlers are set before the thread
// starts.
SignalTransport::SignalTransport(Handlers handlers) : loop_(std::make_unique<Loop>()) {
  loop_->handlers = std::move(handlers);
  thread_ = std::thread([loop = loop_.get()] {
    // Making the context the thread default makes libsoup dispatch the async operations started
    // here on this context.
    g_main_context_push_thread_default(loop->context);
    g_main_loop_run(loop->main_loop);
    // Let cancelled operations deliver their last callbacks before the context goes.
    while (g_main_context_iteration(loop->context, FALSE)) {
    }
    g_main_context_pop_thread_default(loop->context);
  });
}

SignalTransport::~SignalTransport() {
  runOn(loop_->context, [loop = loop_.get()] { loop->finish(); });
  // The loop quits only inside finish, so the join also waits for pending close handshakes.
  thread_.join();
}

void SignalTransport::open(std::string url) {
  runOn(loop_->context, [loop = loop_.get(), url = std::move(url)] { loop->open(url); });
}

void SignalTransport::send(std::string frame) {
  runOn(loop_->context, [loop = loop_.get(), frame = std::move(frame)] { loop->send(frame); });
}

void SignalTransport::close() {
  // Ends the current connection but keeps the thread, so a later open can reuse it.
  runOn(loop_->context, [loop = loop_.get()] { loop->shut("closed"); });
}

}  // namespace kavrim::media

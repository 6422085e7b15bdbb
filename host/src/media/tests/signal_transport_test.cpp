/*
 * Tests the WebSocket signal transport against a real libsoup server on loopback, along with the
 * URL builder it connects to. SignalTransport reports open, frame and close through three handlers
 * called from its own thread; Record gathers these under a mutex, and waitFor turns the test
 * thread's default main context, where the server runs, until a condition holds or ten seconds
 * pass. The tests cover frames both ways, a close from the server, failed connections, and a
 * single close report for each explicit close or destruction.
 */
#include "media/signal_transport.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavrim::media {
namespace {

TEST(SignalUrl, BuildsTheJoinAddress) {
  EXPECT_EQ(
      signalUrl("ws://127.0.0.1:7880", "a.b-c"),
      "ws://127.0.0.1:7880/rtc?access_token=a.b-c&auto_subscribe=1&adaptive_stream=0&sdk=cpp&version=" KAVRIM_VERSION
      "&protocol=15");
  // http and https become ws and wss, and the base's trailing slash is not doubled before rtc.
  EXPECT_TRUE(signalUrl("https://media.example/", "t").starts_with("wss://media.example/rtc?access_token=t&"));
  EXPECT_TRUE(signalUrl("http://h", "t").starts_with("ws://h/rtc?"));
  // Whatever a token holds, it stays one query value.
  EXPECT_NE(signalUrl("ws://h", "x&admin=1 #").find("access_token=x%26admin%3D1%20%23&"), std::string::npos);
  // Passing a sid appends the reconnect parameters at the end of the query.
  EXPECT_TRUE(signalUrl("ws://h", "t", "PA_me").ends_with("&reconnect=1&sid=PA_me"));
}

// A real WebSocket server on the loopback interface, run by the test's own main context. It echoes
// binary frames, ignores text frames, and closes when it receives "bye".
class EchoServer {
 public:
  EchoServer() {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_websocket_handler(server_, "/rtc", nullptr, nullptr, &EchoServer::onConnection, this, nullptr);
    GError* error = nullptr;
    EXPECT_TRUE(soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error));
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  // Drops the reference taken on each accepted connection, then the server.
  ~EchoServer() {
    for (auto* connection : connections_) g_object_unref(connection);
    g_object_unref(server_);
  }

  [[nodiscard]] std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }
  // Query string of the latest connection's URL, empty when it had none; written by the handler on
  // the main context.
  std::string query;

 private:
  // Takes a reference to each connection so it stays alive after the callback returns; the
  // destructor releases it.
  static void onConnection(SoupServer*, SoupServerMessage* message, const char*, SoupWebsocketConnection* connection,
                           gpointer data) {
    auto* self = static_cast<EchoServer*>(data);
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    self->query = query != nullptr ? query : "";
    self->connections_.push_back(G_OBJECT(g_object_ref(connection)));
    // The captureless lambda converts to a plain function pointer for the signal; bye is checked
    // before the frame type, so it closes in either form, with a reason the client receives.
    g_signal_connect(connection, "message", G_CALLBACK(+[](SoupWebsocketConnection* ws, gint type, GBytes* bytes) {
                       gsize size = 0;
                       const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                       if (std::string_view(data, size) == "bye") {
                         soup_websocket_connection_close(ws, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, "room closed");
                       } else if (type == SOUP_WEBSOCKET_DATA_BINARY) {
                         soup_websocket_connection_send_binary(ws, data, size);
                       }
                     }),
                     nullptr);
  }

  SoupServer* server_ = nullptr;
  int port_ = 0;
  std::vector<GObject*> connections_;
};

// What the transport reported, from its own thread.
struct Record {
  std::mutex mutex;
  int opened = 0;
  std::vector<std::string> frames;
  std::vector<std::string> closed;

  // Handlers in order open, frame, close; each takes the mutex because it runs on the transport's
  // thread while the test reads under the same lock.
  SignalTransport::Handlers handlers() {
    return {[this] {
              std::lock_guard lock(mutex);
              ++opened;
            },
            [this](std::string frame) {
              std::lock_guard lock(mutex);
              frames.push_back(std::move(frame));
            },
            [this](std::string reason) {
              std::lock_guard lock(mutex);
              closed.push_back(std::move(reason));
            }};
  }
  // Runs the server's loop until `done` holds; gives up after a generous time so a fault fails, not hangs.
  bool waitFor(const std::function<bool(Record&)>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      {
        std::lock_guard lock(mutex);
        if (done(*this)) return true;
      }
      // A non-blocking iteration dispatches pending server work on this thread, and the short
      // sleep keeps the loop from spinning flat out.
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

TEST(SignalTransport, CarriesBinaryFramesBothWaysAndReportsTheServersClose) {
  EchoServer server;
  Record record;
  SignalTransport transport(record.handlers());
  transport.open(signalUrl(server.url(), "token-1"));
  ASSERT_TRUE(record.waitFor([](Record& r) { return r.opened == 1; }));
  EXPECT_TRUE(server.query.starts_with("access_token=token-1&"));

  const std::string frame("\x0a\x00\x01\xff", 4);  // binary, with a zero byte inside
  transport.send(frame);
  transport.send("second");
  ASSERT_TRUE(record.waitFor([](Record& r) { return r.frames.size() == 2; }));
  EXPECT_EQ(record.frames, (std::vector<std::string>{frame, "second"}));

  transport.send("bye");
  ASSERT_TRUE(record.waitFor([](Record& r) { return !r.closed.empty(); }));
  EXPECT_EQ(record.closed, std::vector<std::string>{"room closed"});
  transport.send("after the close");  // dropped, no crash
}

TEST(SignalTransport, ReportsAFailedConnectionOnce) {
  int unused_port = 0;
  {
    EchoServer gone;
    // The server is destroyed at the end of this block, so its port is free and the connection is
    // refused.
    unused_port = std::stoi(gone.url().substr(gone.url().rfind(':') + 1));
  }
  Record record;
  SignalTransport transport(record.handlers());
  transport.open(signalUrl("ws://127.0.0.1:" + std::to_string(unused_port), "t"));
  // An unparsable address also reports a close; two closes and no open show each failure reported
  // once.
  transport.open("not an address");
  ASSERT_TRUE(record.waitFor([](Record& r) { return r.closed.size() == 2; }));
  EXPECT_EQ(record.opened, 0);
}

TEST(SignalTransport, ClosingOrDestroyingWhileOpenReportsTheCloseAndReturns) {
  EchoServer server;
  Record record;
  auto transport = std::make_unique<SignalTransport>(record.handlers());
  transport->open(signalUrl(server.url(), "t"));
  ASSERT_TRUE(record.waitFor([](Record& r) { return r.opened == 1; }));
  transport->close();
  ASSERT_TRUE(record.waitFor([](Record& r) { return r.closed.size() == 1; }));
  transport->open(signalUrl(server.url(), "t"));
  ASSERT_TRUE(record.waitFor([](Record& r) { return r.opened == 2; }));

  // Destroying waits for the close handshake, which needs the server's loop running meanwhile.
  std::atomic<bool> destroyed = false;
  // reset blocks on the close handshake, so it runs here while the test thread keeps the server's
  // loop turning; the atomic flag is the only state shared outside the record's lock.
  std::thread destroyer([&] {
    transport.reset();
    destroyed = true;
  });
  EXPECT_TRUE(record.waitFor([&](Record&) { return destroyed.load(); }));
  destroyer.join();
  // The explicit close and the destruction each reported exactly one close.
  EXPECT_EQ(record.closed.size(), 2U);
}

}  // namespace
}  // namespace kavrim::media

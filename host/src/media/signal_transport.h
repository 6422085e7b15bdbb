#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace kavrim::media {

// The address of the media server's signalling WebSocket for one join: `server_url` (ws, wss, http
// or https) plus "/rtc" and the query; `resume_sid` set asks to resume that session.
std::string signalUrl(std::string_view server_url, std::string_view token, std::string_view resume_sid = {});

// One signalling WebSocket (libsoup) on a thread of its own with its own main context, so nothing it
// does waits on or blocks the window's main loop. The handlers run on that thread; `closed` runs
// exactly once per `open`, after a failed connection as well as after a close from either side.
class SignalTransport {
 public:
  struct Handlers {
    std::function<void()> opened;
    std::function<void(std::string frame)> received;  // binary frames
    std::function<void(std::string reason)> closed;
  };

  explicit SignalTransport(Handlers handlers);
  ~SignalTransport();
  SignalTransport(const SignalTransport&) = delete;
  SignalTransport& operator=(const SignalTransport&) = delete;

  // All three may be called from any thread; they return at once.
  void open(std::string url);
  void send(std::string frame);
  void close();

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
  std::thread thread_;
};

}  // namespace kavrim::media

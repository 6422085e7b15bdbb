#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kavrim::bridge {

// One message on a channel: JSON text or raw bytes.
struct ChannelMessage {
  bool binary = false;
  std::vector<std::uint8_t> bytes;  // JSON text when !binary
};

// A pulled message starts with a byte that says what follows, so the page never has to rely on
// response headers: "j" JSON text (UTF-8), "b" raw bytes.
inline constexpr std::uint8_t kJsonMessageKind = 'j';
inline constexpr std::uint8_t kBytesMessageKind = 'b';

// The body that answers one pull: the kind byte, then the message.
std::vector<std::uint8_t> pullAnswer(ChannelMessage message);

// The host's end of one channel, shared between the thread that sends and the main thread that
// hands messages to the page as the page asks for them. Messages keep their order. Raw byte
// messages are video frames: if the page has not taken the previous frame yet, the new one replaces
// it (newest wins), so a slow page never makes frames pile up. JSON messages are never replaced;
// past `kMaxQueued` the oldest is dropped.
class ChannelQueue {
 public:
  static constexpr std::size_t kMaxQueued = 256;

  // Called (on the sending thread, outside the lock) when a message arrives in an empty queue.
  explicit ChannelQueue(std::function<void()> on_ready = {});

  // False once the channel is closed (the page that owned it is gone).
  bool pushJson(std::string json);
  bool pushBytes(std::vector<std::uint8_t> bytes);

  std::optional<ChannelMessage> take();
  void close();
  [[nodiscard]] bool closed() const;
  [[nodiscard]] std::size_t dropped() const;
  [[nodiscard]] std::size_t pending() const;

 private:
  bool push(ChannelMessage message);

  mutable std::mutex mutex_;
  std::deque<ChannelMessage> queue_;
  bool closed_ = false;
  std::size_t dropped_ = 0;
  std::function<void()> on_ready_;
};

}  // namespace kavrim::bridge

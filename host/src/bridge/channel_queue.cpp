/*
 * Holds one channel's outgoing messages under a mutex until the main thread takes them, and builds
 * the body that answers a page's pull. A push calls on_ready only when the queue goes from empty
 * to non-empty, so a reader that drains with take until nullopt needs one wake per batch. After
 * close, pushes are refused and anything still queued is discarded.
 */
#include "bridge/channel_queue.h"

namespace kavrim::bridge {

std::vector<std::uint8_t> pullAnswer(ChannelMessage message) {
  std::vector<std::uint8_t> body;
  body.reserve(message.bytes.size() + 1);
  // Kind byte first: the JSON text {} becomes the bytes 'j', '{', '}'.
  body.push_back(message.binary ? kBytesMessageKind : kJsonMessageKind);
  body.insert(body.end(), message.bytes.begin(), message.bytes.end());
  return body;
}

ChannelQueue::ChannelQueue(std::function<void()> on_ready) : on_ready_(std::move(on_ready)) {}

bool ChannelQueue::pushJson(std::string json) { return push({false, {json.begin(), json.end()}}); }

bool ChannelQueue::pushBytes(std::vector<std::uint8_t> bytes) { return push({true, std::move(bytes)}); }

bool ChannelQueue::push(ChannelMessage message) {
  bool was_empty = false;
  {
    const std::lock_guard lock(mutex_);
    if (closed_) {
      return false;
    }
    was_empty = queue_.empty();
    // Only a byte message at the tail is replaced, so a JSON message sitting between two frames
    // keeps both frames. No on_ready call follows, because the queue was not empty.
    if (message.binary && !queue_.empty() && queue_.back().binary) {
      queue_.back() = std::move(message);
      ++dropped_;
      return true;
    }
    if (queue_.size() >= kMaxQueued) {
      queue_.pop_front();
      ++dropped_;
    }
    queue_.push_back(std::move(message));
  }
  // Called outside the lock, so the callback may itself call take or pending without deadlocking
  // on the non-recursive mutex.
  if (was_empty && on_ready_) {
    on_ready_();
  }
  return true;
}

std::optional<ChannelMessage> ChannelQueue::take() {
  const std::lock_guard lock(mutex_);
  if (queue_.empty()) {
    return std::nullopt;
  }
  auto message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

void ChannelQueue::close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  queue_.clear();
}

bool ChannelQueue::closed() const {
  const std::lock_guard lock(mutex_);
  return closed_;
}

std::size_t ChannelQueue::dropped() const {
  const std::lock_guard lock(mutex_);
  return dropped_;
}

std::size_t ChannelQueue::pending() const {
  const std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace kavrim::bridge

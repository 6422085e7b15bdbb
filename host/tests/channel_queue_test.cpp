/*
 * Tests ChannelQueue, which buffers JSON messages and binary frames for one channel in order, and
 * pullAnswer, which encodes one taken message. The cases cover keeping order, replacing an untaken
 * frame, the size bound, closing, and the readiness signal raised when a push finds the queue
 * empty.
 */
#include "bridge/channel_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kavrim::bridge {
namespace {

// Each frame starts with FF D8 and ends with n, so frames can be told apart after one replaces
// another.
std::vector<std::uint8_t> frame(std::uint8_t n) { return {0xFF, 0xD8, n}; }

TEST(ChannelQueue, KeepsOrderAndLetsTheNewestFrameReplaceAnUntakenOne) {
  ChannelQueue queue;
  queue.pushJson(R"({"a":1})");
  queue.pushBytes(frame(1));
  queue.pushBytes(frame(2));  // frame 1 was never taken: dropped
  queue.pushJson(R"({"b":2})");
  queue.pushBytes(frame(3));

  auto first = queue.take();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->binary);
  EXPECT_EQ(std::string(first->bytes.begin(), first->bytes.end()), R"({"a":1})");
  // Frame 2 replaced frame 1 because frame 1 was the newest queued item. Frame 3 did not replace
  // frame 2, because {"b":2} sat between them, so dropped is 1.
  EXPECT_EQ(queue.take()->bytes, frame(2));
  EXPECT_FALSE(queue.take()->binary);
  EXPECT_EQ(queue.take()->bytes, frame(3));
  EXPECT_FALSE(queue.take());
  EXPECT_EQ(queue.dropped(), 1u);
}

TEST(ChannelQueue, StaysBoundedWhenNothingIsTaken) {
  ChannelQueue queue;
  for (int i = 0; i < 1000; ++i) {
    queue.pushBytes(frame(static_cast<std::uint8_t>(i)));
  }
  // 1000 frames collapse into one pending item, while JSON messages are never merged and only stop
  // at kMaxQueued.
  EXPECT_EQ(queue.pending(), 1u);
  for (int i = 0; i < 1000; ++i) {
    queue.pushJson("1");
  }
  EXPECT_EQ(queue.pending(), ChannelQueue::kMaxQueued);
}

TEST(ChannelQueue, SendingFailsOnceClosed) {
  ChannelQueue queue;
  EXPECT_TRUE(queue.pushBytes(frame(1)));
  queue.close();
  EXPECT_FALSE(queue.pushBytes(frame(2)));
  EXPECT_FALSE(queue.pushJson("null"));
  // Closing also discards frame 1, which was queued before the close.
  EXPECT_FALSE(queue.take());
}

TEST(ChannelQueue, SignalsReadinessOnlyWhenTheQueueWasEmpty) {
  std::atomic<int> signals{0};
  ChannelQueue queue([&] { ++signals; });
  std::thread sender([&] {
    for (int i = 0; i < 100; ++i) {
      queue.pushBytes(frame(static_cast<std::uint8_t>(i)));
    }
  });
  sender.join();
  // 100 pushes give one signal because only the first found the queue empty; join ensures every
  // push has finished before counting.
  EXPECT_EQ(signals.load(), 1);
  EXPECT_TRUE(queue.take());
  queue.pushBytes(frame(0));
  // take emptied the queue, so the next push signals again.
  EXPECT_EQ(signals.load(), 2);
}

TEST(ChannelPull, TheFirstByteSaysWhatTheMessageCarries) {
  const struct {
    ChannelMessage message;
    std::vector<std::uint8_t> body;
  } cases[] = {
      {{false, {'{', '}'}}, {'j', '{', '}'}},
      {{false, {'n', 'u', 'l', 'l'}}, {'j', 'n', 'u', 'l', 'l'}},
      // A frame that happens to look like JSON is still bytes, and an empty one is still a message.
      {{true, {'{', '}'}}, {'b', '{', '}'}},
      {{true, {0xFF, 0xD8, 0x00}}, {'b', 0xFF, 0xD8, 0x00}},
      {{true, {}}, {'b'}},
  };
  for (const auto& c : cases) {
    // The body is 'j' or 'b' followed by the message bytes unchanged, so the first byte alone
    // marks the kind.
    EXPECT_EQ(pullAnswer(c.message), c.body);
  }
}

}  // namespace
}  // namespace kavrim::bridge

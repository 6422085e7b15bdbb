#include "media/peer_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace kavrim::media {
namespace {

// Whether webrtcbin is finalized once its connection is gone (watched through a weak reference).
bool gone(GWeakRef& weak) {
  for (int i = 0; i < 100; ++i) {
    GObject* alive = static_cast<GObject*>(g_weak_ref_get(&weak));
    if (alive == nullptr) return true;
    g_object_unref(alive);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(PeerConnection, ClosingLeavesNothingAlive) {
  gst_init(nullptr, nullptr);
  for (PeerRole role : {PeerRole::Publisher, PeerRole::Subscriber}) {
    GWeakRef weak;
    {
      PeerConnection connection(role, {"stun:127.0.0.1:3478"}, {"127.0.0.1"}, {});
      g_weak_ref_init(&weak, connection.webrtc());
      if (role == PeerRole::Publisher) {
        std::promise<std::string> offered;
        // No track: the offer may be empty or fail; either way it answers.
        connection.createOffer([&](std::string sdp) { offered.set_value(std::move(sdp)); });
        offered.get_future().wait_for(std::chrono::seconds(5));
      }
    }
    EXPECT_TRUE(gone(weak)) << (role == PeerRole::Publisher ? "publisher" : "subscriber");
    g_weak_ref_clear(&weak);
  }
}

}  // namespace
}  // namespace kavrim::media

/*
 * Runs the voice engine on a thread of its own that owns a GLib main context and loop. Public
 * methods either update the shared choices under a mutex or post a closure onto that context, so
 * room_ is only touched on the engine thread. A 250 ms timer on the same context ticks the room,
 * drops it once it has finished, and stores its stats, or an idle snapshot, under stats_mutex_ for
 * stats() to copy. The destructor posts the loop's quit and joins, and the thread leaves any room
 * before it ends.
 */
#include "media/media_engine.h"

#include <gst/gst.h>

#include <array>
#include <cmath>

#include "media/context_jobs.h"
#include "media/mic_chain.h"

namespace kavrim::media {
namespace {

// The room is advanced and its stats refreshed four times a second.
constexpr guint kTickMs = 250;

// What stats() answers while no room runs.
nlohmann::json idleStats() {
  return {{"connection", "disconnected"}, {"participants", nlohmann::json::array()}, {"packetsSent", 0}};
}

}  // namespace

MediaEngine::MediaEngine() : stats_(idleStats()) {
  // Calls after the first gst_init return at once, so both this and available() may call it.
  gst_init(nullptr, nullptr);
  // One chain is made here and kept in choices_ for every room, so the gain set on it is not tied
  // to a single room.
  choices_.chain = std::make_shared<MicChain>();
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  thread_ = std::thread([this] {
    // Making the context the thread's default lets GLib sources created on this thread attach to
    // it rather than to the global default.
    g_main_context_push_thread_default(context_);
    GSource* ticker = g_timeout_source_new(kTickMs);
    g_source_set_callback(
        ticker,
        [](gpointer data) -> gboolean {
          auto& engine = *static_cast<MediaEngine*>(data);
          nlohmann::json stats = idleStats();
          if (engine.room_) {
            engine.room_->tick();
            // A finished room is dropped here, and the stats fall back to idle on the same tick.
            if (engine.room_->finished()) engine.room_.reset();
          }
          if (engine.room_) stats = engine.room_->stats();
          // The lock covers only the store, so stats() never waits on a tick's room work.
          std::lock_guard lock(engine.stats_mutex_);
          engine.stats_ = std::move(stats);
          return G_SOURCE_CONTINUE;
        },
        this, nullptr);
    g_source_attach(ticker, context_);
    g_main_loop_run(loop_);
    // The ticker is destroyed and the room left here on the engine thread, since room_ belongs to
    // it.
    g_source_destroy(ticker);
    g_source_unref(ticker);
    if (room_) room_->leave();
    room_.reset();
    g_main_context_pop_thread_default(context_);
  });
}

MediaEngine::~MediaEngine() {
  // The quit runs on the engine thread like all other work, and the join then waits for the room
  // to be left.
  post([this] { g_main_loop_quit(loop_); });
  thread_.join();
  // Unreffed only after the join, since the thread uses both until it ends.
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

// Looks up factories only; no element is created.
bool MediaEngine::available() {
  gst_init(nullptr, nullptr);
  static constexpr std::array kNeeded{"webrtcbin", "nicesrc",    "dtlssrtpenc",  "opusenc",
                                      "opusdec",   "rtpopuspay", "rtpopusdepay", "pulsesrc",
                                      "pulsesink", "volume",     "audioconvert", "audioresample"};
  for (const char* name : kNeeded) {
    GstElementFactory* factory = gst_element_factory_find(name);
    // The first missing element settles it: without pulsesrc the answer is false whatever else is
    // installed.
    if (factory == nullptr) return false;
    gst_object_unref(factory);
  }
  return true;
}

void MediaEngine::post(std::function<void()> fn) { queueOn(context_, std::move(fn)); }

void MediaEngine::connect(ConnectRequest request, std::shared_ptr<RoomReports> reports) {
  // mutable lets the moved-in request and reports be moved again into the RoomConnection.
  post([this, request = std::move(request), reports = std::move(reports)]() mutable {
    // The old room is left before the new one is made, so at most one room is live.
    if (room_) room_->leave();
    room_ = std::make_shared<RoomConnection>(context_, devices_, choices_, std::move(request), std::move(reports));
    room_->start();
  });
}

void MediaEngine::disconnect() {
  post([this] {
    if (room_) room_->leave();
    room_.reset();
  });
}

void MediaEngine::setMicrophoneEnabled(bool enabled) {
  post([this, enabled] {
    if (room_) room_->setMicrophoneEnabled(enabled);
  });
}

void MediaEngine::setVolume(const std::string& identity, double volume) {
  // The value volumes.set answers is both kept for later rooms and applied now, so the two agree.
  double stored = 0;
  {
    std::lock_guard lock(choices_.mutex);
    stored = choices_.volumes.set(identity, volume);
  }
  // identity is captured by copy because the caller's reference may be gone by the time the
  // closure runs.
  post([this, identity, stored] {
    if (room_) room_->applyVolume(identity, stored);
  });
}

void MediaEngine::setMicrophoneBitrate(uint32_t bits_per_second) {
  post([this, bits_per_second] {
    if (room_) room_->setMicrophoneBitrate(bits_per_second);
  });
}

void MediaEngine::setInputGain(double percent) {
  // Applied straight to the shared chain, whose target is atomic, so nothing is posted; infinities
  // are dropped here, and the chain itself ignores NaN.
  if (std::isfinite(percent)) choices_.chain->setInputGain(percent);
}

void MediaEngine::setInputDevice(const std::string& id) {
  {
    std::lock_guard lock(choices_.mutex);
    // Choosing the input already chosen returns without posting anything.
    if (choices_.input_device == id) return;
    choices_.input_device = id;
  }
  post([this] {
    if (room_) room_->applyInputDevice();
  });
}

void MediaEngine::setOutputDevice(const std::string& id) {
  {
    std::lock_guard lock(choices_.mutex);
    // Unlike the input, an unchanged output id is still posted to the room.
    choices_.output_device = id;
  }
  post([this, id] {
    if (room_) room_->applyOutputDevice(id);
  });
}

nlohmann::json MediaEngine::stats() const {
  std::lock_guard lock(stats_mutex_);
  // A copy, so the caller holds nothing that the ticker later replaces.
  return stats_;
}

}  // namespace kavrim::media

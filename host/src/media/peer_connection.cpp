/*
 * Wraps one webrtcbin in its own pipeline and turns its signals, promises and bus errors into the
 * owner's callbacks. Every handler gets its own heap copy of a shared pointer to Shared, so that
 * state outlives the PeerConnection while GStreamer threads still call in. The destructor sets
 * `closed`, which turns every handler into a no-op. An offer goes create-offer, then
 * set-local-description, then `done`; an answer goes set-remote-description, then create-answer,
 * then set-local-description, then `done`. Each step chains from the previous promise's callback.
 * The newest remote SDP is kept under a mutex so pad-added can match a pad's mid to its msid
 * stream id.
 */
#include "media/peer_connection.h"

#define GST_USE_UNSTABLE_API
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

namespace kavrim::media {

// Held by the object and by one heap SharedPtr for each signal connection and the bus handler, so
// a handler still running during teardown finds it alive.
struct PeerConnection::Shared {
  Callbacks callbacks;
  std::atomic<bool> closed{false};
  std::mutex mutex;
  std::string remote_sdp;  // the newest remote description, to name the streams it carries
};

namespace {

using SharedPtr = std::shared_ptr<PeerConnection::Shared>;

constexpr guint kJitterBufferMs = 30;

// Emits webrtcbin's action `signal` with `argument` and a promise whose answer goes to `fn` on
// webrtcbin's own thread. The promise (and with it `fn` and what it holds) is released once answered
// and dropped by webrtcbin.
template <typename Fn>
void emitWithPromise(GstElement* webrtc, const char* signal, gpointer argument, Fn fn) {
  // The heap copy of `fn` is the promise's user data: the change func calls it once the promise
  // settles, and the destroy notify deletes it when the promise is finalized.
  GstPromise* promise =
      gst_promise_new_with_change_func([](GstPromise* answered, gpointer data) { (*static_cast<Fn*>(data))(answered); },
                                       new Fn(std::move(fn)), [](gpointer data) { delete static_cast<Fn*>(data); });
  g_signal_emit_by_name(webrtc, signal, argument, promise);
  // Our reference is not needed after the emit, because the answer arrives through the change func
  // and is never waited for here.
  gst_promise_unref(promise);
}

// Returns "" for a missing description or missing SDP, so callers can treat an empty string as
// failure.
std::string sdpText(GstWebRTCSessionDescription* description) {
  if (description == nullptr || description->sdp == nullptr) return {};
  gchar* text = gst_sdp_message_as_text(description->sdp);
  // gst_sdp_message_as_text allocates, so the text is copied into the std::string and the buffer
  // is freed before returning.
  std::string sdp = text != nullptr ? text : "";
  g_free(text);
  return sdp;
}

// Returns null when the text does not parse or has no media section at all, such as an SDP with
// only session lines. On success the new description takes `message`.
GstWebRTCSessionDescription* parseDescription(GstWebRTCSDPType type, const std::string& sdp) {
  GstSDPMessage* message = nullptr;
  if (gst_sdp_message_new_from_text(sdp.c_str(), &message) != GST_SDP_OK || message == nullptr) return nullptr;
  if (gst_sdp_message_medias_len(message) == 0) {
    gst_sdp_message_free(message);
    return nullptr;
  }
  return gst_webrtc_session_description_new(type, message);
}

// The description a promise answered with under `field` ("offer" or "answer"); null when it failed.
GstWebRTCSessionDescription* replyDescription(GstPromise* promise, const char* field) {
  // This runs from the change func after the promise has settled, so anything but a reply
  // (interrupted, expired) yields null here.
  if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) return nullptr;
  const GstStructure* reply = gst_promise_get_reply(promise);
  GstWebRTCSessionDescription* description = nullptr;
  if (reply == nullptr || !gst_structure_has_field(reply, field)) return nullptr;
  // The boxed description comes back as the caller's own copy, which becomeLocal frees with
  // gst_webrtc_session_description_free.
  gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
  return description;
}

// webrtcbin kept alive by whatever holds this (a promise's callback), released with it.
using ElementRef = std::shared_ptr<GstElement>;
// Takes a new reference that the deleter drops, so a pending promise callback keeps webrtcbin
// valid even after the destructor unrefs the pipeline.
ElementRef holdElement(GstElement* element) {
  return {GST_ELEMENT(gst_object_ref(element)), [](GstElement* e) { gst_object_unref(e); }};
}

// A promise callback that makes the description the promise answered with (under `field`, "offer"
// or "answer") the local one and hands its SDP to `done` ("" when there is none). Nothing is handed
// on once the connection is closed.
auto becomeLocal(ElementRef webrtc, SharedPtr shared, const char* field, std::function<void(std::string)> done) {
  // The lambda owns its own element reference, shared state and `done`. `field` is stored as a
  // pointer, so it must outlive the promise; a string literal does.
  return [webrtc = std::move(webrtc), shared = std::move(shared), field, done = std::move(done)](GstPromise* promise) {
    GstWebRTCSessionDescription* description = replyDescription(promise, field);
    std::string sdp;
    // After close the local description is not set, so a late reply does nothing to a pipeline
    // going down; the description is still freed below.
    if (description != nullptr && !shared->closed) {
      g_signal_emit_by_name(webrtc.get(), "set-local-description", description, nullptr);
      sdp = sdpText(description);
    }
    if (description != nullptr) gst_webrtc_session_description_free(description);
    // `done` gets "" both for a failed promise and for a missing description, and gets nothing
    // once closed.
    if (!shared->closed) done(std::move(sdp));
  };
}

// Reads a=mid from the current local description's m-line at `mline`. An index past the last
// m-line, or a section without a mid, gives "".
std::string midOfLine(GstElement* webrtc, guint mline) {
  GstWebRTCSessionDescription* local = nullptr;
  // g_object_get hands back a copy of the boxed description, which is freed below.
  g_object_get(webrtc, "local-description", &local, nullptr);
  std::string mid;
  if (local != nullptr && local->sdp != nullptr && mline < gst_sdp_message_medias_len(local->sdp)) {
    const char* value = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(local->sdp, mline), "mid");
    if (value != nullptr) mid = value;
  }
  if (local != nullptr) gst_webrtc_session_description_free(local);
  return mid;
}

void onIceCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer data) {
  // `data` is the heap SharedPtr from connectShared, so it is dereferenced twice to reach Shared.
  auto& shared = **static_cast<SharedPtr*>(data);
  if (shared.closed || candidate == nullptr || *candidate == '\0' || !shared.callbacks.candidate) return;
  // Builds an RTCIceCandidateInit such as
  // {"candidate":"candidate:...","sdpMLineIndex":0,"sdpMid":"0"}; sdpMid is left out when the
  // local description names no mid.
  nlohmann::json init = {{"candidate", candidate}, {"sdpMLineIndex", mline}};
  const std::string mid = midOfLine(webrtc, mline);
  if (!mid.empty()) init["sdpMid"] = mid;
  shared.callbacks.candidate(init.dump());
}

void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
  auto& shared = **static_cast<SharedPtr*>(data);
  // Only source pads, which carry remote media out of webrtcbin, are reported. Each one gets the
  // stream id found by matching its transceiver's mid in the newest remote SDP.
  if (shared.closed || GST_PAD_DIRECTION(pad) != GST_PAD_SRC || !shared.callbacks.stream) return;
  std::string mid;
  GstWebRTCRTPTransceiver* transceiver = nullptr;
  // The transceiver and its mid string both come back owned, and both are released right after
  // use.
  g_object_get(pad, "transceiver", &transceiver, nullptr);
  if (transceiver != nullptr) {
    gchar* value = nullptr;
    g_object_get(transceiver, "mid", &value, nullptr);
    if (value != nullptr) mid = value;
    g_free(value);
    gst_object_unref(transceiver);
  }
  std::string remote;
  {
    // answerOffer and applyAnswer write remote_sdp under this mutex from other threads. Copying it
    // out keeps the SDP parse in streamIdOf outside the lock.
    std::lock_guard lock(shared.mutex);
    remote = shared.remote_sdp;
  }
  shared.callbacks.stream(pad, streamIdOf(remote, mid));
}

void onPadRemoved(GstElement*, GstPad* pad, gpointer data) {
  auto& shared = **static_cast<SharedPtr*>(data);
  if (!shared.closed && GST_PAD_DIRECTION(pad) == GST_PAD_SRC && shared.callbacks.stream_ended) {
    shared.callbacks.stream_ended(pad);
  }
}

// Errors are read on the bus's own synchronous path (any thread), so no main loop is needed.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
  auto& shared = **static_cast<SharedPtr*>(data);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && !shared.closed && shared.callbacks.error) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    shared.callbacks.error(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)), error != nullptr ? error->message : "");
    if (error != nullptr) g_error_free(error);
  }
  // Nobody pops this bus: every message ends here, and a dropped message is the handler's to release
  // (it holds its source, so a kept one would keep the whole pipeline alive).
  gst_message_unref(message);
  return GST_BUS_DROP;
}

// Connected to both notify signals, so either state turning to failed reports. A later notify that
// still reads failed reports again.
void onStateChanged(GstElement* webrtc, GParamSpec*, gpointer data) {
  auto& shared = **static_cast<SharedPtr*>(data);
  GstWebRTCICEConnectionState ice = GST_WEBRTC_ICE_CONNECTION_STATE_NEW;
  GstWebRTCPeerConnectionState peer = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
  g_object_get(webrtc, "ice-connection-state", &ice, "connection-state", &peer, nullptr);
  const bool failed = ice == GST_WEBRTC_ICE_CONNECTION_STATE_FAILED || peer == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED;
  if (failed && !shared.closed && shared.callbacks.failed) shared.callbacks.failed();
}

template <typename Handler>
void connectShared(GstElement* webrtc, const char* signal, Handler handler, const SharedPtr& shared) {
  // Each connection owns a fresh SharedPtr copy. The closure's destroy notify deletes it when the
  // handler is disconnected or webrtcbin is finalized.
  g_signal_connect_data(
      webrtc, signal, G_CALLBACK(handler), new SharedPtr(shared),
      [](gpointer data, GClosure*) { delete static_cast<SharedPtr*>(data); }, GConnectFlags{});
}

// "stun:host:port" as webrtcbin takes it ("stun://host:port"); other schemes need credentials we do not have.
std::string stunServerOf(const std::vector<std::string>& urls) {
  for (const auto& url : urls) {
    if (url.rfind("stun:", 0) == 0) return "stun://" + url.substr(5);
  }
  return {};
}

}  // namespace

// Builds the pipeline, configures and adds webrtcbin, wires every handler and starts playing.
// Handlers may already run on GStreamer threads by the time the constructor returns.
PeerConnection::PeerConnection(PeerRole role, const std::vector<std::string>& ice_urls,
                               const std::vector<std::string>& local_addresses, Callbacks callbacks)
    : role_(role), shared_(std::make_shared<Shared>()) {
  shared_->callbacks = std::move(callbacks);
  pipeline_ = gst_pipeline_new(role == PeerRole::Publisher ? "publisher" : "subscriber");
  webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
  // Voice on a media server: the jitter buffer holds 30 ms instead of webrtcbin's 200 ms default.
  g_object_set(webrtc_, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", kJitterBufferMs, nullptr);
  // A server reached over loopback needs no reflexive address (and a STUN name may not resolve).
  const std::string stun = local_addresses.empty() ? stunServerOf(ice_urls) : std::string();
  if (!stun.empty()) g_object_set(webrtc_, "stun-server", stun.c_str(), nullptr);
  gst_bin_add(GST_BIN(pipeline_), webrtc_);
  // Each address is offered to the ICE agent in turn. `added` only receives the signal's return
  // value.
  if (!local_addresses.empty()) {
    GstWebRTCICE* ice = nullptr;
    g_object_get(webrtc_, "ice-agent", &ice, nullptr);
    for (const auto& address : local_addresses) {
      gboolean added = FALSE;
      if (ice != nullptr) g_signal_emit_by_name(ice, "add-local-ip-address", address.c_str(), &added);
    }
    if (ice != nullptr) gst_object_unref(ice);
  }

  connectShared(webrtc_, "on-ice-candidate", onIceCandidate, shared_);
  connectShared(webrtc_, "pad-added", onPadAdded, shared_);
  connectShared(webrtc_, "pad-removed", onPadRemoved, shared_);
  connectShared(webrtc_, "notify::ice-connection-state", onStateChanged, shared_);
  connectShared(webrtc_, "notify::connection-state", onStateChanged, shared_);
  GstBus* bus = gst_element_get_bus(pipeline_);
  // The sync handler gets its own SharedPtr copy, which the notify deletes when the handler is
  // replaced or the bus is finalized.
  gst_bus_set_sync_handler(bus, onBusMessage, new SharedPtr(shared_),
                           [](gpointer data) { delete static_cast<SharedPtr*>(data); });
  gst_object_unref(bus);
  // Playing from construction lets webrtcbin gather and negotiate as soon as an offer or answer is
  // requested.
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

PeerConnection::~PeerConnection() {
  // `closed` is set before the pipeline stops, so handlers still firing during shutdown do
  // nothing; Shared lives on in their copies.
  shared_->closed = true;
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  // webrtc_ is a child of the bin, so releasing the pipeline releases it too, while pending
  // promise callbacks hold their own reference.
  gst_object_unref(pipeline_);
}

void PeerConnection::createOffer(std::function<void(std::string)> done) {
  // The reply chain runs on webrtcbin's thread: the offer becomes the local description and its
  // SDP goes to `done`.
  emitWithPromise(webrtc_, "create-offer", nullptr,
                  becomeLocal(holdElement(webrtc_), shared_, "offer", std::move(done)));
}

void PeerConnection::answerOffer(const std::string& sdp, std::function<void(std::string)> done) {
  // A malformed or media-less offer fails at once on the calling thread, without touching
  // webrtcbin or remote_sdp.
  GstWebRTCSessionDescription* offer = parseDescription(GST_WEBRTC_SDP_TYPE_OFFER, sdp);
  if (offer == nullptr) {
    done({});
    return;
  }
  {
    // Recorded before set-remote-description, so pad-added for this offer's streams can already
    // find their msid.
    std::lock_guard lock(shared_->mutex);
    shared_->remote_sdp = sdp;
  }
  emitWithPromise(webrtc_, "set-remote-description", offer,
                  [webrtc = holdElement(webrtc_), shared = shared_, done = std::move(done)](GstPromise* promise) {
                    // The answer is created only after webrtcbin has replied to setting the remote
                    // offer. On failure or close, `done` is never called.
                    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED && !shared->closed) {
                      emitWithPromise(webrtc.get(), "create-answer", nullptr,
                                      becomeLocal(webrtc, shared, "answer", done));
                    }
                  });
  // Released right after the emit; the flow continues in the promise callback.
  gst_webrtc_session_description_free(offer);
}

// Nothing waits for webrtcbin's result here, so true only means the SDP parsed and has at least
// one media section.
bool PeerConnection::applyAnswer(const std::string& sdp) {
  GstWebRTCSessionDescription* answer = parseDescription(GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
  if (answer == nullptr) return false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->remote_sdp = sdp;
  }
  g_signal_emit_by_name(webrtc_, "set-remote-description", answer, nullptr);
  gst_webrtc_session_description_free(answer);
  return true;
}

void PeerConnection::addCandidate(const std::string& candidate_init) {
  // Parsing without exceptions (`false`) turns malformed JSON into a discarded value, which fails
  // is_object and is ignored.
  const auto init = nlohmann::json::parse(candidate_init, nullptr, false);
  if (!init.is_object() || !init.contains("candidate") || !init["candidate"].is_string()) return;
  const std::string candidate = init["candidate"].get<std::string>();
  if (candidate.empty()) return;
  guint mline = 0;
  if (init.contains("sdpMLineIndex") && init["sdpMLineIndex"].is_number_unsigned()) {
    mline = init["sdpMLineIndex"].get<guint>();
  }
  g_signal_emit_by_name(webrtc_, "add-ice-candidate", mline, candidate.c_str());
}

bool PeerConnection::addSendingTrack(GstElement* source, GstCaps* caps) {
  if (!gst_bin_add(GST_BIN(pipeline_), source)) return false;
  // Each call requests a new sink_%u pad, and with it a new transceiver.
  GstPad* sink = gst_element_request_pad_simple(webrtc_, "sink_%u");
  GstPad* src = gst_element_get_static_pad(source, "src");
  // Linking needs both pads; a missing pad or a refused link returns false and leaves the
  // transceiver untouched.
  const bool linked = sink != nullptr && src != nullptr && gst_pad_link(src, sink) == GST_PAD_LINK_OK;
  if (linked) {
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(sink, "transceiver", &transceiver, nullptr);
    if (transceiver != nullptr) {
      // The offer can be made before the first buffer has brought its caps.
      g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, "codec-preferences", caps,
                   nullptr);
      gst_object_unref(transceiver);
    }
    // The source joins a pipeline that is already playing, so it is brought up to the parent's
    // state here.
    gst_element_sync_state_with_parent(source);
  }
  // Both pads were returned with a reference, which is released whatever the link result.
  if (src != nullptr) gst_object_unref(src);
  if (sink != nullptr) gst_object_unref(sink);
  return linked;
}

// Stops at the first media section whose a=mid equals `mid`. Its a=msid up to the first space is
// the id, so "PA_x|TR_y track" gives "PA_x|TR_y"; a section without msid gives "".
std::string streamIdOf(const std::string& sdp, const std::string& mid) {
  if (sdp.empty() || mid.empty()) return {};
  GstSDPMessage* message = nullptr;
  if (gst_sdp_message_new_from_text(sdp.c_str(), &message) != GST_SDP_OK || message == nullptr) return {};
  std::string stream;
  for (guint i = 0; i < gst_sdp_message_medias_len(message); ++i) {
    const GstSDPMedia* media = gst_sdp_message_get_media(message, i);
    const char* value = gst_sdp_media_get_attribute_val(media, "mid");
    if (value == nullptr || mid != value) continue;
    const char* msid = gst_sdp_media_get_attribute_val(media, "msid");
    if (msid != nullptr) {
      stream = msid;
      stream = stream.substr(0, stream.find(' '));
    }
    break;
  }
  gst_sdp_message_free(message);
  return stream;
}

// Everything before the first '|', or the whole id when it has none; "" gives "".
std::string participantOfStream(const std::string& stream_id) { return stream_id.substr(0, stream_id.find('|')); }

std::vector<std::string> localAddressesFor(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return {};
  const std::string host = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  if (host == "localhost" || host.rfind("127.", 0) == 0) return {"127.0.0.1"};
  if (host == "::1" || host == "[::1]") return {"::1"};
  return {};
}

}  // namespace kavrim::media

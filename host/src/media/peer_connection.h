#pragma once

#include <gst/gst.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/signal_session.h"

namespace kavrim::media {

// One WebRTC peer connection: a GStreamer pipeline around `webrtcbin`, bundled on one transport.
// The callbacks run on GStreamer's threads; the owner moves them to its own thread. Every method may
// be called from any thread. The pipeline plays from construction to destruction.
class PeerConnection {
 public:
  struct Callbacks {
    // A local ICE candidate as the JSON of an RTCIceCandidateInit.
    std::function<void(std::string candidate_init)> candidate;
    // A remote stream arrived: `pad` is webrtcbin's source pad, `stream_id` the stream the remote
    // description names for it (empty when it names none).
    std::function<void(GstPad* pad, std::string stream_id)> stream;
    // A remote stream ended (its participant left or stopped sending): webrtcbin removed `pad`.
    std::function<void(GstPad* pad)> stream_ended;
    // An element of this connection's pipeline failed: `from` is its name, `message` GStreamer's text.
    std::function<void(std::string from, std::string message)> error;
    // ICE or DTLS failed for good.
    std::function<void()> failed;
  };

  // `local_addresses` limits ICE to those addresses (empty: every interface but loopback, as libnice
  // gathers by default; a media server on this machine needs "127.0.0.1").
  PeerConnection(PeerRole role, const std::vector<std::string>& ice_urls,
                 const std::vector<std::string>& local_addresses, Callbacks callbacks);
  ~PeerConnection();
  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

  [[nodiscard]] PeerRole role() const { return role_; }
  [[nodiscard]] GstElement* pipeline() const { return pipeline_; }
  [[nodiscard]] GstElement* webrtc() const { return webrtc_; }

  // The publisher's offer; `done` gets the SDP (empty on failure).
  void createOffer(std::function<void(std::string sdp)> done);
  // The subscriber applies the server's offer and answers it; `done` gets the answer (empty on failure).
  void answerOffer(const std::string& sdp, std::function<void(std::string sdp)> done);
  // The server's answer to our offer. False when the SDP does not parse.
  bool applyAnswer(const std::string& sdp);
  // A remote candidate, as the JSON of an RTCIceCandidateInit. Malformed ones are ignored.
  void addCandidate(const std::string& candidate_init);

  // Adds `source` (a bin with one "src" pad giving RTP of `caps`) to the pipeline as a sending track.
  bool addSendingTrack(GstElement* source, GstCaps* caps);

  // What webrtcbin's callbacks share with this object (they may outlive it).
  struct Shared;

 private:
  PeerRole role_;
  GstElement* pipeline_ = nullptr;
  GstElement* webrtc_ = nullptr;
  std::shared_ptr<Shared> shared_;
};

// The `a=msid` stream id of the media section with `mid` in `sdp` ("" when none).
std::string streamIdOf(const std::string& sdp, const std::string& mid);
// The participant sid a media server stream id names ("PA_x|TR_y" → "PA_x").
std::string participantOfStream(const std::string& stream_id);
// The addresses ICE must use to reach the media server at `url`: loopback for a server on this
// machine (libnice leaves loopback out otherwise), nothing (every interface) for any other.
std::vector<std::string> localAddressesFor(const std::string& url);
std::string participantOfStream(const std::string& stream_id);

}  // namespace kavrim::media

#pragma once

#include <optional>

namespace kavrim::media {

// The user's mute wish and the microphone track it applies to. A mute chosen before the track is
// published (while the connection is being made) is kept and applied when it is.
class MicrophoneState {
 public:
  // The track's new muted state when the track must change now, nothing otherwise.
  std::optional<bool> setMuted(bool muted);
  // The track was published: whether it starts muted.
  bool published();
  void unpublished();

  [[nodiscard]] bool muted() const { return muted_; }
  [[nodiscard]] bool isPublished() const { return published_; }
  // Whether the others hear this microphone.
  [[nodiscard]] bool live() const { return published_ && !muted_; }

 private:
  bool muted_ = false;
  bool published_ = false;
};

}  // namespace kavrim::media

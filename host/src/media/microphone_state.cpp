/*
 * Keeps the user's mute wish apart from whether the track is published, and reports a track change
 * only when both allow it.
 */
#include "media/microphone_state.h"

namespace kavrim::media {

std::optional<bool> MicrophoneState::setMuted(bool muted) {
  if (muted == muted_) return std::nullopt;
  muted_ = muted;
  if (!published_) return std::nullopt;
  return muted_;
}

bool MicrophoneState::published() {
  published_ = true;
  return muted_;
}

void MicrophoneState::unpublished() { published_ = false; }

}  // namespace kavrim::media

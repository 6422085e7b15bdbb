#pragma once

#include <cstdint>
#include <string>

namespace kavrim::media {

// What joining a room takes: the media server's address, the room token, whether to send the
// microphone from the start, and the microphone's bitrate ceiling.
struct ConnectRequest {
  std::string url;
  std::string token;
  bool publish_microphone = true;
  uint32_t max_audio_bitrate = 64000;
};

}  // namespace kavrim::media

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "capture/capture_backend.h"

namespace kavrim::capture {

// Baseline JFIF, three components, quality 85 (standard tables scaled by 30), full size. One encoder is
// reused for every frame of a capture loop so libjpeg's state is set up once. Large frames are cut into
// horizontal strips encoded on several threads and joined with restart markers into one baseline JPEG.
class JpegEncoder {
 public:
  // threads 0: one per core, at most four.
  explicit JpegEncoder(unsigned threads = 0);
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // Empty only if libjpeg reports an internal error, which a well-formed image never triggers.
  std::vector<std::uint8_t> encode(const ImageView& image);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kavrim::capture

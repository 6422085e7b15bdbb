#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavrim::capture {

// One displayable source, serialised by the bridge with the keys in this order:
// id, name, sourceType, thumbnail, width, height.
struct CaptureSource {
  std::uint32_t id = 0;
  std::string name;
  std::string source_type;  // "screen" or "window"
  std::string thumbnail;    // "data:image/png;base64,..." or "" when capture or encoding failed
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Where frames go: the bridge channel handed to start_capture. Each message is one complete JPEG.
class FrameChannel {
 public:
  virtual ~FrameChannel() = default;
  // False once the page's end of the channel is gone; the capture loop then ends.
  virtual bool send(std::vector<std::uint8_t> jpeg) = 0;
  // True while the page has not yet taken the last frame sent. The loop then skips that interval's capture and
  // encoding: the new frame would only replace the waiting one, and the cores are better left to the page's
  // decoder. A channel that cannot tell keeps the default and gets a frame every interval.
  virtual bool busy() { return false; }
};

struct CaptureRequest {
  std::uint32_t source_id = 0;
  std::string source_type;  // "screen" selects a display, anything else a window
  std::uint32_t fps = 0;
};

// The screen-capture streamer behind get_capture_sources, start_capture and stop_capture.
class CaptureService {
 public:
  virtual ~CaptureService() = default;
  // Displays first, then eligible windows. Never fails: unreadable lists shrink the answer.
  virtual std::vector<CaptureSource> listSources() = 0;
  // Stops any running capture, then starts one loop on its own thread and returns.
  virtual void start(const CaptureRequest& request, std::shared_ptr<FrameChannel> channel) = 0;
  // Clears the capture-running flag; the loop ends before its next frame.
  virtual void stop() = 0;
};

// The platform's streamer.
std::unique_ptr<CaptureService> makeCaptureService();

}  // namespace kavrim::capture

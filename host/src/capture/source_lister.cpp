/*
 * Lists displays, then windows that pass isEligibleWindow, capturing one frame of each for its
 * thumbnail, so listing costs one grab per source.
 */
#include "capture/source_lister.h"

#include "capture/capture_rules.h"
#include "capture/thumbnail.h"

namespace kavrim::capture {

std::vector<CaptureSource> listCaptureSources(CaptureBackend& backend) {
  std::vector<CaptureSource> sources;
  if (auto displays = backend.displays()) {
    for (std::size_t i = 0; i < displays->size(); ++i) {
      const DisplayInfo& display = (*displays)[i];
      // A display's id is its index here, which runLoop later uses to pick it from displays();
      // windows keep their own id.
      sources.push_back({static_cast<std::uint32_t>(i), displayName(display.name, i), "screen",
                         makeThumbnail(backend.captureDisplay(display)), display.width, display.height});
    }
  }
  if (auto windows = backend.windows()) {
    for (const WindowInfo& window : *windows) {
      if (!isEligibleWindow(window)) continue;
      sources.push_back({window.id, window.title, "window", makeThumbnail(backend.captureWindow(window.id)),
                         window.width, window.height});
    }
  }
  return sources;
}

}  // namespace kavrim::capture

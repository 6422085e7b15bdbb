/*
 * Supplies the capture service as a CaptureStreamer that opens each backend with
 * x11::openX11Backend.
 */
#include "capture/capture_service.h"
#include "capture/capture_streamer.h"
#include "capture/x11/x11_backend.h"

namespace kavrim::capture {

std::unique_ptr<CaptureService> makeCaptureService() { return std::make_unique<CaptureStreamer>(x11::openX11Backend); }

}  // namespace kavrim::capture

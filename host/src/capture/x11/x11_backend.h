#pragma once

#include <memory>

#include "capture/capture_backend.h"

namespace kavrim::capture::x11 {

// A backend on its own connection to the X server named by DISPLAY; null (with the reason logged) when there
// is none, as in a Wayland-only session.
std::unique_ptr<CaptureBackend> openX11Backend();

}  // namespace kavrim::capture::x11

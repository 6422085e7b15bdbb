#pragma once

#include <vector>

#include "capture/capture_backend.h"
#include "capture/capture_service.h"

namespace kavrim::capture {

// Displays first, then the eligible windows, each with its thumbnail. Unreadable lists are left out.
std::vector<CaptureSource> listCaptureSources(CaptureBackend& backend);

}  // namespace kavrim::capture

#include "capture/capture_service.h"

namespace kavrim::capture {
namespace {

// Lists no sources and sends no frames; stands in until the platform streamer is built.
class NullCaptureService final : public CaptureService {
 public:
  std::vector<CaptureSource> listSources() override { return {}; }
  void start(const CaptureRequest&, std::shared_ptr<FrameChannel>) override {}
  void stop() override {}
};

}  // namespace

std::unique_ptr<CaptureService> makeCaptureService() { return std::make_unique<NullCaptureService>(); }

}  // namespace kavrim::capture

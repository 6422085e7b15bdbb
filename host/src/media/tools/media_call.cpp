// Two media engines in one process joining one room: the first sends the default microphone, the
// second listens. Prints every room report and, at the end, both engines' counters as JSON lines.
// Used by the call bench and by hand against a local media server:
//   kavrim_media_call <url> <token-sender> <token-listener> <seconds>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "media/media_engine.h"

namespace {

std::mutex output_mutex;

class PrintedReports final : public kavrim::media::RoomReports {
 public:
  explicit PrintedReports(std::string who) : who_(std::move(who)) {}
  bool send(const nlohmann::json& message) override {
    std::lock_guard lock(output_mutex);
    std::cout << nlohmann::json{{"engine", who_}, {"report", message}}.dump() << std::endl;
    return true;
  }

 private:
  std::string who_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: kavrim_media_call <url> <token-sender> <token-listener> <seconds>\n";
    return 2;
  }
  const std::string url = argv[1];
  const int seconds = std::atoi(argv[4]);
  kavrim::media::MediaEngine sender;
  kavrim::media::MediaEngine listener;
  sender.connect({url, argv[2], true, 64000}, std::make_shared<PrintedReports>("sender"));
  listener.connect({url, argv[3], false, 64000}, std::make_shared<PrintedReports>("listener"));
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  {
    std::lock_guard lock(output_mutex);
    std::cout << nlohmann::json{{"engine", "sender"}, {"stats", sender.stats()}}.dump() << std::endl;
    std::cout << nlohmann::json{{"engine", "listener"}, {"stats", listener.stats()}}.dump() << std::endl;
  }
  sender.disconnect();
  listener.disconnect();
  return 0;
}

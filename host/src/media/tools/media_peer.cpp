// One media engine in a process of its own, driven by lines on stdin, so a bench can measure one
// participant's CPU and memory apart from the other's. Commands, one per line:
//   connect <url> <token> <publish: 0|1>   join a room (leaving the running one first)
//   disconnect                             leave the room
//   stats                                  print the engine's counters
//   quit                                   destroy the engine and exit (also at the end of input)
// Prints JSON lines: {"report": ...} for every room report, {"stats": ...} for `stats`, and
// {"done": "<command>"} once a command has been handed to the engine (or failed: {"error": ...}).
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "media/media_engine.h"

namespace {

std::mutex output_mutex;

void print(const nlohmann::json& line) {
  std::lock_guard lock(output_mutex);
  std::cout << line.dump() << std::endl;
}

class PrintedReports final : public kavrim::media::RoomReports {
 public:
  bool send(const nlohmann::json& message) override {
    print({{"report", message}});
    return true;
  }
};

}  // namespace

int main() {
  kavrim::media::MediaEngine engine;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command.empty()) continue;
    if (command == "connect") {
      std::string url;
      std::string token;
      int publish = 1;
      if (!(words >> url >> token >> publish)) {
        print({{"error", "usage: connect <url> <token> <publish: 0|1>"}});
        continue;
      }
      engine.connect({url, token, publish != 0, 64000}, std::make_shared<PrintedReports>());
    } else if (command == "disconnect") {
      engine.disconnect();
    } else if (command == "stats") {
      print({{"stats", engine.stats()}});
    } else if (command == "quit") {
      break;
    } else {
      print({{"error", "unknown command: " + command}});
      continue;
    }
    print({{"done", command}});
  }
  print({{"done", "quit"}});
  return 0;
}

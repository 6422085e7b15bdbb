#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "media/signal_session.h"

namespace kavrim::media {

enum class Connection { Connecting, Connected, Reconnecting };
// "connecting", "connected" or "reconnecting", as reports name it.
const char* connectionName(Connection connection);

// Whether a participant's audio is arriving: packets counted since the last look that grew within
// the last second.
class ReceiveWatch {
 public:
  static constexpr int64_t kWindowMs = 1000;
  // The packet total now; answers whether audio arrived within the window.
  bool observe(uint64_t packets, int64_t now_ms);

 private:
  uint64_t packets_ = 0;
  std::optional<int64_t> last_growth_ms_;
};

// The room as the page's channel carries it: {"type": "state", "connection", "participants"}.
nlohmann::json roomState(Connection connection, const std::vector<Participant>& participants,
                         const std::map<std::string, bool>& receiving_by_identity);
nlohmann::json roomEnded(bool joined, const std::string& reason);

// Milliseconds to wait before reconnection attempt `attempt` (1-based); nothing once it is time to
// give up.
std::optional<int> reconnectDelayMs(int attempt);

}  // namespace kavrim::media

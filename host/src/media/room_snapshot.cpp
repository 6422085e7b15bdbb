/*
 * Builds what the room reports to the page's channel and how reconnection is paced: a
 * per-participant check on arriving packets, the "state" and "ended" JSON messages, and the wait
 * before each reconnection attempt. The free functions keep no state. ReceiveWatch keeps its last
 * packet total and its last growth time between calls, so each instance must be fed one
 * participant's running total.
 */
#include "media/room_snapshot.h"

#include <algorithm>
#include <array>

namespace kavrim::media {

bool ReceiveWatch::observe(uint64_t packets, int64_t now_ms) {
  // Growth is judged against the previous call's total, so the first call with any packets counts
  // as growth. A total that shrinks simply becomes the new baseline.
  if (packets > packets_) last_growth_ms_ = now_ms;
  packets_ = packets;
  // Until packets first grow, this answers false. Example: totals of 10 at 0 ms and again at 1000
  // ms answer true (1000 ≤ 1000). The same total at 1001 ms answers false.
  return last_growth_ms_.has_value() && now_ms - *last_growth_ms_ <= kWindowMs;
}

const char* connectionName(Connection connection) {
  switch (connection) {
    case Connection::Connected:
      return "connected";
    case Connection::Reconnecting:
      return "reconnecting";
    case Connection::Connecting:
      // Connecting, and any value outside the enum, falls through to "connecting".
      break;
  }
  return "connecting";
}

nlohmann::json roomState(Connection connection, const std::vector<Participant>& participants,
                         const std::map<std::string, bool>& receiving_by_identity) {
  std::vector<const Participant*> ordered;
  for (const auto& participant : participants) ordered.push_back(&participant);
  // The local participant first, then by identity, so equal rooms give equal texts.
  std::sort(ordered.begin(), ordered.end(), [](const Participant* a, const Participant* b) {
    if (a->is_local != b->is_local) return a->is_local;
    return a->identity < b->identity;
  });
  auto list = nlohmann::json::array();
  for (const Participant* p : ordered) {
    // An identity missing from the map counts as not receiving. The local participant is never
    // reported as receiving.
    const auto receiving = receiving_by_identity.find(p->identity);
    list.push_back({{"identity", p->identity},
                    {"name", p->name},
                    {"isLocal", p->is_local},
                    {"isSpeaking", p->speaking},
                    {"microphoneEnabled", p->microphone_enabled},
                    {"audioLevel", std::clamp(static_cast<double>(p->audio_level), 0.0, 1.0)},
                    {"connectionQuality", p->quality},
                    {"receivingAudio", !p->is_local && receiving != receiving_by_identity.end() && receiving->second}});
  }
  return {{"type", "state"}, {"connection", connectionName(connection)}, {"participants", std::move(list)}};
}

nlohmann::json roomEnded(bool joined, const std::string& reason) {
  return {{"type", "ended"}, {"joined", joined}, {"reason", reason}};
}

std::optional<int> reconnectDelayMs(int attempt) {
  // About half a minute of trying in all, as a browser client would before giving the room up.
  static constexpr std::array<int, 7> kDelays{250, 500, 1000, 2000, 4000, 8000, 12000};
  // Attempt 0 or below, or above 7, gives up. Attempt 3 waits 1000 ms. The seven waits sum to
  // 27,750 ms.
  if (attempt < 1 || attempt > static_cast<int>(kDelays.size())) return std::nullopt;
  return kDelays[static_cast<size_t>(attempt - 1)];
}

}  // namespace kavrim::media

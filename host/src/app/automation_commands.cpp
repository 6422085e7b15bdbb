/*
 * Registers one command that checks a list of JSON or byte messages and pushes them in order onto
 * a channel queue found through the caller's lookup. All parsing and checking finish before the
 * lookup runs, so one malformed message anywhere in the list means nothing is sent. A push that
 * fails stops the remaining messages, while those already pushed stay sent. Every failure is
 * thrown as bridge::CallError with the command name in front.
 */
#include "app/automation_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "bridge/call_error.h"

namespace kavrim::app {
namespace {

constexpr const char* kSendToChannel = "automation.send_to_channel";

// Every refusal reads like "command automation.send_to_channel: the channel closed".
[[noreturn]] void refuse(const std::string& why) {
  throw bridge::CallError(std::string("command ") + kSendToChannel + ": " + why);
}

// `index` is the message's position in the list, not the byte's, so [0, 300] inside message 2 is
// reported as "message 2".
std::vector<std::uint8_t> bytesOf(const nlohmann::json& list, std::size_t index) {
  if (!list.is_array()) {
    refuse("message " + std::to_string(index) + ": `bytes` must be a list");
  }
  std::vector<std::uint8_t> bytes;
  for (const auto& value : list) {
    // Negative numbers and floats fail is_number_unsigned; the bound check then rejects 256 and
    // above.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 255) {
      refuse("message " + std::to_string(index) + ": `bytes` must hold numbers from 0 to 255");
    }
    bytes.push_back(static_cast<std::uint8_t>(value.get<std::uint64_t>()));
  }
  return bytes;
}

}  // namespace

void registerAutomationCommands(bridge::CommandRouter& router, ChannelLookup channels) {
  router.add(kSendToChannel, [channels = std::move(channels)](const bridge::Arguments& args) -> nlohmann::ordered_json {
    const auto id = args.channel("channel").id;
    const auto& messages = args.value("messages");
    if (!messages.is_array()) {
      refuse("argument `messages` must be a list");
    }
    // Every message is checked before the first one is sent.
    std::vector<bridge::ChannelMessage> outgoing;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      const auto& message = messages[i];
      if (message.is_object() && message.size() == 1 && message.contains("json")) {
        // The value is serialised again in compact form, so {"json": {"a": 1}} travels as the 7
        // bytes {"a":1}.
        const std::string text = message["json"].dump();
        outgoing.push_back({false, {text.begin(), text.end()}});
      } else if (message.is_object() && message.size() == 1 && message.contains("bytes")) {
        outgoing.push_back({true, bytesOf(message["bytes"], i)});
      } else {
        refuse("message " + std::to_string(i) + " must be {\"json\": value} or {\"bytes\": [...]}");
      }
    }
    const auto queue = channels(id);
    if (!queue) {
      refuse("argument `channel` is not an open channel of this page");
    }
    for (auto& message : outgoing) {
      const bool sent = message.binary ? queue->pushBytes(std::move(message.bytes))
                                       : queue->pushJson(std::string(message.bytes.begin(), message.bytes.end()));
      // Messages pushed before a failed push are not taken back.
      if (!sent) {
        refuse("the channel closed");
      }
    }
    return nullptr;
  });
}

}  // namespace kavrim::app

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/call_error.h"

namespace kavrim::bridge {

// A channel handed over as a command argument: {"__kavrimChannel": id}.
struct ChannelRef {
  std::uint32_t id = 0;
};

// Typed, checked access to one call's JSON arguments. Every failure is a CallError whose text names
// the command and the argument, so the page can tell which call went wrong and why.
class Arguments {
 public:
  // `args` may be null (no arguments) or an object; anything else is refused.
  Arguments(std::string command, nlohmann::json args);

  [[nodiscard]] const std::string& command() const { return command_; }

  [[nodiscard]] std::string text(std::string_view name) const;
  [[nodiscard]] bool boolean(std::string_view name) const;
  [[nodiscard]] std::uint32_t u32(std::string_view name) const;
  [[nodiscard]] std::int32_t i32(std::string_view name) const;
  // A finite number (sizes may be fractional logical pixels).
  [[nodiscard]] double number(std::string_view name) const;
  [[nodiscard]] ChannelRef channel(std::string_view name) const;
  // The raw value, or null when absent.
  [[nodiscard]] const nlohmann::json& value(std::string_view name) const;

 private:
  [[nodiscard]] const nlohmann::json& required(std::string_view name) const;
  [[noreturn]] void wrongType(std::string_view name, std::string_view expected) const;

  std::string command_;
  nlohmann::json args_;
};

// The JSON type name used in error texts ("text", "number", ...).
std::string_view jsonKindOf(const nlohmann::json& value);

}  // namespace kavrim::bridge

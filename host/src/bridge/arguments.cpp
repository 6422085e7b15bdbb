/*
 * Turns one call's JSON arguments into typed values, throwing a CallError whose text names the
 * command and the argument on any mismatch. The constructor treats null as an empty object and
 * refuses any other non-object. Each typed getter goes through required, which treats an absent
 * key and an explicit null alike, then checks the JSON type and range. A mismatch goes to
 * wrongType, which reports the kind actually received through jsonKindOf. Only value never throws;
 * it returns a shared null for absent keys.
 */
#include "bridge/arguments.h"

#include <cmath>
#include <limits>

namespace kavrim::bridge {

namespace {
// Shared null that value returns by reference for absent keys, so the returned reference stays
// valid after the call.
const nlohmann::json kNull = nullptr;
}

// Signed, unsigned and float JSON numbers all report as "number"; strings are "text" and arrays
// "list", the words used in error texts.
std::string_view jsonKindOf(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "boolean";
    case nlohmann::json::value_t::string:
      return "text";
    case nlohmann::json::value_t::array:
      return "list";
    case nlohmann::json::value_t::object:
      return "object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "number";
    default:
      return "unknown";
  }
}

Arguments::Arguments(std::string command, nlohmann::json args) : command_(std::move(command)), args_(std::move(args)) {
  // The router passes null when a request has no args field, so a command without arguments sees
  // an empty object.
  if (args_.is_null()) {
    args_ = nlohmann::json::object();
  }
  if (!args_.is_object()) {
    throw CallError("command " + command_ + ": arguments must be an object, got " + std::string(jsonKindOf(args_)));
  }
}

const nlohmann::json& Arguments::value(std::string_view name) const {
  const auto it = args_.find(name);
  return it == args_.end() ? kNull : *it;
}

const nlohmann::json& Arguments::required(std::string_view name) const {
  const auto it = args_.find(name);
  // An explicit null counts as missing, so {"x": null} fails here with the missing-argument text
  // rather than a type error.
  if (it == args_.end() || it->is_null()) {
    throw CallError("command " + command_ + ": missing argument `" + std::string(name) + "`");
  }
  return *it;
}

void Arguments::wrongType(std::string_view name, std::string_view expected) const {
  // wrongType is [[noreturn]], so the getters never fall off their end after calling it.
  throw CallError("command " + command_ + ": argument `" + std::string(name) + "` must be " + std::string(expected) +
                  ", got " + std::string(jsonKindOf(value(name))));
}

std::string Arguments::text(std::string_view name) const {
  const auto& v = required(name);
  if (!v.is_string()) {
    wrongType(name, "text");
  }
  return v.get<std::string>();
}

bool Arguments::boolean(std::string_view name) const {
  const auto& v = required(name);
  if (!v.is_boolean()) {
    wrongType(name, "a boolean");
  }
  return v.get<bool>();
}

std::uint32_t Arguments::u32(std::string_view name) const {
  const auto& v = required(name);
  // nlohmann stores non-negative integers parsed from text as unsigned, so this is the usual path;
  // 4294967296 fails this bound, fails the signed bound below too, and ends in wrongType.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(v.get<std::uint64_t>());
  }
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
      v.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(v.get<std::int64_t>());
  }
  // JavaScript has one number type: 30.0 arrives as a float and still names a whole number.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Example: 30.0 passes and becomes 30; 30.5 fails the floor check; NaN and infinity fail
    // isfinite before any comparison.
    if (std::isfinite(d) && d >= 0 && d <= std::numeric_limits<std::uint32_t>::max() && std::floor(d) == d) {
      return static_cast<std::uint32_t>(d);
    }
  }
  wrongType(name, "an unsigned 32-bit integer");
}

std::int32_t Arguments::i32(std::string_view name) const {
  const auto& v = required(name);
  if (v.is_number_integer() || v.is_number_unsigned()) {
    const auto i = v.get<std::int64_t>();
    // An unsigned value above INT32_MAX, such as 3000000000, is refused here before the signed
    // range check.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()) {
      wrongType(name, "a 32-bit integer");
    }
    // Example: -5 passes, while -2147483649 falls through to the float check and then to
    // wrongType.
    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(i);
    }
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
        d <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(d);
    }
  }
  wrongType(name, "a 32-bit integer");
}

double Arguments::number(std::string_view name) const {
  const auto& v = required(name);
  // Integers are accepted too and returned converted to double.
  if (!v.is_number() || !std::isfinite(v.get<double>())) {
    wrongType(name, "a number");
  }
  return v.get<double>();
}

ChannelRef Arguments::channel(std::string_view name) const {
  const auto& v = required(name);
  if (!v.is_object()) {
    wrongType(name, "a channel");
  }
  // The page script's toJSON sends a channel as {"__kavrimChannel": id}, with ids counting up from
  // 1, so an id of 0 or one above UINT32_MAX is refused.
  const auto it = v.find("__kavrimChannel");
  if (it == v.end() || !it->is_number_integer() || it->get<std::int64_t>() <= 0 ||
      it->get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    wrongType(name, "a channel");
  }
  return {static_cast<std::uint32_t>(it->get<std::int64_t>())};
}

}  // namespace kavrim::bridge

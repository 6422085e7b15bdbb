#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/arguments.h"

namespace kavrim::bridge {

// How one call ended: a JSON result, or an error text for the page's rejected promise.
struct Outcome {
  bool ok = false;
  nlohmann::ordered_json result;  // when ok
  std::string error;              // when not ok

  static Outcome success(nlohmann::ordered_json value) { return {true, std::move(value), {}}; }
  static Outcome failure(std::string text) { return {false, nullptr, std::move(text)}; }
};

// Named commands and host-service operations. A handler either returns its JSON result or throws
// (CallError for a refusal the page should read as is); each call yields exactly one Outcome and no
// exception leaves `call`.
class CommandRouter {
 public:
  using Handler = std::function<nlohmann::ordered_json(const Arguments&)>;

  void add(std::string name, Handler handler);
  [[nodiscard]] bool has(std::string_view name) const;

  Outcome call(std::string_view command, const nlohmann::json& args) const noexcept;

  // A request as the page sends it: {"command": "...", "args": {...}}.
  Outcome dispatch(std::string_view request_text) const noexcept;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace kavrim::bridge

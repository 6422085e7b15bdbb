/*
 * Maps command names to handlers and turns each page request into exactly one Outcome. dispatch
 * parses the request text and passes its command and args to call. call looks up the handler,
 * wraps the args in Arguments, which may refuse them, and converts every exception into a failure
 * text.
 */
#include "bridge/command_router.h"

#include <exception>
#include <iostream>

namespace kavrim::bridge {

// Adding a name that is already present replaces its handler.
void CommandRouter::add(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }

bool CommandRouter::has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

Outcome CommandRouter::call(std::string_view command, const nlohmann::json& args) const noexcept {
  try {
    const auto it = handlers_.find(command);
    if (it == handlers_.end()) {
      return Outcome::failure("unknown command `" + std::string(command) + "`");
    }
    // Built inside the try, so args that are not an object become a failure Outcome.
    const Arguments arguments(std::string(command), args);
    return Outcome::success(it->second(arguments));
  } catch (const CallError& e) {
    return Outcome::failure(e.what());
  } catch (const std::exception& e) {
    // Only unexpected exceptions are logged; CallError texts are refusals that reach the page
    // unchanged.
    std::cerr << "kavrim: command " << command << " failed: " << e.what() << "\n";
    return Outcome::failure("command " + std::string(command) + " failed: " + e.what());
  } catch (...) {
    return Outcome::failure("command " + std::string(command) + " failed");
  }
}

Outcome CommandRouter::dispatch(std::string_view request_text) const noexcept {
  try {
    // With exceptions off, unparsable text yields a discarded value, which is not an object and so
    // takes the malformed branch.
    const auto request = nlohmann::json::parse(request_text, nullptr, /*allow_exceptions=*/false);
    if (!request.is_object()) {
      return Outcome::failure("malformed host request: expected {\"command\", \"args\"}");
    }
    const auto command = request.find("command");
    if (command == request.end() || !command->is_string()) {
      return Outcome::failure("malformed host request: `command` must be text");
    }
    const auto args = request.find("args");
    // Absent args become null, which Arguments treats as no arguments.
    return call(command->get<std::string>(), args == request.end() ? nlohmann::json(nullptr) : *args);
  } catch (...) {
    return Outcome::failure("malformed host request");
  }
}

}  // namespace kavrim::bridge

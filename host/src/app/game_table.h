#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavrim::app {

struct GameProcess {
  std::string_view process_name;  // lower case, as the game's executable is named
  std::string_view game_name;
};

// Known game executables, searched in this order; several executables may name one game.
std::span<const GameProcess> gameProcessTable();

struct RunningGame {
  std::string process_name;  // as the system reports it
  std::string game_name;
};

// True when a process name (any case) names the table's executable, ignoring a trailing ".exe" on
// either side.
bool processMatches(std::string_view process_name, std::string_view table_name);

// The first process (in the order given) that runs a known game.
std::optional<RunningGame> findRunningGame(std::span<const std::string> process_names);

}  // namespace kavrim::app

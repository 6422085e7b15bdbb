/*
 * Tests the built-in game table and findRunningGame, which scans process names in order for the
 * first one that matches a row.
 */
#include "app/game_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kavrim::app {
namespace {

TEST(GameTable, HasNinetyNineLowerCaseRows) {
  const auto table = gameProcessTable();
  // The table holds 99 rows, each with a lower-case, unique process name, and its first and last
  // rows are fixed as well.
  ASSERT_EQ(table.size(), 99u);
  std::set<std::string_view> names;
  for (const auto& row : table) {
    for (const char c : row.process_name) {
      EXPECT_FALSE(c >= 'A' && c <= 'Z') << row.process_name;
    }
    EXPECT_TRUE(names.insert(row.process_name).second) << "duplicate " << row.process_name;
  }
  EXPECT_EQ(table.front().process_name, "leagueclient.exe");
  EXPECT_EQ(table.back().game_name, "Hollow Knight");
}

TEST(GameTable, MatchesByNameCaseAndExeSuffix) {
  struct Case {
    std::vector<std::string> processes;
    std::optional<std::pair<std::string, std::string>> expected;  // process_name, game_name
  };
  // Matching ignores letter case and tolerates a trailing .exe, so "JAVAW.EXE" finds Minecraft,
  // and the reported process_name keeps the running process's spelling. "valorant.ex", a ".bak"
  // name and a bare ".exe" match nothing, and in a list the first matching process wins.
  const Case cases[] = {
      {{"bash", "Valorant"}, std::pair{"Valorant", "Valorant"}},
      {{"javaw"}, std::pair{"javaw", "Minecraft"}},
      {{"JAVAW.EXE"}, std::pair{"JAVAW.EXE", "Minecraft"}},
      {{"League of Legends.exe"}, std::pair{"League of Legends.exe", "League of Legends"}},
      {{"cs2"}, std::pair{"cs2", "Counter-Strike 2"}},
      {{"Warframe.x64"}, std::pair{"Warframe.x64", "Warframe"}},
      // The first matching process wins, whatever its row.
      {{"systemd", "Hades II.exe", "hadesii.exe", "dota2"}, std::pair{"hadesii.exe", "Hades II"}},
      {{"dota2", "cs2"}, std::pair{"dota2", "Dota 2"}},
      {{"valorant.ex"}, std::nullopt},
      {{"leagueclient.exe.bak"}, std::nullopt},
      {{".exe"}, std::nullopt},
      {{"java", "steam", "gnome-shell"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto game = findRunningGame(c.processes);
    if (!c.expected) {
      // The streamed message is evaluated only when the expectation fails, so game always holds a
      // value when it is dereferenced here.
      EXPECT_FALSE(game) << (c.processes.empty() ? "(none)" : c.processes.front()) << " -> " << game->game_name;
      continue;
    }
    ASSERT_TRUE(game) << c.expected->first;
    EXPECT_EQ(game->process_name, c.expected->first);
    EXPECT_EQ(game->game_name, c.expected->second);
  }
}

}  // namespace
}  // namespace kavrim::app

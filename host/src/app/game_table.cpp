/*
 * Recognises running games by comparing process names against a fixed, compiled-in table of
 * lower-case executable names. The comparison lowers only the process name and treats names with
 * and without a trailing ".exe" as equal. findRunningGame walks the processes in their given order
 * and, for each one, the table in its order, and returns the first hit with the process name
 * spelled as the caller gave it.
 */
#include "app/game_table.h"

#include <array>
#include <cctype>

namespace kavrim::app {
namespace {

// Entries must stay lower case because processMatches lowers only the process side. Several rows
// may share a game name, and row order decides only which row matches a given process, never which
// process wins.
constexpr std::array<GameProcess, 99> kGames{{
    {"leagueclient.exe", "League of Legends"},
    {"league of legends.exe", "League of Legends"},
    {"riotclientux.exe", "Riot Client"},
    {"dota2.exe", "Dota 2"},
    {"heroesofthestorm_x64.exe", "Heroes of the Storm"},
    {"smite.exe", "SMITE 2"},
    {"valorant-win64-shipping.exe", "Valorant"},
    {"valorant.exe", "Valorant"},
    {"cs2.exe", "Counter-Strike 2"},
    {"csgo.exe", "Counter-Strike: GO"},
    {"overwatch.exe", "Overwatch 2"},
    {"r5apex.exe", "Apex Legends"},
    {"fortniteclient-win64-shipping.exe", "Fortnite"},
    {"fortniteclient-win64-shipping_be.exe", "Fortnite"},
    {"cod.exe", "Call of Duty"},
    {"rainbowsix.exe", "Rainbow Six Siege"},
    {"r6-siege.exe", "Rainbow Six Siege"},
    {"tf2_win64.exe", "Team Fortress 2"},
    {"hl2.exe", "Half-Life 2"},
    {"insurgency_sandstorm.exe", "Insurgency: Sandstorm"},
    {"squad.exe", "Squad"},
    {"helldivers2.exe", "Helldivers 2"},
    {"deadlock.exe", "Deadlock"},
    {"pubg.exe", "PUBG: Battlegrounds"},
    {"tslgame.exe", "PUBG: Battlegrounds"},
    {"rustclient.exe", "Rust"},
    {"minecraft.exe", "Minecraft"},
    {"javaw.exe", "Minecraft"},
    {"minecraftlauncher.exe", "Minecraft"},
    {"terraria.exe", "Terraria"},
    {"valheim.exe", "Valheim"},
    {"palworld-win64-shipping.exe", "Palworld"},
    {"enshrouded.exe", "Enshrouded"},
    {"subnautica.exe", "Subnautica"},
    {"theforest.exe", "The Forest"},
    {"sonsoftheforest.exe", "Sons of the Forest"},
    {"ark.exe", "ARK: Survival Evolved"},
    {"arkascended.exe", "ARK: Survival Ascended"},
    {"7daystodie.exe", "7 Days to Die"},
    {"projectzomboid64.exe", "Project Zomboid"},
    {"rocketleague.exe", "Rocket League"},
    {"forzahorizon5.exe", "Forza Horizon 5"},
    {"forzahorizon4.exe", "Forza Horizon 4"},
    {"f1_24.exe", "F1 24"},
    {"eldenring.exe", "Elden Ring"},
    {"darksoulsiii.exe", "Dark Souls III"},
    {"baldursgate3.exe", "Baldur's Gate 3"},
    {"bg3.exe", "Baldur's Gate 3"},
    {"cyberpunk2077.exe", "Cyberpunk 2077"},
    {"witcher3.exe", "The Witcher 3"},
    {"hogwartslegacy.exe", "Hogwarts Legacy"},
    {"starfield.exe", "Starfield"},
    {"diablo iv.exe", "Diablo IV"},
    {"pathofexile_x64.exe", "Path of Exile"},
    {"pathofexile.exe", "Path of Exile"},
    {"gta5.exe", "GTA V"},
    {"rdr2.exe", "Red Dead Redemption 2"},
    {"skyrim.exe", "The Elder Scrolls V: Skyrim"},
    {"skyrimse.exe", "Skyrim Special Edition"},
    {"wow.exe", "World of Warcraft"},
    {"ffxiv_dx11.exe", "Final Fantasy XIV"},
    {"gw2-64.exe", "Guild Wars 2"},
    {"lostark.exe", "Lost Ark"},
    {"newworld.exe", "New World"},
    {"blackdesertonline.exe", "Black Desert Online"},
    {"stellaris.exe", "Stellaris"},
    {"eu4.exe", "Europa Universalis IV"},
    {"hoi4.exe", "Hearts of Iron IV"},
    {"ck3.exe", "Crusader Kings III"},
    {"civ6.exe", "Civilization VI"},
    {"civ7.exe", "Civilization VII"},
    {"aoe2de_s.exe", "Age of Empires II"},
    {"starcraft ii.exe", "StarCraft II"},
    {"totalwarhammer3.exe", "Total War: Warhammer III"},
    {"hearthstone.exe", "Hearthstone"},
    {"phasmophobia.exe", "Phasmophobia"},
    {"lethalcompany.exe", "Lethal Company"},
    {"devour.exe", "DEVOUR"},
    {"deadbydaylight-win64-shipping.exe", "Dead by Daylight"},
    {"among us.exe", "Among Us"},
    {"fallguys_client.exe", "Fall Guys"},
    {"genshinimpact.exe", "Genshin Impact"},
    {"yuanshen.exe", "Genshin Impact"},
    {"starrailbase.exe", "Honkai: Star Rail"},
    {"zenaborealnarratorsequence.exe", "Zenless Zone Zero"},
    {"wutheringwaves.exe", "Wuthering Waves"},
    {"warframe.x64.exe", "Warframe"},
    {"destiny2.exe", "Destiny 2"},
    {"satisfactory.exe", "Satisfactory"},
    {"factorio.exe", "Factorio"},
    {"stardew valley.exe", "Stardew Valley"},
    {"deeprockgalactic-win64-shipping.exe", "Deep Rock Galactic"},
    {"sea of thieves.exe", "Sea of Thieves"},
    {"grounded.exe", "Grounded"},
    {"noita.exe", "Noita"},
    {"risk of rain 2.exe", "Risk of Rain 2"},
    {"hadesii.exe", "Hades II"},
    {"celeste.exe", "Celeste"},
    {"hollowknight.exe", "Hollow Knight"},
}};

// Casting to unsigned char before std::tolower keeps bytes above 127 from reaching it as negative
// values. The conversion follows the current C locale.
std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A name longer than 3 characters loses a trailing ".exe"; shorter names are kept whole.
std::string_view withoutExe(std::string_view name) {
  constexpr std::string_view kExe = ".exe";
  // A bare ".exe" (4 characters) also loses its suffix and becomes empty, while names of 3
  // characters or fewer are returned untouched.
  if (name.size() > 3 && name.size() >= kExe.size() && name.substr(name.size() - kExe.size()) == kExe) {
    return name.substr(0, name.size() - kExe.size());
  }
  return name;
}

}  // namespace

// The span views static storage, so it stays valid for the whole program.
std::span<const GameProcess> gameProcessTable() { return kGames; }

bool processMatches(std::string_view process_name, std::string_view table_name) {
  const std::string lower = lowerCase(process_name);
  // Example with a row "game.exe": "GAME.EXE" lowers to "game.exe" and matches at once, and "Game"
  // lowers to "game", which matches once both sides drop ".exe".
  return lower == table_name || withoutExe(lower) == withoutExe(table_name);
}

// Empty input gives nothing, and the worst case tries every row for every process.
std::optional<RunningGame> findRunningGame(std::span<const std::string> process_names) {
  for (const auto& name : process_names) {
    for (const auto& row : kGames) {
      if (processMatches(name, row.process_name)) {
        // The reported process name keeps the caller's spelling, not the table's lower-case form.
        return RunningGame{name, std::string(row.game_name)};
      }
    }
  }
  return std::nullopt;
}

}  // namespace kavrim::app

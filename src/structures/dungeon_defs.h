#pragma once

// The kinds of dungeon, one JSON file each in the dungeons folder of mods:
// who defends it, how deep and how big it is, its style and flooding,
// where in the world it may appear and the blocks it is built of.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace game {

enum class DungeonStyle : uint8_t { Crypt = 0, Mine = 1, Sunken = 2 };
enum class DungeonFlood : uint8_t { None = 0, Arena = 1, All = 2 };

struct DungeonDef {
  std::string id;
  std::string name;
  std::string faction;  // the horde that defends its rooms; also the colour of its banners
  std::string boss;     // the creature type of its boss
  uint64_t biomes = 0;  // bit i: biome i may hold it
  float kmMin = 0.0f;   // zone distance, inclusive
  float kmMax = 1e9f;   // zone distance, exclusive
  int32_t level = 1;
  int32_t floors = 1;
  int32_t rooms = 6;
  int32_t weight = 10;  // 0 is never chosen
  DungeonStyle style = DungeonStyle::Crypt;
  DungeonFlood flood = DungeonFlood::None;
  int32_t y = 0;  // a wished height of the top floor, 0 for none
  // The theme: block ids (accent and ore 0 for none).
  uint8_t wall = 41;
  uint8_t wallAlt = 41;
  uint8_t floor = 41;
  uint8_t ceiling = 41;
  uint8_t pillar = 41;
  uint8_t light = 59;
  uint8_t accent = 0;
  uint8_t ore = 0;
  uint8_t oreAlt = 0;
};

// Every accepted definition, sorted by id byte by byte (equal ids side by
// side), and one line for each file that was refused.
struct DungeonTemplates {
  std::vector<DungeonDef> defs;
  std::vector<std::string> problems;
};

// The process-wide list: the first call, from whichever thread, loads the
// dungeons folder of the mods folder while any other caller waits; every
// later call returns the same list at once. Plans keep pointers into it.
const DungeonTemplates& LoadDungeonDefs();

// Loads a mods folder's dungeons into `out` (tests, and the first call
// above).
void LoadDungeonDefsFrom(const std::wstring& modsFolder, DungeonTemplates& out);

// One file's text; false with the reason (without the file name) when the
// file is refused.
bool ParseDungeonDef(std::string_view text, DungeonDef& out, std::string& reason);

// One theme key: the block named there, the fallback when the key is absent
// or empty; false with "theme.<key>: bloque desconocido '<text>'" for a
// name that is no block.
bool ParseDungeonTheme(const data::JsonValue& theme, std::string_view key, uint8_t fallback, uint8_t& block,
                       std::string& error);

}  // namespace game

#pragma once

// world.json: a world's description (name, seed and the text that made it,
// the terrain generator's version, creative mode, cheats, minimum
// difficulty, day, time of day, play time, last save, defeated uniques and
// cleared dungeon rooms). Every save rewrites it last, after the region
// files, so it is never newer than they are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_json.h"
#include "content/creature_defs/unique_defeat.h"
#include "world/edits.h"

namespace game {

inline constexpr int32_t kWorldFormatVersion = 1;
// The terrain generator of this game; a world made by another one is shown
// as old terrain.
inline constexpr uint32_t kCurrentGeneratorVersion = 22;

struct ClearedDungeon {
  uint64_t key = 0;
  std::vector<uint16_t> rooms;  // in the order cleared
};

// As built for reading: empty texts, seed 0, generator 0, 7.5 o'clock.
struct WorldInfo {
  std::string name;
  uint32_t seed = 0;
  std::string seedText;  // what the player typed, when it made the seed
  uint32_t generatorVersion = 0;
  float timeOfDay = 7.5f;
  double playSeconds = 0;
  std::string lastSaved;  // "YYYY-MM-DD HH:MM"
  bool creative = false;
  uint32_t day = 0;
  std::vector<UniqueDefeat> uniquesSlain;
  std::vector<ClearedDungeon> dungeonsCleared;
  std::string minDifficulty;  // empty: each hero keeps its own
  bool cheats = false;
};

// The text of world.json: "lastSaved" is the local time now and "edits"
// the number of edit words in the log.
std::string WriteWorldInfoJson(const WorldInfo& info, const EditLog& log);

// NoFile when the folder holds no world.json that is a regular file;
// Loaded with every field of `info` replaced; Refused with one message in
// `error` and `info` untouched. Bad members take their defaults silently.
LoadResult ReadWorldInfo(const std::wstring& worldFolder, WorldInfo& info, std::string& error);

// A seed from what the player typed: a decimal number up to 4294967295,
// anything else through FNV-1a of the trimmed text. False for a text of
// only blanks (spaces and tabs), when the caller draws one.
bool ParseSeedText(std::string_view text, uint32_t& seed);
// A fresh seed from the clock and the process.
uint32_t MakeRandomSeed();

// Makes the folder of a new world under the saves folder (a free name made
// from the world's name) and saves it for the first time. A second world
// named "Mundo" is shown as "Mundo (2)", like its folder.
bool CreateWorld(const std::wstring& savesFolder, const WorldInfo& info, std::wstring& worldFolder, std::string& error);

}  // namespace game

#pragma once

// The summary of every hero file in the characters folder, as the heroes
// screen shows it and start-up picks its hero: heroes that load first, the
// most recently saved first.

#include <cstdint>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "player/hero.h"

namespace game {

struct HeroEntry {
  std::string name;  // the file's hero name, or the file name without ".json"
  std::string race;
  uint8_t hairColor = 0;
  std::vector<uint8_t> appearance;
  int32_t level = 1;
  uint64_t xp = 0;
  uint32_t itemCount = 0;  // occupied inventory and equipment stacks
  uint32_t biomeCount = 0;
  std::string lastSaved;
  std::string difficulty;
  bool fallen = false;
  LoadResult loadResult = LoadResult::NoFile;
  std::string loadError;
};

// Empty when the folder does not exist.
std::vector<HeroEntry> ListHeroes(const std::wstring& charactersFolder, const ItemRegistry& items);

// The name start-up plays with: the first of the list, "Jugador" when there
// is none.
std::string FirstHeroName(const std::vector<HeroEntry>& list);

// True when the hero at `index` may be played (an index outside the list
// too). A hero who fell in hardcore may not: the notice says so for 4 s.
bool HeroFallenNotice(const std::vector<HeroEntry>& list, std::string& notice, float& noticeSeconds, int32_t index);

// The same for a hero whose file cannot be read: playing him would start a
// new hero under his name, so he may not; the notice says so for 5 s.
bool HeroDamagedNotice(const std::vector<HeroEntry>& list, std::string& notice, float& noticeSeconds, int32_t index);

}  // namespace game

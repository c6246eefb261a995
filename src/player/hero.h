#pragma once

// The hero: the player's character, who lives outside every world, and its
// file in the characters folder, one JSON file per hero. The reader never
// gives up on one bad entry: it repairs it, moves it or keeps it aside, and
// says so in a line beginning with "Personaje: ". It refuses a whole file
// only when it cannot be read or parsed, is of a newer format, or its
// inventory is not a list.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "core/json.h"
#include "core/save_batch.h"
#include "core/save_json.h"

namespace game {

inline constexpr int32_t kHeroFormatVersion = 9;

struct HeroSkillRank {
  std::string node;
  uint32_t rank = 0;  // 1..1000
};

struct HeroSkillTree {
  std::string tree;  // the race id whose tree it is
  std::vector<HeroSkillRank> ranks;
};

struct HeroPet {
  bool hasPet = false;
  std::string species;
  std::string name;
  int32_t level = 1;
  uint64_t xp = 0;
  float health = -1.0f;  // -1 when the file gives none
  uint32_t variant = 0;  // 0..255
  bool riding = false;   // the hero sat on it when he was saved
};

struct HeroGuide {
  std::vector<std::string> done;
  bool hidden = false;
};

// An accepted errand as the hero file stores it; the errand rules give the
// fields their meaning.
struct HeroQuest {
  std::string kind;  // "gather", "hunt" or "explore"
  std::string target;
  std::string name;
  uint32_t count = 1;
  int32_t level = 1;
  uint64_t copper = 0;
  uint64_t xp = 0;
  uint64_t base = 0;
  uint32_t day = 0;
};

struct Hero {
  std::string name;
  std::string race;
  uint8_t hairColor = 0;
  std::vector<uint8_t> appearance;  // per appearance option, the chosen colour
  uint32_t selectedSlot = 0;        // as read; the session puts the hand there
  Inventory inventory;
  int32_t level = 1;
  uint64_t xp = 0;
  std::vector<std::string> biomes;
  std::vector<HeroSkillTree> skills;
  HeroPet pet;
  std::vector<std::string> eaten;
  std::string difficulty;
  bool fallen = false;
  std::map<std::string, uint64_t> journal;  // "kind:name" -> count
  HeroGuide guide;
  std::vector<std::string> achievements;
  std::string title;
  std::vector<HeroQuest> quests;
  std::string lastSaved;  // "YYYY-MM-DD HH:MM" as read

  // What the hero carried that has no place in the inventory: the stack in
  // hand and the stall's stacks that found no room when the hero was saved.
  // Written under "held"; the session gives them back.
  std::vector<ItemStack> held;
  // Entries of items the mods no longer have, exactly as the file held
  // them, written back under "keptItems" so that a mod put back brings them
  // back (they return to the backpack when it has room).
  std::vector<data::JsonValue> keptItems;
  // The file named rarities or affixes that no longer exist, which a stack
  // cannot carry: the first save copies the old file aside before it writes
  // the hero without them.
  bool copyFileBeforeSave = false;
};

// The guide panel shows or hides, and stays so in the hero file.
void ToggleGuide(HeroGuide& guide);

// The equipment positions by the names of the hero file, in order.
inline constexpr const char* kEquipmentSlotNames[kEquipPositions] = {
    "helmet", "chest", "legs", "boots", "amulet", "ring_1", "ring_2", "wings", "offhand", "back", "belt",
};

// characters folder + "\" + SanitizeFolderName(name) + ".json".
std::wstring HeroFilePath(const std::wstring& charactersFolder, const std::string& name);

// The text of the hero file ("lastSaved" is the local time now).
std::string WriteHeroJson(const Hero& hero, const ItemRegistry& items);

// Creates the folder when needed and replaces the hero's file atomically.
// When `hero.copyFileBeforeSave` is set, the old file is first copied aside
// as "<name>.json.copia-YYYYMMDD-HHMMSS"; a copy that fails refuses the save.
// With a `batch`, the file is only staged in it (see core/save_batch.h).
bool SaveHero(const std::wstring& charactersFolder, const Hero& hero, const ItemRegistry& items, std::string& error,
              SaveBatch* batch = nullptr);

// NoFile: nothing at the path (hero, problems and error untouched).
// Loaded: `hero` replaced, repairs on `problems`. Refused: `error` says why,
// hero and problems untouched.
LoadResult LoadHero(const std::wstring& charactersFolder, const std::string& name, const ItemRegistry& items,
                    Hero& hero, std::vector<std::string>& problems, std::string& error);

// The heroes screen's hero being edited.
struct HeroSelection {
  std::string selectedName;
  std::wstring charactersFolder;
  const ItemRegistry* items = nullptr;
  Hero hero;
};

// Makes `name` the hero being edited; a name without a readable file gives a
// fresh human of level 1 with that name.
void SelectHero(HeroSelection& state, const std::string& name);

}  // namespace game

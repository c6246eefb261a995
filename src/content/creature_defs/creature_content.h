#pragma once

// The creature, race and skill rules' part of the start-up content step:
// which files, in which order, against one problem list.

#include <string>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/farming.h"
#include "content/creature_defs/fishing.h"
#include "content/creature_defs/progression.h"
#include "content/creature_defs/races.h"
#include "content/creature_defs/skill_tree.h"
#include "content/items/item_registry.h"
#include "core/problems.h"

namespace game {

// Said once when no race file gives a body.
inline constexpr const char* kNoRaceBodiesMessage =
    "mods/races: no hay ninguna raza válida; los jugadores no se dibujarán";

// Kept for the whole run, read-only once loaded.
struct CreatureDefs {
  FarmingData farming;
  FishingData fishing;
  CombatRules combat;
  ProgressionRules progression;
  // The hero's statistics before level, race and equipment.
  BaseStats playerStats;
  RaceRegistry races;
  std::vector<SkillTree> skillTrees;
  // Bodies of the playable races, and every other creature type; indexes
  // into either stay valid for the whole run.
  std::vector<CreatureType> raceTypes;
  std::vector<CreatureType> creatureTypes;
};

// The farming and fishing folders (which name items, so after the item
// registry), combat/rules.json, player/stats.json, progression/xp.json, the
// races folder, then the skills folder.
void LoadCreatureDefs(const std::wstring& modsFolder, const ItemRegistry& items, CreatureDefs& defs,
                      data::ProblemList& problems);

// The body of each playable race from the races folder, into `raceTypes`,
// then the notice when no race has a body. Race files are read without the
// item registry: their loot is ignored and their taming food stays text.
// The model step runs this before LoadCreatureTypes, with the real model
// registry; the race files ship their rigs together with the models.
void LoadRaceBodies(const std::wstring& modsFolder, const ModelRegistryAccess& models, CreatureDefs& defs,
                    data::ProblemList& problems);

// The mobs, factions and villagers folders, in that order, into one list
// of creature types (an id repeated across them keeps the earlier folder's).
void LoadCreatureTypes(const std::wstring& modsFolder, const ModelRegistryAccess& models, const ItemRegistry& items,
                       CreatureDefs& defs, data::ProblemList& problems);

}  // namespace game

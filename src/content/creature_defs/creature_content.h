#pragma once

// The creature, race and skill rules' part of the start-up content step:
// which files, in which order, against one problem list.

#include <string>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/farming.h"
#include "content/creature_defs/fishing.h"
#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/progression.h"
#include "content/creature_defs/races.h"
#include "content/creature_defs/skill_tree.h"
#include "content/items/item_registry.h"
#include "core/problems.h"

namespace game {

// Kept for the whole run, read-only once loaded.
struct CreatureDefs {
  FarmingData farming;
  FishingData fishing;
  CombatRules combat;
  ProgressionRules progression;
  RaceRegistry races;
  std::vector<SkillTree> skillTrees;
  // Bodies of the playable races, and every other creature type; indexes
  // into either stay valid for the whole run.
  std::vector<CreatureType> raceTypes;
  std::vector<CreatureType> creatureTypes;
};

// The farming and fishing folders (which name items, so after the item
// registry), combat/rules.json, progression/xp.json, the races folder, then
// the skills folder.
void LoadCreatureDefs(const std::wstring& modsFolder, const ItemRegistry& items, CreatureDefs& defs,
                      data::ProblemList& problems);

// The creature folders (races, mobs, factions, villagers) once the items are
// known, registering their body models through `models`. Whether any race
// body loaded is the model step's question (CheckRaceBodies), asked once
// the real model registry is there.
void LoadCreatureTypes(const std::wstring& modsFolder, const ModelRegistryAccess& models, const ItemRegistry& items,
                       CreatureDefs& defs, data::ProblemList& problems);

// A model registry that knows no model yet: every body fails to load, with
// the part's own message. Start-up uses it until the voxel models arrive.
ModelRegistryAccess EmptyModelRegistry();

}  // namespace game

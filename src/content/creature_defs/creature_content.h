#pragma once

// The creature, race and skill rules' part of the start-up content step:
// which files, in which order, against one problem list.

#include <string>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/farming.h"
#include "content/creature_defs/fishing.h"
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
};

// The farming and fishing folders (which name items, so after the item
// registry), combat/rules.json, progression/xp.json, the races folder, then
// the skills folder.
void LoadCreatureDefs(const std::wstring& modsFolder, const ItemRegistry& items, CreatureDefs& defs,
                      data::ProblemList& problems);

}  // namespace game

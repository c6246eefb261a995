#pragma once

// The creature, race and skill rules' part of the start-up content step:
// which files, in which order, against one problem list.

#include <string>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/progression.h"
#include "content/creature_defs/skill_tree.h"
#include "core/problems.h"

namespace game {

// Kept for the whole run, read-only once loaded.
struct CreatureDefs {
  CombatRules combat;
  ProgressionRules progression;
  std::vector<SkillTree> skillTrees;
};

// combat/rules.json, progression/xp.json, then the skills folder.
void LoadCreatureDefs(const std::wstring& modsFolder, CreatureDefs& defs, data::ProblemList& problems);

}  // namespace game

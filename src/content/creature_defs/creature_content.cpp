#include "content/creature_defs/creature_content.h"

namespace game {

void LoadCreatureDefs(const std::wstring& modsFolder, CreatureDefs& defs, data::ProblemList& problems) {
  LoadCombatRules(modsFolder + L"\\combat\\rules.json", defs.combat, problems);
  LoadProgression(modsFolder + L"\\progression\\xp.json", defs.progression, problems);
  LoadRaceSkillTrees(defs.skillTrees, modsFolder + L"\\skills", problems);
}

}  // namespace game

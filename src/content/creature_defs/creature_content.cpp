#include "content/creature_defs/creature_content.h"

namespace game {

void LoadCreatureDefs(const std::wstring& modsFolder, const ItemRegistry& items, CreatureDefs& defs,
                      data::ProblemList& problems) {
  LoadFarming(defs.farming, modsFolder + L"\\farming", items, problems);
  LoadFishing(defs.fishing, modsFolder + L"\\fishing", items, problems);
  LoadCombatRules(modsFolder + L"\\combat\\rules.json", defs.combat, problems);
  LoadProgression(modsFolder + L"\\progression\\xp.json", defs.progression, problems);
  LoadRaces(defs.races.races, modsFolder + L"\\races", problems);
  LoadRaceSkillTrees(defs.skillTrees, modsFolder + L"\\skills", problems);
}

}  // namespace game

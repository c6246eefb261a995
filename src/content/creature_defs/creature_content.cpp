/*
 * Fills one CreatureDefs from the mods folder in separate steps, because race bodies and creature
 * types need a model registry that the rule files do not. The steps share the caller's problem
 * list, and no step returns a status, so failures show only there.
 */
#include "content/creature_defs/creature_content.h"

namespace game {

void LoadCreatureDefs(const std::wstring& modsFolder, const ItemRegistry& items, CreatureDefs& defs,
                      data::ProblemList& problems) {
  LoadFarming(defs.farming, modsFolder + L"\\farming", items, problems);
  LoadFishing(defs.fishing, modsFolder + L"\\fishing", items, problems);
  LoadCombatRules(modsFolder + L"\\combat\\rules.json", defs.combat, problems);
  LoadPlayerStats(modsFolder + L"\\player\\stats.json", defs.playerStats, problems);
  LoadProgression(modsFolder + L"\\progression\\xp.json", defs.progression, problems);
  LoadRaces(defs.races.races, modsFolder + L"\\races", problems);
  LoadRaceSkillTrees(defs.skillTrees, modsFolder + L"\\skills", problems);
}

void LoadRaceBodies(const std::wstring& modsFolder, const ModelRegistryAccess& models, CreatureDefs& defs,
                    data::ProblemList& problems) {
  LoadCreatureTypesFolder(defs.raceTypes, modsFolder + L"\\races", models, problems, nullptr);
  // Tests the list rather than a load result, so one usable body is enough to suppress the notice.
  if (defs.raceTypes.empty()) {
    problems.push_back(kNoRaceBodiesMessage);
  }
}

void LoadCreatureTypes(const std::wstring& modsFolder, const ModelRegistryAccess& models, const ItemRegistry& items,
                       CreatureDefs& defs, data::ProblemList& problems) {
  // Folder order decides which creature keeps a repeated id, so reordering this list can change
  // the loaded content.
  for (const wchar_t* folder : {L"\\mobs", L"\\factions", L"\\villagers"}) {
    LoadCreatureTypesFolder(defs.creatureTypes, modsFolder + folder, models, problems, &items);
  }
}

}  // namespace game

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

void LoadCreatureTypes(const std::wstring& modsFolder, const ModelRegistryAccess& models, const ItemRegistry& items,
                       CreatureDefs& defs, data::ProblemList& problems) {
  LoadAllCreatureTypes(modsFolder, models, defs.raceTypes, defs.creatureTypes, problems, &items);
}

ModelRegistryAccess EmptyModelRegistry() {
  ModelRegistryAccess access;
  access.loadModel = [](std::string_view, u8, data::ProblemList&) -> u16 { return kNoModel; };
  access.addVariant = [](u16 model, u8, const std::vector<MaterialColor>&) { return model; };
  access.modelCount = [] { return u32{0}; };
  access.modelSize = [](u16) { return std::array<i32, 3>{0, 0, 0}; };
  return access;
}

}  // namespace game

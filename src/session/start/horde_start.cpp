/*
 * Fills the session's horde part from the mods' files, then adds the bosses found in the creature
 * content. The old state is emptied first, so a session without mods or creature content is left
 * with default rules and no hordes.
 */
#include "session/start/horde_start.h"

#include "app/shell.h"
#include "content/creature_defs/creature_content.h"
#include "session/session_state.h"

namespace game {

void LoadHordeFiles(SessionState& s) {
  HordeSystem& hs = s.creatures.hordes;
  // The cast assigns only the rules base of the system; its horde list, units and random state are
  // reset one by one below.
  static_cast<HordeRules&>(hs) = HordeRules{};
  hs.hordes.clear();
  hs.DropUnits();
  hs.random = kHordeRandomSeed;
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (mods.empty() || s.app.creatureDefs == nullptr) return;
  const std::vector<CreatureType>& types = s.app.creatureDefs->creatureTypes;
  HordeRules rules;
  LoadHordeRules(mods + L"\\horde\\rules.json", rules, s.problems);
  static_cast<HordeRules&>(hs) = rules;
  LoadHordes(mods + L"\\horde\\hordes", types, hs.hordes, s.problems);
  for (size_t i = 0; i < types.size(); ++i) {
    if (!types[i].isBoss) continue;
    Horde boss;
    boss.id = "boss:" + types[i].id;
    boss.name = types[i].name;
    boss.units.push_back(HordeUnitDef{types[i].id, static_cast<uint32_t>(i), 1.0f, 1});
    hs.hordes.push_back(std::move(boss));
  }
}

}  // namespace game

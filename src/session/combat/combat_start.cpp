/*
 * Resets the whole fight state to its defaults, then loads the shake and hit-stop settings if a
 * mods folder is known.
 */
#include "session/combat/combat_start.h"

#include "app/shell.h"
#include "session/combat/hit_sources.h"
#include "session/session_state.h"

namespace game {

void StartCombat(SessionState& s) {
  s.combat = SessionCombat{};
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (!mods.empty()) LoadJuiceSettings(mods, s.combat.juice, s.problems);
}

}  // namespace game

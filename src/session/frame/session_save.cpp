#include "session/frame/session_save.h"

#include "core/log.h"
#include "session/session_state.h"
#include "session/support/save_game.h"

namespace game {

void SaveSession(SessionState& s, const char* reason) {
  ++s.savesRun;
  // Nothing may claim a save that wrote nothing.
  if (!HeroSaveAllowed(s) && !WorldSaveAllowed(s)) {
    Log("Guardar: %s: esta sesión no guarda nada", reason);
    return;
  }
  SaveGame(s, reason);
}

}  // namespace game

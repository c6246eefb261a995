#include "session/frame/session_save.h"

#include "core/log.h"
#include "session/session_state.h"

namespace game {

void SaveSession(SessionState& s, const char* reason) {
  ++s.savesRun;
  // Nothing may claim a save that wrote nothing.
  if (!s.save.hero && !s.save.world) {
    Log("Guardar: %s: esta sesión no guarda nada", reason);
    return;
  }
  Log("Guardar: %s: esta versión todavía no escribe los archivos del mundo ni del personaje", reason);
}

}  // namespace game

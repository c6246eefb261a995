#include "session/frame/session_save.h"

#include "core/log.h"
#include "session/session_state.h"

namespace game {

void SaveSession(SessionState& s, const char* reason) {
  Log("Guardar: %s", reason);
  ++s.savesRun;
  if (!s.save.hero && !s.save.world) return;
  Log("Guardar: esta versión todavía no escribe los archivos del mundo ni del personaje");
}

}  // namespace game

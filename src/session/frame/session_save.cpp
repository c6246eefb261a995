#include "session/frame/session_save.h"

#include "core/log.h"
#include "session/session_state.h"
#include "session/support/save_game.h"
#include "session/vehicles/vehicles_start.h"
#include "session/world/pets_step.h"

namespace game {

namespace {

// The save context points at these copies: the hero's place, view and bed
// and the play time as they are now.
void TakeHeroPlace(SessionState& s) {
  SessionSaving& saving = s.saving;
  const Vector3& p = s.hero.body.position;
  saving.position[0] = p.x;
  saving.position[1] = p.y;
  saving.position[2] = p.z;
  saving.view[0] = s.view.camera.yaw;
  saving.view[1] = s.view.camera.pitch;
  saving.secondsPlayed = saving.playSecondsAtStart + s.time.sessionSeconds;
  saving.player.hasBed = s.respawn.hasBed;
  const Vector3i& bed = s.respawn.bedCell;
  saving.player.bed[0] = bed.x;
  saving.player.bed[1] = bed.y;
  saving.player.bed[2] = bed.z;
  TakePetForSave(s);
  TakeVehiclesForSave(s);
}

}  // namespace

void SaveSession(SessionState& s, const char* reason) {
  ++s.savesRun;
  const SaveContext& c = s.saving.context;
  // Nothing may claim a save that wrote nothing.
  if (!s.saving.contextBuilt || (!c.heroSaveAllowed && !(c.worldSaveAllowed && !c.lanGuest))) {
    Log("Guardar: %s: esta sesión no guarda nada", reason);
    return;
  }
  TakeHeroPlace(s);
  SaveGame(s.saving.context, reason);
}

}  // namespace game

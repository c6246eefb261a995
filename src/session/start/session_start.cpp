#include "session/start/session_start.h"

#include "session/session_state.h"
#include "session/start/later_start_steps.h"
#include "session/lan/lan_start.h"

namespace game {

void SetUpSession(SessionState& s) {
  StartHero(s);           // 1
  BuildSessionMeshes(s);  // 2
  BuildFixedMeshes(s);
  StartWorld(s);         // 3
  LoadWorldFiles(s);     // 4
  StartTuning(s);        // 5
  StartSkyLanAndMap(s);  // 6
  LoadSavedPlayerAndMap(s);
  ArriveInWorld(s);         // 7
  LoadSessionRuleFiles(s);  // 8
  BuildSessionRecords(s);
  BuildSaveContext(s);
  StartLanRole(s);  // 9
}

}  // namespace game

#include "session/frame/later_phases.h"

#include "core/log.h"
#include "net/server_setup.h"

#include "session/actions/hand_actions.h"
#include "session/actions/right_press.h"
#include "session/combat/progress.h"
#include "session/events/chat_events.h"
#include "session/pastimes/crops.h"
#include "session/pastimes/fishing_frame.h"
#include "session/session_state.h"
#include "session/world/debris_step.h"
#include "session/world/hazards.h"
#include "session/world/dungeon_runtime.h"
#include "session/world/uniques_step.h"

namespace game {

void RunChatAndServerDuties(SessionState& s) {
  RunChatAndLanEvents(s);
  // The console server ends on Ctrl+C or a termination request as leaving
  // a game does: it saves and tells its guests.
  if (s.app.server != nullptr && ServerStopRequested() && !s.flags.leaveRequested) {
    Log("Servidor: se cierra");
    s.flags.leaveRequested = s.flags.quitRequested = true;
  }
}
void RunPlayerActions(SessionState& s) {
  RunRightPress(s);  // the rail lever, the water bucket and food close the input phase
  RunFishing(s);
  RunHandActions(s);
  RunFoodAndCrops(s);
}
void RunWorldEvents(SessionState& s) {
  RunDungeons(s);
  RunTraps(s);
  RunIncursions(s);
  PlaceAskedBlock(s);
  AdvanceFallingThings(s);
}
void RunProgressEvents(SessionState& s) { RunProgress(s); }

}  // namespace game

/*
 * Plugs RunGame into the table through which sessions are started.
 */
#include "session/session_doors.h"

#include "session/run_game.h"

namespace game {

void FillSessionDoors(SessionDoors& doors) { doors.runGame = &RunGame; }

}  // namespace game

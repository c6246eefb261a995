#pragma once

#include "app/doors/session_doors.h"

namespace game {

// The play session's door. Heroes and saved worlds fill their own doors
// from player/ and persist/.
void FillSessionDoors(SessionDoors& doors);

}  // namespace game

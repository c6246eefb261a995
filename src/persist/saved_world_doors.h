#pragma once

#include "app/doors/session_doors.h"

namespace game {

// Start-up's saved worlds: how many there are and the name of the one saved
// last, for the main menu's summary line.
void FillSavedWorldDoors(SessionDoors& doors);

}  // namespace game

#pragma once

#include "app/doors/session_doors.h"

namespace game {

// Start-up's heroes: the name of the hero to play (the first of the hero
// list, "Jugador" when there is none) and the summary the main menu shows of
// it ("Nombre (Nv. N)"). Both read the hero files against the items the
// content step loaded.
void FillHeroDoors(SessionDoors& doors);

}  // namespace game

#pragma once

#include "app/doors/front_end_doors.h"
#include "screens/menu_records.h"

namespace game {

// The loading screen of start-up (the step label and the bar, redrawn from
// inside the file reads), the menu sky and the menu loop, which opens the
// screens of `screens`; that record must outlive the run.
void FillFrontEndDoors(FrontEndDoors& doors, const MenuScreenDoors& screens);

// The front-end screens the menu loop opens: the main menu, the options,
// the heroes and the worlds.
void FillMenuScreenDoors(MenuScreenDoors& screens);

}  // namespace game

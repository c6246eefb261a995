#pragma once

#include "app/doors/structure_doors.h"

namespace game {

// The structure templates and dungeon definitions of the mods folder, and
// the stampers that build them into generated columns.
void FillStructureDoors(StructureDoors& doors);

}  // namespace game

/*
 * Points the doors' load entry at InstallStructures, without calling it.
 */
#include "structures/structure_doors.h"

#include "structures/stampers.h"

namespace game {

void FillStructureDoors(StructureDoors& doors) { doors.load = &InstallStructures; }

}  // namespace game

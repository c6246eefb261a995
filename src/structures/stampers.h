#pragma once

// The structures' side of the column generator's hooks: settlements,
// cities, roads and dungeons, planned and stamped.

#include <string>
#include <vector>

#include "worldgen/structure_hooks.h"

namespace game {

// The process-wide stampers (not yet installed).
StructureStampers& TheStructureStampers();

// Start-up: reads the structure templates and the dungeon definitions (once
// per process; a generator thread that asks first loads them just the
// same), installs the stampers into the column generator, and appends what
// the files got wrong to the problem list and the log.
void InstallStructures(std::vector<std::string>& problems);

}  // namespace game

#pragma once

// A hero's appearance choices (skin, hair, eyes...) turned into the part
// models of its race: the chosen colours replace each option's palette
// indices, through recoloured variants made only where a part uses them.

#include <cstdint>
#include <vector>

namespace game {

class IRenderDevice;
struct ModelRegistry;

// The race's variant list index for these choices (0: the parts as
// defined), made and cached on first use; new models are uploaded when a
// device is given. Without `mayBuild` only a list made before is found;
// choices never seen give 0.
uint32_t EnsureTypeModels(ModelRegistry& registry, IRenderDevice* device, uint32_t raceIndex,
                          const std::vector<uint8_t>& choices, bool mayBuild = true);

// Gives back a list EnsureTypeModels made: its recoloured models go back to
// the registry, its choices are made again when next asked for, and the
// list draws the race's own parts from now on.
void ReleaseTypeModels(ModelRegistry& registry, uint32_t raceIndex, uint32_t variant);

}  // namespace game

#pragma once

// Reading mods/vehicles once while a game is set up: every definition, the
// minecart box model and the four cargo heaps the drawing puts on loaded
// carts.

#include <string>
#include <vector>

namespace game {

struct VehicleSystem;
struct ModelRegistry;
class IRenderDevice;

// Empties the system's definitions and cargo variants and reads every
// *.json of mods/vehicles in name order; a bad file costs one message and
// is skipped. With a device the new models are uploaded afterwards.
void LoadVehicles(VehicleSystem& system, const std::wstring& modsFolder, ModelRegistry& models, IRenderDevice* device,
                  std::vector<std::string>& problems);

}  // namespace game

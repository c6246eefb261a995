#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

struct AppContext;
class IRenderDevice;

// Voxel models.
struct ModelDoors {
  // --export-models: writes the built-in models into mods and gives the
  // exit status.
  std::function<int()> exportModels;
  // Behind the loading screen, after the data files: loads the models and
  // creatures (pointing the AppContext at the registry), then uploads them.
  std::function<void(AppContext& app, std::vector<std::string>& problems)> loadModels;
  std::function<void(AppContext& app)> prepareModels;
  // At shutdown, before the device goes: frees every model mesh on it.
  std::function<void(IRenderDevice& device)> releaseMeshes;
};

}  // namespace game

/*
 * Fills a vehicle system from the definitions in the mod folder and registers the models that
 * loaded carts need. The models come first; then each file is read, parsed and checked on its own,
 * so a bad one is skipped and the rest still load. If there is a device, an upload closes the run.
 */
#include "vehicles/vehicle_loading.h"

#include "content/items/data_files.h"
#include "core/files.h"
#include "models/model_registry.h"
#include "vehicles/vehicle_system.h"

namespace game {

namespace {

// The heap of level k registered under "cargo_heap_" + (k - 1), or the one a
// previous game of this run registered already.
uint16_t CargoHeapModel(ModelRegistry& models, int32_t level) {
  // The search needs the name with its leading #, while AddVariantFromModel takes the bare suffix:
  // level 1 is looked up as #cargo_heap_0.
  const std::string suffix = "cargo_heap_" + std::to_string(level - 1);
  const std::string name = "#" + suffix;
  for (std::size_t i = 0; i < models.entries.size(); ++i)
    if (models.entries[i].name == name) return static_cast<uint16_t>(i);
  return models.AddVariantFromModel(suffix, BuildCargoHeapModel(level));
}

}  // namespace

void LoadVehicles(VehicleSystem& system, const std::wstring& modsFolder, ModelRegistry& models, IRenderDevice* device,
                  std::vector<std::string>& problems) {
  // Vehicles point into this list by index, so it must not be refilled while any are live.
  system.defs.clear();
  system.cargoVariants.clear();
  system.minecartBoxModel = models.LoadModel("vehicles/minecart_box", 0, problems);
  for (int32_t k = 1; k <= 4; ++k) system.cargoHeapModels[k - 1] = CargoHeapModel(models, k);

  for (const std::wstring& path : ListJsonFiles(modsFolder + L"\\vehicles")) {
    std::string text;
    if (!ReadFileText(path, text)) continue;
    const std::string label = "vehicles/" + FileNameForMessages(path);
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error) || !root.IsObject()) {
      problems.push_back(error.message.empty() ? label + ": se esperaba un objeto" : ParseErrorMessage(label, error));
      continue;
    }
    VehicleDef def;
    if (ParseVehicleDef(root, models, label, def, problems)) system.defs.push_back(std::move(def));
  }
  if (device != nullptr) models.UploadPending(device);
}

}  // namespace game

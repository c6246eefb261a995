/*
 * Fills the callbacks through which the application exports, loads, uploads and releases models.
 * All but the export hold the registry by reference, so it must outlive the doors. Loading works
 * from content data alone, while preparing takes the render device from the shell.
 */
#include "models/model_doors.h"

#include "app/context.h"
#include "app/shell.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/log.h"
#include "core/mods_folder.h"
#include "models/model_files.h"
#include "models/model_loading.h"
#include "render/device.h"
#include "render/sprite_meshes.h"

namespace game {

void FillModelDoors(ModelDoors& doors, ModelRegistry& registry) {
  doors.exportModels = [] { return ExportModels(FindModsFolder()); };
  doors.loadModels = [&registry](AppContext& app, std::vector<std::string>& problems) {
    // Set before the early return, so the app has the registry even when item or creature data is
    // absent.
    app.models = &registry;
    if (!app.itemContent || !app.creatureDefs) {
      Log("Modelos: sin datos de objetos ni criaturas, solo los modelos integrados");
      return;
    }
    LoadModelsAndCreatures(registry, app.shell->modsFolder, app.itemContent->items, *app.creatureDefs, problems);
    RegisterFurnitureModels(registry, app.itemContent->furniture, problems);
    PrepareBuiltinModels(registry, app.creatureDefs->farming.crops, problems);
  };
  doors.prepareModels = [&registry](AppContext& app) {
    IRenderDevice* device = app.shell->device;
    registry.UploadPending(device);
    if (!device) return;
    // The sparks of rarity tiers 0, 1 and 2.
    for (std::size_t i = 0; i < registry.auxBlockMeshes.size(); ++i) {
      SectionMesh mesh;
      // The same index picks mesh and colour, so kStartup needs at least as many entries as
      // auxBlockMeshes.
      registry.auxBlockMeshes[i] = device->CreateMesh(BuildLoneBlockMesh(mesh, sprite_colour::kStartup[i]));
    }
  };
  doors.releaseMeshes = [&registry](IRenderDevice& device) { registry.ReleaseMeshes(&device); };
}

}  // namespace game

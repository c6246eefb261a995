#pragma once

// The shipped items, creatures and models read from the repository's mods
// folder, the models' meshes uploaded to a device, as the game loads them
// at start-up.

#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/problems.h"
#include "models/model_loading.h"

namespace game::test {

inline void LoadShippedModels(ItemContent& items, CreatureDefs& creatures, ModelRegistry& models,
                              IRenderDevice* device) {
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  data::ProblemList problems;
  LoadItemContent(mods, items, problems);
  LoadCreatureDefs(mods, items.items, creatures, problems);
  LoadModelsAndCreatures(models, mods, items.items, creatures, problems);
  PrepareBuiltinModels(models, creatures.farming.crops, problems);
  models.UploadPending(device);
}

}  // namespace game::test

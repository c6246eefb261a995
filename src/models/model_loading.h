#pragma once

// The start-up step that fills the model registry: the bodies of races and
// creatures (whose parts name models), skins that replace race parts, the
// models of blocks drawn as models, the arrow, every item's model and icon,
// the furniture models, the crop phases and the well-known models. Every
// message goes to the problem list; none stops the start-up.

#include <string>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/items/furniture.h"
#include "content/items/item_registry.h"
#include "core/problems.h"
#include "models/model_registry.h"

namespace game {

struct CropDef;

// Block id and model name of every block drawn as a model, in load order.
struct BlockModelRow {
  uint8_t block;
  const char* model;
};
extern const std::array<BlockModelRow, 30> kBlockModelTable;

// Races, skins, mobs, factions and villagers (into `defs`, which the
// registry then points at), block models, the arrow, item models and the
// item icons. `mods` may be empty: then only built-in models load.
void LoadModelsAndCreatures(ModelRegistry& registry, const std::wstring& mods, const ItemRegistry& items,
                            CreatureDefs& defs, data::ProblemList& problems);

// Each furniture item's model (recoloured by its material's colour slots),
// recorded by item id, with its icon.
void RegisterFurnitureModels(ModelRegistry& registry, const FurnitureCatalog& furniture, data::ProblemList& problems);

// The crop phases and the well-known models code asks for by id.
void PrepareBuiltinModels(ModelRegistry& registry, const std::vector<CropDef>& crops, data::ProblemList& problems);

// The icon of every item: blocks by their model or a drawn block shape,
// items by their model, the rest by a "materials/<id>" model.
void BuildItemIcons(ModelRegistry& registry, const std::wstring& mods, const ItemRegistry& items);

// The 8 x 8 x 8 block an icon shows for a placeable block without a model.
VoxelModel BlockShape(uint8_t block);

}  // namespace game

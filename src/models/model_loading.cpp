/*
 * Fills the model registry at start-up by asking LoadModel for names and keeping the returned ids
 * in the registry's tables. Race bodies come first, skins then swap ids inside their parts, and
 * creatures, blocks, the arrow and items follow. Icons are drawn from those finished tables, so
 * they come last. Furniture and crops are added by separate calls, and furniture has to come after
 * the item icons, because building those clears the icon list. A name that cannot be loaded yields
 * kNoModelId and the loading goes on.
 */
#include "models/model_loading.h"

#include <cmath>

#include "content/creature_defs/farming.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/vox_file.h"
#include "models/builtin_models.h"
#include "models/item_icons.h"
#include "models/model_files.h"
#include "models/voxel_shapes.h"
#include "render/block_palette.h"
#include "world/blocks.h"

namespace game {

// LoadModelsAndCreatures walks this table from top to bottom, so the order of rows decides the
// order in which new models get their ids. The row count is part of the array's type: a new row
// needs the number raised here and in the header's declaration.
const std::array<BlockModelRow, 30> kBlockModelTable = {{
    {29, "stations/workbench"},
    {30, "stations/forge"},
    {54, "stations/anvil"},
    {55, "stations/alchemy_cauldron"},
    {56, "stations/loom"},
    {117, "stations/runic_forge"},
    {118, "stations/elven_forge"},
    {160, "stations/titan_anvil"},
    {161, "stations/creation_altar"},
    {194, "stations/cooking_pot"},
    {195, "stations/oven"},
    {196, "stations/barrel"},
    {57, "blocks/chest"},
    {58, "blocks/campfire"},
    {59, "blocks/lantern"},
    {52, "blocks/ladder"},
    {200, "blocks/spikes"},
    {201, "blocks/cracked_floor"},
    {202, "blocks/pressure_plate"},
    {203, "blocks/dart_launcher"},
    {204, "blocks/poison_vent"},
    {205, "blocks/cracked_wall"},
    {206, "blocks/locked_gate"},
    {207, "blocks/stalactite_stone"},
    {208, "blocks/stalactite_stone_tip"},
    {209, "blocks/stalactite_lime"},
    {210, "blocks/stalactite_lime_tip"},
    {211, "blocks/icicle"},
    {212, "blocks/icicle_tip"},
    {213, "blocks/flare"},
}};

namespace {

// Skins replace race parts by the part's file name: a part drawn with
// races/orc/head takes skins/orc/head.vox when that file exists. Skins are
// never recoloured by appearance choices.
void ApplySkins(ModelRegistry& registry, const std::wstring& mods, std::vector<CreatureType>& races,
                data::ProblemList& problems) {
  // Starts afresh, so a second run does not list the same skin ids twice.
  registry.skinModels.clear();
  for (CreatureType& race : races) {
    for (std::size_t i = 0; i < race.parts.size(); ++i) {
      RigPart& part = race.parts[i];
      if (!registry.IsModel(part.model)) continue;
      const std::string& name = registry.entries[part.model].name;
      const std::size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      // A copy, not a view: LoadModel below may grow registry.entries, which would leave the
      // reference `name` dangling.
      const std::string leaf = name.substr(slash + 1);
      const std::wstring file = mods + L"\\skins\\" + Utf8ToWide(race.id) + L"\\" + Utf8ToWide(leaf) + L".vox";
      // Asking for the file first keeps a missing skin silent; LoadModel would report it as a
      // problem.
      if (!IsRegularFile(file)) continue;
      // ModelFilePath drops the last folder of modelsFolder for names under skins/, so this
      // reaches the same file as the path above. The race id becomes part of a model name and must
      // pass IsValidModelName; if it does not, the problem is reported and the part keeps its
      // model.
      const uint16_t id = registry.LoadModel("skins/" + race.id + "/" + leaf, part.mirror, problems);
      if (!registry.IsModel(id)) continue;
      part.model = id;
      // Part i is also column i of each variant list. Overwriting it there makes the skin win
      // whichever variant is chosen; lists too short to have that column are left alone.
      for (std::vector<uint16_t>& list : race.variantModels)
        if (list.size() > i) list[i] = id;
      registry.skinModels.push_back(id);
    }
  }
}

// The plain 4 x 4 x 4 block an item without a model is held as.
uint16_t BlockItemModel(ModelRegistry& registry, uint8_t block) {
  // The table needs an explicit fill before first use because 0 is a valid model id and could not
  // mean "none".
  if (!registry.blockItemModelsReady) {
    registry.blockItemModels.fill(kNoModelId);
    registry.blockItemModelsReady = 1;
  }
  // Items of the same block colour share one entry, made on first request. With the registry full
  // nothing is stored, and the caller gets kNoModelId.
  if (registry.blockItemModels[block] == kNoModelId && registry.Count() < kMaxModelEntries) {
    ModelEntry entry;
    // The colon is not allowed in a valid model name, so this entry cannot clash with one loaded
    // from a file.
    entry.name = "block:" + std::to_string(block);
    entry.model = BlockPaletteModel();
    entry.model.Init(4, 4, 4);
    // In the block palette the colour index is the block id, so the id itself serves as voxel
    // value.
    for (uint8_t& v : entry.model.voxels) v = block;
    // This palette equals the one AddPalette puts in slot 0, so the search ends there and no slot
    // is used up.
    entry.paletteSlot = registry.AddPalette(entry.model, nullptr);
    registry.entries.push_back(std::move(entry));
    registry.blockItemModels[block] = static_cast<uint16_t>(registry.Count() - 1);
  }
  return registry.blockItemModels[block];
}

// Builds one row per item, indexed by item id. An item takes the model it names; if it names none
// or the load fails, a non-zero colour gives it a plain block, and otherwise its modelId stays
// kNoModelId.
void LoadItemModels(ModelRegistry& registry, const ItemRegistry& items, data::ProblemList& problems) {
  registry.itemModels.assign(items.Count(), ItemModelRow{});
  for (uint32_t i = 0; i < items.Count(); ++i) {
    const ItemDef& def = items.items[i];
    ItemModelRow& row = registry.itemModels[i];
    if (!def.model.empty()) {
      // Boots and wings ask for a mirrored mesh as well; UploadPending builds one only for entries
      // whose mirrorWanted is set.
      const bool mirrored = def.equipSlot == static_cast<uint8_t>(EquipSlot::Boots) ||
                            def.equipSlot == static_cast<uint8_t>(EquipSlot::Wings);
      row.modelId = registry.LoadModel(def.model, mirrored ? 1 : 0, problems);
      for (int k = 0; k < 3; ++k) {
        row.grip[k] = def.grip[k];
        row.tip[k] = def.tip[k];
      }
      row.hasTip = def.hasTip ? 1 : 0;
    }
    // The item's colour is used as a block id here, with 0 meaning that it has none.
    if (row.modelId == kNoModelId && def.color != 0) {
      const uint16_t block = BlockItemModel(registry, def.color);
      row.modelId = block;
      if (block != kNoModelId) {
        // The grip is in voxels of the 4 x 4 x 4 block: the middle in x and y, and half a voxel in
        // from the z = 0 side.
        row.grip[0] = 2;
        row.grip[1] = 2;
        row.grip[2] = 0.5f;
      }
    }
  }
}

// Reads mods/models/materials/<id>.vox, else the built-in model of that
// name; false when neither has a solid voxel. Never says anything.
bool MaterialModel(const std::wstring& mods, const std::string& id, VoxelModel& out) {
  if (!mods.empty()) {
    CountPulse();
    std::vector<uint8_t> bytes;
    std::string error;
    // A file that is missing, too large, unreadable or without solid voxels falls through to the
    // built-in model.
    if (ReadFileBytes(mods + L"\\models\\materials\\" + Utf8ToWide(id) + L".vox", bytes, kMaxModelFileBytes) &&
        ReadVoxFile(bytes.size(), bytes.data(), out, error) && out.SolidCount() > 0) {
      return true;
    }
  }
  return FindBuiltinModel("materials/" + id, out);
}

}  // namespace

// Voxels hold a shade number, not a block id: 0 is empty and 1 to 4 pick a tint of the block's own
// colour from the palette set up here.
VoxelModel BlockShape(uint8_t block) {
  float colours[256 * 4];
  BlockPaletteFloats(colours);
  const float c[3] = {colours[block * 4], colours[block * 4 + 1], colours[block * 4 + 2]};
  const bool leaf = IsLeafBlock(block);
  VoxelModel m;
  m.Init(8, 8, 8);
  // Plain, darker, lighter and, for crate edges, darkest. Leaves get a wider spread than other
  // blocks, 0.78 to 1.18 against 0.9 to 1.08.
  const float shades[4] = {1.0f, leaf ? 0.78f : 0.9f, leaf ? 1.18f : 1.08f, 0.7f};
  for (int i = 0; i < 4; ++i) m.palette[i + 1] = PackColorRGBA(c, 255, shades[i]);
  // Only shade 1, the pane, becomes translucent; the frame uses shade 3 and stays opaque.
  if (block == block::kGlass) m.palette[1] = PackColorRGBA(c, 110, 1.0f);
  if (block == block::kIronBars) {
    // Bars are drawn much brighter than the block colour. PackColorRGBA caps each channel: 0.4
    // gives 0.4 * 255 * 2.2 = 224, while 0.5 would give 280 and stops at 255.
    m.palette[1] = PackColorRGBA(c, 255, 2.2f);
    m.palette[2] = PackColorRGBA(c, 255, 1.9f);
    m.palette[3] = PackColorRGBA(c, 255, 2.5f);
  }
  for (int32_t z = 0; z < 8; ++z)
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        // Speckles the surface: of the seven remainders, 0 gives the dark shade, 1 the light one
        // and the other five the plain one. The hash takes only the position, so the pattern does
        // not depend on the block.
        const uint32_t h = VoxelHash(x, y, z) % 7;
        const uint8_t n = h == 0 ? 2 : h == 1 ? 3 : 1;
        // Counts the axes on which the voxel touches the outside: 1 on a face, 2 on an edge, 3 at
        // a corner. Voxel (0, 3, 7) touches in x and z, so it counts 2 and belongs to the frame of
        // glass and crates.
        const int32_t edges = (x == 0 || x == 7) + (y == 0 || y == 7) + (z == 0 || z == 7);
        uint8_t value = n;
        switch (block) {
          case block::kFence:
            // Two voxels thick: posts at x 0-1 and 6-7, joined by rails at heights 2 and 5.
            value = (z == 3 || z == 4) && (x <= 1 || x >= 6 || y == 2 || y == 5) ? n : 0;
            break;
          case block::kGlass:
            value = edges >= 2 ? 3 : 1;
            break;
          case block::kIronBars:
            value = (z == 3 || z == 4) && (x % 2 == 0 || y == 0 || y == 7) ? n : 0;
            break;
          case block::kLadder:
            // Side rails at x 1 and 6, with rungs between them on the odd heights.
            value = (z == 0 || z == 1) && (x == 1 || x == 6 || (x >= 2 && x <= 5 && y % 2 == 1)) ? n : 0;
            break;
          case block::kCrate:
            value = edges >= 2 ? 4 : n;
            break;
          default:
            if (IsTrunkBlock(block)) {
              if (y == 7) {
                const float dx = static_cast<float>(x) - 3.5f, dz = static_cast<float>(z) - 3.5f;
                // Growth rings on the cut top: the whole part of the distance from the centre
                // alternates shades 2 and 3. At x 3, z 3 the distance is 0.7, giving 2; at x 0, z
                // 3 it is 3.5, giving 3.
                value = static_cast<uint8_t>(2 + static_cast<int32_t>(std::sqrt(dx * dx + dz * dz)) % 2);
              } else {
                // Bark: dark vertical stripes where x or z is 0, 3 or 6.
                value = x % 3 == 0 || z % 3 == 0 ? 2 : 1;
              }
            }
            break;
        }
        m.voxels[m.Index(x, y, z)] = value;
      }
  return m;
}

void LoadModelsAndCreatures(ModelRegistry& registry, const std::wstring& mods, const ItemRegistry& items,
                            CreatureDefs& defs, data::ProblemList& problems) {
  // The registry keeps pointers into `defs`, so `defs` must stay alive and in place for as long as
  // they are used.
  registry.races = &defs.raceTypes;
  registry.creatures = &defs.creatureTypes;
  if (!mods.empty()) {
    // Must be set before the first LoadModel, which looks for files only when this folder is not
    // empty.
    registry.modelsFolder = mods + L"\\models";
    const ModelRegistryAccess access = RegistryAccess(registry);
    LoadRaceBodies(mods, access, defs, problems);
    // Needs the parts that LoadRaceBodies has just filled in, since a skin is found through the
    // name of the model it replaces.
    ApplySkins(registry, mods, defs.raceTypes, problems);
    LoadCreatureTypes(mods, access, items, defs, problems);
  } else {
    problems.push_back(kNoRaceBodiesMessage);
  }
  // Blocks without a row in the table must read as "no model", which is how BuildItemIcons knows
  // to draw a BlockShape.
  registry.blockModels.fill(kNoModelId);
  for (const BlockModelRow& row : kBlockModelTable)
    registry.blockModels[row.block] = registry.LoadModel(row.model, 0, problems);
  registry.arrowModel = registry.LoadModel("items/arrow", 0, problems);
  LoadItemModels(registry, items, problems);
  BuildItemIcons(registry, mods, items);
}

// Takes the first source that fits: the placed block, the item's named model, a material model,
// then the plain coloured block. It reads blockModels and itemModels, so both must be filled
// beforehand.
void BuildItemIcons(ModelRegistry& registry, const std::wstring& mods, const ItemRegistry& items) {
  registry.icons.clear();
  for (uint32_t i = 0; i < items.Count(); ++i) {
    CountPulse();
    const ItemDef& def = items.items[i];
    const uint16_t item = static_cast<uint16_t>(i);
    const ItemModelRow row = registry.ItemModelFor(item);
    const uint8_t places = def.placesBlock;
    // Block ids outside 1 to 227 count as placing nothing, and the item goes on to the other
    // sources.
    if (places >= 1 && places <= 227) {
      const uint16_t model = registry.blockModels[places];
      if (registry.IsModel(model)) {
        BuildItemIcon(registry.icons, item, registry.entries[model].model, 1, 1);
      } else {
        BuildItemIcon(registry.icons, item, BlockShape(places), 1, 1);
      }
      continue;
    }
    // Testing def.model too matters: an item that names no model may still have a row pointing at
    // its plain coloured block, and that one should wait until a material model has been tried.
    if (!def.model.empty() && registry.IsModel(row.modelId)) {
      const VoxelModel& m = registry.entries[row.modelId].model;
      // The longest axis, with ties going to z and then y. A 3 x 16 x 3 model gives axis 1 and
      // side 16; a grip at height 2 is within the lower 8, so gripLow is 1.
      const int32_t axis = m.d2 >= m.d1 && m.d2 >= m.d0 ? 2 : m.d1 >= m.d0 ? 1 : 0;
      const float side = static_cast<float>(axis == 0 ? m.d0 : axis == 1 ? m.d1 : m.d2);
      const uint8_t gripLow = row.grip[axis] <= side / 2 ? 1 : 0;
      const bool held = def.category == static_cast<uint8_t>(ItemCategory::Tool) ||
                        def.category == static_cast<uint8_t>(ItemCategory::Weapon);
      BuildItemIcon(registry.icons, item, m, held ? 2 : 0, gripLow);
      continue;
    }
    VoxelModel material;
    if (MaterialModel(mods, def.id, material)) {
      BuildItemIcon(registry.icons, item, material, 0, 1);
    } else if (registry.IsModel(row.modelId)) {
      BuildItemIcon(registry.icons, item, registry.entries[row.modelId].model, 1, 1);
    }
  }
  // Gives items that matched no source an empty icon at the end of the list, so that every item id
  // is a valid index.
  if (registry.icons.size() < items.Count()) registry.icons.resize(items.Count());
}

// Variants of one piece share its loaded model, as LoadModel returns the existing id for a known
// name. Run it after BuildItemIcons, which would otherwise wipe these icons.
void RegisterFurnitureModels(ModelRegistry& registry, const FurnitureCatalog& furniture, data::ProblemList& problems) {
  for (const FurnitureVariant& v : furniture.variants) {
    if (v.pieceIndex >= furniture.pieces.size()) continue;
    uint16_t id = registry.LoadModel(furniture.pieces[v.pieceIndex].model, 0, problems);
    if (!registry.IsModel(id)) continue;
    // A material index out of range is tolerated: the piece is registered in its own colours.
    if (v.materialIndex < furniture.materials.size()) {
      std::vector<Recolour> recolours;
      for (const MaterialColor& c : furniture.materials[v.materialIndex].colors)
        recolours.push_back({c.paletteIndex, PackRgba(c.red, c.green, c.blue, c.alpha)});
      // The recolour shares the piece's mesh and differs in palette only. With the registry full
      // AddVariant hands back the piece's id, so `id` remains usable.
      id = registry.AddVariant(id, 0, recolours);
    }
    registry.furnitureModels[v.itemId] = id;
    BuildItemIcon(registry.icons, v.itemId, registry.entries[id].model, 1, 1);
  }
}

// Keeps a pointer to `crops`, which must therefore outlive its use through the registry.
void PrepareBuiltinModels(ModelRegistry& registry, const std::vector<CropDef>& crops, data::ProblemList& problems) {
  registry.crops = &crops;
  registry.cropModels.assign(crops.size(), {});
  // One model per phase, numbered from 0: a crop with 3 phases asks for its model name plus _0, _1
  // and _2. A phase that fails to load still pushes kNoModelId, which keeps the list index equal
  // to the phase.
  for (std::size_t c = 0; c < crops.size(); ++c)
    for (uint32_t p = 0; p < crops[c].phases; ++p)
      registry.cropModels[c].push_back(registry.LoadModel(crops[c].model + "_" + std::to_string(p), 0, problems));
  registry.bobberModel = registry.LoadModel("items/bobber", 0, problems);
  registry.fishingLineModel = registry.LoadModel("items/fishing_line", 0, problems);
  registry.gliderFrameModel = registry.LoadModel("vehicles/wooden_glider_frame", 0, problems);
  registry.railStraightModel = registry.LoadModel("vehicles/rail_straight_track", 0, problems);
  registry.railCurveModel = registry.LoadModel("vehicles/rail_curve_track", 0, problems);
  registry.railSlopeModel = registry.LoadModel("vehicles/rail_slope_track", 0, problems);
  registry.railSwitchModel = registry.LoadModel("vehicles/rail_switch_track", 0, problems);
  registry.railLeverModel = registry.LoadModel("vehicles/rail_switch_lever", 0, problems);
  for (uint32_t k = 0; k < 4; ++k) {
    registry.merchantStallModels[k] = registry.LoadModel("furniture/merchant_stall_" + std::to_string(k), 0, problems);
  }
  registry.carpetModel = registry.LoadModel("furniture/persian_carpet_red", 0, problems);
  registry.merchantBagModel = registry.LoadModel("furniture/merchant_bag", 0, problems);
}

}  // namespace game

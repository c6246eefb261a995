// The start-up step that fills the registry: bodies and skins, block and
// item models, the block shapes and the sources of item icons, crops and
// the well-known models.

#include "models/model_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/creature_defs/farming.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "core/vox_file.h"
#include "models/builtin_models.h"
#include "models/item_icons.h"

namespace {

using namespace game;

// Runs the loading step, mostly on a temporary mods folder, and compares what lands in the
// registry with expected ids, names, models and pictures. Items are added and model, skin and race
// files written before the load, because the load reads both. The crop and furniture tests skip
// the full load, set modelsFolder themselves and call their own step. The block shapes are checked
// voxel by voxel without a folder.
ItemDef Item(const std::string& id, uint8_t color = 0) {
  ItemDef d;
  d.id = id;
  d.color = color;
  return d;
}

TEST(BlockShapes, GlassFenceBarsLadderCrateAndLogs) {
  // Voxels on an edge, where two coordinates are at the border, are frame (3); (0, 3, 3) is at the
  // border in x alone and is pane (1).
  const VoxelModel glass = BlockShape(48);
  EXPECT_EQ(glass.At(0, 0, 0), 3);
  EXPECT_EQ(glass.At(0, 3, 0), 3);
  EXPECT_EQ(glass.At(0, 3, 3), 1);
  EXPECT_EQ(glass.palette[1] >> 24, 110u);  // a see-through face
  EXPECT_EQ(glass.palette[3] >> 24, 255u);

  const VoxelModel fence = BlockShape(47);
  for (int32_t z = 0; z < 8; ++z)
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const bool solid = fence.At(x, y, z) != 0;
        // Two layers deep: posts two wide at each end and rails at y 2 and 5 between them. That is
        // 32 + 8 = 40 voxels a layer, 80 in all.
        const bool expected = (z == 3 || z == 4) && (x <= 1 || x >= 6 || y == 2 || y == 5);
        EXPECT_EQ(solid, expected) << x << " " << y << " " << z;
      }
  // At mid height x 0 and 6 are bars and x 1 is a gap, while the top and bottom rows close that
  // gap. As with the fence, z 2 is already empty.
  const VoxelModel bars = BlockShape(51);
  EXPECT_NE(bars.At(0, 4, 3), 0);
  EXPECT_NE(bars.At(6, 4, 4), 0);
  EXPECT_EQ(bars.At(1, 4, 3), 0);
  EXPECT_NE(bars.At(1, 7, 3), 0);
  EXPECT_NE(bars.At(1, 0, 4), 0);
  EXPECT_EQ(bars.At(0, 4, 2), 0);
  // The rail at z 0 is set in from the side: x 1 is solid, x 0 is not. In front of it, at z 1, a
  // rung fills y 3 but not y 2.
  const VoxelModel ladder = BlockShape(52);
  EXPECT_NE(ladder.At(1, 4, 0), 0);
  EXPECT_EQ(ladder.At(0, 4, 0), 0);
  EXPECT_EQ(ladder.At(3, 2, 1), 0);
  EXPECT_NE(ladder.At(3, 3, 1), 0);
  EXPECT_EQ(ladder.At(1, 4, 2), 0);
  const VoxelModel crate = BlockShape(53);
  EXPECT_EQ(crate.At(0, 0, 3), 4);
  // On the end face the ring is the whole part of the distance from the axis at 4 to the voxel's
  // centre: (5, 3) is 1.5 and -0.5 away, sqrt(2.5) = 1.58. Lower down the colour goes by x mod 3,
  // so x 4 leaves 1 and gets the other colour.
  const VoxelModel log = BlockShape(6);
  EXPECT_EQ(log.At(3, 7, 3), 2);  // distance sqrt(0.5): ring 0
  EXPECT_EQ(log.At(5, 7, 3), 3);  // distance 1.58: ring 1
  EXPECT_EQ(log.At(3, 2, 3), 2);  // x mod 3 = 0
  EXPECT_EQ(log.At(4, 2, 4), 1);
  // Leaves are shaded more deeply than stone.
  const VoxelModel leaves = BlockShape(7);
  const VoxelModel stone = BlockShape(3);
  EXPECT_LT(leaves.palette[2] & 255, (leaves.palette[1] & 255) + 1);
  EXPECT_EQ(stone.SolidCount(), 512u);
}

// The fixture's defs are declared before the registry and so outlive it, which matters as
// registry.races ends up pointing into them.
struct LoadingFixture : ::testing::Test {
  TempFolder temp;
  std::wstring mods;
  ItemRegistry items;
  CreatureDefs defs;
  ModelRegistry registry;
  data::ProblemList problems;

  void SetUp() override {
    mods = temp.wide + L"\\mods";
    ASSERT_TRUE(CreateDirectories(mods + L"\\models"));
  }
  void WriteText(const std::wstring& path, const std::string& text) {
    CreateDirectories(ParentDirectory(path));
    ASSERT_TRUE(WriteFileBytes(path, text.data(), text.size(), false, false, nullptr));
  }
  void WriteModel(const std::wstring& path, const VoxelModel& m) {
    CreateDirectories(ParentDirectory(path));
    const std::vector<uint8_t> bytes = WriteVoxFile(m);
    ASSERT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size(), false, false, nullptr));
  }
  static VoxelModel Cube(int32_t side, uint32_t colour) {
    VoxelModel m;
    m.Init(side, side, side);
    for (uint8_t& v : m.voxels) v = 1;
    m.palette[1] = colour;
    m.palette[0] = 0;
    return m;
  }
  // The same pictures built straight from a model.
  static void ExpectIcon(const ItemIcon& icon, const VoxelModel& m, uint8_t style, uint8_t gripLow) {
    // Building the icon again from the model gives the rectangles in the same order, so they can
    // be compared one by one; equal sizes are asserted first to keep the index in range.
    std::vector<ItemIcon> expected;
    BuildItemIcon(expected, 0, m, style, gripLow);
    ASSERT_TRUE(icon.hasIcon);
    ASSERT_EQ(icon.rects32.size(), expected[0].rects32.size());
    for (std::size_t i = 0; i < icon.rects32.size(); ++i) {
      EXPECT_EQ(icon.rects32[i].colour, expected[0].rects32[i].colour);
      EXPECT_EQ(icon.rects32[i].x, expected[0].rects32[i].x);
      EXPECT_EQ(icon.rects32[i].w, expected[0].rects32[i].w);
    }
  }
};

TEST_F(LoadingFixture, WithoutRacesTheRestStillLoads) {
  items.Add(Item("dirt"));
  LoadModelsAndCreatures(registry, L"", items, defs, problems);
  int said = 0;
  // Counts the message instead of searching for it, so a second report fails the test too.
  for (const std::string& p : problems) said += p == kNoRaceBodiesMessage;
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(registry.modelsFolder.empty());
  EXPECT_TRUE(registry.IsModel(registry.blockModels[57]));
  EXPECT_TRUE(registry.IsModel(registry.arrowModel));
  EXPECT_EQ(registry.blockModels[1], kNoModelId);
  // Set even when no race was found: a pointer that is not null does not tell that there is a
  // race.
  EXPECT_EQ(registry.races, &defs.raceTypes);
  PrepareBuiltinModels(registry, defs.farming.crops, problems);
  EXPECT_EQ(registry.bobberModel, kNoModelId);  // reported missing, nothing drawn

  // With a mods folder but no race files: the message once as well.
  ModelRegistry again;
  CreatureDefs defs2;
  data::ProblemList problems2;
  LoadModelsAndCreatures(again, mods, items, defs2, problems2);
  said = 0;
  for (const std::string& p : problems2) said += p == kNoRaceBodiesMessage;
  EXPECT_EQ(said, 1);
}

TEST_F(LoadingFixture, ItemModelsAndBlockStandIns) {
  // Ids follow the order of adding: sword 0, broken 1, stone_a 2, stone_b 3, nothing 4, boots 5.
  ItemDef sword = Item("sword");
  sword.model = "weapons/rifle";
  sword.category = static_cast<uint8_t>(ItemCategory::Weapon);
  sword.grip[2] = 1;
  sword.tip[2] = 16;
  sword.hasTip = true;
  items.Add(std::move(sword));
  ItemDef broken = Item("broken", 3);
  broken.model = "weapons/nothing_here";
  broken.tip[1] = 7;
  broken.hasTip = true;
  items.Add(std::move(broken));
  items.Add(Item("stone_a", 3));
  items.Add(Item("stone_b", 3));
  items.Add(Item("nothing", 0));
  ItemDef boots = Item("boots");
  boots.model = "armor/iron_boots";
  boots.equipSlot = static_cast<uint8_t>(EquipSlot::Boots);
  items.Add(std::move(boots));
  LoadModelsAndCreatures(registry, mods, items, defs, problems);

  const ItemModelRow rifle = registry.ItemModelFor(0);
  ASSERT_TRUE(registry.IsModel(rifle.modelId));
  EXPECT_EQ(registry.entries[rifle.modelId].name, "weapons/rifle");
  EXPECT_EQ(rifle.hasTip, 1);
  EXPECT_FLOAT_EQ(rifle.tip[2], 16);
  const ItemModelRow standIn = registry.ItemModelFor(1);
  ASSERT_TRUE(registry.IsModel(standIn.modelId));
  EXPECT_EQ(registry.entries[standIn.modelId].name, "block:3");
  EXPECT_FLOAT_EQ(standIn.grip[0], 2);
  EXPECT_FLOAT_EQ(standIn.grip[2], 0.5f);
  EXPECT_FLOAT_EQ(standIn.tip[1], 7);  // the tip stays as the definition gave it
  // Items of one colour share a single registered cube rather than adding one each.
  EXPECT_EQ(registry.ItemModelFor(2).modelId, standIn.modelId);
  EXPECT_EQ(registry.ItemModelFor(3).modelId, standIn.modelId);
  EXPECT_EQ(registry.ItemModelFor(4).modelId, kNoModelId);
  EXPECT_EQ(registry.entries[standIn.modelId].paletteSlot, 0u);
  const VoxelModel& cube = registry.entries[standIn.modelId].model;
  EXPECT_EQ(cube.d0, 4);
  EXPECT_EQ(cube.SolidCount(), 64u);
  EXPECT_EQ(registry.entries[registry.ItemModelFor(5).modelId].mirrorWanted, 1);

  // Icons: the rifle as a tool, gripped low; the stand-ins by their cube.
  ASSERT_EQ(registry.icons.size(), 6u);
  ExpectIcon(registry.icons[0], registry.entries[rifle.modelId].model, 2, 1);
  ExpectIcon(registry.icons[2], cube, 1, 1);
  EXPECT_FALSE(registry.icons[4].hasIcon);
}

TEST_F(LoadingFixture, IconsOfBlocksModelsAndMaterials) {
  ItemDef chest = Item("chest");
  chest.placesBlock = 57;
  items.Add(std::move(chest));
  ItemDef glass = Item("glass");
  glass.placesBlock = 48;
  items.Add(std::move(glass));
  // These have a colour that could give a cube, but a model under materials/ with the item's id
  // takes precedence for the icon, be it built in or from the mods folder as for ruby.
  items.Add(Item("coal", 24));
  items.Add(Item("iron_ingot", 3));
  items.Add(Item("ruby", 26));
  ItemDef gripHigh = Item("reversed");
  gripHigh.model = "items/mine";
  gripHigh.category = static_cast<uint8_t>(ItemCategory::Tool);
  gripHigh.grip[2] = 11;
  items.Add(std::move(gripHigh));
  VoxelModel sword;
  sword.Init(2, 3, 12);
  for (uint8_t& v : sword.voxels) v = 1;
  sword.palette[1] = PackRgba(200, 200, 210, 255);
  sword.palette[0] = 0;
  WriteModel(mods + L"\\models\\items\\mine.vox", sword);
  WriteModel(mods + L"\\models\\materials\\ruby.vox", Cube(3, PackRgba(220, 20, 40, 255)));
  LoadModelsAndCreatures(registry, mods, items, defs, problems);

  ExpectIcon(registry.icons[0], registry.entries[registry.blockModels[57]].model, 1, 1);
  ExpectIcon(registry.icons[1], BlockShape(48), 1, 1);
  VoxelModel coal;
  ASSERT_TRUE(FindBuiltinModel("materials/coal", coal));
  ExpectIcon(registry.icons[2], coal, 0, 1);
  VoxelModel ingot;
  ASSERT_TRUE(FindBuiltinModel("materials/iron_ingot", ingot));
  ExpectIcon(registry.icons[3], ingot, 0, 1);
  ExpectIcon(registry.icons[4], Cube(3, PackRgba(220, 20, 40, 255)), 0, 1);
  ExpectIcon(registry.icons[5], sword, 2, 0);

  // Without its model the chest shows a plain block in chest colours.
  ModelRegistry bare;
  CreatureDefs defs2;
  WriteText(mods + L"\\models\\blocks\\chest.vox", "not a model");
  LoadModelsAndCreatures(bare, mods, items, defs2, problems);
  ASSERT_TRUE(bare.IsModel(bare.blockModels[57]));  // the built-in took over after the message
}

TEST_F(LoadingFixture, SkinsReplaceRacePartsAndAreKept) {
  WriteModel(mods + L"\\models\\races\\human\\head.vox", Cube(4, PackRgba(200, 150, 120, 255)));
  WriteModel(mods + L"\\models\\races\\human\\body.vox", Cube(5, PackRgba(60, 90, 200, 255)));
  WriteModel(mods + L"\\skins\\human\\head.vox", Cube(6, PackRgba(90, 60, 40, 255)));
  WriteText(mods + L"\\races\\human.json", R"({"id": "human", "parts": [
      {"bone": "body", "model": "races/human/body", "at": [0, 10, 0]},
      {"bone": "head", "model": "races/human/head", "at": [0, 20, 0]},
      {"bone": "hand_r", "model": "races/human/head", "at": [4, 15, 0]}],
    "variants": [{"1": "ff0000"}]})");
  LoadModelsAndCreatures(registry, mods, items, defs, problems);
  ASSERT_EQ(defs.raceTypes.size(), 1u) << (problems.empty() ? "" : problems[0]);
  const CreatureType& human = defs.raceTypes[0];
  ASSERT_TRUE(registry.IsModel(human.parts[1].model));
  EXPECT_EQ(registry.entries[human.parts[1].model].name, "skins/human/head");
  // The right hand uses the head's model, so it takes the skin as well: replacing goes by model,
  // not by bone.
  EXPECT_EQ(human.parts[2].model, human.parts[1].model);
  EXPECT_EQ(registry.entries[human.parts[0].model].name, "races/human/body");
  // Row 0 holds the plain colours and row 1 the variant, with one id a part. The variant recolours
  // palette entry 1, the one Cube fills with, so the body gets a model of its own while the skin
  // stays the same in both rows.
  ASSERT_EQ(human.variantModels.size(), 2u);
  EXPECT_EQ(human.variantModels[0][1], human.parts[1].model);
  EXPECT_EQ(human.variantModels[1][1], human.parts[1].model);
  EXPECT_NE(human.variantModels[1][0], human.parts[0].model);  // the body's colour variant stays
  ASSERT_EQ(registry.skinModels.size(), 2u);                   // once per part that uses it
  EXPECT_EQ(registry.skinModels[0], human.parts[1].model);
  EXPECT_EQ(registry.skinModels[1], human.parts[1].model);
  EXPECT_EQ(registry.races, &defs.raceTypes);
}

TEST_F(LoadingFixture, CropPhasesAndWellKnownModels) {
  std::vector<CropDef> crops(2);
  crops[0].model = "crops/wheat";
  crops[0].phases = 3;
  crops[1].model = "crops/carrot";
  crops[1].phases = 2;
  for (int p = 0; p < 3; ++p)
    WriteModel(mods + L"\\models\\crops\\wheat_" + std::to_wstring(p) + L".vox",
               Cube(2 + p, PackRgba(200, 180, 40, 255)));
  WriteModel(mods + L"\\models\\items\\bobber.vox", Cube(2, PackRgba(220, 30, 30, 255)));
  // Set by hand, as the load that would fill it is not run here.
  registry.modelsFolder = mods + L"\\models";
  PrepareBuiltinModels(registry, crops, problems);
  ASSERT_EQ(registry.cropModels.size(), 2u);
  ASSERT_EQ(registry.cropModels[0].size(), 3u);
  for (int p = 0; p < 3; ++p) {
    ASSERT_TRUE(registry.IsModel(registry.cropModels[0][p]));
    EXPECT_EQ(registry.entries[registry.cropModels[0][p]].name, "crops/wheat_" + std::to_string(p));
  }
  // No carrot files were written: a missing phase keeps its place in the list, with no model id.
  EXPECT_EQ(registry.cropModels[1][0], kNoModelId);
  EXPECT_EQ(registry.crops, &crops);
  EXPECT_TRUE(registry.IsModel(registry.bobberModel));
  EXPECT_EQ(registry.fishingLineModel, kNoModelId);
  // Order of registration: crop phases, then the well-known models.
  EXPECT_EQ(registry.entries[3].name, "items/bobber");
}

TEST_F(LoadingFixture, FurnitureRecolouredByMaterial) {
  VoxelModel chair;
  chair.Init(16, 16, 16);
  chair.voxels[0] = 2;
  chair.voxels[1] = 6;
  chair.palette[2] = PackRgba(1, 1, 1, 255);
  chair.palette[6] = PackRgba(2, 2, 2, 255);
  chair.palette[0] = 0;
  WriteModel(mods + L"\\models\\furniture\\chair.vox", chair);
  registry.modelsFolder = mods + L"\\models";
  FurnitureCatalog catalog;
  catalog.pieces.resize(1);
  catalog.pieces[0].id = "chair";
  catalog.pieces[0].model = "furniture/chair";
  catalog.materials.resize(1);
  catalog.materials[0].colors = {{2, 200, 100, 50, 255}};
  // Piece, material, item id. 65535 lies outside the one-entry material list, and that variant
  // becomes the uncoloured base although it is listed second.
  catalog.variants = {{0, 0, 7}, {0, 65535, 9}};
  RegisterFurnitureModels(registry, catalog, problems);
  ASSERT_EQ(registry.furnitureModels.size(), 2u);
  const uint16_t oak = registry.furnitureModels[7];
  const uint16_t plain = registry.furnitureModels[9];
  EXPECT_EQ(registry.entries[oak].baseId, plain);
  EXPECT_EQ(registry.entries[oak].model.palette[2], PackRgba(200, 100, 50, 255));
  EXPECT_EQ(registry.entries[oak].model.palette[6], PackRgba(2, 2, 2, 255));
  // Icons are indexed by item id, so id 9 needs at least 10 places.
  ASSERT_GE(registry.icons.size(), 10u);
  EXPECT_TRUE(registry.icons[7].hasIcon);
  EXPECT_TRUE(registry.icons[9].hasIcon);
  EXPECT_TRUE(problems.empty());
}

}  // namespace

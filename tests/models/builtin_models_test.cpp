// The seventy-nine built-in models against their table: order, names,
// sizes and the exact number of filled cells, which pins down every
// primitive call of every builder.

#include "models/builtin_models.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "models/voxel_shapes.h"

namespace {

using namespace game;

// The expected name, the size along each axis and the number of cells that are not empty.
struct Row {
  const char* name;
  int32_t d0, d1, d2;
  uint32_t cells;
};

// The rows stand in the order of BuiltinModelTable, because the test compares them by position. A
// changed builder shows up as a changed size or cell count: ant_leg, for one, fills 4 of its 4 * 3
// * 1 = 12 cells. Rows with equal numbers, such as the two pickaxes with 59 cells, can still
// differ in colour, which a later test looks at.
constexpr Row kTable[] = {
    {"armor/dragon_helmet", 14, 14, 13, 792},
    {"armor/dragon_chest", 13, 8, 8, 399},
    {"armor/dragon_boots", 6, 6, 7, 178},
    {"armor/dragon_shield", 11, 19, 3, 339},
    {"armor/archangel_wings", 18, 22, 3, 206},
    {"armor/dragon_wings", 18, 20, 3, 239},
    {"armor/iron_helmet", 14, 13, 13, 614},
    {"armor/iron_chest", 13, 8, 8, 399},
    {"armor/iron_boots", 6, 6, 7, 178},
    {"armor/cloth_wings", 16, 18, 3, 186},
    {"items/round_shield", 13, 13, 3, 363},
    {"items/kite_shield", 11, 19, 3, 349},
    {"human/head", 10, 10, 9, 830},
    {"human/body", 9, 6, 6, 292},
    {"human/hand", 3, 3, 3, 27},
    {"human/foot", 4, 3, 5, 46},
    {"frogman/head", 12, 8, 10, 600},
    {"frogman/body", 9, 6, 7, 337},
    {"frogman/hand", 3, 3, 3, 27},
    {"frogman/foot", 5, 2, 7, 57},
    {"mobs/slime", 12, 9, 12, 692},
    {"mobs/boar_body", 9, 9, 14, 933},
    {"mobs/boar_head", 8, 8, 8, 310},
    {"mobs/boar_foot", 3, 4, 3, 36},
    {"mobs/boar_tail", 1, 3, 3, 4},
    {"insects/butterfly_body", 3, 4, 8, 11},
    {"insects/butterfly_wing", 7, 1, 8, 45},
    {"insects/bee_body", 3, 3, 8, 45},
    {"insects/bee_wing", 3, 1, 3, 7},
    {"insects/firefly_body", 3, 3, 6, 21},
    {"insects/firefly_wing", 3, 1, 4, 10},
    {"insects/ant_head", 4, 4, 4, 32},
    {"insects/ant_thorax", 3, 2, 4, 22},
    {"insects/ant_abdomen", 5, 4, 6, 76},
    {"insects/ant_leg", 4, 3, 1, 4},
    {"insects/ladybug_body", 7, 3, 7, 75},
    {"insects/ladybug_head", 3, 2, 2, 12},
    {"animals/bunny_body", 6, 5, 7, 172},
    {"animals/bunny_head", 5, 9, 5, 92},
    {"animals/bunny_tail", 2, 2, 2, 8},
    {"animals/sheep_body", 10, 8, 12, 543},
    {"animals/sheep_head", 7, 6, 6, 148},
    {"animals/sheep_leg", 2, 5, 2, 20},
    {"weapons/rifle", 3, 5, 17, 118},
    {"weapons/rocket_launcher", 5, 7, 16, 388},
    {"weapons/fire_staff", 5, 5, 22, 97},
    {"tools/wooden_pickaxe", 3, 11, 13, 59},
    {"tools/stone_pickaxe", 3, 11, 13, 59},
    {"stations/workbench", 16, 14, 16, 1010},
    {"stations/forge", 16, 16, 16, 2700},
    {"items/arrow", 3, 3, 17, 35},
    {"items/blowgun", 3, 3, 18, 42},
    {"items/dart", 3, 3, 9, 25},
    {"items/ogre_club", 9, 9, 26, 796},
    {"items/boulder", 9, 8, 9, 336},
    {"fx/orb_nature", 7, 7, 7, 179},
    {"fx/orb_shadow", 7, 7, 7, 179},
    {"fx/orb_lightning", 7, 7, 7, 179},
    {"fx/orb_fire", 7, 7, 7, 179},
    {"fx/orb_ice", 7, 7, 7, 179},
    {"blocks/chest", 14, 11, 11, 1636},
    {"blocks/campfire", 16, 12, 16, 355},
    {"blocks/lantern", 8, 16, 8, 268},
    {"blocks/ladder", 16, 16, 16, 352},
    {"materials/raw_meat", 10, 4, 8, 172},
    {"materials/leather", 10, 2, 9, 90},
    {"materials/plant_fiber", 7, 12, 3, 124},
    {"materials/flower_red", 7, 9, 7, 61},
    {"materials/flower_yellow", 7, 9, 7, 61},
    {"materials/berries", 8, 6, 8, 125},
    {"materials/pebble", 8, 3, 7, 63},
    {"materials/coal", 8, 6, 7, 250},
    {"materials/iron_ore", 8, 6, 7, 250},
    {"materials/crystal_shard", 7, 10, 7, 107},
    {"materials/mushroom_red", 7, 8, 7, 160},
    {"materials/mushroom_brown", 7, 8, 7, 102},
    {"materials/stick", 3, 14, 3, 17},
    {"materials/rope", 9, 4, 9, 101},
    {"materials/iron_ingot", 6, 3, 10, 152},
};
// The loop below indexes both tables up to kBuiltinModelCount, so a model added without its row
// stops the build here instead of reading past the end.
static_assert(std::size(kTable) == kBuiltinModelCount);

// Each row is checked twice over: by position for the order of the table, and by name through
// FindBuiltinModel for the model itself.
TEST(BuiltinModels, TableOrderSizesAndCellCounts) {
  const auto& table = BuiltinModelTable();
  std::set<std::string> names;
  for (std::size_t i = 0; i < kBuiltinModelCount; ++i) {
    const Row& row = kTable[i];
    EXPECT_EQ(table[i].name, row.name) << i;
    names.insert(std::string(table[i].name));
    VoxelModel m;
    // An ASSERT, since the checks after it would otherwise measure a model that was never filled.
    ASSERT_TRUE(FindBuiltinModel(row.name, m)) << row.name;
    EXPECT_EQ(m.d0, row.d0) << row.name;
    EXPECT_EQ(m.d1, row.d1) << row.name;
    EXPECT_EQ(m.d2, row.d2) << row.name;
    EXPECT_EQ(m.voxels.size(), static_cast<std::size_t>(row.d0 * row.d1 * row.d2)) << row.name;
    EXPECT_EQ(m.SolidCount(), row.cells) << row.name;
    EXPECT_EQ(m.palette[0], 0u) << row.name;
    EXPECT_EQ(m.emissive[0], 0) << row.name;
    // Every cell names a palette entry the builder coloured (alpha 255).
    for (uint8_t v : m.voxels) {
      // Index 0 is an empty cell and has colour 0, so it is left out. Alpha is the top byte of a
      // palette entry, and an entry that was used but never coloured would fail here.
      if (v != 0) {
        EXPECT_EQ(m.palette[v] >> 24, 255u) << row.name << " index " << int(v);
      }
    }
  }
  // The set drops repeats, so a name that occurs twice would leave it smaller than the table.
  EXPECT_EQ(names.size(), kBuiltinModelCount);
}

// A capital letter, a trailing blank and a missing last letter must each fail the lookup.
TEST(BuiltinModels, NamesMatchExactly) {
  VoxelModel m;
  EXPECT_TRUE(FindBuiltinModel("items/arrow", m));
  EXPECT_EQ(m.d2, 17);
  VoxelModel untouched;
  // The 99 is a marker: if it is still there at the end, the failed lookups did not write to the
  // caller's model.
  untouched.d0 = 99;
  EXPECT_FALSE(FindBuiltinModel("items/Arrow", untouched));
  EXPECT_FALSE(FindBuiltinModel("items/arrow ", untouched));
  EXPECT_FALSE(FindBuiltinModel("items/arro", untouched));
  EXPECT_FALSE(FindBuiltinModel("", untouched));
  EXPECT_EQ(untouched.d0, 99);
}

TEST(BuiltinModels, OrbsGlowShellAndCore) {
  for (const char* name : {"fx/orb_nature", "fx/orb_shadow", "fx/orb_lightning", "fx/orb_fire", "fx/orb_ice"}) {
    VoxelModel m;
    ASSERT_TRUE(FindBuiltinModel(name, m));
    EXPECT_EQ(m.emissive[1], 255);
    EXPECT_EQ(m.emissive[2], 200);
    uint32_t core = 0;
    // Counts the cells of palette index 1, the brighter of the two glowing entries. They are 19 of
    // the 179 filled cells that the table gives for each orb.
    for (uint8_t v : m.voxels) core += v == 1;
    EXPECT_EQ(core, 19u) << name;
  }
}

// Equal voxels mean the same shape with the same palette index in every cell, so the two models of
// a pair can differ by palette alone.
TEST(BuiltinModels, FamiliesDifferOnlyWhereTheyShould) {
  VoxelModel wood, stone;
  ASSERT_TRUE(FindBuiltinModel("tools/wooden_pickaxe", wood));
  ASSERT_TRUE(FindBuiltinModel("tools/stone_pickaxe", stone));
  EXPECT_EQ(wood.voxels, stone.voxels);
  // The comparison works both ways. Entries 3 and 4 must differ, and the other 254 must be equal,
  // so a colour that leaks into another entry fails just like a pair that was never recoloured.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(wood.palette[i] == stone.palette[i], i != 3 && i != 4) << i;
  VoxelModel red, yellow;
  ASSERT_TRUE(FindBuiltinModel("materials/flower_red", red));
  ASSERT_TRUE(FindBuiltinModel("materials/flower_yellow", yellow));
  EXPECT_EQ(red.voxels, yellow.voxels);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(red.palette[i] == yellow.palette[i], i != 3 && i != 4) << i;
}

TEST(BuiltinModels, CampfireStonesRoundHalfAwayFromZero) {
  VoxelModel m;
  ASSERT_TRUE(FindBuiltinModel("blocks/campfire", m));
  // Stone k = 0 sits at cx 7 (6.6 rounded), cz 0.
  for (int32_t x = 14; x <= 15; ++x)
    for (int32_t z = 7; z <= 8; ++z) EXPECT_EQ(m.At(x, 0, z), 3);
  EXPECT_EQ(m.emissive[6], 255);
}

// Draws the fleece in a different way on purpose and expects a different result. Here every look
// at a neighbour goes to a copy taken before the pass, while the built-in body sees the cells it
// has already emptied. A cell emptied early can uncover a neighbour visited later, so the order of
// the loops is part of that model's shape.
TEST(BuiltinModels, SheepFleeceSeesCellsEmptiedBeforeThem) {
  // The same drawing tested against the untouched fleece gives another
  // model: the single pass matters.
  VoxelModel m;
  m.Init(10, 8, 12);
  FillEllipsoid(m, 0, 0, 0, 9, 7, 11, 1);
  FillBox(m, 1, 1, 1, 8, 6, 10, 1);
  // Copied after both fills and before the first change. From here on the loop reads the copy and
  // writes to m.
  const VoxelModel untouched = m;
  for (int32_t z = 0; z < m.d2; ++z)
    for (int32_t y = 0; y < m.d1; ++y)
      for (int32_t x = 0; x < m.d0; ++x) {
        if (untouched.At(x, y, z) == 0) continue;
        bool buried = true;
        // The cell below is not in the list, so one that is open only from underneath counts as
        // buried. At the border these coordinates lie one outside the model, such as x = -1, and
        // At has to accept them.
        const int32_t n[5][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
        for (const auto& c : n) buried = buried && untouched.At(c[0], c[1], c[2]) != 0;
        if (buried) continue;
        const uint32_t h = VoxelHash(x, y, z);
        // The first rule wins where both apply. A hash of 21 empties the cell above the bottom
        // layer, but at y = 0 it falls through to the second rule and gets colour 2. A hash of 14
        // at y = 0 changes nothing. Only emptying can affect the neighbours' test, as a cell of
        // colour 2 is still filled.
        if (h % 7 == 0 && y > 0) {
          m.Set(x, y, z, 0);
        } else if (h % 3 == 0) {
          m.Set(x, y, z, 2);
        }
      }
  VoxelModel sheep;
  ASSERT_TRUE(FindBuiltinModel("animals/sheep_body", sheep));
  // This shows only that the two ways differ. The size and cell count of the real body are held by
  // its row in the table.
  EXPECT_NE(m.voxels, sheep.voxels);
}

}  // namespace

/*
 * Checks what the stampers write into a small patch of generated ground, first for single
 * structures and then for the grounds of a whole city. Each structure test builds a template from
 * a fill function, places it at a fixed corner, stamps it and reads blocks back by world
 * coordinates. The expected heights rest on one relation: template layer n lands at world height y
 * + n - floorY. Where the surroundings must stay as they were, a second patch built from the same
 * ground is left unstamped and serves as the reference.
 */
#include "structures/structure_stamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "patch.h"
#include "structures/cities.h"
#include "structures/templates.h"

namespace game {
namespace {

// Asks fill for each voxel and stores them with x running fastest, then y, then z: cell (1, 2, 3)
// of a 4 x 3 x 4 box sits at (3 * 3 + 2) * 4 + 1 = 45. floorY is assigned after FillTemplateVoxels
// so that the caller's value is the one that stands.
template <typename Fn>
StructureTemplate Make(int32_t W, int32_t H, int32_t D, int32_t floorY, Fn&& fill) {
  std::vector<uint8_t> v(static_cast<std::size_t>(W) * H * D);
  for (int32_t z = 0; z < D; ++z)
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) v[(static_cast<std::size_t>(z) * H + y) * W + x] = fill(x, y, z);
  StructureTemplate t;
  t.id = "t";
  FillTemplateVoxels(t, W, H, D, v.data());
  t.floorY = floorY;
  return t;
}

// The placement keeps a pointer to t, so the template must outlive it. (x, z) is the low corner of
// the footprint, and the sizes are taken unturned, which fits a placement that sets no rotation.
SettlementPlacement Place(const StructureTemplate& t, int32_t x, int32_t z, int32_t y, int64_t id = 1) {
  SettlementPlacement p;
  p.tmpl = &t;
  p.x = x;
  p.z = z;
  p.y = y;
  p.sizeX = t.sizeX;
  p.sizeZ = t.sizeZ;
  p.id = id;
  return p;
}

void StampOne(Patch& patch, const SettlementPlacement& p) {
  patch.Stamp([&](int32_t ox, int32_t oz, VoxelGrid32** s, const int32_t(*h)[32]) { StampStructure(p, ox, oz, s, h); });
}

// A 4 x 3 x 4 hut: planks floor at layer 1, a stone pillar in one corner.
uint8_t Hut(int32_t x, int32_t y, int32_t z) {
  // With floorY 1 and a placement at 70, this layer lands at 69, the planks at 70 and the pillar
  // at 71.
  if (y == 0) return 41;
  if (y == 1) return 40;
  return x == 0 && z == 0 ? 3 : 0;
}

TEST(StampStructure, FlatGroundChangesOnlyTheTopAndTheTemplate) {
  const StructureTemplate t = Make(4, 3, 4, 1, Hut);
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
  Patch before(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
  StampOne(patch, Place(t, 10, 10, 70));
  for (int32_t x = 0; x < 32; ++x) {
    for (int32_t z = 0; z < 32; ++z) {
      for (int32_t y = 0; y < 100; ++y) {
        const bool footprint = x >= 10 && x < 14 && z >= 10 && z < 14;
        // Skips just the cells the hut fills. The empty cells of its top layer at 71 are still
        // compared, because they were air before and must be air afterwards.
        if (footprint && (y == 69 || y == 70 || (y == 71 && x == 10 && z == 10))) continue;
        ASSERT_EQ(patch.At(x, y, z), before.At(x, y, z)) << x << "," << y << "," << z;
      }
    }
  }
  EXPECT_EQ(patch.At(11, 69, 11), block::kCobblestone);
  EXPECT_EQ(patch.At(11, 70, 11), block::kPlanks);
  EXPECT_EQ(patch.At(10, 71, 10), block::kStone);
}

TEST(StampStructure, ApronStepsUpAndDown) {
  const StructureTemplate t = Make(4, 3, 4, 1, Hut);
  struct Case {
    int32_t ground;
    int32_t tops[4];  // top height at d = 1, 2, 3, 4 (x = 9, 8, 7, 6)
  };
  // h - y = -4 gives -4/5 = 0, -8/5 = -1, -12/5 = -2, -16/5 = -3; +4 the reverse.
  const Case kCases[] = {{66, {70, 69, 68, 67}}, {74, {70, 71, 72, 73}}};
  // The offset from the floor is (h - y) * d / 5. Integer division drops the fraction toward zero,
  // so both slopes start level with the floor at d = 1 and are 16 / 5 = 3 away from it at d = 4.
  for (const Case& c : kCases) {
    Patch patch(0, 0, 0, 0, [&](int32_t, int32_t) { return c.ground; });
    StampOne(patch, Place(t, 10, 10, 70));
    for (int32_t d = 1; d <= 4; ++d) {
      // Row z = 11 lies within the footprint's z range, so d is purely the distance from its west
      // edge at x = 10.
      const int32_t x = 10 - d;
      int32_t top = 0;
      for (int32_t y = 191; y > 0; --y) {
        if (patch.At(x, y, 11) != 0) {
          top = y;
          break;
        }
      }
      EXPECT_EQ(top, c.tops[d - 1]) << c.ground << " d " << d;
      EXPECT_EQ(patch.At(x, top, 11), block::kGrass);
    }
    // The footprint is dug down or filled up to the floor, cleared above.
    EXPECT_EQ(patch.At(12, 70, 12), block::kPlanks);
    EXPECT_EQ(patch.At(12, 71, 12), block::kAir);
    EXPECT_EQ(patch.At(12, 73, 12), block::kAir);
    // Height 68 is one below the hut's lowest layer. Over ground at 66 it began as air, so dirt
    // there must come from the fill; with ground at 74 it was solid from the start and would prove
    // nothing.
    if (c.ground < 70) {
      EXPECT_EQ(patch.At(12, 68, 12), block::kDirt);
    }
  }
}

TEST(StampStructure, CityPlotsWriteOnlyTheirBlocks) {
  const StructureTemplate t = Make(4, 3, 4, 1, Hut);
  // The ground repeats 60, 61, 62 along x, well below the plot at 70, so a fill or an apron would
  // show up as a difference.
  Patch patch(0, 0, 0, 0, [](int32_t x, int32_t) { return 60 + x % 3; });
  Patch before(0, 0, 0, 0, [](int32_t x, int32_t) { return 60 + x % 3; });
  // The id of -5 is what sets this placement apart from the earlier ones, which use 1. The gap
  // under height 69 has to stay open.
  StampOne(patch, Place(t, 10, 10, 70, -5));
  for (int32_t x = 0; x < 32; ++x)
    for (int32_t z = 0; z < 32; ++z)
      for (int32_t y = 0; y < 100; ++y) {
        const bool own =
            x >= 10 && x < 14 && z >= 10 && z < 14 && (y == 69 || y == 70 || (y == 71 && x == 10 && z == 10));
        if (!own) {
          ASSERT_EQ(patch.At(x, y, z), before.At(x, y, z)) << x << "," << y << "," << z;
        }
      }
}

TEST(StampStructure, SpecialVoxels) {
  // Layer 0 below the floor: 255, 250, 254, 251, 252, 253 in a row.
  const uint8_t row[6] = {255, 250, 254, 251, 252, 253};
  // floorY 2 puts layer 0 at 70 + 0 - 2 = 68, inside solid ground, so an untouched cell reads as
  // stone and a cut one as air. Entry i of the row lands at x = 10 + i.
  const StructureTemplate t =
      Make(6, 3, 1, 2, [&](int32_t x, int32_t y, int32_t) -> uint8_t { return y == 0 ? row[x] : 0; });
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
  StampOne(patch, Place(t, 10, 10, 70));
  EXPECT_EQ(patch.At(10, 68, 10), block::kStone);  // 255 never writes
  EXPECT_EQ(patch.At(11, 68, 10), block::kAir);    // markers cut air, even into the ground
  EXPECT_EQ(patch.At(12, 68, 10), block::kAir);
  EXPECT_EQ(patch.At(13, 68, 10), block::kChest);
  EXPECT_EQ(patch.At(14, 68, 10), block::kCampfire);
  EXPECT_EQ(patch.At(15, 68, 10), block::kLantern);
}

TEST(StampStructure, WaterfrontStandsOnPosts) {
  // A jetty: planks at layer 1 (the floor), a chest marker on it, nothing below.
  const StructureTemplate base = Make(3, 3, 3, 2, [](int32_t x, int32_t y, int32_t) -> uint8_t {
    if (y == 1) return 40;
    return y == 2 && x == 1 ? 251 : 0;
  });
  StructureTemplate t = base;
  t.waterfront = 1;
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 58; });
  for (int32_t x = 0; x < 32; ++x)
    for (int32_t z = 0; z < 32; ++z)
      for (int32_t y = 59; y <= 63; ++y) patch.Set(x, y, z, block::kWater);
  StampOne(patch, Place(t, 10, 10, 65));
  EXPECT_EQ(patch.At(10, 64, 10), block::kPlanks);                                        // layer 1 at 65 + 1 - 2
  // Layer 0 lands at 63 and is empty in the template, yet the post must fill that cell too, or the
  // planks would be cut off from it.
  for (int32_t y = 59; y < 64; ++y) EXPECT_EQ(patch.At(10, y, 10), block::kPlanks) << y;  // the post down
  EXPECT_EQ(patch.At(11, 65, 10), block::kAir);                                           // no chest over water
  EXPECT_EQ(patch.At(9, 62, 10), block::kWater);                                          // no apron
}

TEST(CityGrounds, RingWallsAndGates) {
  CityPlan city;
  city.x = 64;
  city.z = 64;
  city.y = 70;
  city.climate = 2;
  // The blend ring reaches 60 blocks from the centre, from 4 to 124, so the patch has to span
  // several 32-wide columns. The ground starts 10 above the city and must be dug away.
  Patch patch(-1, -1, 4, 4, [](int32_t, int32_t) { return 80; });
  patch.Stamp(
      [&](int32_t ox, int32_t oz, VoxelGrid32** s, const int32_t(*h)[32]) { StampCityGrounds(city, ox, oz, s, h); });
  auto top = [&](int32_t x, int32_t z) {
    for (int32_t y = 191; y > 0; --y)
      if (patch.At(x, y, z) != 0) return y;
    return 0;
  };
  // The blend ring: at Chebyshev distance 60, cy + (h - cy) * 8 / 9; at 61 untouched.
  EXPECT_EQ(top(64 + 60, 64), 70 + (80 - 70) * 8 / 9);
  EXPECT_EQ(top(64 + 61, 64), 80);
  // Plaza, corners and avenues.
  EXPECT_EQ(patch.At(64, 70, 64), block::kStone);
  EXPECT_EQ(patch.At(65, 70, 64), block::kCobblestone);
  EXPECT_EQ(patch.At(76, 71, 76), block::kPlanks);
  EXPECT_EQ(patch.At(76, 72, 76), block::kLantern);
  EXPECT_EQ(patch.At(64, 70, 64 + 30), block::kGravel);
  // The north wall, its walk continuing over the gate, its inner railing.
  EXPECT_EQ(patch.At(64 + 20, 73, 64 - 47), block::kCobblestone);
  EXPECT_EQ(patch.At(64 + 20, 77, 64 - 47), block::kStone);
  for (int32_t dx = -2; dx <= 2; ++dx) {
    EXPECT_EQ(patch.At(64 + dx, 77, 64 - 47), block::kStone) << dx;
    EXPECT_EQ(patch.At(64 + dx, 72, 64 - 47), block::kAir) << dx;  // the passage
  }
  EXPECT_EQ(patch.At(64 + 16, 79, 64 - 46), block::kLantern);
  EXPECT_EQ(patch.At(64 + 9, 78, 64 - 46), block::kAir);  // the gap above the ladder
  EXPECT_EQ(patch.At(64 + 9, 73, 64 - 45), block::kLadder);
  EXPECT_EQ(patch.At(64 + 48, 82, 64 + 48), block::kLantern);  // corner tower top
  // The east wall has no gate: the avenue runs under it.
  EXPECT_EQ(patch.At(64 + 47, 70, 64), block::kGravel);
  EXPECT_EQ(patch.At(64 + 47, 71, 64), block::kCobblestone);
}

TEST(CityGrounds, DesertWaterBecomesSand) {
  for (uint8_t climate : {uint8_t{9}, uint8_t{2}}) {
    CityPlan city;
    city.x = 16;
    city.z = 16;
    city.y = 66;
    city.climate = climate;
    Patch patch(0, 0, 2, 0, [](int32_t, int32_t) { return 62; });
    // Both water blocks replace the ground's top block. The first lies 4 from the centre on each
    // axis, in the levelled area, so levelling and blending each have water to replace.
    patch.Set(20, 62, 20, block::kWater);
    patch.Set(16 + 56, 62, 16, block::kWater);  // in the blend ring, 4 out
    patch.Stamp(
        [&](int32_t ox, int32_t oz, VoxelGrid32** s, const int32_t(*h)[32]) { StampCityGrounds(city, ox, oz, s, h); });
    const uint8_t top = climate == 9 ? block::kSand : block::kGrass;
    const uint8_t fill = climate == 9 ? block::kSand : block::kDirt;
    EXPECT_EQ(patch.At(20, 66, 20), climate == 9 ? block::kTerracottaCream : block::kStone);  // the plaza
    // The level rises from 62 to 66 here: this height shows the water replaced, the next check the
    // fill laid above it.
    EXPECT_EQ(patch.At(20, 62, 20), fill);
    EXPECT_EQ(patch.At(20, 65, 20), fill);
    // 66 + (62 - 66) * 4 / 9 = 65.
    EXPECT_EQ(patch.At(16 + 56, 65, 16), top);
    EXPECT_EQ(patch.At(16 + 56, 62, 16), fill);
    // Air at 66 pins the top of the ring to exactly 65.
    EXPECT_EQ(patch.At(16 + 56, 66, 16), block::kAir);
  }
}

}  // namespace
}  // namespace game

/*
 * Checks road geometry and the stamping of roads with hand-built paths on flat ground, so that the
 * expected distances, rows and blocks can be worked out by hand. Road turns points into a complete
 * path, RoadWorld puts such paths into a generator's road cache, and Lay stamps them into a Patch.
 * Water, trunks and ledges have to be set in the patch before Lay, since the stamping reacts to
 * what it finds there. Where a test asks whether anything changed, a second patch from the same
 * heights stays unstamped for comparison.
 */
#include "structures/roads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "patch.h"
#include "structures/road_stamp.h"
#include "structures/structure_caches.h"
#include "structures/templates.h"
#include "world/keys.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// Fills in what the points imply: the running distance at each point, the total length and the
// bounding box. The points (0,0), (10,0), (10,10) give distances 0, 10, 20 and length 20. Needs at
// least one point, because the first one starts the box.
std::shared_ptr<RoadPath> Road(std::vector<RoadPoint> points) {
  auto road = std::make_shared<RoadPath>();
  road->points = std::move(points);
  float run = 0.0f;
  float minX = road->points[0].x, maxX = minX, minZ = road->points[0].z, maxZ = minZ;
  for (std::size_t i = 0; i < road->points.size(); ++i) {
    if (i > 0) run += std::hypot(road->points[i].x - road->points[i - 1].x, road->points[i].z - road->points[i - 1].z);
    road->distances.push_back(run);
    minX = std::min(minX, road->points[i].x);
    maxX = std::max(maxX, road->points[i].x);
    minZ = std::min(minZ, road->points[i].z);
    maxZ = std::max(maxZ, road->points[i].z);
  }
  road->length = run;
  // Rounded outward so that the whole-block box still contains fractional points: a line at z
  // 13.01 gets the bounds 13 and 14.
  road->minX = static_cast<int32_t>(std::floor(minX));
  road->minZ = static_cast<int32_t>(std::floor(minZ));
  road->maxX = static_cast<int32_t>(std::ceil(maxX));
  road->maxZ = static_cast<int32_t>(std::ceil(maxZ));
  return road;
}

// A generator with no templates (so no settlements, cities or roads of its
// own) whose road region (0, 0) holds the given roads.
struct RoadWorld {
  // The generator keeps a pointer to this member, so a RoadWorld must stay where it was built; a
  // copy would still point into the original.
  StructureRegistry empty;
  TerrainGenerator gen;
  explicit RoadWorld(std::vector<std::shared_ptr<const RoadPath>> roads) {
    TerrainGenerator::Init(gen, 3);
    gen.structures = &empty;
    CachesOf(gen).roadRegions[MakeColumnKey(0, 0)] = std::move(roads);
  }
  void Lay(Patch& patch) {
    patch.Stamp([&](int32_t ox, int32_t oz, VoxelGrid32** s, const int32_t(*h)[32]) { StampRoads(gen, ox, oz, s, h); });
  }
};

TEST(RoadGeometry, DistanceAndCurve) {
  auto road = Road({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_FLOAT_EQ(DistanceToPolyline(*road, 5, 3), 3.0f);
  EXPECT_FLOAT_EQ(DistanceToPolyline(*road, 13, 5), 3.0f);
  // Beyond the start of the road the distance goes to the end point: 3 and 4 blocks away on the
  // axes make 5.
  EXPECT_FLOAT_EQ(DistanceToPolyline(*road, -3, -4), 5.0f);
  // A single point forms no segment, so the huge starting distance comes back.
  EXPECT_EQ(DistanceToPolyline(*Road({{1, 1}}), 0, 0), 1.0e15f);
  // A zero-length segment measures to its first point.
  EXPECT_FLOAT_EQ(DistanceToPolyline(*Road({{2, 2}, {2, 2}}), 5, 6), 5.0f);
  // A value no call here would produce, so it shows whether EvaluateCurve wrote the heading: a
  // single point sets it to 0, an empty path leaves it alone.
  float heading = 7.0f;
  // 15 blocks along is the whole first leg of 10 plus 5 into the second. The heading is atan2(dx,
  // dz), hence 0 along +z and a quarter turn along +x.
  RoadPoint p = EvaluateCurve(*road, heading, 15.0f);
  EXPECT_FLOAT_EQ(p.x, 10.0f);
  EXPECT_FLOAT_EQ(p.z, 5.0f);
  EXPECT_FLOAT_EQ(heading, std::atan2(0.0f, 10.0f));
  p = EvaluateCurve(*road, heading, 4.0f);
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(heading, std::atan2(10.0f, 0.0f));
  p = EvaluateCurve(*road, heading, 99.0f);  // clamped to the length
  EXPECT_FLOAT_EQ(p.z, 10.0f);
  p = EvaluateCurve(*road, heading, -5.0f);
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  heading = 7.0f;
  p = EvaluateCurve(*Road({{3, 4}}), heading, 1.0f);
  EXPECT_EQ(heading, 0.0f);
  EXPECT_EQ(p.x, 3.0f);
  RoadPath none;
  heading = 7.0f;
  p = EvaluateCurve(none, heading, 1.0f);
  EXPECT_EQ(heading, 7.0f);
  EXPECT_EQ(p.x, 0.0f);
}

// Counts the blocks of row z that differ between the patches, over heights 60 to 79, which enclose
// the ground at 70.
int Changed(const Patch& a, const Patch& b, int32_t z) {
  int n = 0;
  for (int32_t x = 0; x < 32; ++x)
    for (int32_t y = 60; y < 80; ++y) n += a.At(x, y, z) != b.At(x, y, z);
  return n;
}

TEST(LayRoads, BandEndsAtTwoAndAHalf) {
  // The limit itself still belongs to the road; a hundredth of a block more leaves row 10
  // untouched.
  for (float offset : {2.5f, 2.51f}) {
    // A road along x whose centre line lies `offset` from the middle of row 10.
    RoadWorld world({Road({{-40.0f, 10.5f + offset}, {80.0f, 10.5f + offset}})});
    Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
    Patch before(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
    world.Lay(patch);
    EXPECT_EQ(Changed(patch, before, 10) > 0, offset == 2.5f) << offset;
  }
}

TEST(LayRoads, LandMaterials) {
  // The centre line runs between rows 15 and 16, so row middles lie 0.5, 1.5 and 2.5 away: four
  // middle rows, two shoulder rows (13 and 18), and rows 12 and 19 outside.
  RoadWorld world({Road({{-40.0f, 16.0f}, {80.0f, 16.0f}})});
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
  patch.Set(5, 71, 15, block::kTallGrass);
  for (int32_t y = 71; y < 80; ++y) patch.Set(6, y, 15, block::kWood);  // a trunk in the road
  patch.Set(7, 74, 15, block::kStone);  // a ledge: the topmost ground within 30 blocks takes the road
  patch.Set(7, 75, 15, block::kWood);
  world.Lay(patch);
  int middle = 0, gravelMiddle = 0, shoulders = 0, gravelShoulders = 0;
  for (int32_t z = 12; z <= 19; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      // This column takes the road on its ledge at 74, not at 70, and is checked separately below.
      if (x == 7) continue;
      const float d = std::fabs(static_cast<float>(z) + 0.5f - 16.0f);
      if (d > 2.5f) {
        EXPECT_EQ(patch.At(x, 70, z), block::kGrass);
        continue;
      }
      // The hash of the position picks the material, so the expected block can be computed for
      // each cell.
      const uint32_t m = RoadStoneHash(x, 70, z) % 100u;
      const uint8_t b = patch.At(x, 70, z);
      if (d <= 1.6f) {
        ++middle;
        gravelMiddle += b == block::kGravel;
        EXPECT_EQ(b, m < 16u ? block::kGravel : block::kCobblestone);
      } else {
        ++shoulders;
        gravelShoulders += b == block::kGravel;
        EXPECT_EQ(b, m <= 54u ? block::kGravel : block::kGrass);
      }
    }
  }
  // Loose bounds around the shares of 16 and 55 in 100: of 124 middle cells fewer than 41 may be
  // gravel, of 62 shoulder cells 16 to 45.
  EXPECT_GT(gravelMiddle, 0);
  EXPECT_LT(gravelMiddle, middle / 3);
  EXPECT_GT(gravelShoulders, shoulders / 4);
  EXPECT_LT(gravelShoulders, shoulders * 3 / 4);
  EXPECT_EQ(patch.At(5, 71, 15), block::kAir);                                         // plants cleared
  for (int32_t y = 71; y <= 77; ++y) EXPECT_EQ(patch.At(6, y, 15), block::kAir) << y;  // seven blocks of trunk cut
  EXPECT_EQ(patch.At(6, 78, 15), block::kWood);
  EXPECT_EQ(patch.At(7, 74, 15), RoadStoneHash(7, 74, 15) % 100u < 16u ? block::kGravel : block::kCobblestone);
  EXPECT_EQ(patch.At(7, 75, 15), block::kAir);
  EXPECT_EQ(patch.At(7, 70, 15), block::kGrass);
}

TEST(LayRoads, BridgesAndBuiltGround) {
  RoadWorld world({Road({{-40.0f, 16.0f}, {80.0f, 16.0f}})});
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 58; });
  for (int32_t x = 0; x < 32; ++x)
    for (int32_t z = 0; z < 32; ++z)
      for (int32_t y = 59; y <= 63; ++y) patch.Set(x, y, z, x < 16 ? block::kWater : block::kPlanks);
  world.Lay(patch);
  // The deck right on top of the water, fences on the outer cells.
  for (int32_t z = 13; z <= 18; ++z) EXPECT_EQ(patch.At(4, 64, z), block::kPlanks) << z;
  EXPECT_EQ(patch.At(4, 65, 13), block::kFence);  // rows 13 and 18 lie 2.5 from the centre line
  EXPECT_EQ(patch.At(4, 65, 18), block::kFence);
  EXPECT_EQ(patch.At(4, 65, 14), block::kAir);  // 1.5 from it: inside the railing
  EXPECT_EQ(patch.At(4, 65, 16), block::kAir);
  // Pillars every 6 blocks of road under all but the middle strip.
  int pillars = 0;
  for (int32_t x = 0; x < 16; ++x) pillars += patch.At(x, 60, 14) == block::kWood;
  // Sixteen columns are wider than the spacing of 6, so a pillar must fall among them wherever the
  // count along the road starts.
  EXPECT_GT(pillars, 0);
  for (int32_t x = 0; x < 16; ++x) EXPECT_NE(patch.At(x, 60, 16), block::kWood) << x;
  // No road on built ground.
  for (int32_t x = 16; x < 32; ++x) EXPECT_EQ(patch.At(x, 64, 16), block::kAir) << x;
}

TEST(LayRoads, LampPostsEveryEightyBlocks) {
  for (float length : {104.0f, 200.0f}) {
    RoadWorld world({Road({{0.0f, 16.0f}, {length, 16.0f}})});
    // Eight columns make 256 blocks along x, enough for the longer road.
    Patch patch(0, 0, 7, 0, [](int32_t, int32_t) { return 70; });
    world.Lay(patch);
    std::vector<int32_t> posts;
    for (int32_t x = 0; x < 256; ++x)
      for (int32_t z = 0; z < 32; ++z)
        if (patch.At(x, 73, z) == block::kLantern) {
          posts.push_back(x);
          EXPECT_EQ(patch.At(x, 71, z), block::kFence);
          // 16 - 3.4 = 12.6 falls in row 12, outside the 2.5 band. All rows are searched, so a
          // lantern on the other side would fail here.
          EXPECT_EQ(z, 12);  // 3.4 to the side of the direction of travel
        }
    if (length < 105.0f) {
      EXPECT_TRUE(posts.empty());
    } else {
      ASSERT_EQ(posts.size(), 2u);
      EXPECT_EQ(posts[0], 80);
      EXPECT_EQ(posts[1], 160);
    }
  }
}

TEST(LayRoads, NothingWithoutARoadNearby) {
  // The road is in the region's cache but runs 68.5 blocks from the middle of the nearest row, 31.
  RoadWorld world({Road({{-40.0f, 100.0f}, {80.0f, 100.0f}})});
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
  Patch before(0, 0, 0, 0, [](int32_t, int32_t) { return 70; });
  world.Lay(patch);
  EXPECT_TRUE(patch.Same(before));
}

}  // namespace
}  // namespace game

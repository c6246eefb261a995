// Laying the roads into the column being generated: a paved band on land,
// a plank bridge over water, lamp posts every 80 blocks.

#include "structures/road_stamp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "structures/cities.h"
#include "structures/roads.h"
#include "structures/settlements.h"
#include "structures/structure_hash.h"
#include "structures/templates.h"
#include "world/blocks.h"
#include "worldgen/column_gen.h"
#include "worldgen/floor_div.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// Bits, so one block can play several parts: kelp is clearable above a road yet water ground under
// a bridge. FindGround looks through kCover, ClearAbove removes kClearable, Pillar and the bridge
// branch ask for kWaterGround, and kBuilt ground gets neither paving nor a lamp post.
enum RoadClass : uint8_t { kCover = 1, kClearable = 2, kWaterGround = 4, kBuilt = 8 };

std::array<uint8_t, 256> MakeRoadClasses() {
  std::array<uint8_t, 256> t{};
  t[block::kAir] |= kCover;
  for (int id = 0; id < 256; ++id) {
    const uint8_t b = static_cast<uint8_t>(id);
    if (IsTrunkBlock(b) || IsLeafBlock(b) || IsSmallPlant(b)) t[b] |= kClearable;
    // Kelp and sea grass are cleared above a road but are ground for a bridge.
    if ((IsTrunkBlock(b) || IsLeafBlock(b) || IsSmallPlant(b)) && b != block::kKelp && b != block::kSeaGrass) {
      t[b] |= kCover;
    }
  }
  for (uint8_t b : {block::kWater, block::kToxicSludge, block::kKelp, block::kSeaGrass}) t[b] |= kWaterGround;
  for (uint8_t b : {block::kWorkbench,       block::kForge,         block::kPlanks,     block::kThatch,
                    block::kRoofTiles,       block::kClothRed,      block::kClothCream, block::kClothBlue,
                    block::kFence,           block::kGlass,         block::kAdobe,      block::kBone,
                    block::kIronBars,        block::kLadder,        block::kCrate,      block::kAnvil,
                    block::kAlchemyCauldron, block::kLoom,          block::kChest,      block::kCampfire,
                    block::kLantern,         block::kRunicForge,    block::kElvenForge, block::kMagma,
                    block::kTitanAnvil,      block::kCreationAltar, block::kFurniture,  block::kFurnitureLight,
                    block::kFarmland,        block::kCrop,          block::kCookingPot, block::kOven,
                    block::kBarrel}) {
    t[b] |= kBuilt;
  }
  for (int id = block::kRail; id <= block::kFlare; ++id) t[id] |= kBuilt;
  return t;
}
const std::array<uint8_t, 256> kRoadClasses = MakeRoadClasses();

bool Is(uint8_t b, RoadClass c) { return (kRoadClasses[b] & c) != 0; }

// One stretch of a road, its ends relative to the column's corner so that Surface can compare them
// with cell positions directly. distA and distB are running lengths from the road's start, which
// place the bridge pillars.
struct RoadSegment {
  float ax, az, bx, bz;
  float distA, distB;
};

// Working lists of the thread, emptied at the start of each call.
thread_local std::vector<const RoadPath*> tRoads;
thread_local std::vector<std::shared_ptr<const RoadPath>> tRoadHolds;
thread_local std::vector<std::shared_ptr<const CityPlan>> tStampCities;
thread_local std::vector<SettlementPlacement> tPlacements;
thread_local std::vector<RoadSegment> tSegments;

// The first block below the cover within 30 blocks of the surface; -1 when
// there is none.
int32_t FindGround(VoxelGrid32* sections[6], int32_t lx, int32_t lz, int32_t h) {
  // For h = 70 the scan runs from 100 down to 41. The cap of 190 leaves room for a deck at y + 1
  // below the limit of 192; a surface so high that top falls under bottom yields -1.
  const int32_t top = std::min(h + 30, 190), bottom = std::max(h - 30, 1) + 1;
  for (int32_t y = top; y >= bottom; --y) {
    // Water is not cover, so over a lake the scan stops at its top block and Surface gets the
    // height for the deck.
    if (!Is(GenColumn::GetBlock(sections, lx, y, lz), kCover)) return y;
  }
  return -1;
}

// Clears at most seven blocks, y0 to y0 + 6. Air is stepped over so that leaves hanging higher are
// reached too, while the first block that is neither air nor clearable ends the work and stays,
// with whatever lies above it.
void ClearAbove(VoxelGrid32* sections[6], int32_t lx, int32_t lz, int32_t y0) {
  for (int32_t y = y0; y <= std::min(y0 + 6, 191); ++y) {
    const uint8_t b = GenColumn::GetBlock(sections, lx, y, lz);
    if (b == block::kAir) continue;
    if (!Is(b, kClearable)) return;
    GenColumn::SetBlock(sections, lx, y, lz, block::kAir);
  }
}

void Pillar(VoxelGrid32* sections[6], int32_t lx, int32_t lz, int32_t yw) {
  // Has to start on the water's top block: the loop ends at the first block that is not water
  // ground, so the pillar stands on the bed.
  for (int32_t y = yw; y >= 1 && Is(GenColumn::GetBlock(sections, lx, y, lz), kWaterGround); --y) {
    GenColumn::SetBlock(sections, lx, y, lz, block::kWood);
  }
}

// Off-limits for road blocks: the square of a city and the footprint of a
// settlement building with a margin of one.
bool Forbidden(int32_t x, int32_t z) {
  for (const auto& city : tStampCities)
    if (std::abs(x - city->x) <= 52 && std::abs(z - city->z) <= 52) return true;
  // A building at x = 10 with sizeX 5 fills 10 to 14, and the test refuses 9 to 15.
  for (const SettlementPlacement& q : tPlacements)
    if (q.x - 1 <= x && x <= q.x + q.sizeX && q.z - 1 <= z && z <= q.z + q.sizeZ) return true;
  return false;
}

// Fills the lists that Forbidden and Surface read, so it has to run after tRoads is set and before
// either of them.
void Gather(TerrainGenerator& gen, int32_t originX, int32_t originZ) {
  tStampCities.clear();
  CitiesNear(gen, originX + 16, originZ + 16, 32, tStampCities);
  tPlacements.clear();
  for (int32_t cz = FloorDiv(originZ - 16, 160); cz <= FloorDiv(originZ + 48, 160); ++cz) {
    for (int32_t cx = FloorDiv(originX - 16, 160); cx <= FloorDiv(originX + 48, 160); ++cx) {
      for (const SettlementPlacement& p : SettlementCell::Cached(gen, cx, cz)) {
        if (p.x <= originX + 48 && p.x + p.sizeX >= originX - 16 && p.z <= originZ + 48 &&
            p.z + p.sizeZ >= originZ - 16) {
          tPlacements.push_back(p);
        }
      }
    }
  }
  tSegments.clear();
  const float ox = static_cast<float>(originX), oz = static_cast<float>(originZ);
  for (const RoadPath* road : tRoads) {
    for (std::size_t i = 0; i + 1 < road->points.size(); ++i) {
      const RoadSegment s{road->points[i].x - ox,     road->points[i].z - oz, road->points[i + 1].x - ox,
                          road->points[i + 1].z - oz, road->distances[i],     road->distances[i + 1]};
      // Drops a segment only when both ends lie beyond the same side. Cell middles run from 0.5 to
      // 31.5 and the road reaches 2.5 from its line, so the 3.5 margin loses none that matters; a
      // diagonal kept needlessly only costs time.
      if ((s.ax < -3.5f && s.bx < -3.5f) || (s.ax > 35.5f && s.bx > 35.5f) || (s.az < -3.5f && s.bz < -3.5f) ||
          (s.az > 35.5f && s.bz > 35.5f)) {
        continue;
      }
      tSegments.push_back(s);
    }
  }
}

void Surface(int32_t originX, int32_t originZ, VoxelGrid32* sections[6], const int32_t heights[32][32]) {
  for (int32_t lz = 0; lz < 32; ++lz) {
    for (int32_t lx = 0; lx < 32; ++lx) {
      const float px = static_cast<float>(lx) + 0.5f, pz = static_cast<float>(lz) + 0.5f;
      float d2 = 0.0f, s = 0.0f;
      bool any = false;
      for (const RoadSegment& g : tSegments) {
        const float ex = g.bx - g.ax, ez = g.bz - g.az;
        const float e2 = ex * ex + ez * ez;
        float t = 0.0f;
        if (e2 > 1e-6f) t = std::clamp(((px - g.ax) * ex + (pz - g.az) * ez) / e2, 0.0f, 1.0f);
        const float qx = g.ax + t * ex - px, qz = g.az + t * ez - pz;
        const float q2 = qx * qx + qz * qz;
        if (!any || q2 < d2) {
          any = true;
          d2 = q2;
          s = g.distA + t * (g.distB - g.distA);
        }
      }
      if (!any || d2 > 6.25f) continue;
      const int32_t x = originX + lx, z = originZ + lz;
      if (Forbidden(x, z)) continue;
      const int32_t y = FindGround(sections, lx, lz, heights[lz][lx]);
      if (y < 0) continue;
      const float d = std::sqrt(d2);
      const uint8_t ground = GenColumn::GetBlock(sections, lx, y, lz);
      if (Is(ground, kWaterGround)) {
        // A plank deck with railings, on wooden pillars every 6 blocks.
        GenColumn::SetBlock(sections, lx, y + 1, lz, block::kPlanks);
        // True for one block in every six along the road: s = 12.4 leaves 0.4 and gets a pillar, s
        // = 13.2 leaves 1.2 and does not.
        const bool pillarRow = std::fmod(s, 6.0f) < 1.0f;
        if (d > 1.6f) {
          if (y + 2 < 192) GenColumn::SetBlock(sections, lx, y + 2, lz, block::kFence);
          if (pillarRow) Pillar(sections, lx, lz, y);
          ClearAbove(sections, lx, lz, y + 3);
        } else if (d > 1.0f) {
          if (pillarRow) Pillar(sections, lx, lz, y);
          ClearAbove(sections, lx, lz, y + 2);
        } else {
          ClearAbove(sections, lx, lz, y + 2);
        }
        continue;
      }
      if (Is(ground, kBuilt)) continue;
      // Drawn from the cell's world position, so the mix of stones doesn't depend on the order in
      // which columns are generated.
      const uint32_t m = RoadStoneHash(x, y, z) % 100u;
      if (d > 1.6f) {
        // The shoulder stays ragged.
        if (m > 54u) continue;
        GenColumn::SetBlock(sections, lx, y, lz, block::kGravel);
      } else {
        // 16 of the 100 values give gravel, the other 84 cobblestone.
        GenColumn::SetBlock(sections, lx, y, lz, m < 16u ? block::kGravel : block::kCobblestone);
      }
      ClearAbove(sections, lx, lz, y + 1);
    }
  }
}

void LampPosts(int32_t originX, int32_t originZ, VoxelGrid32* sections[6], const int32_t heights[32][32]) {
  for (const RoadPath* road : tRoads) {
    // A road 200 long gets posts at 80 and 160; one of 104 or less gets none, since the last 24
    // blocks stay without.
    for (float s = 80.0f; s < road->length - 24.0f; s += 80.0f) {
      float a = 0.0f;
      const RoadPoint p = EvaluateCurve(*road, a, s);
      // The heading is atan2(dx, dz), so (cos a, -sin a) points squarely to one side: a road
      // running toward +z has a = 0 and its posts 3.4 blocks toward +x, outside the 2.5 of the
      // paving.
      const int32_t X = static_cast<int32_t>(std::floor(p.x + 3.4f * std::cos(a)));
      const int32_t Z = static_cast<int32_t>(std::floor(p.z - 3.4f * std::sin(a)));
      const int32_t lx = X - originX, lz = Z - originZ;
      // Each column works out the posts of the whole road and lays only the ones that fall inside
      // it.
      if (lx < 0 || lx > 31 || lz < 0 || lz > 31 || Forbidden(X, Z)) continue;
      const int32_t y = FindGround(sections, lx, lz, heights[lz][lx]);
      // Up to 187 the lantern at y + 3 still fits below 192.
      if (y < 0 || y > 187) continue;
      const uint8_t ground = GenColumn::GetBlock(sections, lx, y, lz);
      if (Is(ground, kWaterGround) || Is(ground, kBuilt)) continue;
      const float cx = static_cast<float>(X) + 0.5f, cz = static_cast<float>(Z) + 0.5f;
      // Tests the road itself along with the others, since a bend or a crossing can bring paving
      // to the chosen spot.
      if (std::any_of(tRoads.begin(), tRoads.end(),
                      [&](const RoadPath* r) { return DistanceToPolyline(*r, cx, cz) < 2.5f; })) {
        continue;
      }
      ClearAbove(sections, lx, lz, y + 1);
      GenColumn::SetBlock(sections, lx, y + 1, lz, block::kFence);
      GenColumn::SetBlock(sections, lx, y + 2, lz, block::kFence);
      GenColumn::SetBlock(sections, lx, y + 3, lz, block::kLantern);
    }
  }
}

}  // namespace

uint32_t RoadStoneHash(int32_t x, int32_t y, int32_t z) { return BlockHash(x, y, z, 0x2F8680EDu); }

void StampRoads(TerrainGenerator& gen, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                const int32_t heights[32][32]) {
  tRoads.clear();
  tRoadHolds.clear();
  for (const auto& road : RoadPath::ForRegion(gen, FloorDiv(originX, 256), FloorDiv(originZ, 256))) {
    // The margin of 5 covers the 2.5 of paving and the 3.4 to a lamp post: for originX = 96 a road
    // ending at x = 92 is still taken.
    if (road->maxX + 5 >= originX && road->minX - 5 <= originX + 32 && road->maxZ + 5 >= originZ &&
        road->minZ - 5 <= originZ + 32) {
      tRoadHolds.push_back(road);
    }
  }
  if (tRoadHolds.empty()) return;
  // The region list may be emptied by the lookups below; these holds keep
  // the roads alive meanwhile.
  for (const auto& road : tRoadHolds) tRoads.push_back(road.get());
  Gather(gen, originX, originZ);
  Surface(originX, originZ, sections, heights);
  LampPosts(originX, originZ, sections, heights);
  // Lets go of the roads once nothing reads them, so that this thread doesn't keep roads alive
  // that the caches have dropped.
  tRoadHolds.clear();
}

}  // namespace game

/*
 * Fills magma, void and fungal caverns with their large set pieces, one terrain column at a time.
 * PlaceCavernFeatures bundles the column into a Stage and runs the function that fits the kind of
 * each listed cavern. Positions and sizes come from hashes of the world salt with cavern or
 * lattice coordinates, not from the column origin, so columns that share a piece compute the same
 * one and write their own part. The pieces test blocks in the sections, so the caves must be
 * carved first.
 */
#include "worldgen/cavern_features.h"

#include <algorithm>
#include <cmath>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/caverns.h"
#include "worldgen/caves.h"
#include "worldgen/column_gen.h"
#include "worldgen/floor_div.h"
#include "worldgen/gen_hash.h"
#include "worldgen/noise.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/terrain.h"
#include "core/hash.h"

namespace game {

namespace {

// HeightAt takes local x and z from -1 to 32; the + 1 steps over the grid's border of one sample.
struct Stage {
  const TerrainGenerator& gen;
  int32_t originX, originZ;
  const ColumnSample* grid;
  VoxelGrid32** sections;
  uint32_t salt;

  int32_t HeightAt(int32_t x, int32_t z) const { return grid[(z + 1) * kSampleGridSide + (x + 1)].height; }
  // The same cavern and s give the same value in any column; callers vary s to get separate draws.
  uint32_t CavernDraw(const CavernSite& c, uint32_t s) const {
    return Mix((AsUnsigned(c.x) * kHashX) ^ (AsUnsigned(c.z) * kHashZ) ^ salt ^ s);
  }
};

// Two falls, one block wide, up to 0.54 of the radii from the centre. Each starts at the lower of
// 6 blocks under the surface and 1.3 * ry above the centre: y = 30 and ry = 15 give 49 at most.
void MagmaFalls(const Stage& st, const CavernSite& c) {
  for (uint32_t s : {0x3456FCB2u, 0x0C6D34F3u}) {
    const uint32_t g = st.CavernDraw(c, s);
    const float a = static_cast<float>(g % 628) * 0.01f;
    const float d = static_cast<float>((g >> 10) % 55) * 0.01f;
    const int32_t x = static_cast<int32_t>(std::cos(a) * d * c.rx) + c.x - st.originX;
    const int32_t z = static_cast<int32_t>(std::sin(a) * d * c.rz) + c.z - st.originZ;
    if (x < 0 || x > 31 || z < 0 || z > 31) continue;
    int32_t top = std::min(st.HeightAt(x, z) - 6, static_cast<int32_t>(1.3f * c.ry) + c.y);
    const int32_t bottom = c.floor;
    if (!(bottom < top)) continue;
    // The start may lie in rock, so step down to the first open cell; if there is none above the
    // cavern floor, the fall is dropped.
    if (top < 192) {
      while (top > bottom && GenColumn::GetBlock(st.sections, x, top, z) != block::kAir) --top;
      if (top <= bottom) continue;
    }
    // The fall runs down until it meets anything, and never below height 3.
    for (int32_t y = top; y >= 3; --y) {
      if (GenColumn::GetBlock(st.sections, x, y, z) != block::kAir) break;
      GenColumn::SetBlock(st.sections, x, y, z, block::kMagma);
    }
  }
}

// Four islands with flat tops and bellies that swell towards the middle. q runs from 0 at the axis
// to 1 at the rim and the depth is 2.2 * thick * (1 - q): top = 20.5 and thick = 3 fill y 13 to 20
// in the middle and y 20 alone at the rim.
void VoidIslands(const Stage& st, const CavernSite& c) {
  for (uint32_t j = 0; j < 4; ++j) {
    const uint32_t g = st.CavernDraw(c, 0xA5352F3Cu + j * 0xD8163841u);
    const float a = static_cast<float>(g % 628) * 0.01f;
    const float d = static_cast<float>((g >> 10) % 50) * 0.01f;
    const float px = static_cast<float>(c.x) + std::cos(a) * d * c.rx;
    const float pz = static_cast<float>(c.z) + std::sin(a) * d * c.rz;
    const float top = static_cast<float>((g >> 16) % 100) * 0.01f * 0.8f * c.ry + static_cast<float>(c.floor) + 6.0f;
    const float thick = static_cast<float>(((g >> 26) & 1u) + 2);
    const float R = static_cast<float>((g >> 23) % 3 + 3);
    const int32_t topY = static_cast<int32_t>(top);
    // The casts cut towards zero, which falls short of the low edge at negative coordinates; the
    // extra block makes up for it and the q test trims the true outline.
    const int32_t x0 = std::max(static_cast<int32_t>(px - R) - 1 - st.originX, 0);
    const int32_t x1 = std::min(static_cast<int32_t>(px + R) + 1 - st.originX, 31);
    const int32_t z0 = std::max(static_cast<int32_t>(pz - R) - 1 - st.originZ, 0);
    const int32_t z1 = std::min(static_cast<int32_t>(pz + R) + 1 - st.originZ, 31);
    for (int32_t z = z0; z <= z1; ++z) {
      const int32_t Z = st.originZ + z;
      const float qz = (static_cast<float>(Z) + 0.5f - pz) / R;
      for (int32_t x = x0; x <= x1; ++x) {
        const int32_t X = st.originX + x;
        const float qx = (static_cast<float>(X) + 0.5f - px) / R;
        const float q = qx * qx + qz * qz;
        if (q > 1.0f) continue;
        const int32_t low = static_cast<int32_t>(top - 2.2f * thick * (1.0f - q));
        for (int32_t y = low; y <= topY; ++y) {
          if (y < 0 || y > 191 || GenColumn::GetBlock(st.sections, x, y, z) != block::kAir) continue;
          const uint32_t v =
              Mix((AsUnsigned(y) * kHashY) ^ (AsUnsigned(Z) * kHashZ) ^ (AsUnsigned(X) * kHashX) ^ 0xEBF6A92Bu) % 100;
          uint8_t id = block::kVoidStone;
          if (y == topY) {
            if (v <= 9) id = block::kVoidGlow;
          } else if (q < 0.15f && v < 35) {
            id = block::kAerolite;
          }
          GenColumn::SetBlock(st.sections, x, y, z, id);
        }
      }
    }
  }
}

// One candidate per 9-block lattice cell, kept 60 times in 100. Stems land 1 to 7 blocks into
// their cell, so those of neighbouring cells along an axis start at least 3 apart. The search
// covers the cavern's box widened by 7, cut to the column plus a margin of at least 8, more than a
// cap of the largest radius, 6, can reach.
void GiantMushrooms(const Stage& st, const CavernSite& c) {
  CavernPillar pillars[4];
  const int pillarCount = CavernPillars(c, pillars);
  const int32_t E = static_cast<int32_t>(std::max(c.rx, c.rz)) + 7;
  const int32_t k0 = FloorDiv(std::max(c.z - E, st.originZ - 8), 9);
  const int32_t k1 = FloorDiv(std::min(st.originZ + 40, c.z + E), 9);
  const int32_t i0 = FloorDiv(std::max(c.x - E, st.originX - 8), 9);
  const int32_t i1 = FloorDiv(std::min(st.originX + 40, c.x + E), 9);
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      const uint32_t g = Mix((AsUnsigned(i) * kHashX) ^ st.salt ^ (AsUnsigned(k) * kHashZ) ^ 0x9B8F0269u);
      if (g % 100 > 59) continue;
      const int32_t px = 9 * i + 1 + static_cast<int32_t>((g >> 7) % 7);
      const int32_t pz = 9 * k + 1 + static_cast<int32_t>((g >> 11) % 7);
      const float ex = static_cast<float>(px - c.x) / c.rx;
      const float ez = static_cast<float>(pz - c.z) / c.rz;
      const float e = ex * ex + ez * ez;
      // Holds stems within about 0.71 of the radii, and keeps 1 - e positive for the square root
      // below.
      if (e > 0.5f) continue;
      bool onPillar = false;
      for (int p = 0; p < pillarCount; ++p) {
        const float dx = static_cast<float>(px) - pillars[p].x;
        const float dz = static_cast<float>(pz) - pillars[p].z;
        onPillar |= std::sqrt(dx * dx + dz * dz) < pillars[p].radius;
      }
      if (onPillar) continue;
      const float noise = SimplexNoise2D(st.gen.perm, 0.07f * static_cast<float>(px) + static_cast<float>(c.hash % 97),
                                         0.07f * static_cast<float>(pz) - 41.0f);
      const int32_t f = static_cast<int32_t>(std::lroundf(3.0f * noise));
      if (f < -1) continue;
      const int32_t base = f + c.floor;
      // Height of the cavern's ellipsoid above the base at this spot, less 4 cells for the cap and
      // some air. With ry = 16, e = 0.36 and the centre 8 above the base, that is 12 + 8 - 4 = 16.
      const int32_t room = static_cast<int32_t>(std::sqrt(1.0f - e) * c.ry) + c.y - base - 4;
      if (room <= 4) continue;
      const int32_t big = room > 9 && (g >> 3) % 3 == 0 ? 1 : 0;
      // A small stem has 5 to 10 cells and a big one 9 to 14, unless room is less.
      const int32_t n = std::min((big ? 9 : 5) + static_cast<int32_t>((g >> 6) % 6), std::min(room, 15));
      const uint8_t cap = (g >> 11) % 5 < 3 ? block::kGlowCap : block::kMushroomCapBlue;
      const int32_t lx = px - st.originX, lz = pz - st.originZ;
      // The stem pushes through water and small plants, never through rock.
      for (int32_t y = base; y < base + n && y < 192; ++y)
        for (int32_t dz = 0; dz <= big; ++dz)
          for (int32_t dx = 0; dx <= big; ++dx)
            WritePlantCell(st.sections, lx + dx, y, lz + dz, block::kMushroomStem, PlantWrite::kWet);
      // The cap has three layers: a full disc just above the stem, a disc of half the radius on
      // top, and a ring 1.2 wide that hangs level with the top stem cell.
      const int32_t c0 = base + n - 1;
      const float R = (big ? 5.0f : 3.2f) + ((g & 0x8000u) ? 1.0f : 0.0f);
      // A big stem is two blocks square, so its axis lies half a block further along x and z, and
      // the loop below gains a block on that side.
      const float cxf = static_cast<float>(px) + 0.5f * static_cast<float>(big);
      const float czf = static_cast<float>(pz) + 0.5f * static_cast<float>(big);
      const int32_t below = static_cast<int32_t>(R) + 1;
      const int32_t above = static_cast<int32_t>(R) + big + 1;
      for (int32_t Z = pz - below; Z <= pz + above; ++Z) {
        for (int32_t X = px - below; X <= px + above; ++X) {
          const int32_t x = X - st.originX, z = Z - st.originZ;
          if (x < 0 || x > 31 || z < 0 || z > 31) continue;
          const float dx = static_cast<float>(X) - cxf, dz = static_cast<float>(Z) - czf;
          const float t = std::sqrt(dx * dx + dz * dz);
          if (t <= R && c0 + 1 <= 191) WritePlantCell(st.sections, x, c0 + 1, z, cap, PlantWrite::kSoft);
          if (t < 0.5f * R) SetLeafBlock(st.sections, x, c0 + 2, z, cap);
          if (t > R - 1.2f) SetLeafBlock(st.sections, x, c0, z, cap);
        }
      }
    }
  }
}

}  // namespace

void PlaceCavernFeatures(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* sampleGrid,
                         const ColumnCaverns& caverns, VoxelGrid32* sections[6]) {
  const Stage st{gen, originX, originZ, sampleGrid, sections, WorldSalt(gen.seed)};
  for (int i = 0; i < caverns.count; ++i) {
    const CavernSite& c = caverns.list[i];
    switch (c.kind) {
      case kStratumMagma:
        MagmaFalls(st, c);
        break;
      case kStratumVoid:
        VoidIslands(st, c);
        break;
      case kStratumFungal:
        GiantMushrooms(st, c);
        break;
      default:
        break;
    }
  }
}

}  // namespace game

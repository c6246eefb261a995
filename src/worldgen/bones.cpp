

/*
 * Scatters giant bone remains over a world lattice and draws the share that falls in one terrain
 * column. PlaceBoneSites derives a site's position and seed from its lattice cell and filters it
 * by biome, height, water and settlements; PlaceBoneRemains then picks the shape. Shapes are
 * computed in world coordinates and shifted to the column by BoneWriter, so neighbouring columns
 * draw matching parts as long as no random choice depends on the column origin.
 */
#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/bones.h"
#include "worldgen/feature_sites.h"
#include "worldgen/gen_hash.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"
#include <cmath>
#include <cstdlib>

namespace game {

namespace {

using namespace block;

constexpr int32_t kBoneCell = 48;

// Nearest integer, halves away from zero.
inline int32_t Nearest(float v) { return static_cast<int32_t>(std::lround(v)); }

// Does no clipping of its own: for a site near the border, local x and z below 0 or above 31 go
// straight to WritePlantCell.
struct BoneWriter {
  VoxelGrid32** sections;
  int32_t originX, originZ;
  void Put(int32_t X, int32_t y, int32_t Z, uint8_t id) const {
    WritePlantCell(sections, X - originX, y, Z - originZ, id, PlantWrite::kOverwrite);
  }
};

// Distance outward grows with t squared and height with a sine, so the tusk rises steeply and then
// bends over. With L = 20 the tip lands 11 blocks out and 15 above H0, from -2 + round(0.976 *
// 17).
void DrawTusk(const BoneWriter& w, int32_t X, int32_t Z, int32_t H0, uint32_t seed) {
  const int32_t L = static_cast<int32_t>((seed >> 3) % 10) + 16;
  const float fL = static_cast<float>(L);
  const float theta = static_cast<float>((seed >> 8) % 628) * 0.01f;
  const float c = std::cos(theta), s = std::sin(theta);
  for (int32_t i = 0; i <= L; ++i) {
    const float t = static_cast<float>(i) / fL;
    const float d = t * t * fL * 0.55f;
    const int32_t px = X + Nearest(c * d);
    const int32_t pz = Z + Nearest(s * d);
    const int32_t py = H0 - 2 + Nearest(std::sin(1.35f * t) * fL * 0.85f);
    // A thick root for the first third, one block thick beyond.
    const int32_t r = t < 0.35f ? 1 : 0;
    for (int32_t a = -r; a <= r; ++a)
      for (int32_t b = -r; b <= r; ++b)
        for (int32_t e = -r; e <= r; ++e) w.Put(px + a, py + b, pz + e, kBone);
  }
}

// The size hangs on k: 0 gives a half-length of 7 and D = 22, 4 gives 11 and D = 34, so the ends
// of the spine sag by just 2 or 3 blocks.
void DrawSkeleton(const BoneWriter& w, int32_t X, int32_t Z, int32_t H0, uint32_t seed, GroundMemo& ground) {
  const int32_t k = static_cast<int32_t>((seed >> 4) % 5);
  const int32_t n = k + 7;
  const int32_t D = 3 * k + 22;
  const int32_t Y0 = H0 + 6 + static_cast<int32_t>((seed >> 9) % 3);
  const bool alongX = (seed & 4u) != 0;
  // World cell at `along` blocks down the spine and `side` blocks across it.
  auto cell = [&](int32_t along, int32_t side, int32_t& cx, int32_t& cz) {
    cx = X + (alongX ? along : side);
    cz = Z + (alongX ? side : along);
  };

  for (int32_t j = -n; j <= n; ++j) {
    const int32_t yj = Y0 - (j * j) / D;
    int32_t sx, sz;
    cell(j, 0, sx, sz);
    w.Put(sx, yj, sz, kBone);
    const bool even = j % 2 == 0;
    if (even) w.Put(sx, yj + 1, sz, kBone);
    if (!even || j < 3 - n || j > n - 3) continue;
    const float reach = 5.0f - static_cast<float>(std::abs(j)) * 0.18f;
    for (const int32_t side : {-1, 1}) {
      // These 29 steps of pi / 28 sweep half a circle: the sideways distance goes from 0 to reach
      // and back to 0 while the drop goes from 0 to 9. Steps that round to the same cell simply
      // write it again.
      for (int32_t m = 0; m <= 28; ++m) {
        const float a = static_cast<float>(m) * 0.11219965f;
        const int32_t off = Nearest(std::sin(a) * reach);
        const int32_t drop = Nearest((1.0f - std::cos(a)) * 4.5f);
        int32_t rx, rz;
        cell(j, side * off, rx, rz);
        // A rib ends where it would dig more than a block into the ground.
        if (yj - drop < ground(rx, rz) - 1) break;
        w.Put(rx, yj - drop, rz, kBone);
      }
    }
  }

  const int32_t Ye = Y0 - (n * n) / D;
  for (int32_t y = Ye - 2; y <= Ye + 1; ++y) {
    for (int32_t along = -1; along <= 1; ++along) {
      for (int32_t side = -1; side <= 1; ++side) {
        int32_t hx, hz;
        cell(n + 2 + along, side, hx, hz);
        const bool eye = y == Ye && along == 1 && side != 0;
        w.Put(hx, y, hz, eye ? kAir : kBone);
      }
    }
  }
}

}  // namespace

void PlaceBoneRemains(VoxelGrid32* sections[6], int32_t originX, int32_t originZ, int32_t x, int32_t z, uint32_t seed,
                      GroundMemo& ground) {
  const BoneWriter w{sections, originX, originZ};
  const int32_t H0 = ground(x, z);
  if (seed % 3 == 0)
    DrawTusk(w, x, z, H0, seed);
  else
    DrawSkeleton(w, x, z, H0, seed, ground);
}

void PlaceBoneSites(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                    VoxelGrid32* sections[6]) {
  const ColumnGround terrain{&gen, grid, originX, originZ};
  // Remains reach at most 14 blocks from their site, at the skull's front (n + 3 = 14) or at a
  // tusk tip (25 * 0.55, rounded), so a margin of 20 finds every site that touches the column. A
  // larger shape needs wider margins here and in the distance test below.
  for (int32_t k = LatticeCell(originZ - 20, kBoneCell); k <= LatticeCell(originZ + 52, kBoneCell); ++k) {
    for (int32_t i = LatticeCell(originX - 20, kBoneCell); i <= LatticeCell(originX + 52, kBoneCell); ++i) {
      const uint32_t key = LatticeKey(i, k);
      const uint32_t h = Mix(key ^ 0xFC003844u);
      const int32_t X = kBoneCell * i + 12 + static_cast<int32_t>((h >> 8) % 24);
      const int32_t Z = kBoneCell * k + 12 + static_cast<int32_t>((h >> 16) % 24);
      // Farther sites cannot reach the column.
      if (X < originX - 20 || X > originX + 52 || Z < originZ - 20 || Z > originZ + 52) continue;
      ColumnSample S;
      terrain.Sample(S, X, Z);
      // A chance left at 0 rejects the site, since h % 100 >= 0 holds for any h.
      uint32_t chance = 0;
      if (S.biome == kBiomeTitansGraveyard)
        chance = 55;
      else if (S.biome == kBiomeAshWasteland)
        chance = 14;
      if (h % 100 >= chance || S.biomeStrength < 0.6f || S.height < 66 || S.water > 0.08f) continue;
      if (IsInsideSettlement(gen, X, Z, 12)) continue;
      GroundMemo memo{terrain.Probe()};
      PlaceBoneRemains(sections, originX, originZ, X, Z, Mix(key ^ 0xD417F087u), memo);
    }
  }
}

}  // namespace game

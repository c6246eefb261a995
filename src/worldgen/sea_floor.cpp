

/*
 * Scatters coral reefs and small wrecks over the floor of one 32 by 32 column. PlaceReefsAndWrecks
 * walks two hashed lattices with at most one site per cell, filters the sites by terrain and
 * settlements, and hands each to a placer that draws its share of the shape. Sites, shapes and
 * colours come from hashes of world coordinates, so neighbouring columns repeat the same choices
 * and their parts meet at the border. The placers that take a ground probe do the drawing; the two
 * that take a generator wrap them with a ground that has no sample grid.
 */
#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/biomes.h"
#include "worldgen/column_gen.h"
#include "worldgen/feature_sites.h"
#include "worldgen/gen_hash.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/sea_floor.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"
#include <cmath>

namespace game {

namespace {

using namespace block;

// The site offsets in PlaceReefsAndWrecks are taken modulo the literals 18 and 84, so these sizes
// and those literals have to change together.
constexpr int32_t kReefCell = 18;
constexpr int32_t kWreckCell = 84;

// Main and second coral of a reef by two bits of its hash.
constexpr uint8_t kCoralA[4] = {kCoralCyan, kCoralYellow, kCoralPurple, kCoralPink};
// Shifted by one against kCoralA, so no pair holds the same coral twice: index 0 gives cyan with
// pink.
constexpr uint8_t kCoralB[4] = {kCoralPink, kCoralCyan, kCoralYellow, kCoralPurple};

// Writes inside the column (x, z local); every coral goes through here so
// that none ever stands above the sea.
struct ReefWriter {
  VoxelGrid32** sections;
  int32_t originX, originZ;

  // Takes world X and Z and makes them column-local. No height limit applies here, so callers that
  // write sea grass check the ceiling themselves.
  void Put(int32_t X, int32_t y, int32_t Z, uint8_t id) const {
    GenColumn::SetBlock(sections, X - originX, y, Z - originZ, id);
  }
  void Coral(int32_t X, int32_t y, int32_t Z, uint8_t id) const {
    if (y > kCoralCeiling) return;
    Put(X, y, Z, id);
  }
  bool Inside(int32_t X, int32_t Z) const { return InsideColumnXZ(X - originX, Z - originZ); }
};

// A mound whose cells each rise from their own ground by d * sqrt(1 - q), so it follows the slope
// and thins outwards. With d at its largest, 3.8, t is 3 where q is 0 and 1 where q is 0.9. The
// radii run from 2.2 to 3.7.
void CoralDome(const ReefWriter& w, const GroundProbe& ground, int32_t sx, int32_t sz, uint32_t g, uint8_t A,
               uint8_t B) {
  const float rx = static_cast<float>((g >> 8) & 3) * 0.5f + 2.2f;
  const float rz = static_cast<float>((g >> 10) & 3) * 0.5f + 2.2f;
  const float d = static_cast<float>((g >> 12) & 3) * 0.6f + 2.0f;
  const uint32_t m = (g >> 14) % 3;
  ForEachInEllipse(rx, rz, [&](int32_t dx, int32_t dz, float q) {
    const int32_t X = sx + dx, Z = sz + dz;
    // Comes before the ground probe, so cells of neighbouring columns cost no terrain lookup.
    if (!w.Inside(X, Z)) return;
    const int32_t h = ground(X, Z);
    if (h > kCoralCeiling) return;
    const int32_t t = static_cast<int32_t>(d * std::sqrt(1.0f - q));
    int32_t top = h + t;
    if (top > kCoralCeiling) top = kCoralCeiling;
    for (int32_t y = h; y <= top && y < kColumnHeight; ++y) {
      const uint32_t v = CellHash(X, y, Z, 0xBD828B9Du);
      // One block in eight takes the main coral A, the rest B; the top block may still be replaced
      // below.
      uint8_t id = (v & 7u) != 0 ? B : A;
      if (y == top) {
        // A third of the domes, those with m = 0, carry bubble coral at the centre; elsewhere one
        // top in twelve is a lantern, if the mound is at least two high there.
        if (dx == 0 && dz == 0 && m == 0)
          id = kBubbleCoral;
        else if (t >= 2 && (v >> 4) % 12 == 0)
          id = kSeaLantern;
      }
      w.Coral(X, y, Z, id);
    }
    // A top at the ceiling gets no grass, because grass one higher would stand at 64, and Put
    // would not stop it.
    if (top != kCoralCeiling && CellHash(X, 0, Z, 0x98BA3328u) % 100 < 45) w.Put(X, top + 1, Z, kSeaGrass);
  });
}

// A 3 by 3 column that starts at the site's height for all nine cells, whatever the ground beside
// it does. Like the tree, it makes no Inside test and leaves the column border to SetBlock.
void CoralPillar(const ReefWriter& w, int32_t sx, int32_t sz, int32_t h, uint32_t g, uint8_t A, uint8_t B) {
  int32_t n = static_cast<int32_t>((g >> 8) & 3) + 3;
  // Shortens the pillar so that its plus-shaped top still fits under the ceiling: at h = 60 a hash
  // asking for n = 6 gets 3, ending at 63.
  if (h + n >= kCoralCeiling + 1) n = kCoralCeiling - h;
  for (int32_t y = h; y <= h + n; ++y) {
    for (int32_t dz = -1; dz <= 1; ++dz) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        // The top layer is a plus, not a square.
        if (y == h + n && dx != 0 && dz != 0) continue;
        const int32_t X = sx + dx, Z = sz + dz;
        uint8_t id = (CellHash(X, y, Z, 0xF4CC39CBu) & 3u) != 0 ? B : A;
        if (y == h + n && dx == 0 && dz == 0) {
          if (g & 1u)
            id = kSeaLantern;
          else if (g & (1u << 15))
            id = kBubbleCoral;
        }
        w.Coral(X, y, Z, id);
      }
    }
  }
}

// A trunk of B with up to four branches of A that climb one block per step outwards. From h = 58
// and s = 3 the base is 61, so the branch blocks lie at 62 and 63, and no grass fits on top.
void CoralTree(const ReefWriter& w, int32_t sx, int32_t sz, int32_t h, uint32_t g, uint8_t A, uint8_t B) {
  const int32_t s = static_cast<int32_t>((g >> 8) % 3) + 2;
  for (int32_t y = h; y <= h + s; ++y) w.Coral(sx, y, sz, B);
  const int32_t base = h + s;
  // One branch per bit 12..15 of the hash, in the four side directions.
  for (int i = 12; i <= 15; ++i) {
    if ((g & (1u << i)) == 0) continue;
    const int32_t dx = kSideDirections[i - 12].dx, dz = kSideDirections[i - 12].dz;
    if (base + 1 <= 63) w.Coral(sx + dx, base + 1, sz + dz, A);
    // Lets a height of 65 or more through, which Coral then drops; the ceiling therefore holds
    // only as long as this goes through Coral and not Put.
    if (base + 2 != 64) w.Coral(sx + 2 * dx, base + 2, sz + 2 * dz, A);
    // Bits 16 to 19 set the length of the matching branch: clear ends it after two blocks with
    // grass on its tip, set adds a third block.
    if ((g & (1u << (i + 4))) == 0) {
      if (base + 2 < 63) w.Put(sx + 2 * dx, base + 3, sz + 2 * dz, kSeaGrass);
      continue;
    }
    if (base + 3 != 64) w.Coral(sx + 3 * dx, base + 3, sz + 3 * dz, A);
    if (base + 3 <= 62) w.Put(sx + 3 * dx, base + 4, sz + 3 * dz, kSeaGrass);
  }
}

// What one cell of a wreck holds, bottom up from its own floor height.
struct WreckCell {
  uint8_t blocks[4];  // at h, h+1, h+2, h+3; air where nothing goes
};

constexpr uint8_t P = kPlanks, F = kFence, W = kWood, _ = kAir;

// Rows by l + 3 (bow to stern), columns by |a| (0, 1, 2). The side coral of
// the middle row and the yard of the mast are added by the placer.
constexpr WreckCell kWreck[7][3] = {
    {{{P, kSeaLantern, P, _}}, {{P, P, P, _}}, {{_, _, _, _}}},
    {{{P, kChest, _, _}}, {{P, _, _, _}}, {{_, P, P, _}}},
    {{{P, W, _, _}}, {{P, W, _, _}}, {{P, P, F, _}}},
    {{{P, W, W, W}}, {{P, _, _, _}}, {{P, _, F, _}}},
    {{{P, W, _, _}}, {{P, W, _, _}}, {{P, P, F, _}}},
    {{{P, kSand, kSeaGrass, _}}, {{P, kSand, kSeaGrass, _}}, {{_, P, P, _}}},
    {{{P, P, W, F}}, {{P, P, _, _}}, {{_, _, _, _}}},
};

}  // namespace

void PlaceCoralReefOn(VoxelGrid32* sections[6], const GroundProbe& ground, int32_t originX, int32_t originZ, int32_t x,
                      int32_t z, uint32_t g) {
  const int32_t h = ground(x, z);
  // The upper bound leaves room for at least three layers of coral above the site's ground block.
  if (h < 46 || h > 60) return;
  const ReefWriter w{sections, originX, originZ};
  // Bits 3 and 4 pick the colour pair and the bits from 6 up the shape. The shapes reuse bits from
  // 8 up for their sizes, so changing a shift changes existing reefs.
  const uint32_t c = (g >> 3) & 3;
  const uint8_t A = kCoralA[c], B = kCoralB[c];
  switch ((g >> 6) % 3) {
    case 0:
      CoralDome(w, ground, x, z, g, A, B);
      break;
    case 1:
      CoralPillar(w, x, z, h, g, A, B);
      break;
    default:
      CoralTree(w, x, z, h, g, A, B);
      break;
  }
}

// Draws a boat seven long (l) and five wide (a) from kWreck, which stores one half because both
// sides are alike. Each cell rests on its own ground height, so the hull bends with the floor.
void PlaceShipwreckOn(VoxelGrid32* sections[6], const GroundProbe& ground, int32_t originX, int32_t originZ, int32_t x,
                      int32_t z, uint8_t g) {
  const int32_t site = ground(x, z);
  if (site < 12 || site > 59) return;
  const ReefWriter w{sections, originX, originZ};
  const bool alongX = (g & 1u) != 0;
  const uint8_t sideCoral = (g & 2u) != 0 ? kCoralPink : kCoralCyan;
  for (int32_t l = -3; l <= 3; ++l) {
    for (int32_t a = -2; a <= 2; ++a) {
      const int32_t X = x + (alongX ? l : a);
      const int32_t Z = z + (alongX ? a : l);
      const bool inside = w.Inside(X, Z);
      if (l == 0 && a == 0) {
        // The yard of the mast hangs over the neighbour cell a = +1, at the
        // middle cell's height; it is drawn by whichever column holds that
        // neighbour, so a column border between the two never loses it.
        const int32_t yX = x + (alongX ? 0 : 1), yZ = z + (alongX ? 1 : 0);
        if (w.Inside(yX, yZ)) {
          const int32_t hm = ground(X, Z);
          if (hm <= 60) w.Put(yX, hm + 3, yZ, F);
        }
      }
      // Has to stay after the yard: the yard's cell can lie in this column when the mast's own
      // cell does not.
      if (!inside) continue;
      const int32_t h = ground(X, Z);
      // With h at most 60 the fourth block of a cell ends at 63, so no separate ceiling test is
      // needed.
      if (h > 60) continue;
      const WreckCell& cell = kWreck[l + 3][a < 0 ? -a : a];
      // Air entries are skipped, not written, so the boat does not clear what already fills those
      // places.
      for (int32_t j = 0; j < 4; ++j)
        if (cell.blocks[j] != kAir) w.Put(X, h + j, Z, cell.blocks[j]);
      if (l == 0 && (a == 2 || a == -2)) w.Put(X, h + 1, Z, sideCoral);
    }
  }
}

void PlaceCoralReef(VoxelGrid32* sections[6], const TerrainGenerator& gen, int32_t originX, int32_t originZ, int32_t x,
                    int32_t z, uint32_t g) {
  const ColumnGround ground{&gen, nullptr, originX, originZ};
  PlaceCoralReefOn(sections, ground.Probe(), originX, originZ, x, z, g);
}

void PlaceShipwreck(VoxelGrid32* sections[6], const TerrainGenerator& gen, int32_t originX, int32_t originZ, int32_t x,
                    int32_t z, uint8_t g) {
  const ColumnGround ground{&gen, nullptr, originX, originZ};
  PlaceShipwreckOn(sections, ground.Probe(), originX, originZ, x, z, g);
}

void PlaceReefsAndWrecks(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                         VoxelGrid32* sections[6]) {
  const ColumnGround ground{&gen, grid, originX, originZ};
  const GroundProbe probe = ground.Probe();

  // Visits each cell that may hold a site within the margin. Shapes reach at most three blocks
  // from their site, so a margin of 6 also finds reefs rooted in the next column.
  for (int32_t k = LatticeCell(originZ - 6, kReefCell); k <= LatticeCell(originZ + 38, kReefCell); ++k) {
    for (int32_t i = LatticeCell(originX - 6, kReefCell); i <= LatticeCell(originX + 38, kReefCell); ++i) {
      const uint32_t b = LatticeKey(i, k);
      const uint32_t g = Mix(b ^ 0xD88C6184u);
      if (g % 100 >= 55) continue;
      const uint32_t p = Mix(b ^ 0xB172A843u);
      // Cell 2 yields x from 36 to 53, so a site stays in its own cell.
      const int32_t x = kReefCell * i + static_cast<int32_t>(p % 18);
      const int32_t z = kReefCell * k + static_cast<int32_t>((p >> 8) % 18);
      if (x < originX - 6 || x > originX + 38 || z < originZ - 6 || z > originZ + 38) continue;
      ColumnSample s;
      ground.Sample(s, x, z);
      // The negated comparison also turns away a temperature that is not a number.
      if (s.height < 46 || s.height > 60 || s.baseBiome != kBiomeOcean || !(s.temperature > -0.15f)) continue;
      if (NearSettlement(gen, x, z)) continue;
      PlaceCoralReefOn(sections, probe, originX, originZ, x, z, g);
    }
  }

  for (int32_t k = LatticeCell(originZ - 8, kWreckCell); k <= LatticeCell(originZ + 40, kWreckCell); ++k) {
    for (int32_t i = LatticeCell(originX - 8, kWreckCell); i <= LatticeCell(originX + 40, kWreckCell); ++i) {
      const uint32_t b = LatticeKey(i, k);
      const uint32_t g = Mix(b ^ 0x3DA5C65Cu);
      if (g % 100 >= 38) continue;
      const uint32_t p = Mix(b ^ 0xD5CF0E9Fu);
      const int32_t x = kWreckCell * i + static_cast<int32_t>(p % 84);
      const int32_t z = kWreckCell * k + static_cast<int32_t>((p >> 8) % 84);
      if (x < originX - 8 || x > originX + 40 || z < originZ - 8 || z > originZ + 40) continue;
      ColumnSample s;
      ground.Sample(s, x, z);
      if (s.height < 14 || s.height > 59) continue;
      // Outside the ocean a wreck needs water above 0.45, which limits it to the wetter columns.
      if (s.baseBiome != kBiomeOcean && !(s.water > 0.45f)) continue;
      if (IsInsideSettlement(gen, x, z, 10)) continue;
      // The placer reads only bits 0 and 1, so the cut to eight bits loses nothing it uses.
      PlaceShipwreckOn(sections, probe, originX, originZ, x, z, static_cast<uint8_t>(g));
    }
  }
}

}  // namespace game

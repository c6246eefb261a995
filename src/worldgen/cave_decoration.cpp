/*
 * Dresses the floors and ceilings of caves already carved into the sections. DecorateCaves walks
 * up each block column, finds air that touches natural rock, asks CaveStratumAt for the stratum
 * and mixes one hash per cell, from whose bits DressFloor and DressCeiling take their choices.
 * Both measure the free height before they place tall pieces. The order of the walk matters, since
 * pieces placed lower down are read back as blocks by later cells.
 */
#include "worldgen/cave_decoration.h"

#include <algorithm>
#include <array>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/gen_hash.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

enum : uint8_t { kRock = 1, kMineral = 2 };

// The ids are plain numbers and must agree with the numbering in world/blocks.h. Ids in the ranges
// get both bits: a mineral counts as rock to stand on or hang from, but DressFloor does not
// replace it.
constexpr std::array<uint8_t, 256> MakeRockTable() {
  std::array<uint8_t, 256> t{};
  auto range = [&t](int from, int to, uint8_t bits) {
    for (int id = from; id <= to; ++id) t[static_cast<std::size_t>(id)] |= bits;
  };
  range(24, 25, kRock | kMineral);
  range(67, 83, kRock | kMineral);
  range(96, 116, kRock | kMineral);
  range(137, 159, kRock | kMineral);
  for (int id : {3, 4, 11, 22, 23, 128, 129, 130, 180, 189, 190, 191, 192}) t[static_cast<std::size_t>(id)] |= kRock;
  return t;
}
constexpr std::array<uint8_t, 256> kRockTable = MakeRockTable();

// Stalagmite and hanging-column blocks of each stratum: the tip or body
// (P) and the base (Q).
struct StratumDress {
  uint8_t primary, secondary;
};
// Indexed by the stratum number from CaveStratumAt, so the order must follow the kStratum values
// and a new stratum needs an entry here.
constexpr StratumDress kDress[7] = {
    {block::kLimestone, block::kLimestone}, {block::kSlate, block::kSlate},     {block::kStone, block::kDarkStone},
    {block::kBlueIce, block::kBlueIce},     {block::kStone, block::kDarkStone}, {block::kBasalt, block::kBasalt},
    {block::kVoidGlow, block::kVoidStone},
};

constexpr int32_t kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

struct Cell {
  VoxelGrid32** sections;
  int32_t x, z;
  uint8_t Get(int32_t y) const { return GenColumn::GetBlock(sections, x, y, z); }
  void Set(int32_t y, uint8_t id) const { GenColumn::SetBlock(sections, x, y, z, id); }
};

inline uint8_t CaveMushroom(uint32_t h) { return (h & 0x1000u) ? block::kMushroomRed : block::kMushroomBrown; }

// A stalactite of n cells from y down, its lowest cell the tip; it always
// leaves at least one open cell below it.
void HangStalactite(const Cell& c, int32_t y, uint32_t h, int32_t hang, int32_t m, uint8_t body, uint8_t tip) {
  // Callers pass a hang of at least 3, so the cut length is 2 or more. With m = 5 and a draw of 4,
  // n is 5; a hang of 3 cuts it to 2, which puts body at y, the tip at y - 1 and leaves y - 2
  // open.
  int32_t k = static_cast<int32_t>((h >> 4) % static_cast<uint32_t>(m));
  int32_t n = k + 1;
  if (hang <= n) {
    n = hang - 1;
    k = hang - 2;
  }
  for (int32_t i = 0; i < n; ++i) c.Set(y - i, i == k ? tip : body);
}

// Replaces the ceiling block at y + 1, not the open cell. Callers try their own pieces first on
// the same r3, so moss gets what is left of the values up to 149.
void Moss(const Cell& c, int32_t y, uint32_t r3, uint8_t above) {
  if (r3 <= 149 && y >= 64 && (above == block::kStone || above == block::kDarkStone || above == block::kLimestone))
    c.Set(y + 1, block::kMossyStone);
}

void DressFloor(const Cell& c, int32_t y, uint32_t h, uint8_t s, bool inCavern, uint8_t below) {
  const StratumDress dress = kDress[s];
  // gap is the distance to the first block overhead, which is also the number of open cells from y
  // upwards, or 6 when the five cells above y are open. A gap of 3 fits two blocks with one open
  // cell above them.
  int32_t gap = 6;
  for (int32_t d = 1; d <= 5; ++d)
    if (c.Get(y + d) != block::kAir) {
      gap = d;
      break;
    }
  const bool floorOK = gap >= 3;
  const uint32_t r = h % 1000, r2 = (h >> 8) % 1000;

  enum Next { kFungal, kGeode, kGeneral };
  Next next = kGeneral;
  // A mineral floor is kept as it is. Outside the geode stratum it takes the kFungal path, whose
  // mushroom test checks the stratum again, so in the other strata it ends up at the general
  // floor.
  if (kRockTable[below] & kMineral) {
    next = s == kStratumGeode ? kGeode : kFungal;
  } else {
    // The cases that change the floor update below as well, so the gravel rule at the end sees the
    // new block and does not cover it.
    switch (s) {
      case kStratumFungal:
        below = block::kMycelium;
        c.Set(y - 1, below);
        next = kFungal;
        break;
      case kStratumGlacial:
        if (r2 < 450 && below != block::kBlueIce) c.Set(y - 1, below = block::kSnow);
        break;
      case kStratumMagma:
        if (r2 < 30) c.Set(y - 1, below = block::kMagma);
        break;
      case kStratumVoid:
        if (r2 < 50) c.Set(y - 1, below = block::kVoidGlow);
        break;
      case kStratumFault:
        if (r2 <= 9) c.Set(y - 1, below = block::kGlowLichen);
        break;
      case kStratumGeode:
        next = kGeode;
        break;
      default:
        break;
    }
  }

  if (next == kFungal) {
    if (s == kStratumFungal && r <= 29) {
      if (gap > 2) {
        c.Set(y, block::kMushroomStem);
        c.Set(y + 1, block::kGlowCap);
      } else {
        c.Set(y, y > 72 ? block::kPebbles : CaveMushroom(h));
      }
      return;
    }
  } else if (next == kGeode) {
    if (inCavern && r <= 139 && gap >= 2) {
      int32_t n = static_cast<int32_t>((h >> 10) % 3) + 1;
      // Keeps an open cell on top: a gap of 2 allows a single crystal.
      if (gap <= n) n = gap - 1;
      const uint8_t crystal = (h >> 14) % 3 == 0 ? block::kSpireCrystalCyan : block::kSpireCrystalViolet;
      for (int32_t i = 0; i < n; ++i) c.Set(y + i, crystal);
      return;
    }
  }

  // The general floor.
  if (r < 24 && floorOK) {
    int32_t n = static_cast<int32_t>((h >> 10) % 3) + 1;
    if (gap <= n) n = 2;
    c.Set(y, dress.secondary);
    for (int32_t i = 1; i < n; ++i) c.Set(y + i, dress.primary);
    return;
  }
  if (r < 38 && y < 45) {
    if (floorOK) {
      const int32_t n = ((h & 0x400u) && gap > 3) ? 3 : 2;
      for (int32_t i = 0; i < n; ++i) c.Set(y + i, block::kCrystal);
      // Both draws may pick the same side; the second then finds the first one's crystal instead
      // of air and adds nothing.
      for (int i = 0; i < 2; ++i) {
        const int32_t* d = kSides[(h >> (14 + 3 * i)) & 3u];
        const Cell side{c.sections, c.x + d[0], c.z + d[1]};
        if (side.Get(y) == block::kAir && (kRockTable[side.Get(y - 1)] & kRock)) {
          side.Set(y, block::kCrystal);
          if (h & (1u << (18 + 5 * i))) side.Set(y + 1, block::kCrystal);
        }
      }
      return;
    }
    // Too low for a cluster: the plain floor below.
  } else if (r > 103 || y > 72) {
    // Reached with r above 103, or with any leftover r above height 72. Values up to 263 lay
    // pebbles, 264 to 413 turn plain stone into gravel, and higher ones leave the floor bare.
    if (r > 263) {
      if (r <= 413 && (below == block::kStone || below == block::kDarkStone)) c.Set(y - 1, block::kGravel);
    } else {
      c.Set(y, block::kPebbles);
    }
    return;
  }
  if (s == kStratumGlacial || s == kStratumMagma || s == kStratumVoid)
    c.Set(y, block::kPebbles);
  else
    c.Set(y, CaveMushroom(h));
}

void DressCeiling(const Cell& c, int32_t y, uint32_t h, uint8_t s, bool inCavern, uint8_t above) {
  const StratumDress dress = kDress[s];
  int32_t hang = 5;
  for (int32_t d = 1; d <= 4; ++d)
    if (c.Get(y - d) != block::kAir) {
      hang = d;
      break;
    }
  const bool hangOK = hang >= 3;
  // The shift leaves 12 bits, 0 to 4095, so remainders 0 to 95 turn up five times for the others'
  // four. Small limits are therefore met a little more often than they read: r3 < 26 holds for 130
  // of 4096 values, about 3.2 percent.
  const uint32_t r3 = (h >> 20) % 1000;
  const int32_t m = inCavern ? 5 : 3;
  switch (s) {
    case kStratumGeode:
      if (inCavern && r3 <= 89 && hangOK) {
        int32_t n = static_cast<int32_t>((h >> 4) % 3) + 1;
        if (hang <= n) n = 2;
        const uint8_t crystal = (h >> 8) % 3 == 0 ? block::kSpireCrystalCyan : block::kSpireCrystalViolet;
        for (int32_t i = 0; i < n; ++i) c.Set(y - i, crystal);
      } else if (r3 <= 25 && hangOK) {
        HangStalactite(c, y, h, hang, m, block::kStalactiteStone, block::kStalactiteStoneTip);
      } else {
        Moss(c, y, r3, above);
      }
      return;
    case kStratumLimestone:
    case kStratumGlacial:
      if (r3 <= 54 && hangOK) {
        if (s == kStratumLimestone)
          HangStalactite(c, y, h, hang, m, block::kStalactiteLime, block::kStalactiteLimeTip);
        else
          HangStalactite(c, y, h, hang, m, block::kIcicle, block::kIcicleTip);
      } else {
        Moss(c, y, r3, above);
      }
      return;
    default:
      if (r3 < 26 && hangOK) {
        if (dress.secondary == block::kDarkStone) {
          HangStalactite(c, y, h, hang, m, block::kStalactiteStone, block::kStalactiteStoneTip);
        } else {
          // Strata without a dark stone base hang a column of their own rock, 1 to m cells long
          // and cut so that an open cell stays below it.
          int32_t n = static_cast<int32_t>((h >> 4) % static_cast<uint32_t>(m)) + 1;
          if (hang <= n) n = hang - 1;
          c.Set(y, dress.secondary);
          for (int32_t i = 1; i < n; ++i) c.Set(y - i, dress.primary);
        }
      } else if (s == kStratumFault && r3 < 70 && above == block::kSlate) {
        c.Set(y + 1, block::kGlowLichen);
      } else if (s == kStratumVoid && r3 <= 79 && above == block::kVoidStone) {
        c.Set(y + 1, block::kVoidGlow);
      } else {
        Moss(c, y, r3, above);
      }
      return;
  }
}

}  // namespace

bool IsCaveRock(uint8_t id) { return kRockTable[id] & kRock; }
bool IsMineralBlock(uint8_t id) { return kRockTable[id] & kMineral; }

void DecorateCaves(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                   const ColumnCaverns& caverns, bool far, VoxelGrid32* sections[6]) {
  for (int32_t z = 0; z < 32; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      const ColumnSample& sample = grid[(z + 1) * kSampleGridSide + (x + 1)];
      const int32_t H = sample.height;
      // At H = 9 the top would be 3, under the first y of 4, so this skips building a context that
      // no cell would use.
      if (H <= 9) continue;
      const int32_t X = originX + x, Z = originZ + z;
      CaveContext ctx;
      BuildCaveContext(gen.perm, caverns, sample, X, Z, far, ctx);
      const Cell c{sections, x, z};
      const int32_t top = std::min(H - 6, 92);
      for (int32_t y = 4; y <= top; ++y) {
        if (c.Get(y) != block::kAir) continue;
        const uint8_t below = c.Get(y - 1), above = c.Get(y + 1);
        const bool rockBelow = kRockTable[below] & kRock;
        const bool rockAbove = kRockTable[above] & kRock;
        if (!rockBelow && !rockAbove) continue;
        const uint32_t h = Mix((static_cast<uint32_t>(y) * kHashY) ^ (static_cast<uint32_t>(Z) * kHashZ) ^
                               (static_cast<uint32_t>(X) * kHashX) ^ 0x91BA6233u);
        bool inCavern = false;
        const uint8_t s = CaveStratumAt(ctx, y, inCavern);
        if (rockBelow) DressFloor(c, y, h, s, inCavern, below);
        // The floor piece may have filled this cell, as in a gap one cell high, so it is read
        // again before the ceiling gets its turn.
        if (rockAbove && c.Get(y) == block::kAir) DressCeiling(c, y, h, s, inCavern, above);
      }
    }
  }
}

}  // namespace game

#pragma once

#include <cstdint>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/gen_hash.h"

namespace game {

// Trees, bushes, giant plants and spires are drawn by placers straight into
// the six sections of the column being generated. A tree that straddles a
// column border is drawn once by every column it reaches, each keeping only
// its own cells: x and z are local to the column and may lie outside 0..31,
// y is the ground block the plant stands on, and every random choice comes
// from world coordinates so that the halves meet.

// How a plant cell treats the block already there.
enum class PlantWrite : uint8_t {
  kOverwrite,  // trunks, branches, stumps, bare trees
  kSoft,       // leaves, the pine's snow, fronds, caps: air or a small plant only
  kWet,        // stalks, stems, roots, spires, pillars: also water
};

inline bool PlantCanReplace(PlantWrite mode, uint8_t old) {
  switch (mode) {
    case PlantWrite::kOverwrite:
      return true;
    case PlantWrite::kSoft:
      return old == block::kAir || IsSmallPlant(old);
    case PlantWrite::kWet:
      return old == block::kAir || old == block::kWater || IsSmallPlant(old);
  }
  return false;
}

inline bool InsideColumnXZ(int32_t x, int32_t z) {
  return static_cast<uint32_t>(x) <= 31u && static_cast<uint32_t>(z) <= 31u;
}

// Writes one plant cell when it lies inside the column (x, z 0..31, y 0..191)
// and the mode lets it replace what is there. Returns whether it wrote.
inline bool WritePlantCell(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t id, PlantWrite mode) {
  if (static_cast<uint32_t>(x) > 31u || static_cast<uint32_t>(z) > 31u || static_cast<uint32_t>(y) > 191u) return false;
  VoxelGrid32* grid = sections[y >> 5];
  const int index = x + 32 * (y & 31) + 1024 * z;
  if (!PlantCanReplace(mode, grid->blocks[index])) return false;
  grid->SetAt(index, id);
  return true;
}

// Overwrite: trunks, branches and stumps cut through whatever is there.
inline void SetWoodBlock(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t id) {
  WritePlantCell(sections, x, y, z, id, PlantWrite::kOverwrite);
}

// Soft: leaves, caps and fronds flow around what stands; wet: stalks and
// stems also take the place of water.
inline void SetSoftBlock(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t id) {
  WritePlantCell(sections, x, y, z, id, PlantWrite::kSoft);
}
inline void SetWetBlock(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t id) {
  WritePlantCell(sections, x, y, z, id, PlantWrite::kWet);
}

// The trunk (x, y + 1, z) .. (x, y + height, z); with wide set also at x + 1,
// z + 1 and both, a 2x2 trunk.
inline void PlaceTrunk(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, int32_t height, uint8_t id,
                       bool wide = false) {
  for (int32_t i = 1; i <= height; ++i) {
    SetWoodBlock(sections, x, y + i, z, id);
    if (wide) {
      SetWoodBlock(sections, x + 1, y + i, z, id);
      SetWoodBlock(sections, x, y + i, z + 1, id);
      SetWoodBlock(sections, x + 1, y + i, z + 1, id);
    }
  }
}

// A round level of a cone or spire: every cell within r (plus a little, so
// small radii still make a cross) of (x, z), rows in z then x.
template <typename Put>
inline void Disc(int32_t x, int32_t z, float r, Put put) {
  const int32_t K = static_cast<int32_t>(r);
  const float limit = r * r + 0.3f;
  for (int32_t dz = -(K + 1); dz <= K + 1; ++dz)
    for (int32_t dx = -(K + 1); dx <= K + 1; ++dx)
      if (static_cast<float>(dx * dx + dz * dz) <= limit) put(x + dx, z + dz, dx, dz);
}

// Bit k of a roll, and the sign it stands for: +1 when set, -1 when clear.
inline uint32_t RollBit(uint32_t roll, int k) { return (roll >> k) & 1u; }
inline int32_t RollSign(uint32_t roll, int k) { return RollBit(roll, k) ? 1 : -1; }

// The roll of a plant whose base stands at world (X, Z): every column that
// draws the plant, and every stage that places one there, gets the same.
inline uint32_t PlantRoll(int32_t X, int32_t Z) { return CellHash(X, 0, Z, 0x2FE25635u); }

// World coordinate of a local one: ox + x, wrapping like all coordinate
// arithmetic of the placers.
inline int32_t WorldCoord(int32_t origin, int32_t local) {
  return static_cast<int32_t>(static_cast<uint32_t>(origin) + static_cast<uint32_t>(local));
}

// Salts of the cell hashes of the plant placers, one per kind of draw.
namespace plant_salt {
constexpr uint32_t kBlobShell = 0x56E27EA1u;
constexpr uint32_t kLeafRing = 0xD6A168D3u;
constexpr uint32_t kBirchBark = 0x5384540Fu;
constexpr uint32_t kBushStrands = 0x87647B03u;
constexpr uint32_t kDarkDrapes = 0xB58F3C3Du;
constexpr uint32_t kAcaciaRim = 0xDE0497BDu;
constexpr uint32_t kBambooStalks = 0x973FBD1Bu;
// Side leaves of bamboo, j = 0..3.
constexpr uint32_t BambooSideLeaves(uint32_t j) { return 0x4C8C9771u + j * 0x9E3779B9u; }
}  // namespace plant_salt

struct PlantDir {
  int8_t dx;
  int8_t dz;
};

// Placers pick an entry with bits of their roll, so the order is fixed.
constexpr PlantDir kSideDirections[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr PlantDir kDiagonalDirections[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr PlantDir kEightDirections[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
// The eight cells around a 2x2 trunk standing on x..x+1, z..z+1.
constexpr PlantDir kTrunkRing[8] = {{-1, 0}, {-1, 1}, {2, 0}, {2, 1}, {0, -1}, {1, -1}, {0, 2}, {1, 2}};

// What `leaves` and `birch_leaves` turn into when asked for, per thread: the
// autumn grove recolours ordinary oaks and birches through them.
struct LeafSubstitutes {
  uint8_t forLeaves = block::kLeaves;
  uint8_t forBirchLeaves = block::kBirchLeaves;
};

LeafSubstitutes& ThreadLeafSubstitutes();

// The autumn grove's colours for the four ordinary trees it recolours.
enum class AutumnTree : uint8_t { kOak, kBirch, kBranchedOak, kLargeOak };
constexpr LeafSubstitutes kAutumnLeafSubstitutes[4] = {
    {block::kMapleLeaves, block::kGoldenLeaves},   // oak
    {block::kGoldenLeaves, block::kGoldenLeaves},  // birch
    {block::kGoldenLeaves, block::kGoldenLeaves},  // branched oak
    {block::kGoldenLeaves, block::kGoldenLeaves},  // large oak
};

// Sets the thread's substitutes for one placer call and puts the plain
// leaves back when it goes out of scope, so no later tree inherits them.
class ScopedLeafSubstitutes {
 public:
  ScopedLeafSubstitutes(uint8_t forLeaves, uint8_t forBirchLeaves) {
    LeafSubstitutes& s = ThreadLeafSubstitutes();
    s.forLeaves = forLeaves;
    s.forBirchLeaves = forBirchLeaves;
  }
  explicit ScopedLeafSubstitutes(AutumnTree tree)
      : ScopedLeafSubstitutes(kAutumnLeafSubstitutes[static_cast<int>(tree)].forLeaves,
                              kAutumnLeafSubstitutes[static_cast<int>(tree)].forBirchLeaves) {}
  ~ScopedLeafSubstitutes() { ThreadLeafSubstitutes() = LeafSubstitutes{}; }
  ScopedLeafSubstitutes(const ScopedLeafSubstitutes&) = delete;
  ScopedLeafSubstitutes& operator=(const ScopedLeafSubstitutes&) = delete;
};

// One leaf cell, substituted, in soft mode.
void SetLeafBlock(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t block);

// An ellipsoid of leaves around (cx, cy, cz) with a solid core and a shell
// that misses about one cell in four, the same cells from every column.
void FillLeafBlob(VoxelGrid32* sections[6], int32_t cx, int32_t cy, int32_t cz, uint8_t block, int32_t ox, int32_t oz,
                  float rx, float ry, float rz);

// A ring of jungle leaves on level y around (x, z), lo <= dx^2 + dz^2 <= hi,
// with strands of up to mod - 1 leaves hanging from it.
void FillLeafRing(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, int32_t lo, int32_t hi, int32_t mod,
                  int32_t ox, int32_t oz);

}  // namespace game

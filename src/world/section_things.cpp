/*
 * Lists what a section shows apart from its block mesh: plant decorations sorted by variant, and
 * blocks drawn as models. ListSectionThings goes through the cells and derives a hash from the
 * world position, which picks a plant's variant, offset and size, and a model's facing when its
 * surroundings do not settle it. The results depend on nothing but the grid, so listing the same
 * grid again gives the same lists.
 */
#include "world/section_things.h"

#include "core/hash.h"
#include "world/blocks.h"

namespace game {

namespace {

// The casts to unsigned come before the products, so negative coordinates wrap instead of
// overflowing a signed type.
inline uint32_t ThingPositionHash(int32_t x, int32_t y, int32_t z) {
  return Mix((static_cast<uint32_t>(x) * kHashX) ^ (static_cast<uint32_t>(y) * kHashY) ^
             (static_cast<uint32_t>(z) * kHashZ));
}

// Decoration variant of a plant block, -1 when the block is no plant.
int PlantVariant(uint8_t b, uint32_t h) {
  // The result indexes SectionThings::plants, so it must stay below kPlantVariants. Kinds with two
  // looks own two numbers in a row and the lowest hash bit picks one.
  switch (b) {
    case block::kTallGrass:
      return 0 + (h & 1);
    case block::kFlowerRed:
      return 2;
    case block::kFlowerYellow:
      return 3;
    case block::kPebbles:
      return 4 + (h & 1);
    case block::kMushroomRed:
      return 6;
    case block::kMushroomBrown:
      return 7;
    case block::kDryTallGrass:
      return 8 + (h & 1);
    case block::kDeadBush:
      return 10;
    case block::kSeaGrass:
      return 11 + (h & 1);
    case block::kKelp:
      return 13 + (h & 1);
    case block::kFlowerBlue:
      return 15;
    case block::kFlowerWhite:
      return 16;
    case block::kFlowerPink:
      return 17;
    default:
      return -1;
  }
}

// A model block faces an open side whose opposite side is closed.
uint8_t ModelFacing(const VoxelGrid32& g, int x, int y, int z, uint32_t h) {
  // Opposite directions are two apart, which is what (k + 2) & 3 relies on.
  constexpr int kDir[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  auto open = [&](int k) {
    const int nx = x + kDir[k][0], nz = z + kDir[k][1];
    // A cell beyond the section is never chosen as the front, but counts as closed when it lies
    // behind.
    if (nx < 0 || nx > 31 || nz < 0 || nz > 31) return -1;  // beyond the section
    return IsPassable(g.Get(nx, y, nz)) ? 1 : 0;
  };
  int first = -1;
  for (int k = 0; k < 4; ++k) {
    if (open(k) != 1) continue;
    if (first < 0) first = k;
    if (open((k + 2) & 3) != 1) return static_cast<uint8_t>(k);
  }
  // With openings but no closed back, the first opening wins; the hash decides when no side is
  // open.
  return static_cast<uint8_t>(first >= 0 ? first : static_cast<int>(h & 3));
}

PlantInstance PlacePlant(uint8_t b, int32_t wx, int32_t wy, int32_t wz, uint32_t h) {
  if (b == block::kKelp) {
    // One offset per stalk: the hash leaves the height out.
    const uint32_t k = Mix((static_cast<uint32_t>(wx) * kHashX) ^ (static_cast<uint32_t>(wz) * kHashZ));
    // An offset between -0.06 and 0.06, the same for the whole stalk, so its pieces line up.
    const float ox = (static_cast<float>((k >> 4) & 255) / 255.0f) * 0.12f - 0.06f;
    const float oz = (static_cast<float>((k >> 12) & 255) / 255.0f) * 0.12f - 0.06f;
    return {static_cast<float>(wx) + ox, static_cast<float>(wy), static_cast<float>(wz) + oz, 0.125f};
  }
  // Scale runs from 0.11 to 0.14. At eight units a side the model is 0.88 to 1.12 cells wide, and
  // c centres it: 0.06 for the smallest, -0.06 for the largest.
  const float sc = ((static_cast<float>((h >> 20) & 255) / 255.0f) * 0.24f + 0.88f) * 0.125f;
  const float ox = (static_cast<float>((h >> 4) & 255) / 255.0f) * 0.24f - 0.12f;
  const float oz = (static_cast<float>((h >> 12) & 255) / 255.0f) * 0.24f - 0.12f;
  const float c = (1.0f - 8.0f * sc) / 2.0f;
  return {static_cast<float>(wx) + c + ox, static_cast<float>(wy), static_cast<float>(wz) + c + oz, sc};
}

}  // namespace

void ListSectionThings(const VoxelGrid32& g, SectionThings& out) {
  for (auto& list : out.plants) list.clear();
  out.entities.clear();
  if (g.nonAirCount == 0) return;
  for (int y = 0; y < 32; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        const uint8_t b = g.Get(x, y, z);
        if (b == 0) continue;
        const int32_t wx = g.columnX * 32 + x, wy = g.sectionY * 32 + y, wz = g.columnZ * 32 + z;
        // Tested before IsModelBlock so that these blocks keep facing 0 and skip the neighbour
        // search.
        if (b == block::kCrop || b == block::kRail || b == block::kRailSwitch || b == block::kFurniture ||
            b == block::kFurnitureLight) {
          out.entities.push_back({wx, wy, wz, b, 0, 0xFFFF});
        } else if (IsModelBlock(b)) {
          out.entities.push_back({wx, wy, wz, b, ModelFacing(g, x, y, z, ThingPositionHash(wx, wy, wz)), 0xFFFF});
        } else {
          const uint32_t h = ThingPositionHash(wx, wy, wz);
          const int variant = PlantVariant(b, h);
          if (variant >= 0) out.plants[variant].push_back(PlacePlant(b, wx, wy, wz, h));
        }
      }
}

}  // namespace game

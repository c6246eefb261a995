#include "worldgen/giant_plants.h"

#include <cmath>

#include "world/blocks.h"
#include "worldgen/plant_primitives.h"

namespace game {

void PlaceBamboo(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz) {
  const int32_t n = static_cast<int32_t>(roll % 3) + 3;
  // Each stalk is finished, leaves and all, before the next: a later stalk
  // stops where an earlier one's leaves stand.
  for (int32_t i = 0; i < n; ++i) {
    // The stalk index stands in for the height in the hash.
    const uint32_t h = CellHash(WorldCoord(ox, x), i, WorldCoord(oz, z), plant_salt::kBambooStalks);
    const int32_t sx = x + static_cast<int32_t>(h % 3) - 1;
    const int32_t sz = z + static_cast<int32_t>((h >> 2) % 3) - 1;
    const int32_t L = static_cast<int32_t>((h >> 4) % 9) + 9;
    if (InsideColumnXZ(sx, sz)) {
      for (int32_t v = y + 1; v <= y + L; ++v) SetWetBlock(sections, sx, v, sz, block::kBamboo);
      SetSoftBlock(sections, sx, y + L + 1, sz, block::kBambooLeaves);
    }
    // Side leaves hash the stalk's cell and land on the neighbour, which may
    // lie in this column even when the stalk does not.
    for (uint32_t j = 0; j < 4; ++j) {
      const PlantDir d = kSideDirections[j];
      const uint32_t salt = plant_salt::BambooSideLeaves(j);
      for (int32_t v = y + L - 3; v <= y + L - 1; ++v) {
        if (CellHash(WorldCoord(ox, sx), v, WorldCoord(oz, sz), salt) % 4 == 0)
          SetSoftBlock(sections, sx + d.dx, v, sz + d.dz, block::kBambooLeaves);
      }
      SetSoftBlock(sections, sx + d.dx, y + L, sz + d.dz, block::kBambooLeaves);
    }
  }
}

void PlaceGiantMushroom(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll) {
  const uint8_t cap = RollBit(roll, 8) ? block::kMushroomCapBlue : block::kMushroomCapPurple;
  const bool big = roll % 3 == 0;
  const int32_t S = (big ? 5 : 0) + static_cast<int32_t>((roll >> 3) % 5) + 7;
  for (int32_t v = y + 1; v <= y + S; ++v) {
    SetWetBlock(sections, x, v, z, block::kMushroomStem);
    if (big) {
      SetWetBlock(sections, x + 1, v, z, block::kMushroomStem);
      SetWetBlock(sections, x, v, z + 1, block::kMushroomStem);
      SetWetBlock(sections, x + 1, v, z + 1, block::kMushroomStem);
    }
  }
  const float R = (big ? 5.5f : 3.6f) + (RollBit(roll, 12) ? 1.0f : 0.0f);
  // A big mushroom's cap is centred between its four stem blocks.
  const float fx = static_cast<float>(x) + (big ? 0.5f : 0.0f);
  const float fz = static_cast<float>(z) + (big ? 0.5f : 0.0f);
  const int32_t Ri = static_cast<int32_t>(R);
  const int32_t b = big ? 1 : 0;
  for (int32_t cz = z - Ri - 1; cz <= z + Ri + b + 1; ++cz) {
    for (int32_t cx = x - Ri - 1; cx <= x + Ri + b + 1; ++cx) {
      const float dx = static_cast<float>(cx) - fx;
      const float dz = static_cast<float>(cz) - fz;
      const float d = std::sqrt(dx * dx + dz * dz);
      if (d > R) continue;
      SetSoftBlock(sections, cx, y + S + 1, cz, cap);
      if (d < 0.55f * R) SetSoftBlock(sections, cx, y + S + 2, cz, cap);  // the dome
      if (d > R - 1.2f) SetSoftBlock(sections, cx, y + S, cz, cap);       // the hanging rim
    }
  }
}

void PlaceGiantFern(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll) {
  const int32_t s = static_cast<int32_t>(roll % 3);
  for (int32_t v = y + 1; v <= y + s + 1; ++v) SetWoodBlock(sections, x, v, z, block::kPrimordialWood);
  const int32_t top = y + s + 1;
  // The crown takes only a free cell.
  SetSoftBlock(sections, x, top + 1, z, block::kGiantFern);
  // Each frond starts a level above the crown and droops to the stem top.
  const bool longer = RollBit(roll, 3) != 0;
  for (int i = 0; i < 8; ++i) {
    const int32_t dx = kEightDirections[i].dx, dz = kEightDirections[i].dz;
    const int32_t n = i < 4 ? (longer ? 4 : 3) : (longer ? 3 : 2);
    SetSoftBlock(sections, x + dx, top + 2, z + dz, block::kGiantFern);
    SetSoftBlock(sections, x + 2 * dx, n >= 3 ? top + 1 : top, z + 2 * dz, block::kGiantFern);
    if (n >= 3) SetSoftBlock(sections, x + 3 * dx, n == 4 ? top + 1 : top, z + 3 * dz, block::kGiantFern);
    if (n == 4) SetSoftBlock(sections, x + 4 * dx, top, z + 4 * dz, block::kGiantFern);
  }
}

void PlaceSpire(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t block, int32_t minH,
                int32_t rangeH) {
  // A range below 1 would divide by zero; such a spire is just its minimum.
  const uint32_t range = rangeH >= 1 ? static_cast<uint32_t>(rangeH) : 1u;
  const int32_t H = static_cast<int32_t>(roll % range) + minH;
  const float leanX = static_cast<float>(static_cast<int32_t>((roll >> 8) % 5) - 2) * 0.12f;
  const float leanZ = static_cast<float>(static_cast<int32_t>((roll >> 12) % 5) - 2) * 0.12f;
  const float width = static_cast<float>(H) * 0.1f + 0.8f;
  for (int32_t v = y; v <= y + H; ++v) {
    const int32_t t = v - y;
    const float ft = static_cast<float>(t);
    // The radius falls linearly to nothing just above the top.
    const float r = (1.0f - ft / static_cast<float>(H + 1)) * width;
    const int32_t lx = static_cast<int32_t>(std::round(leanX * ft));
    const int32_t lz = static_cast<int32_t>(std::round(ft * leanZ));
    if (static_cast<uint32_t>(v) > 191u) continue;
    Disc(x + lx, z + lz, r, [&](int32_t cx, int32_t cz, int32_t, int32_t) { SetWetBlock(sections, cx, v, cz, block); });
  }
}

void PlacePillar(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t block,
                 uint8_t capBlock, int32_t minH) {
  const int32_t H = static_cast<int32_t>(roll % 6) + minH;
  const bool thick = (roll & 0xC0u) == 0;
  for (int32_t v = y + 1; v <= y + H; ++v) {
    SetWetBlock(sections, x, v, z, block);
    if (thick) {
      SetWetBlock(sections, x + 1, v, z, block);
      SetWetBlock(sections, x, v, z + 1, block);
      SetWetBlock(sections, x + 1, v, z + 1, block);
    }
  }
  // The cap sits only on a free top; it never replaces the pillar's
  // surroundings.
  if (capBlock != 0 && y + H + 1 <= 191) SetWetBlock(sections, x, y + H + 1, z, capBlock);
}

}  // namespace game

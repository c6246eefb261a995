/*
 * Carries out the two farming uses on the block a ray hit: tilling a square of ground and planting
 * a seed. Each one checks its conditions first and answers a refusal with a HUD message and an
 * early return. After that it changes the local world, sends the same change to the LAN session
 * and plays a sound. A seed is used up only after the planting has succeeded.
 */
#include "session/use/farming_use.h"

#include <algorithm>
#include <string>

#include "content/creature_defs/farming.h"
#include "player/inventory.h"
#include "session/session_state.h"
#include "session/world/lan_step.h"
#include "session/use/use_ray.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

bool Tillable(const FarmingData& farming, uint8_t b) {
  const std::vector<uint8_t>& list = farming.rules.tillable;
  return std::find(list.begin(), list.end(), b) != list.end();
}

Vector3 PointOf(const BlockRayHit& hit) { return Vector3{hit.pointX, hit.pointY, hit.pointZ}; }

}  // namespace

void TillGround(SessionState& s, const FarmingData& farming, uint8_t size, const BlockRayHit& hit) {
  World& world = *s.world.world;
  IRenderDevice* device = s.platform.device;
  // Aiming at a replaceable plant means the ground under it: a plant hit at y 65 tills y 64.
  const int32_t below = IsReplaceablePlant(hit.block) ? 1 : 0;
  const Vector3i centre{hit.cellX, hit.cellY - below, hit.cellZ};
  // The centre decides for the whole square: if it can't be tilled, its neighbours aren't tried.
  if (!device || !Tillable(farming, world.GetBlock(centre.x, centre.y, centre.z))) {
    PushHudMessage(s.hudMessages, "La azada ara tierra y hierba");
    return;
  }
  // Integer division: size 1 gives reach 0 and one cell, size 3 gives reach 1 and 3 x 3. An even
  // size covers the next odd square, so 2 also tills 3 x 3.
  const int32_t reach = size / 2;
  uint32_t tilled = 0;
  for (int32_t dz = -reach; dz <= reach; ++dz) {
    for (int32_t dx = -reach; dx <= reach; ++dx) {
      const int32_t x = centre.x + dx, z = centre.z + dz;
      // Cells are taken at the centre's height only, and one that doesn't qualify is skipped
      // without stopping the rest.
      if (!Tillable(farming, world.GetBlock(x, centre.y, z))) continue;
      const uint8_t above = world.GetBlock(x, centre.y + 1, z);
      if (above != block::kAir && !IsReplaceablePlant(above)) continue;
      // The plant above goes first, and each change reaches the other players.
      if (above != block::kAir) {
        world.EditBlock(x, centre.y + 1, z, block::kAir, *device);
        LanOf(s).SendBlockSet(x, centre.y + 1, z, block::kAir);
      }
      world.EditBlock(x, centre.y, z, block::kFarmland, *device);
      LanOf(s).SendBlockSet(x, centre.y, z, block::kFarmland);
      ++tilled;
    }
  }
  // The centre was tillable, so reaching this means that every tillable cell in the square was
  // covered by something other than a replaceable plant.
  if (tilled == 0) {
    PushHudMessage(s.hudMessages, "Para arar hace falta aire encima");
    return;
  }
  PlayUseSound("block_break", PointOf(hit), 0.6f);
}

void PlantSeed(SessionState& s, const FarmingData& farming, const ItemDef& seed, const BlockRayHit& hit,
               uint64_t nowSeconds) {
  World& world = *s.world.world;
  const int32_t crop = FindCrop(farming, seed.crop);
  // A replaceable plant gives up its own cell to the crop; otherwise the crop goes in the cell
  // above the hit block. The soil is the block under that target in both cases.
  const Vector3i target = IsReplaceablePlant(hit.block) ? Vector3i{hit.cellX, hit.cellY, hit.cellZ}
                                                        : Vector3i{hit.cellX, hit.cellY + 1, hit.cellZ};
  const uint8_t soil = world.GetBlock(target.x, target.y - 1, target.z);
  // A negative index must be turned away before it is used to look up the crop below.
  if (crop < 0) {
    PushHudMessage(s.hudMessages, "Ese cultivo no existe en los mods");
    return;
  }
  const CropDef& def = farming.crops[static_cast<size_t>(crop)];
  // A crop with its own soil list grows only on those blocks, and farmland counts only if listed.
  // An empty list means farmland is required.
  if (!def.soil.empty() && std::find(def.soil.begin(), def.soil.end(), soil) == def.soil.end()) {
    PushHudMessage(s.hudMessages, def.name + " no crece en este suelo");
    return;
  }
  if (def.soil.empty() && soil != block::kFarmland) {
    PushHudMessage(s.hudMessages, "Se planta en tierra arada: usa una azada");
    return;
  }
  IRenderDevice* device = s.platform.device;
  // The device is tested first because the call dereferences it. PlantCrop has the last word on
  // the spot, so the LAN message and the loss of the seed wait for its success.
  if (!device || !world.PlantCrop(target, static_cast<uint16_t>(crop), nowSeconds, *device)) {
    PushHudMessage(s.hudMessages, "No hay sitio para plantar");
    return;
  }
  LanOf(s).SendCropPlanted(target.x, target.y, target.z, static_cast<uint16_t>(crop));
  ConsumeSelected(s.inventory);
  PlayUseSound("block_place", PointOf(hit), 0.6f);
}

}  // namespace game

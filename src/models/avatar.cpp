/*
 * Gathers worn equipment into an appearance record, derives a smooth velocity from successive
 * positions, and poses and draws the local figure. DrawLocalAvatar takes an appearance and feeds
 * it, with the tracked velocity and the held item's pose, to the rig. Its state between frames
 * lives in registry.local: the tracker, the animation, the weapon tip and the snapshot. These are
 * refreshed before the visibility test, so they stay current while the figure itself is hidden.
 */
#include "models/avatar.h"

#include <algorithm>
#include <cmath>

#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "render/device.h"
#include "world/light.h"

namespace game {

namespace {

// The worn stacks that show a model, in equipment order.
struct WornSlot {
  // Each row pairs an equipment position with the appearance field it fills, so one loop serves
  // them all. The offhand is missing because it needs a whole model row, not just an id.
  EquipPosition position;
  uint16_t CharacterAppearance::*field;
};
constexpr WornSlot kWornModels[] = {
    {EquipPosition::Helmet, &CharacterAppearance::helmetModel},
    {EquipPosition::Chest, &CharacterAppearance::chestModel},
    {EquipPosition::Legs, &CharacterAppearance::legsModel},
    {EquipPosition::Boots, &CharacterAppearance::bootsModel},
    {EquipPosition::Amulet, &CharacterAppearance::amuletModel},
    {EquipPosition::Wings, &CharacterAppearance::wingsModel},
    {EquipPosition::Back, &CharacterAppearance::backModel},
    {EquipPosition::Belt, &CharacterAppearance::beltModel},
};

const ItemStack& Equipped(const Inventory& inventory, EquipPosition p) {
  return inventory.equipment[static_cast<std::size_t>(p)];
}

}  // namespace

CharacterAppearance BuildEquipmentAppearance(const ModelRegistry& registry, const Inventory& inventory,
                                             const ItemRegistry& items) {
  CharacterAppearance a;
  for (const WornSlot& slot : kWornModels) {
    const ItemStack& stack = Equipped(inventory, slot.position);
    const ItemDef* def = items.Get(stack.id);
    // A stack that fails any of these tests leaves its field at the default. The size test guards
    // the index on the next line.
    if (stack.IsEmpty() || !def || def->model.empty() || stack.id >= registry.itemModels.size()) continue;
    a.*slot.field = registry.itemModels[stack.id].modelId;
  }
  const ItemStack& wings = Equipped(inventory, EquipPosition::Wings);
  if (!wings.IsEmpty()) {
    if (const ItemDef* def = items.Get(wings.id)) {
      // A hang glider moves its model out of the wings field, so that DrawLocalAvatar does not
      // also see wings. The glider field is signed and uses -1 for no model, hence the conversion
      // from kNoModelId.
      if (def->hasHangGlider) {
        a.gliderModel = a.wingsModel == kNoModelId ? int16_t{-1} : static_cast<int16_t>(a.wingsModel);
        a.wingsModel = kNoModelId;
      }
      // Matches the text anywhere in the model name, so naming a wings model decides whether it
      // counts as a cape.
      if (def->model.find("cape") != std::string::npos) a.capeWings = 1;
    }
    a.wingsLevel = wings.level;
  }
  const ItemStack& offhand = Equipped(inventory, EquipPosition::Offhand);
  if (!offhand.IsEmpty() && offhand.id < registry.itemModels.size()) a.offhand = registry.itemModels[offhand.id];
  // The maxima cover every worn stack, including those that show no model. The held item adds only
  // its own rarity, below.
  for (const ItemStack& stack : inventory.equipment) {
    if (stack.IsEmpty()) continue;
    a.maxLevel = std::max(a.maxLevel, stack.level);
    a.maxRarity = std::max(a.maxRarity, stack.rarity);
  }
  if (inventory.selectedSlot < inventory.slots.size()) {
    const ItemStack& held = inventory.slots[inventory.selectedSlot];
    if (!held.IsEmpty()) a.heldRarity = held.rarity;
  }
  return a;
}

// Positions may stay the same over several calls, so speed is the last step divided by the time
// since the previous change. A step of 0.2 after four calls of 0.0125 s gives 4 units per second.
void VelocityTracker::Update(const Vector3& position, float dt, float followRate) {
  const float jx = position.x - smoothedPosition.x, jy = position.y - smoothedPosition.y,
              jz = position.z - smoothedPosition.z;
  // A gap of more than 8 units from the smoothed position counts as a teleport. Starting afresh
  // there keeps the jump from showing as a burst of speed.
  if (!initialised || std::sqrt(jx * jx + jy * jy + jz * jz) > 8.0f) {
    initialised = 1;
    smoothedPosition = lastSample = position;
    smoothedVelocity = rawVelocity = Vector3{};
    sinceChange = 0;
    return;
  }
  const Vector3 d{position.x - lastSample.x, position.y - lastSample.y, position.z - lastSample.z};
  sinceChange += dt;
  if (d.x != 0 || d.y != 0 || d.z != 0) {
    // Very short gaps are held to about 120 changes per second, which also avoids dividing by
    // zero.
    const float rate = sinceChange > 1.0f / 120.0f ? 1.0f / sinceChange : 119.99999f;
    rawVelocity = {d.x * rate, d.y * rate, d.z * rate};
    lastSample = position;
    sinceChange = 0;
  } else if (sinceChange > 0.2f) {
    // Until 0.2 s pass without a change the last velocity stands, so short gaps between positions
    // do not make the walk stutter.
    rawVelocity = Vector3{};
  }
  // Closes about 18% of the gap in a frame of 1/60 s.
  const float k = 1.0f - std::exp(-12.0f * dt);
  smoothedVelocity.x += (rawVelocity.x - smoothedVelocity.x) * k;
  smoothedVelocity.y += (rawVelocity.y - smoothedVelocity.y) * k;
  smoothedVelocity.z += (rawVelocity.z - smoothedVelocity.z) * k;
  // A rate of 0, as DrawLocalAvatar passes, makes the smoothed position follow exactly; only the
  // velocity is then smoothed.
  if (followRate > 0) {
    const float f = 1.0f - std::exp(-followRate * dt);
    smoothedPosition.x += (position.x - smoothedPosition.x) * f;
    smoothedPosition.y += (position.y - smoothedPosition.y) * f;
    smoothedPosition.z += (position.z - smoothedPosition.z) * f;
  } else {
    smoothedPosition = position;
  }
}

// The weapon type decides first and the category only for types not listed. Listed weapons last
// their cooldown; other items use their mining interval, or 0.45 s when it is not above 0.
std::pair<HeldPose, float> HeldPoseForItem(const ItemDef* def) {
  if (!def) return {HeldPose::None, 0.45f};
  switch (static_cast<WeaponType>(def->weaponType)) {
    case WeaponType::Staff:
      return {HeldPose::Staff, def->cooldown};
    case WeaponType::Melee:
      return {def->style == static_cast<uint8_t>(WeaponStyle::Heavy)    ? HeldPose::Heavy
              : def->style == static_cast<uint8_t>(WeaponStyle::Thrust) ? HeldPose::Thrust
                                                                        : HeldPose::Slash,
              def->cooldown};
    case WeaponType::Bow:
      // Crossbows share the bow's weapon type, so the id text is what tells them apart.
      return {def->id.find("crossbow") != std::string::npos ? HeldPose::Aimed : HeldPose::Bow, def->cooldown};
    case WeaponType::Hitscan:
    case WeaponType::Rocket:
      return {HeldPose::Aimed, def->cooldown};
    default:
      break;
  }
  const HeldPose pose = def->category == static_cast<uint8_t>(ItemCategory::Tool)     ? HeldPose::Tool
                        : def->category == static_cast<uint8_t>(ItemCategory::Weapon) ? HeldPose::Aimed
                                                                                      : HeldPose::Item;
  return {pose, def->mineInterval > 0 ? def->mineInterval : 0.45f};
}

void DrawLocalAvatar(ModelRegistry& registry, IRenderDevice* device, uint32_t raceIndex, const Vector3& position,
                     uint8_t onGround, uint8_t airPose, uint16_t heldItem, uint8_t actionHeld,
                     const ItemRegistry& items, uint8_t visible, uint8_t actionStart,
                     const CharacterAppearance& appearance, float lookYaw, float lookPitch, float dt,
                     float drawAmount) {
  // An unknown race leaves before anything is touched, so the previous snapshot stays in place.
  const CreatureType* race = CreatureTypeAt(registry, raceIndex);
  if (!race) return;
  LocalAvatarState& local = registry.local;
  // The animation state belongs to one race's rig and restarts with a new one. The tracker carries
  // on, because the movement has not changed.
  if (raceIndex != local.raceIndex) {
    local.raceIndex = raceIndex;
    local.anim = RigAnimState{};
  }
  // Has to run before the smoothed velocity is read below, and on hidden frames too, or the next
  // visible one would start from old samples.
  local.tracker.Update(position, dt, 0);
  local.appearance = appearance;
  // The copy adds the registry's stall, carpet and bag models for drawing, while local.appearance
  // keeps what the caller passed.
  CharacterAppearance drawn = appearance;
  drawn.stallModels = registry.merchantStallModels;
  drawn.carpetModel = registry.carpetModel;
  drawn.bagModel = registry.merchantBagModel;

  const auto [pose, actionSeconds] = HeldPoseForItem(items.Get(heldItem));
  RigAnimInput in;
  in.velocity[0] = local.tracker.smoothedVelocity.x;
  in.velocity[1] = local.tracker.smoothedVelocity.y;
  in.velocity[2] = local.tracker.smoothedVelocity.z;
  in.onGround = onGround;
  in.airPose = airPose;
  in.lookYaw = lookYaw;
  in.lookPitch = lookPitch;
  in.actionHeld = actionHeld;
  in.actionStart = actionStart;
  in.drawAmount = drawAmount;
  in.heldPose = static_cast<uint8_t>(pose);
  in.actionSeconds = actionSeconds;
  in.hasWings = appearance.wingsModel != kNoModelId;
  in.wingsFlap = appearance.wingsFlap;
  in.wingsGlide = appearance.wingsGlide;
  in.ridePose = appearance.ridePose;
  in.glidePitch = appearance.glidePitch;
  in.seated = appearance.stallOpen;
  in.seatYaw = appearance.stallYaw;
  in.offhandRaised = appearance.offhandRaised;
  // Without a glider model the rig is not told to glide, whatever the flag says; -1 from
  // BuildEquipmentAppearance fails this test.
  in.gliding = appearance.gliding && appearance.gliderModel >= 0;
  in.hasOffhand = appearance.offhand.modelId != kNoModelId;
  RigPose rigPose;
  PoseRig(*race, in, local.anim, rigPose, dt);

  // An open stall empties the hand. The sculpted model below replaces only a row that has a model,
  // so it cannot bring the item back.
  ItemModelRow held = appearance.stallOpen ? ItemModelRow{} : registry.ItemModelFor(heldItem);
  if (held.modelId != kNoModelId && local.sculptedItem == heldItem) held = local.sculptedHeld;
  Vector3 grip, tip;
  // Cleared first, so that a frame without a tip does not leave the last one marked valid.
  local.tipValid = 0;
  if (held.modelId != kNoModelId && held.hasTip && ComputeHeldItemTip(*race, rigPose, position, held, grip, tip)) {
    local.tip = tip;
    local.tipValid = 1;
  }
  local.heldItem = heldItem;
  local.heldPose = static_cast<uint8_t>(pose);
  local.actionSeconds = actionSeconds;
  local.drawAmount = drawAmount;
  AvatarSnapshot& snap = local.snapshot;
  snap.valid = 1;
  // Keeps a pointer to the race, not a copy, so the snapshot relies on that creature type staying
  // in place.
  snap.type = race;
  snap.pose = rigPose;
  snap.position = position;
  snap.held = held;
  // A variant applies only to the race it was set for; after a change of race it falls back to 0.
  snap.variant = local.variantRace == raceIndex ? local.variant : 0;
  snap.appearance = drawn;
  local.visible = visible;

  // A hidden figure or a missing device skips only the lighting and drawing.
  if (!visible || !device) return;
  float block = 0, sky = 1;
  if (registry.world) {
    // Light is sampled one unit above the position, and levels of 0 to 15 become 0 to 1: level 12
    // gives 0.8. With no world the figure has full sky light and no block light.
    block = static_cast<float>(SampleBlockLight(*registry.world, position.x, position.y + 1, position.z)) / 15.0f;
    sky = static_cast<float>(SampleSkyLight(*registry.world, position.x, position.y + 1, position.z)) / 15.0f;
  }
  device->SetModelLight(block, sky);
  if (!race->parts.empty()) {
    DrawRiggedModel(device, registry, *race, rigPose, position, held, 1.0f, snap.variant, appearance.offhand, drawn);
  }
  // Puts back the default light, so models drawn later do not inherit the hero's.
  device->SetModelLight(0, 1);
}

}  // namespace game

/*
 * Turns the pose record of each of the other players' slots into a drawn hero, with a pet or mount
 * if one was announced. For an active slot the position is smoothed first, since ground contact,
 * animation, light and a mount's place are read from the smoothed values. The colour variant, rig
 * pose, pet and held weapon follow, and the result is left in the slot's snapshots. The shadow
 * pass draws from those snapshots alone, so it has to run after the drawing of the same frame.
 * Colour variants are shared between players through the registry, and one is released only when
 * neither the hero nor another slot wears it.
 */
#include "models/peer_avatars.h"

#include <algorithm>
#include <cmath>

#include "models/avatar.h"
#include "models/model_registry.h"
#include "models/race_variants.h"
#include "models/rig_draw.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/light.h"
#include "world/world.h"

namespace game {

namespace {

constexpr float kAvatarFollowRate = 15.0f;
constexpr float kPetFollowRate = 10.0f;
// Limits the ride height another machine announced: 10 is drawn as 6, a negative height as 0.
constexpr float kMaxRideHeight = 6.0f;
constexpr float kLyingDrop = 0.6f;
constexpr float kPetLightRaise = 0.6f;

// The shift binds tighter than the mask. With flags 0x28, bits 3 and 5 are set, so bit 3 gives
// true and bit 4 false.
bool Bit(uint8_t flags, int bit) { return (flags >> bit & 1) != 0; }

// Standing on something: the block under the feet holds a body and the
// figure is not rising or falling fast.
uint8_t StandsOnGround(const World& world, const Vector3& p, float vy) {
  // Looks 0.1 under the feet, so feet at exactly y = 10 test block 9 and not the one they stand
  // in. floor is needed for negative coordinates: -0.3 belongs to block -1, while a plain cast
  // would give 0.
  const uint8_t below =
      world.GetBlock(static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y - 0.1f)),
                     static_cast<int32_t>(std::floor(p.z)));
  return !IsPassable(below) && std::fabs(vy) < 2.0f ? 1 : 0;
}

void SetLight(IRenderDevice* device, const World& world, const Vector3& p) {
  // Light levels are divided by 15, so level 15 reaches the device as 1.0.
  const float block = static_cast<float>(SampleBlockLight(world, p.x, p.y, p.z)) / 15.0f;
  const float sky = static_cast<float>(SampleSkyLight(world, p.x, p.y, p.z)) / 15.0f;
  device->SetModelLight(block, sky);
}

// The type number was announced by another machine, so it is checked against the list. The result
// points into the registry's creature list and is not owned here.
const CreatureType* PetTypeOf(const ModelRegistry& registry, uint16_t type) {
  if (!registry.creatures || type >= registry.creatures->size()) return nullptr;
  return &(*registry.creatures)[type];
}

// Variant numbers count within one race, so the race must match as well as the number.
bool Wears(const PeerAvatar& peer, uint32_t race, uint32_t variant) {
  return peer.variantRace == race && peer.variant == variant;
}

// The variant a player made goes back to the registry, unless the hero or
// another player wears it too: then it is kept, and the other player gives
// it back in his turn.
void GiveBackVariant(ModelRegistry& registry, PeerAvatar& owner) {
  // Ownership is cleared before anything else, so a second call for the same owner does nothing.
  const uint32_t race = owner.ownedRace, variant = owner.ownedVariant;
  owner.ownedVariant = 0;
  if (variant == 0) return;
  const LocalAvatarState& local = registry.local;
  if (local.variantRace == race && local.variant == variant) return;
  for (PeerAvatar& other : registry.peers) {
    if (&other == &owner || !Wears(other, race, variant)) continue;
    if (other.ownedVariant == 0) {
      other.ownedVariant = variant;
      other.ownedRace = race;
    }
    // Ends at the first other wearer, so one slot at most takes the variant over and the list in
    // use is not released.
    return;
  }
  ReleaseTypeModels(registry, race, variant);
}

// The variant of the peer's colour choices. A player makes a few new
// variants while connected, and keeps one at a time; past the few, choices
// nobody wore before show the race's own colours.
void UpdateVariant(ModelRegistry& registry, IRenderDevice* device, PeerAvatar& peer, uint32_t raceIndex) {
  // Runs the rest only after new choices or a change of race. A fresh slot has race 0xFFFFFFFF,
  // which matches no index, so its first frame always gets through.
  if (!peer.rebuildVariant && peer.variantRace == raceIndex) return;
  peer.rebuildVariant = 0;
  peer.variantRace = raceIndex;
  if (!peer.appearanceReceived) {
    peer.variant = 0;
    return;
  }
  // EnsureTypeModels does not say whether it found or built the list. It adds a cache entry only
  // when it builds, so a grown map means this player used one of his four builds.
  const size_t before = registry.typeVariants.size();
  peer.variant = EnsureTypeModels(registry, device, raceIndex, peer.options, peer.variantsBuilt < kPeerVariantBudget);
  const bool built = registry.typeVariants.size() != before;
  if (built) ++peer.variantsBuilt;
  // A player owns only the variant he wears.
  if (peer.ownedVariant != 0 && !(peer.ownedRace == raceIndex && peer.ownedVariant == peer.variant))
    GiveBackVariant(registry, peer);
  if (!built) return;
  peer.ownedVariant = peer.variant;
  peer.ownedRace = raceIndex;
}

// The peer's sculpted weapon: at most two models per slot, and the old
// ones given back as soon as the weapon changes.
ItemModelRow HeldRow(ModelRegistry& registry, IRenderDevice* device, PeerAvatar& peer, uint16_t heldItem) {
  const ItemModelRow plain = registry.ItemModelFor(heldItem);
  if (!peer.appearanceReceived || peer.sculpt.empty()) return plain;
  // The old models go before new ones are asked for, so a changed sculpt does not pile up models
  // in the slot's cache.
  if (peer.sculpt != peer.sculptBuilt || peer.sculptCache.entries.size() >= 2) {
    ReleaseSculptedModels(peer.sculptCache, registry, device);
    peer.sculptBuilt = peer.sculpt;
  }
  ItemModelRow row;
  return SculptedModelFor(row, peer.sculptCache, registry, device, plain, peer.sculpt);
}

// With both snapshots invalid, the shadow pass skips an inactive slot. The announced looks and the
// variant stay for when the slot is active again.
void ClearDrawing(PeerAvatar& peer) {
  peer.tracker.initialised = 0;
  peer.anim = RigAnimState{};
  peer.snapshot.valid = 0;
  peer.petSnapshot.valid = 0;
}

// Step 10: the pet beside its owner, or under him.
void DrawPeerPet(ModelRegistry& registry, IRenderDevice* device, PeerAvatar& peer, const PeerPose& pose,
                 const World& world, const Vector3& velocity, float dt) {
  // Cleared first, so each early return below leaves no pet for the shadow pass.
  peer.petSnapshot.valid = 0;
  const PeerPet& pet = peer.pet;
  if (!peer.appearanceReceived || !Bit(pet.flags, 0) || pet.type == kNoPeerPet) {
    peer.petTracker.initialised = 0;
    return;
  }
  const CreatureType* type = PetTypeOf(registry, pet.type);
  if (!type) return;
  // Animation state of one creature must not be carried into another's rig. The stored type is
  // wider than 16 bits and starts at 0xFFFFFFFF, so the first pet also starts fresh.
  if (peer.petType != pet.type) {
    peer.petAnim = RigAnimState{};
    peer.petType = pet.type;
  }
  RigAnimInput in;
  in.onGround = 1;
  in.actionSeconds = 0.6f;
  float petDt = dt;
  if (Bit(pet.flags, 1)) {
    // A ridden pet takes the owner's tracker whole and so stands at his smoothed feet, while the
    // rider is raised by the ride height. After dismounting, the pet's own tracking goes on from
    // there.
    peer.petTracker = peer.tracker;
    in.velocity[0] = velocity.x;
    in.velocity[1] = velocity.y;
    in.velocity[2] = velocity.z;
    in.faceLook = 1;
    in.lookYaw = pose.yaw;
  } else {
    if (!peer.petPoseReceived) return;
    peer.petTracker.Update(peer.petPose.position, dt, kPetFollowRate);
    const Vector3& v = peer.petTracker.smoothedVelocity;
    in.velocity[0] = v.x;
    in.velocity[1] = v.y;
    in.velocity[2] = v.z;
    in.onGround = StandsOnGround(world, peer.petTracker.smoothedPosition, v.y);
    // The yaw arrives in 1/5000 radian: 15708 becomes about 3.1416.
    in.lookYaw = static_cast<float>(peer.petPose.yaw) / 5000.0f;
    // A zero time step holds the pose, while the tracker above has still followed the position
    // with the real one.
    if (Bit(peer.petPose.flags, 0)) petDt = 0.0f;
  }
  PetSnapshot& snap = peer.petSnapshot;
  PoseRig(*type, in, peer.petAnim, snap.pose, petDt);
  // Scales outside 0.05 to 8 become 1, and so does NaN, which fails both comparisons.
  snap.scale = pet.scale > 0.05f && pet.scale < 8.0f ? pet.scale : 1.0f;
  snap.variant = pet.variant < type->variantModels.size() ? pet.variant : 0;
  snap.position = peer.petTracker.smoothedPosition;
  snap.type = type;
  snap.valid = 1;
  // The snapshot is complete before this test, so animation advances without a device too.
  if (!device) return;
  CharacterAppearance extras;
  extras.saddled = type->mountable;
  SetLight(device, world, Vector3{snap.position.x, snap.position.y + kPetLightRaise, snap.position.z});
  DrawRiggedModelIfAny(device, registry, *type, snap.pose, snap.position, ItemModelRow{}, snap.scale, snap.variant,
                       ItemModelRow{}, extras);
}

void DrawOnePeer(ModelRegistry& registry, IRenderDevice* device, uint32_t slot, const PeerPose& pose,
                 const World& world, const ItemRegistry& items, float dt) {
  PeerAvatar& peer = registry.peers[slot];
  if (!pose.active) {
    ClearDrawing(peer);
    return;
  }
  const CreatureType* race = CreatureTypeAt(registry, pose.raceIndex);
  if (!race) return;
  // Must follow the same fallback as CreatureTypeAt, or the variant would come from another race's
  // list: with 5 races, index 9 uses race 0 in both.
  const uint32_t raceIndex = pose.raceIndex < registry.races->size() ? pose.raceIndex : 0;
  peer.tracker.Update(pose.position, dt, kAvatarFollowRate);
  const Vector3 p = peer.tracker.smoothedPosition;
  const Vector3 v = peer.tracker.smoothedVelocity;
  const uint8_t onGround = !Bit(pose.flags, 3) && StandsOnGround(world, p, v.y);
  const bool riding = peer.appearanceReceived && Bit(peer.pet.flags, 1) && PetTypeOf(registry, peer.pet.type);
  Vector3 at = p;
  if (riding) at.y += std::clamp(peer.pet.rideHeight, 0.0f, kMaxRideHeight);
  UpdateVariant(registry, device, peer, raceIndex);

  // Works on a copy, so the changes made below for this frame never reach the announced
  // appearance.
  CharacterAppearance look = peer.appearanceReceived ? peer.appearance : CharacterAppearance{};
  if (!peer.appearanceReceived) look.offhand = ItemModelRow{};
  const uint8_t hasWings = look.wingsModel != kNoModelId;
  const uint8_t wingsFlap = Bit(pose.flags, 3) && hasWings;
  const uint8_t hasOffhand = look.offhand.modelId != kNoModelId;
  if (look.gliderModel < 0 && registry.gliderFrameModel != kNoModelId)
    look.gliderModel = static_cast<int16_t>(registry.gliderFrameModel);

  const auto [heldPose, actionSeconds] = HeldPoseForItem(items.Get(pose.heldItem));
  RigAnimInput in;
  in.velocity[0] = v.x;
  in.velocity[1] = v.y;
  in.velocity[2] = v.z;
  in.onGround = onGround;
  in.airPose = Bit(pose.flags, 3);
  in.lookYaw = pose.yaw;
  in.lookPitch = pose.pitch;
  in.heldPose = static_cast<uint8_t>(heldPose);
  in.actionSeconds = actionSeconds;
  in.actionHeld = Bit(pose.flags, 1);
  in.hasWings = hasWings;
  in.wingsFlap = wingsFlap;
  in.ridePose = (riding || Bit(pose.flags, 6)) && !Bit(pose.flags, 7);
  in.gliding = Bit(pose.flags, 4);
  const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The sine of the climb angle: velocity (8, -6, 0) has speed 10 and gives -0.6. The speed test
  // keeps the division away from zero.
  in.glidePitch = in.gliding && speed > 0.5f ? v.y / speed : 0.0f;
  in.seated = Bit(pose.flags, 5);
  in.seatYaw = pose.yaw;
  in.hasOffhand = hasOffhand;
  AvatarSnapshot& snap = peer.snapshot;
  PoseRig(*race, in, peer.anim, snap.pose, dt);
  // Lying down is laid over the finished pose, so it has to come after PoseRig. The pivot is 0.9
  // divided by the voxel size: 0.05 gives 18.
  if (Bit(pose.flags, 7)) {
    at.y -= kLyingDrop;
    snap.pose.bodyPitch = -1.5707964f;
    snap.pose.bodyPitchPivotY = 0.9f / race->voxelSize;
  }
  look.ridePose = in.ridePose;
  look.gliding = in.gliding;
  look.stallOpen = in.seated;
  look.stallYaw = pose.yaw;
  look.stallModels = registry.merchantStallModels;
  look.carpetModel = registry.carpetModel;
  look.bagModel = registry.merchantBagModel;
  // The rarity was announced for one particular item. When the pose already shows another, it is
  // dropped, so the new item does not glow with the old one's rarity.
  if (!peer.appearanceReceived || peer.appearanceHeldItem != pose.heldItem) look.heldRarity = 0;

  // Needs the owner's tracker already updated this frame, since a ridden pet copies it.
  DrawPeerPet(registry, device, peer, pose, world, v, dt);

  const ItemModelRow held = Bit(pose.flags, 5) ? ItemModelRow{} : HeldRow(registry, device, peer, pose.heldItem);
  snap.valid = 1;
  snap.type = race;
  snap.position = at;
  snap.held = held;
  snap.variant = peer.variant;
  snap.appearance = look;
  if (!device) return;
  SetLight(device, world, Vector3{p.x, at.y + 1.0f, p.z});
  DrawRiggedModelIfAny(device, registry, *race, snap.pose, at, held, 1.0f, peer.variant, look.offhand, look);
}

}  // namespace

void DrawPeerAvatars(ModelRegistry& registry, IRenderDevice* device, const PeerPose peers[kPeerSlots],
                     const World& world, const ItemRegistry& items, float dt) {
  // Inactive slots are visited too, because that is where their old snapshots are cleared.
  for (uint32_t slot = 0; slot < kPeerSlots; ++slot) DrawOnePeer(registry, device, slot, peers[slot], world, items, dt);
  // Puts the model light back to no block light and full sky light, so later models do not take on
  // the last figure's.
  if (device) device->SetModelLight(0, 1);
}

void DrawPeerShadows(const ModelRegistry& registry, IRenderDevice* device) {
  if (!device) return;
  for (const PeerAvatar& peer : registry.peers) {
    const AvatarSnapshot& a = peer.snapshot;
    if (a.valid && a.type)
      DrawRiggedModelIfAny(device, registry, *a.type, a.pose, a.position, a.held, 1.0f, a.variant, a.appearance.offhand,
                           a.appearance);
    const PetSnapshot& pet = peer.petSnapshot;
    if (pet.valid && pet.type) {
      CharacterAppearance extras;
      extras.saddled = pet.type->mountable;
      DrawRiggedModelIfAny(device, registry, *pet.type, pet.pose, pet.position, ItemModelRow{}, pet.scale, pet.variant,
                           ItemModelRow{}, extras);
    }
  }
}

void ResetPeerAvatar(ModelRegistry& registry, uint32_t slot, IRenderDevice* device) {
  if (slot >= kPeerSlots) return;
  PeerAvatar& peer = registry.peers[slot];
  peer.variant = 0;
  peer.variantRace = 0xFFFFFFFFu;
  // Has to run before the record is overwritten below, which would lose the number of the owned
  // variant. The overwrite also resets the build count, so the slot's next player has the full
  // budget.
  GiveBackVariant(registry, peer);
  ReleaseSculptedModels(peer.sculptCache, registry, device);
  SculptModelCache cache = std::move(peer.sculptCache);  // keeps the ids still owed to a device
  peer = PeerAvatar{};
  peer.sculptCache = std::move(cache);
}

}  // namespace game

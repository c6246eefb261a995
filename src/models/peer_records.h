#pragma once

// The other players of a LAN game as the registry keeps them, one record per
// player slot: what their machines announced (looks, pet, sculpted weapon)
// and what drawing them leaves behind (trackers, animation, snapshots for
// the shadow pass). The LAN code fills the first half, the drawing the rest.

#include <array>
#include <cstdint>
#include <vector>

#include "models/avatar_records.h"
#include "models/rig_pose.h"
#include "models/sculpted_weapons.h"
#include "core/vector.h"

namespace game {

struct CreatureType;

inline constexpr uint32_t kPeerSlots = 8;
// New colour variants one player may have built while connected: a few
// changes of mind at the mirror, not a flood of invented choices (each
// takes a palette, and palettes are never given back).
inline constexpr uint32_t kPeerVariantBudget = 4;
inline constexpr uint16_t kNoPeerPet = 65535;

// One slot's pose this frame, from the LAN session's pose list. Flag bits:
// 1 action held, 3 airborne pose, 4 gliding, 5 at a market stall, 6 riding
// pose, 7 lying down.
struct PeerPose {
  uint8_t active = 0;
  Vector3 position;  // feet
  float yaw = 0;
  float pitch = 0;
  uint8_t flags = 0;
  uint8_t raceIndex = 0;
  uint16_t heldItem = 65535;
};

struct PeerPet {
  uint16_t type = kNoPeerPet;  // index into the creature list
  uint8_t variant = 0;
  uint8_t flags = 0;  // bit 0 shown, bit 1 ridden
  float scale = 1.0f;
  float rideHeight = 0.0f;
};

struct PeerPetPose {
  uint8_t flags = 0;  // bit 0: the pet holds its pose (knocked out)
  int16_t yaw = 0;    // 1/5000 radian
  Vector3 position;
};

struct PetSnapshot {
  uint8_t valid = 0;
  const CreatureType* type = nullptr;
  RigPose pose;
  Vector3 position;
  float scale = 1.0f;
  uint32_t variant = 0;
};

struct PeerAvatar {
  // --- What the LAN code fills.
  uint8_t appearanceReceived = 0;
  std::array<uint8_t, 131> appearanceMessage{};  // the last one, title ended by a NUL
  CharacterAppearance appearance;
  std::vector<uint8_t> options;  // appearance choices, at most 16
  uint16_t appearanceHeldItem = 65535;
  uint8_t rebuildVariant = 0;  // the choices changed
  std::vector<SculptVoxel> sculpt;
  PeerPet pet;
  PeerPetPose petPose;
  uint8_t petPoseReceived = 0;
  // --- The drawing's own.
  VelocityTracker tracker;
  VelocityTracker petTracker;
  RigAnimState anim;
  RigAnimState petAnim;
  uint32_t variant = 0;
  uint32_t variantRace = 0xFFFFFFFFu;
  uint32_t variantsBuilt = 0;  // against kPeerVariantBudget
  // The colour variant this player's choices made, given back when he
  // changes them or leaves, unless someone else wears it too. 0: none.
  uint32_t ownedVariant = 0;
  uint32_t ownedRace = 0;
  uint32_t petType = 0xFFFFFFFFu;
  AvatarSnapshot snapshot;
  PetSnapshot petSnapshot;
  // The slot's own sculpted weapon: one model at a time, given back when
  // the weapon changes or the player leaves.
  SculptModelCache sculptCache;
  std::vector<SculptVoxel> sculptBuilt;
};

using PeerAvatars = std::array<PeerAvatar, kPeerSlots>;

}  // namespace game

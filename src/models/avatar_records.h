#pragma once

// The records of a drawn hero: what it wears and how it stands
// (CharacterAppearance), its velocity estimated from its positions, and the
// snapshot of the local hero that the shadow pass, the first-person view
// and the weapon effects read after the hero is drawn.

#include <array>
#include <cstdint>

#include "models/item_model_row.h"
#include "models/rig_pose.h"
#include "core/vector.h"

namespace game {

struct CreatureType;

struct CharacterAppearance {
  uint16_t helmetModel = 65535;
  uint16_t chestModel = 65535;
  uint16_t legsModel = 65535;
  uint16_t bootsModel = 65535;
  uint16_t amuletModel = 65535;
  uint16_t wingsModel = 65535;
  uint16_t backModel = 65535;
  uint16_t beltModel = 65535;
  ItemModelRow offhand;  // model 65535: none
  uint8_t offhandRaised = 0;
  uint8_t capeWings = 0;  // the wings-slot item is a cape
  uint8_t wingsFlap = 0;
  uint8_t wingsGlide = 0;
  uint8_t ridePose = 0;
  int16_t gliderModel = -1;  // a hang glider worn in the wings slot
  uint8_t gliding = 0;
  float glidePitch = 0;
  uint8_t stallOpen = 0;
  float stallYaw = 0;
  std::array<uint16_t, 4> stallModels = {65535, 65535, 65535, 65535};
  uint16_t carpetModel = 65535;
  uint16_t bagModel = 65535;
  uint8_t saddled = 0;  // saddle-only parts shown (mounts)
  uint8_t wingsLevel = 0;
  uint8_t maxLevel = 0;
  uint8_t maxRarity = 0;
  uint8_t heldRarity = 0;
};

// Smooths a figure's velocity out of the positions it is drawn at.
struct VelocityTracker {
  uint8_t initialised = 0;
  Vector3 smoothedPosition;
  Vector3 lastSample;
  Vector3 smoothedVelocity;
  Vector3 rawVelocity;
  float sinceChange = 0;  // seconds since the sampled position last changed

  // followRate 0: the smoothed position is the position.
  void Update(const Vector3& position, float dt, float followRate);
};

// A drawn figure as its drawer left it.
struct AvatarSnapshot {
  uint8_t valid = 0;
  const CreatureType* type = nullptr;
  RigPose pose;
  Vector3 position;
  ItemModelRow held;
  uint32_t variant = 0;
  CharacterAppearance appearance;
};

// The local hero's records kept in the model registry.
struct LocalAvatarState {
  VelocityTracker tracker;
  RigAnimState anim;
  uint32_t raceIndex = 0xFFFFFFFFu;
  CharacterAppearance appearance;
  uint8_t tipValid = 0;
  Vector3 tip;  // world position of the held weapon's tip
  uint16_t heldItem = 65535;
  uint8_t heldPose = 0;
  float actionSeconds = 0.45f;
  float drawAmount = 0;
  AvatarSnapshot snapshot;
  uint8_t visible = 0;
  // The hero's appearance variant (an index into its race's variant lists)
  // and the race it was built for.
  uint32_t variant = 0;
  uint32_t variantRace = 0xFFFFFFFFu;
  // The held weapon's sculpted model, set by the session before it draws
  // the hero; it counts while sculptedItem is the held item.
  ItemModelRow sculptedHeld;
  uint16_t sculptedItem = 65535;
};

}  // namespace game

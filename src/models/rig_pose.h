#pragma once

// Every posed figure (creatures, pets, villagers, heroes, the preview of the
// heroes screen) is a rig: small voxel models hung on fourteen bone slots.
// PoseRig turns a creature definition's body style, the caller's animation
// inputs and a persistent, smoothed animation state into a pose: an offset,
// rotation and scale per bone plus a few whole-body values.

#include <array>
#include <cstdint>

#include "content/creature_defs/creature_type.h"

namespace game {

enum RigBone : uint8_t {
  kBoneBody = 0,
  kBoneHead = 1,
  kBoneHandR = 2,
  kBoneHandL = 3,
  kBoneFootR = 4,
  kBoneFootL = 5,
  kBoneFootBackR = 6,
  kBoneFootBackL = 7,
  kBoneTail = 8,
  kBoneWingR = 9,
  kBoneWingL = 10,
  kBoneFootMidR = 11,
  kBoneFootMidL = 12,
  kBoneExtra = 13,  // never animated
};

// What the right hand holds, and so how it moves.
enum class HeldPose : uint8_t {
  None = 0,
  Aimed = 1,  // hitscan or rocket weapon, crossbow
  Tool = 2,
  Item = 3,
  Staff = 4,
  Slash = 5,
  Heavy = 6,
  Thrust = 7,
  Bow = 8,
};

// Offsets in model voxels (added to the part's attachment point), rotations
// in radians (added to the part's own), scales. A limb's lift is its offset
// y, its stride offset z, its swing rotation x, its yaw rotation y and its
// roll rotation z.
struct BonePose {
  float offset[3] = {0, 0, 0};
  float rotation[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
};

struct RigPose {
  std::array<BonePose, kRigSlotCount> slots;
  float bodyYaw = 0;          // turns the whole figure about the vertical axis
  float bodyPitch = 0;        // tilts the whole figure about its x axis
  float bodyPitchPivotY = 0;  // model voxels
  float glideLean = 0;
  float gliderTilt = 0;
  float time = 0;  // seconds of animation clock
};

// Filled by the caller each frame; zero what does not apply.
struct RigAnimInput {
  float velocity[3] = {0, 0, 0};  // blocks per second
  uint8_t onGround = 0;
  uint8_t airPose = 0;   // the airborne pose even on ground
  float lookYaw = 0;     // 0 faces +z, pi/2 faces +x
  float lookPitch = 0;   // positive looks down
  uint8_t heldPose = 0;  // HeldPose
  uint8_t actionHeld = 0;
  uint8_t actionStart = 0;
  float actionSeconds = 0;
  float drawAmount = 0;  // bow draw or staff charge 0..1
  uint8_t hasWings = 0;
  uint8_t wingsFlap = 0;
  uint8_t wingsGlide = 0;
  uint8_t ridePose = 0;
  uint8_t faceLook = 0;  // the body turns to lookYaw, the head stays straight
  uint8_t gliding = 0;   // under a hang glider
  float glidePitch = 0;
  uint8_t seated = 0;
  float seatYaw = 0;
  uint8_t hasOffhand = 0;
  uint8_t offhandRaised = 0;
};

// Owned by the figure; all zero when fresh. Reset it when the figure's
// creature definition changes.
struct RigAnimState {
  uint8_t initialised = 0;
  float bodyYaw = 0;
  float walkPhase = 0;  // 0..2 pi
  float walkAmount = 0;
  float airAmount = 0;
  float holdAmount = 0;
  float headYaw = 0;
  float headPitch = 0;
  float actionTime = 0;
  uint8_t acting = 0;
  float recoil = 0;
  float time = 0;
  float cyclePhase = 0;  // wing beat of flyers, tail beat of swimmers
  float foldAmount = 0;
  float wingsFlapAmount = 0;
  float wingsGlideAmount = 0;
  float rideAmount = 0;
  float glideAmount = 0;
  float lean = 0;
  float seatedAmount = 0;
};

// Writes the whole pose and advances the state by dt (at most 0.1 s). A dt
// of 0 poses from the state without moving it on.
void PoseRig(const CreatureType& type, const RigAnimInput& in, RigAnimState& state, RigPose& out, float dt);

// The tripod step of insect legs on one slot: rotation y and z and offset y
// assigned from the walk phase.
void SetLimbSwing(const RigAnimState& state, RigPose& pose, const float& amount, uint8_t slot, float phaseSign,
                  float sideSign);

// Angles wrapped to [-pi, pi).
float WrapAngle(float a);

// The biped's limbs, head and whole-body poses (step 13 of PoseRig).
void PoseBiped(const CreatureType& type, const RigAnimInput& in, const RigAnimState& s, RigPose& out);

}  // namespace game

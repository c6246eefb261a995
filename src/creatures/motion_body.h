#pragma once

// The one locomotion step of everything that walks: the hero, ground
// creatures and the pet. A body is an axis-aligned box standing on its
// position; one call advances it by a fixed step of 1/60 s against the
// world's solid blocks.

#include <cstdint>

#include "core/camera.h"
#include "core/sim_step.h"
#include "core/vector.h"

namespace game {

struct World;

inline constexpr float kMotionStep = kSimStep;

struct MotionBody {
  Vector3 position{16.0f, 25.0f, 16.0f};  // centre of the box's bottom face
  Vector3 velocity;                       // blocks per second
  float width = 0.6f;
  float height = 1.75f;
  float eyeHeight = 1.6f;  // for the owner's view; the step does not read it
  float walkSpeed = 8.5f;
  float sprintMultiplier = 1.5f;
  float jumpSpeed = 9.8f;
  float gravity = -26.0f;
  uint8_t onGround = 0;
  uint8_t moveMode = 0;  // 0 walking, 1 free flight, other: walking without water, ladders, glider or mount rise
  // The "swimming" object of player/movement.json.
  float swimSpeed = 4.5f;
  float swimSprintMultiplier = 1.4f;
  float floatDepth = 0.7f;
  float drag = 3.5f;
  float upAcceleration = 16.0f;
  float diveAcceleration = 40.0f;
  float climbOutSpeed = 11.5f;
  float swimDepth = 0.35f;
  float underwaterView = 12.0f;
  // The "climbing" object.
  float climbSpeed = 3.5f;
  float climbFall = 2.5f;
  uint8_t holdOnLadder = 0;
  uint8_t onLadder = 0;
  float submersion = 0.0f;    // fraction of the height in water
  float landingSpeed = 0.0f;  // downward speed at the step that landed
  uint8_t jumped = 0;         // set when a jump starts; the owner clears it
  float glideFall = 0.0f;     // wings: fall speed cap with jump held; 0 no wings
  float glideSpeed = 1.0f;    // wings and flying mount walk-speed factor (above 1 only)
  uint8_t rideBob = 0;
  uint8_t slowFalling = 0;
  uint8_t flyingMount = 0;
  uint8_t canRise = 1;
  float mountRiseSpeed = 6.0f;
  float mountFallSpeed = 0.0f;
  uint8_t rising = 0;
  uint8_t hangGlider = 0;
  float hangGliderRatio = 3.5f;
  float hangGliderSpeed = 12.0f;
  float hangGliderMaxSpeed = 32.0f;
  uint8_t hasStamina = 1;
  uint8_t hangGliding = 0;
  float glideSpeedNow = 0.0f;
  float glideSlope = 0.0f;
  float updraft = 0.0f;
  uint8_t viewOffsetOn = 0;
  float viewOffset = 0.0f;
  Vector3 push;  // knock-back: x and z add to the horizontal speed; decays each step
  float bobOffset = 0.0f;
  float bobTime = 0.0f;
  uint8_t previousJump = 0;
};

// True when the box [x - w/2, x + w/2] x [y, y + h] x [z - w/2, z + w/2]
// overlaps, with positive volume, a cell at heights 0..191 whose block a
// body cannot pass. Cells of columns that are not loaded never collide.
bool BoxCollidesWithBlocks(const World& world, float width, float height, float x, float y, float z);

// One step of 1/60 s. The inputs are usually -1, 0 or 1; `jump` is the held
// state (its edge is found through previousJump). Only the camera's yaw
// and pitch are read.
void StepMotionBody(float forwardInput, float strafeInput, MotionBody& body, uint8_t jump, uint8_t sprint,
                    const Camera& camera, const World& world);

}  // namespace game

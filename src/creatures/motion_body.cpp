/*
 * Advances a box body by one fixed step against the voxel world. `StepMotionBody` measures the
 * water, lets the hang glider or the walking rules set the horizontal velocity, works out the
 * vertical speed and then moves the body, vertically first because stepping up a ledge needs the
 * ground contact just found. Free flight takes its own short path without collision. The body
 * carries state between steps: ground contact from one step decides the jump of the next, and the
 * stored jump input tells a new press from a held one.
 */
#include "creatures/motion_body.h"

#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

bool Collides(const World& world, const MotionBody& body, float x, float y, float z) {
  return BoxCollidesWithBlocks(world, body.width, body.height, x, y, z);
}

// Fraction of the box's height under water, counted in the column of the
// body's feet.
float Submersion(const World& world, const MotionBody& body, int32_t bx, int32_t bz) {
  if (!(body.height > 0.0f)) return 0.0f;
  const float y = body.position.y, top = y + body.height;
  float sum = 0.0f;
  for (int32_t by = FloorToInt(y); by <= FloorToInt(top); ++by) {
    const uint8_t b = world.GetBlock(bx, by, bz);
    // A small plant counts as water when the cell above it holds water, so plants on the bottom
    // leave no dry gap in the sum.
    const bool water = IsWaterHolding(b) || (IsSmallPlant(b) && IsWaterHolding(world.GetBlock(bx, by + 1, bz)));
    if (!water) continue;
    // Adds the part of the cell that the box covers. Feet at 10.5, height 1.75 and water only in
    // cell 10 give 0.5 / 1.75 = 0.29, below the default swimDepth of 0.35: the body wades.
    sum += std::max(0.0f, std::min(static_cast<float>(by + 1), top) - std::max(static_cast<float>(by), y));
  }
  return sum / body.height;
}

void StepFreeFlight(float forwardInput, float strafeInput, MotionBody& body, uint8_t jump, uint8_t sprint,
                    const Camera& camera) {
  const Vector3 look = DirectionFromYawPitch(camera.yaw, camera.pitch);
  const Vector3 right = RightFromYaw(camera.yaw);
  const Vector3 direction = look * forwardInput + right * strafeInput;
  const float speed = body.walkSpeed * (sprint ? 3.0f : 1.5f);
  if (Length(direction) > 0.001f) body.position = body.position + Normalize(direction) * (speed * kSimStep);
  if (jump) body.position.y += speed * kSimStep;
  body.velocity = Vector3{};
  body.onGround = 0;
  body.slowFalling = 0;
}

// Step 5: the hang glider. True when the body glides this step (its
// velocity is then set and gravity is skipped).
bool StepHangGlider(MotionBody& body, bool jumpPressed, const Vector3& look) {
  if (!body.hangGlider || body.moveMode != 0) return false;
  float v = 0.0f;
  if (!body.hangGliding) {
    // Opens only on a new press in the air. The press that starts a jump comes while onGround is
    // still set, so a second press is needed.
    if (!(jumpPressed && !body.onGround && body.submersion <= 0.0f)) return false;
    body.hangGliding = 1;
    v = std::max(std::sqrt(body.velocity.x * body.velocity.x + body.velocity.z * body.velocity.z),
                 0.8f * body.hangGliderSpeed);
  } else {
    if (body.onGround || body.submersion > 0.0f || jumpPressed) {
      body.hangGliding = 0;
      return false;
    }
    v = body.glideSpeedNow;
  }
  float ratio = std::max(body.hangGliderRatio, 1.0f);
  if (!body.hasStamina) ratio *= 0.5f;
  // Sine of the glide angle that goes `ratio` blocks forward for one down: 3.5 gives 1 /
  // sqrt(13.25) = 0.275. Lack of stamina halves the ratio and so steepens the glide.
  const float c = 1.0f / std::sqrt(ratio * ratio + 1.0f);
  const float s = std::max(body.hangGliderSpeed, 1.0f);
  const float k = 0.6f * s, vmin = 0.48f * s, g = -body.gravity, ly = look.y;
  // `a` is the downward share of the path, negative in a climb; `slope` is the signed vertical
  // share and `cos2` the squared horizontal one, so a * a + cos2 = 1. A look steeper than the
  // plain glide dives, a look up with enough speed and stamina climbs, anything else glides at c.
  float a, slope, cos2;
  if (ly < -c) {
    if (ly < -0.9f) {
      a = 0.9f, slope = -0.9f, cos2 = 0.19f;
    } else {
      a = -ly, slope = ly, cos2 = 1.0f - ly * ly;
    }
  } else if (ly > 0.05f && v > k && body.hasStamina) {
    if (ly > 0.6f) {
      a = -0.6f, slope = 0.6f, cos2 = 0.64f;
    } else {
      a = -ly, slope = ly, cos2 = 1.0f - ly * ly;
    }
  } else {
    a = c, slope = -c, cos2 = 1.0f - c * c;
  }
  // Gravity along the path against a pull toward the cruise speed s. In the plain glide the first
  // term is 0 and v settles at s; in the steepest dive the defaults give (0.9 - 0.275) * 26 =
  // 16.25, enough to reach the cap of 32.
  v = v + kSimStep * ((a - c) * g - (v - s) * 0.6f);
  v = std::min(std::max(v, vmin), std::max(body.hangGliderMaxSpeed, s));
  body.glideSpeedNow = v;
  body.glideSlope = slope;
  float hx = look.x, hz = look.z;
  const float hl = std::sqrt(hx * hx + hz * hz);
  if (hl > 0.001f) {
    hx /= hl;
    hz /= hl;
  } else {
    hx = 0.0f, hz = 1.0f;
  }
  const float across = v * std::sqrt(cos2);
  body.velocity.x = hx * across + body.push.x;
  body.velocity.z = hz * across + body.push.z;
  body.velocity.y = slope * v + body.updraft;
  body.rising = 0;
  body.slowFalling = 0;
  return true;
}

// Step 14: the vertical move, landing on the first free whole height.
void MoveVertically(const World& world, MotionBody& body, float vy) {
  const Vector3 p = body.position;
  const float newY = p.y + vy * kSimStep;
  // A standing body is also pulled down each step and hits the floor again, which is what keeps
  // onGround set.
  if (!Collides(world, body, p.x, newY, p.z)) {
    body.position.y = newY;
    body.onGround = 0;
    return;
  }
  if (vy < 0.0f) {
    if (!body.onGround) body.landingSpeed = -vy;
    body.onGround = 1;
    const int32_t base = FloorToInt(newY);
    // Whole heights are tried upward: a fall from 64.2 to 63.6 onto a floor whose top is 64 fails
    // at 63 and lands at 64. If none is free, the height stays as it was.
    for (int32_t k = base; k <= base + 2; ++k) {
      if (!Collides(world, body, p.x, static_cast<float>(k), p.z)) {
        body.position.y = static_cast<float>(k);
        break;
      }
    }
  }
  body.velocity.y = 0.0f;
}

// Step 15: the horizontal move, stepping up ledges of up to 1.1 or sliding
// along walls.
void MoveHorizontally(const World& world, MotionBody& body, bool swimming, uint8_t jump) {
  if (!(std::fabs(body.velocity.x) > 0.001f || std::fabs(body.velocity.z) > 0.001f)) return;
  const float x = body.position.x, y = body.position.y, z = body.position.z;
  const float nx = x + body.velocity.x * kSimStep, nz = z + body.velocity.z * kSimStep;
  if (!Collides(world, body, nx, y, nz)) {
    body.position.x = nx;
    body.position.z = nz;
    return;
  }
  // The vertical move of this step is already done, so the lift out of the water takes effect in
  // the next one.
  if (jump && swimming) body.velocity.y = std::max(body.velocity.y, body.climbOutSpeed);
  // Probes above the highest step first: without room there the scan is skipped. The scan takes
  // the lowest free height, so a full block is climbed without a jump.
  if ((swimming || body.onGround || body.onLadder) && !Collides(world, body, nx, y + 1.15f, nz)) {
    for (int i = 1; i <= 11; ++i) {
      const float d = 0.1f * static_cast<float>(i);
      if (!Collides(world, body, nx, y + d, nz)) {
        body.position = Vector3{nx, y + d, nz};
        return;
      }
    }
  }
  // Tries x alone, then z from the x just reached, so the body slides along a wall instead of
  // stopping; a blocked axis loses its speed.
  if (!Collides(world, body, nx, y, z))
    body.position.x = nx;
  else
    body.velocity.x = 0.0f;
  if (!Collides(world, body, body.position.x, y, nz))
    body.position.z = nz;
  else
    body.velocity.z = 0.0f;
}

}  // namespace

bool BoxCollidesWithBlocks(const World& world, float width, float height, float x, float y, float z) {
  const float half = width * 0.5f;
  // Cells overlapped with positive volume: from floor(min) to ceil(max) - 1.
  const int32_t x0 = FloorToInt(x - half), x1 = static_cast<int32_t>(std::ceil(x + half)) - 1;
  const int32_t z0 = FloorToInt(z - half), z1 = static_cast<int32_t>(std::ceil(z + half)) - 1;
  const int32_t y0 = std::max(FloorToInt(y), 0);
  const int32_t y1 = std::min(static_cast<int32_t>(std::ceil(y + height)) - 1, kWorldHeight - 1);
  if (y0 > y1) return false;
  for (int32_t cz = z0; cz <= z1; ++cz)
    for (int32_t cx = x0; cx <= x1; ++cx) {
      const Column* column = world.ColumnAt(ColumnOf(cx), ColumnOf(cz));
      if (!column) continue;
      const int32_t lx = LocalOf(cx), lz = LocalOf(cz);
      for (int32_t cy = y0; cy <= y1; ++cy) {
        // Sections are 32 cells high: height 70 is cell 6 of section 2. A section without a grid
        // has nothing to hit.
        const VoxelGrid32* grid = column->sections[cy >> 5].grid.get();
        if (grid && !IsPassable(grid->blocks[VoxelGrid32::Index(lx, cy & 31, lz)])) return true;
      }
    }
  return false;
}

void StepMotionBody(float forwardInput, float strafeInput, MotionBody& body, uint8_t jump, uint8_t sprint,
                    const Camera& camera, const World& world) {
  body.landingSpeed = 0.0f;
  if (body.moveMode == 1) {
    StepFreeFlight(forwardInput, strafeInput, body, jump, sprint, camera);
    return;
  }
  const Vector3 look = DirectionFromYawPitch(camera.yaw, camera.pitch);
  const Vector3 right = RightFromYaw(camera.yaw);

  // 1. Wish direction on the ground plane.
  const Vector3 forwardFlat = Normalize(Vector3{look.x, 0.0f, look.z});
  Vector3 wish = forwardFlat * forwardInput + right * strafeInput;
  if (Length(wish) > 0.001f) wish = Normalize(wish);

  // 2. Water around the body.
  const int32_t bx = FloorToInt(body.position.x), bz = FloorToInt(body.position.z);
  body.submersion = Submersion(world, body, bx, bz);
  const bool swimming = body.moveMode == 0 && body.submersion >= body.swimDepth;

  // 3. Riding bob.
  if (body.rideBob) {
    body.bobTime += kSimStep;
    body.bobOffset = 0.42f + 0.05f * std::sin(2.8f * body.bobTime);
  } else {
    body.bobTime = 0.0f;
    body.bobOffset = 0.0f;
  }

  // 4. Jump edge.
  const bool jumpPressed = jump && !body.previousJump;
  body.previousJump = jump;

  // 5. Hang glider.
  const bool gliding = StepHangGlider(body, jumpPressed, look);
  if (!gliding) {
    // 6. Speed.
    float speed = swimming ? body.swimSpeed * (sprint ? body.swimSprintMultiplier : 1.0f)
                           : body.walkSpeed * (sprint ? body.sprintMultiplier : 1.0f);
    const float glideFactor = body.glideSpeed > 1.0f ? body.glideSpeed : 1.0f;
    // 7. Flying mount rising; 8. wings.
    body.rising = 0;
    // On the ground the held jump starts an ordinary jump in step 11; rising begins in a later
    // step, once the body is in the air.
    if (body.flyingMount && body.canRise && jump && !body.onGround && body.submersion <= 0.0f && body.moveMode == 0) {
      body.rising = 1;
      body.slowFalling = 0;
      speed = body.walkSpeed * glideFactor;
    } else if (body.glideFall > 0.0f && jump && !body.onGround && body.submersion <= 0.0f && body.velocity.y < 0.0f) {
      body.slowFalling = 1;
      speed = body.walkSpeed * glideFactor;
      if (!(Length(wish) > 0.001f)) wish = forwardFlat;
    } else {
      body.slowFalling = 0;
    }
    // 9. Horizontal velocity.
    body.velocity.x = wish.x * speed + body.push.x;
    // The horizontal velocity is rebuilt each step, so a knock-back lives only in `push`. Its fade
    // leaves about 0.2% after a second on the ground and 22% in the air.
    body.velocity.z = wish.z * speed + body.push.z;
  }

  // 10. Knock-back fades.
  body.push = body.push * (body.onGround ? 0.9f : 0.975f);

  // 11. Jump.
  if (!gliding && body.onGround && jump && !swimming) {
    body.velocity.y = body.jumpSpeed;
    body.onGround = 0;
    body.jumped = 1;
  }

  // 12. Vertical speed.
  float vy = body.velocity.y;
  if (gliding) {
    body.onLadder = 0;
  } else {
    const bool ladder = body.moveMode == 0 && !swimming && body.climbSpeed > 0.0f &&
                        (world.GetBlock(bx, FloorToInt(body.position.y + 0.05f), bz) == block::kLadder ||
                         world.GetBlock(bx, FloorToInt(body.position.y + 0.9f), bz) == block::kLadder);
    if (body.submersion <= 0.0f) {
      vy += body.gravity * kSimStep;
    } else {
      // At floatDepth gravity is fully cancelled, and deeper than that the body is pushed up, so
      // it settles there. Half of that depth leaves half of the gravity.
      const float r = body.submersion / std::max(body.floatDepth, 0.05f);
      vy += (body.gravity * (1.0f - r) - std::min(r, 1.0f) * body.drag * vy) * kSimStep;
    }
    if (ladder) {
      body.onLadder = 1;
      const Vector3& p = body.position;
      // Climbing needs forward input against something solid a quarter block ahead, or jump; only
      // without them does the body hold on or slide down.
      if (Length(wish) > 0.001f && forwardInput > 0.0f &&
          Collides(world, body, p.x + 0.25f * wish.x, p.y, p.z + 0.25f * wish.z)) {
        vy = body.climbSpeed;
      } else if (jump) {
        vy = body.climbSpeed;
      } else if (body.holdOnLadder) {
        vy = 0.0f;
      } else {
        vy = std::max(vy, -body.climbFall);
      }
      body.slowFalling = 0;
      body.rising = 0;
    } else {
      body.onLadder = 0;
    }
    if (swimming) {
      if (jump) vy += body.upAcceleration * kSimStep;
      const float ly = look.y;
      // Looking within 0.5 of level has no effect. With look.y = -0.8 and forward held, the dive
      // gains 2 * 0.3 * 40 = 24 blocks per second squared; backward input reverses it.
      if (forwardInput != 0.0f && std::fabs(ly) > 0.5f) {
        const float sign = ly > 0.0f ? 1.0f : -1.0f;
        vy += sign * 2.0f * (std::fabs(ly) - 0.5f) * body.diveAcceleration * forwardInput * kSimStep;
      }
    }
  }

  // 13. Limits.
  vy = std::max(vy, -35.0f);
  if (body.slowFalling) {
    vy = std::max(vy, -body.glideFall);
  } else if (body.rising) {
    vy = std::max(vy, body.mountRiseSpeed);
  } else if (body.mountFallSpeed > 0.0f && !body.hangGliding) {
    vy = std::max(vy, -body.mountFallSpeed);
  }
  body.velocity.y = vy;

  // 14. and 15. The moves.
  MoveVertically(world, body, vy);
  MoveHorizontally(world, body, swimming, jump);

  // 16. Below the world: back onto the surface of the column.
  if (body.position.y < -10.0f) {
    // Nothing collides below height 0, so without this a body that left the world would go on
    // falling.
    body.position.y = static_cast<float>(world.SurfaceHeight(FloorToInt(body.position.x), FloorToInt(body.position.z)));
    body.velocity = Vector3{};
  }
}

}  // namespace game

// The ten ways ambient animals move, one fixed step of 1/60 s each: the
// hovering, fluttering and darting insects, the birds that perch or soar,
// the walkers, hoppers and creepers on the ground, the drifting night
// swarms and the swooping bats.

#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "effects/fauna.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

// Picks a polar offset, so targets crowd toward the centre rather than spreading evenly over the
// disc. With d0 = 1, a radius of 6 and a draw of 0.5 the distance is 1 + 0.5 * 5 = 3.5. Flying
// models get a height between minHeight and maxHeight above the centre; ground models get the
// centre's own height, which Walk ignores.
void Wander(AmbientLife& life, const FaunaGroup& g, FaunaMember& m, float d0, bool ground) {
  const float a = kTwoPi * life.Random();
  const float d = d0 + life.Random() * (g.radius - d0);
  m.target.x = g.centre.x + std::cos(a) * d;
  m.target.z = g.centre.z + std::sin(a) * d;
  m.target.y = ground ? g.centre.y : g.centre.y + g.minHeight + life.Random() * (g.maxHeight - g.minHeight);
}

// Asks the world only when the member enters another column; the kNoCacheColumn defaults force the
// first query. While it stays in one column the cached height is returned, even if the surface
// there has changed.
float GroundHeight(const World& world, FaunaMember& m) {
  const int32_t x = FloorToInt(m.position.x), z = FloorToInt(m.position.z);
  if (x != m.cacheX || z != m.cacheZ) {
    m.groundCache = static_cast<float>(world.SurfaceHeight(x, z));
    m.cacheX = x;
    m.cacheZ = z;
  }
  return m.groundCache;
}

float StandingHeight(const World& world, FaunaMember& m) { return GroundHeight(world, m) + 2.0f * m.scale + 0.01f; }

float Distance(const Vector3& a, const Vector3& b) { return Length(b - a); }

// Closes the fraction k of the gap between the present velocity and one of speed v toward the
// target. Inside the threshold the velocity is left alone, so the member coasts past, and the
// division by d never meets zero.
void Steer(FaunaMember& m, float k, float v, float threshold) {
  const Vector3 to = m.target - m.position;
  const float d = Length(to);
  if (d <= threshold) return;
  const Vector3 want = to * (v / d);
  m.velocity = m.velocity + (want - m.velocity) * k;
}

void Move(FaunaMember& m) { m.position = m.position + m.velocity * kSimStep; }

float YawOf(const Vector3& v) { return std::atan2(v.x, v.z); }

float WrapTurn(float a) {
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

// Moves a walker; false (and nothing moved) when the step up or down is
// more than a block.
bool WalkerMove(const World& world, FaunaMember& m) {
  // The height is compared with the cached one, so the cache must already hold the column the
  // walker stands in. Walk and Creep ensure this by calling StandingHeight first.
  const Vector3 old = m.position;
  const float oldCache = m.groundCache;
  const int32_t oldX = m.cacheX, oldZ = m.cacheZ;
  Move(m);
  const float h = GroundHeight(world, m);
  // The extra 0.01 lets a step of exactly one block through.
  if (std::fabs(h - oldCache) > 1.01f) {
    m.position = old;
    // The cache goes back together with the position; otherwise it would describe the refused
    // column.
    m.groundCache = oldCache;
    m.cacheX = oldX;
    m.cacheZ = oldZ;
    return false;
  }
  m.position.y = h + 2.0f * m.scale + 0.01f;
  return true;
}

// The limit is a sine, not an angle: 0.5 caps the pitch at 30 degrees. Clamping keeps asin in its
// domain, the added 0.1 keeps the divisor above zero at rest, and climbing gives a negative pitch.
float Pitch(float vy, float s, float limit) { return -std::asin(std::clamp(vy / (s + 0.1f), -limit, limit)); }

// A direction whose climb is limited, its horizontal part rescaled.
Vector3 LimitClimb(Vector3 d, float limit, float yaw) {
  // Expects a unit vector and returns one. With a limit of 0.3 a steeper climb becomes y = 0.3 and
  // a horizontal length of sqrt(1 - 0.09), about 0.954.
  if (std::fabs(d.y) <= limit) return d;
  float hx = d.x, hz = d.z;
  float h = std::sqrt(hx * hx + hz * hz);
  // A vertical direction has no heading of its own to rescale, so the yaw supplies one.
  if (h < 0.001f) {
    hx = std::sin(yaw);
    hz = std::cos(yaw);
    h = 1.0f;
  }
  const float horizontal = std::sqrt(1.0f - limit * limit);
  return Vector3{hx / h * horizontal, d.y > 0 ? limit : -limit, hz / h * horizontal};
}

// Below a speed of 0.05 the velocity is too short to give a reliable direction, so the level
// heading from the yaw stands in. The result has unit length either way, as RotateTowardDirection
// needs.
Vector3 CurrentDirection(const FaunaMember& m) {
  const float v = Length(m.velocity);
  if (v > 0.05f) return m.velocity * (1.0f / v);
  return Vector3{std::sin(m.yaw), 0.0f, std::cos(m.yaw)};
}

Vector3 WantedDirection(const FaunaMember& m, const Vector3& aim, const Vector3& current) {
  const Vector3 to = aim - m.position;
  const float d = Length(to);
  return d > 0.01f ? to * (1.0f / d) : current;
}

// Turns by the shorter way round, at most maxTurn per step. In near-vertical flight the heading is
// meaningless, so the yaw stays as it is.
void TurnYaw(FaunaMember& m, float maxTurn) {
  const float horizontal = std::sqrt(m.velocity.x * m.velocity.x + m.velocity.z * m.velocity.z);
  if (horizontal < 0.05f) return;
  const float diff = WrapTurn(YawOf(m.velocity) - m.yaw);
  m.yaw += std::clamp(diff, -maxTurn, maxTurn);
}

// State 1 holds position with a slight bob while the velocity decays by a tenth each step; state 0
// dashes toward a target. When a hold ends, the new target is steered for in the same step,
// whereas the end of a dash returns early after its first holding step.
void Hover(AmbientLife& life, const FaunaGroup& g, FaunaMember& m) {
  m.phase += 0.6333334f;
  if (m.state == 1) {
    m.sway = -0.85f;
    if (m.timer > 0.0f) {
      m.velocity = m.velocity * 0.9f;
      m.pitch = 0.0f;
      Move(m);
      m.position.y += 0.005f * std::sin(0.4f * m.phase);
      return;
    }
    m.state = 0;
    m.timer = 0.4f + 0.6f * life.Random();
    Wander(life, g, m, 1.0f, false);
  } else {
    m.sway = -1.2f;
    if (m.timer <= 0.0f) {
      m.state = 1;
      m.timer = 1.5f + 2.0f * life.Random();
      m.velocity = m.velocity * 0.9f;
      m.pitch = 0.0f;
      Move(m);
      m.position.y += 0.005f * std::sin(0.4f * m.phase);
      return;
    }
  }
  const float v = 2.2f * m.speed;
  Steer(m, 0.13333334f, v, 0.1f);
  m.yaw = YawOf(m.velocity);
  m.pitch = Pitch(m.velocity.y, v, 0.5f);
  Move(m);
}

void Flutter(AmbientLife& life, const FaunaGroup& g, FaunaMember& m) {
  m.phase += 0.10833334f;
  m.sway = -1.0f;
  if (m.timer <= 0.0f) {
    m.timer = 2.5f + 2.5f * life.Random();
    Wander(life, g, m, 0.5f, false);
  }
  const Vector3 to = m.target - m.position;
  const float d = Length(to);
  if (d > 0.2f) {
    // Closes 1/24 of the velocity gap per step, which makes the path curve softly. The bob below
    // is added to the position alone, so it never builds up in the velocity.
    m.velocity = m.velocity + (to * (m.speed / d) - m.velocity) * (1.0f / 24.0f);
    m.yaw += (YawOf(m.velocity) - m.yaw) * 0.058333337f;
  }
  Move(m);
  m.position.y += 0.014166668f * std::sin(m.phase);
  m.pitch = 0.12f * std::sin(m.phase);
}

// State 1 is a dead stop, state 0 a straight run at 1.8 times the member's speed. The velocity is
// set outright instead of eased, which gives the abrupt starts and stops.
void Dart(AmbientLife& life, const FaunaGroup& g, FaunaMember& m) {
  m.phase += 0.43333337f;
  if (m.state == 1) {
    m.sway = -0.2f;
    if (m.timer > 0.0f) {
      m.velocity = Vector3{};
      return;
    }
    m.state = 0;
    m.timer = 0.6f + 0.8f * life.Random();
    Wander(life, g, m, 1.0f, false);
  } else if (m.timer <= 0.0f) {
    m.sway = -0.7f;
    m.state = 1;
    m.timer = 1.2f + 1.6f * life.Random();
    m.velocity = Vector3{};
    return;
  }
  m.sway = -0.7f;
  const Vector3 to = m.target - m.position;
  const float d = Length(to);
  if (d > 0.15f) {
    m.velocity = to * (1.8f * m.speed / d);
    m.yaw = YawOf(m.velocity);
  }
  Move(m);
}

float PerchOffset(uint8_t kind, float scale) {
  return (kind == 0 || kind == 4 || kind == 5 || kind == 10) ? 2.0f * scale : scale;
}

// State 0 flies between air targets, state 1 sits and state 2 is the approach to a chosen landing
// column. The usual cycle is 0, 2, 1 and back to 0, but an approach that runs out of time returns
// to 0.
void Perch(AmbientLife& life, const World& world, const FaunaGroup& g, FaunaMember& m) {
  const float off = PerchOffset(g.kind, m.scale);
  const bool small = m.scale < 0.045f;
  if (m.state == 1) {
    m.velocity = Vector3{};
    m.sway = 0.0f;
    m.pitch = 0.0f;
    // One chance in 120 per step, so about one small turn every two seconds, of up to 0.7 radians
    // to either side.
    if (life.Random() < 0.008333334f) m.yaw += 1.4f * life.Random() - 0.7f;
    if (m.timer <= 0.0f) {
      m.state = 0;
      m.timer = 5.0f + 5.0f * life.Random();
      m.velocity = Vector3{std::sin(m.yaw) * m.speed * 0.5f, 0.8f * m.speed, std::cos(m.yaw) * m.speed * 0.5f};
      m.flapping = 1;
      m.flapTimer = 0.6f;
      Wander(life, g, m, 1.0f, false);
    }
    return;
  }
  const bool landing = m.state == 2;
  const float distance = Distance(m.position, m.target);
  // An approach slows in proportion to the distance left: full speed from 3.5 blocks out, half at
  // 1.75, and never under 0.3 of it so that the bird still arrives.
  const float targetSpeed = landing ? m.speed * std::clamp(distance / 3.5f, 0.3f, 1.0f) : m.speed;
  const Vector3 current = CurrentDirection(m);
  const Vector3 wanted = WantedDirection(m, m.target, current);
  Vector3 dir = RotateTowardDirection(wanted, current, landing ? 0.083333336f : 0.043333333f);
  // The last 2.5 blocks of an approach allow a much steeper descent; with the usual limit a bird
  // above its perch would have to circle down.
  dir = LimitClimb(dir, landing && distance < 2.5f ? 0.85f : 0.55f, m.yaw);
  const float v = Length(m.velocity);
  const float s = v + (targetSpeed - v) / 24.0f;
  m.flapTimer -= kSimStep;
  if (m.flapTimer <= 0.0f) {
    m.flapping = m.flapping ? 0 : 1;
    if (!m.flapping)
      m.flapTimer = small ? 0.25f + 0.2f * life.Random() : 0.8f + 1.2f * life.Random();
    else
      m.flapTimer = small ? 0.35f + 0.35f * life.Random() : 0.9f + 0.9f * life.Random();
  }
  if (m.flapping || landing) {
    m.phase += small ? 0.43333337f : 0.20000002f;
    m.sway = small ? -0.95f : -0.8f;
  } else {
    m.sway = 0.0f;
    // Gliding tips the direction slightly downward each step. Rescaling it to unit length
    // afterwards keeps the sink from changing the speed s.
    dir.y -= small ? 0.0058333334f : 0.002f;
    const float l = Length(dir);
    if (l > 0.001f) dir = dir * (1.0f / l);
  }
  m.velocity = dir * s;
  Move(m);
  const float h = GroundHeight(world, m);
  // In flight the bird is kept 1.2 above the surface. An approach needs the lower bound, since the
  // higher one would hold it off the perch.
  if (!landing) {
    if (m.position.y < h + 1.2f) {
      m.position.y = h + 1.2f;
      m.velocity.y = std::max(m.velocity.y, 0.6f);
    }
  } else if (m.position.y < h + off + 0.01f) {
    m.position.y = h + off + 0.01f;
    m.velocity.y = std::max(m.velocity.y, 0.0f);
  }
  TurnYaw(m, 0.10000001f);
  m.pitch = Pitch(m.velocity.y, s, 0.5f);
  if (!landing) {
    if (Distance(m.position, m.target) < 1.5f) Wander(life, g, m, 1.0f, false);
    // One random column is tried per expiry. It must be found in the world, lie within 14 of the
    // group's ground height and have no water-holding block on top; h2 >= 1 keeps the block read
    // at h2 - 1 from going below zero. A refusal waits 1.5 before the next try.
    if (m.timer <= 0.0f) {
      const float a = kTwoPi * life.Random();
      const float d = 0.5f + life.Random() * (g.radius - 0.5f);
      const int32_t x = FloorToInt(g.centre.x + std::cos(a) * d), z = FloorToInt(g.centre.z + std::sin(a) * d);
      bool taken = false;
      if (world.FindColumn(x, z)) {
        const int32_t h2 = world.SurfaceHeight(x, z);
        taken = h2 >= 1 && std::fabs(static_cast<float>(h2) - g.groundY) < 14.0f &&
                !IsWaterHolding(world.GetBlock(x, h2 - 1, z));
        if (taken) {
          m.state = 2;
          m.timer = 12.0f;
          m.target =
              Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(h2) + off + 0.01f, static_cast<float>(z) + 0.5f};
        }
      }
      if (!taken) m.timer = 1.5f;
    }
    return;
  }
  const float left = Distance(m.position, m.target);
  if (left < 1.2f) m.pitch = -0.4f;
  // Snapping to the target puts the bird exactly at its resting height, because state 1 no longer
  // moves it or checks the ground.
  if (left < 0.2f) {
    m.state = 1;
    m.position = m.target;
    m.velocity = Vector3{};
    m.sway = 0.0f;
    m.pitch = 0.0f;
    m.timer = 2.5f + 4.5f * life.Random();
  } else if (m.timer <= 0.0f) {
    m.state = 0;
    m.timer = 3.0f + 3.0f * life.Random();
  }
}

void Soar(AmbientLife& life, const World& world, const FaunaGroup& g, FaunaMember& m) {
  const float t = life.clock;
  // Every member derives the same slowly wandering circle centre from the group and the shared
  // clock, so a group circles together without storing anything. The centre's x shifts the phase,
  // which keeps groups at different x from wandering in step.
  const float ro = std::max(16.0f, 2.4f * g.radius);
  const float w = t * 0.04f + g.centre.x * 0.013f;
  const float circleX = g.centre.x + 7.0f * std::sin(w), circleZ = g.centre.z + 7.0f * std::cos(0.8f * w);
  const float sign = static_cast<float>(m.circleSign);
  // The aim point runs ahead of the bird's own bearing by the arc flown in 0.6 s. At speed 5 and
  // ro 24 that is 0.6 * 6 / 24 = 0.15 radians, or 3.6 blocks along the circle; circleSign picks
  // the direction round.
  const float a = std::atan2(m.position.z - circleZ, m.position.x - circleX) + sign * 0.6f * (1.2f * m.speed / ro);
  const Vector3 aim{circleX + std::cos(a) * ro,
                    g.groundY + g.maxHeight - 2.0f + 3.0f * std::sin(g.centre.z * 0.01f + t * 0.17f + sign * 1.3f),
                    circleZ + std::sin(a) * ro};
  const Vector3 current = CurrentDirection(m);
  Vector3 dir = RotateTowardDirection(WantedDirection(m, aim, current), current, 0.018333334f);
  dir = LimitClimb(dir, 0.3f, m.yaw);
  const float v = Length(m.velocity);
  const float s = v + (1.2f * m.speed - v) * 0.013333335f;
  m.velocity = dir * s;
  Move(m);
  const float h = GroundHeight(world, m);
  // Rising terrain lifts the bird to at least 4 above the surface and leaves it climbing, so it
  // doesn't scrape along the slope.
  if (m.position.y < h + 4.0f) {
    m.position.y = h + 4.0f;
    m.velocity.y = std::max(m.velocity.y, 0.5f);
  }
  TurnYaw(m, 0.050000004f);
  m.pitch = Pitch(m.velocity.y, s, 0.25f);
  // Alternates short spells in state 1, where the phase advances, with glides about five times as
  // long.
  if (m.timer <= 0.0f) {
    m.state = m.state ? 0 : 1;
    m.timer = m.state ? 1.2f + 1.2f * life.Random() : 6.0f + 6.0f * life.Random();
  }
  if (m.state) {
    m.phase += 0.075f;
    m.sway = -0.45f;
  } else {
    m.sway = 0.0f;
  }
}

// Crawl and Hop: walk to a ground point, rest, walk again.
void Walk(AmbientLife& life, const World& world, const FaunaGroup& g, FaunaMember& m, bool hop) {
  m.sway = 0.0f;
  m.pitch = 0.0f;
  // Standing the member on the surface first also fills the height cache that WalkerMove compares
  // against.
  m.position.y = StandingHeight(world, m);
  if (m.timer <= 0.0f) {
    // State 0 walks and state 1 rests; a new target is drawn only on leaving a rest. A walker that
    // arrives early stands still until its timer ends.
    m.state = m.state ? 0 : 1;
    if (m.state == 0) {
      m.timer = hop ? 0.8f + 1.0f * life.Random() : 1.5f + 2.0f * life.Random();
      Wander(life, g, m, hop ? 1.0f : 0.5f, true);
    } else {
      m.velocity = Vector3{};
      m.timer = hop ? 2.5f + 2.5f * life.Random() : 0.6f + 0.8f * life.Random();
    }
  }
  if (m.state == 1) return;
  const float dx = m.target.x - m.position.x, dz = m.target.z - m.position.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d <= 0.1f) return;
  const float v = hop ? 1.3f * m.speed : m.speed;
  m.velocity = Vector3{dx / d * v, 0.0f, dz / d * v};
  m.yaw = YawOf(m.velocity);
  // A refused step ends the walk: the next call finds the timer at zero and switches to a rest,
  // after which another target is chosen.
  if (!WalkerMove(world, m)) m.timer = 0.0f;
}

// Follows its yaw without any target, so nothing draws it back to the group's centre. A step too
// high or too deep turns it by 1.8 to 3.0 radians, roughly 100 to 170 degrees, and it tries again
// on the next call.
void Creep(AmbientLife& life, const World& world, FaunaMember& m) {
  m.sway = 0.0f;
  m.pitch = 0.0f;
  m.position.y = StandingHeight(world, m);
  if (m.timer <= 0.0f) {
    m.timer = 8.0f + 8.0f * life.Random();
    m.yaw += 1.2f * life.Random() - 0.6f;
  }
  m.velocity = Vector3{std::sin(m.yaw) * m.speed, 0.0f, std::cos(m.yaw) * m.speed};
  if (!WalkerMove(world, m)) m.yaw += 1.8f + 1.2f * life.Random();
}

void Drift(AmbientLife& life, const FaunaGroup& g, FaunaMember& m) {
  m.sway = -0.4f;
  m.phase += 0.058333337f;
  if (m.timer <= 0.0f) {
    m.timer = 2.5f + 2.5f * life.Random();
    Wander(life, g, m, 0.3f, false);
  }
  Steer(m, 0.025000002f, m.speed, 0.1f);
  // The yaw spins at a steady half radian per second whatever the flight direction. It also enters
  // the bob below, so members with different yaws rise and fall out of step.
  m.yaw += 0.008333334f;
  Move(m);
  m.position.y += 0.0075000003f * std::sin(0.8f * m.phase + m.yaw);
}

void Swoop(AmbientLife& life, const FaunaGroup& g, FaunaMember& m) {
  m.phase += 0.21666668f;
  m.sway = -1.1f;
  if (m.timer <= 0.0f) {
    m.timer = 0.4f + 0.7f * life.Random();
    const float a = kTwoPi * life.Random();
    // Targets reach 1.2 times the group's radius, further than Wander goes, and change after 0.4
    // to 1.1, often before the member arrives.
    const float d = 1.0f + life.Random() * (1.2f * g.radius - 1.0f);
    m.target.x = g.centre.x + std::cos(a) * d;
    m.target.z = g.centre.z + std::sin(a) * d;
    m.target.y = g.centre.y + g.minHeight + life.Random() * (g.maxHeight - g.minHeight);
  }
  const float v = 1.5f * m.speed;
  Steer(m, 0.10000001f, v, 0.2f);
  m.yaw = YawOf(m.velocity);
  m.pitch = Pitch(m.velocity.y, v, 0.7f);
  Move(m);
}

}  // namespace

// Both directions must have unit length. Rounding can push their dot product just outside -1 to 1,
// where acos would return NaN, hence the checks before it.
Vector3 RotateTowardDirection(const Vector3& target, Vector3 current, float maxAngle) {
  float dot = Dot(current, target);
  if (dot > 1.0f) return target;
  if (dot < -1.0f) {
    dot = -1.0f;
    if (maxAngle >= kPi) return target;
  }
  const float angle = std::acos(dot);
  if (angle <= maxAngle || angle < 0.0001f) return target;
  // Removing the part along current leaves the perpendicular direction to turn into. From (0, 0,
  // 1) toward (1, 0, 0) with maxAngle 0.1 the result is about (0.0998, 0, 0.995), still of unit
  // length.
  Vector3 p = target - current * dot;
  // Opposite directions leave no perpendicular part, so a horizontal one is made up. For a
  // vertical current that vanishes too, and the target is returned at once.
  if (Length(p) < 0.0001f) {
    p = Vector3{current.z, 0.0f, -current.x};
    if (Length(p) < 0.0001f) return target;
  }
  p = p * (1.0f / Length(p));
  return current * std::cos(maxAngle) + p * std::sin(maxAngle);
}

// The models only test and rearm m.timer, so it has to be counted down outside them. The meaning
// of m.state also belongs to each model: 1 is a rest in most of them but a flapping spell in Soar.
void MoveFaunaMember(AmbientLife& life, const World& world, const FaunaGroup& g, FaunaMember& m) {
  switch (g.motion) {
    case FaunaMotion::Hover:
      return Hover(life, g, m);
    case FaunaMotion::Flutter:
      return Flutter(life, g, m);
    case FaunaMotion::Dart:
      return Dart(life, g, m);
    case FaunaMotion::Perch:
      return Perch(life, world, g, m);
    case FaunaMotion::Soar:
      return Soar(life, world, g, m);
    case FaunaMotion::Crawl:
      return Walk(life, world, g, m, false);
    case FaunaMotion::Hop:
      return Walk(life, world, g, m, true);
    case FaunaMotion::Creep:
      return Creep(life, world, m);
    case FaunaMotion::Drift:
      return Drift(life, g, m);
    case FaunaMotion::Swoop:
      return Swoop(life, g, m);
  }
}

}  // namespace game

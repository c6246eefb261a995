#include "creatures/villagers.h"

#include <cmath>

#include "world/blocks.h"
#include "world/world.h"
#include "core/vector_math.h"
#include "core/sim_step.h"

namespace game {

namespace {

float Sq(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

void WalkToward(Creature& c, const Vector3& p) {
  c.heading = std::atan2(p.x - c.body.position.x, p.z - c.body.position.z);
}

// Home through the outer door, then the inner one, then to the anchor.
void GoHome(Creature& c) {
  const Vector3& pos = c.body.position;
  const float home = Sq(pos, c.anchor);
  c.wantsToMove = home > 0.64f;
  Vector3 target = c.anchor;
  if (home > Sq(c.outerDoorPoint, c.anchor) + 0.3f && Sq(pos, c.outerDoorPoint) > 0.25f) {
    target = c.outerDoorPoint;
  } else if (home > Sq(c.innerDoorPoint, c.anchor) + 0.3f && Sq(pos, c.innerDoorPoint) > 0.16f) {
    target = c.innerDoorPoint;
  }
  if (c.wantsToMove) WalkToward(c, target);
  c.wanderTimer = 1.0f;
}

void Attend(CreatureSystem& cs, Creature& c) {
  c.villagerTimer -= kSimStep;
  c.wantsToMove = 0;
  WalkToward(c, cs.playerPosition);
  if (c.villagerTimer <= 0.0f) c.villagerState = 0;
}

// The cell at the guard's height and the one above are free and the one
// below bears it.
bool Walkable(const World& world, int32_t x, int32_t y, int32_t z) {
  return IsPassable(world.GetBlock(x, y, z)) && IsPassable(world.GetBlock(x, y + 1, z)) &&
         !IsPassable(world.GetBlock(x, y - 1, z));
}

// The far end of the longest free line of up to 12 cells along an axis from
// the post; with none of 3 or more the guard stays at its post.
Vector3 PatrolPoint(const Creature& c, const World& world) {
  static constexpr int32_t kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const int32_t x = static_cast<int32_t>(std::floor(c.anchor.x));
  const int32_t y = static_cast<int32_t>(std::floor(c.anchor.y + 0.1f));
  const int32_t z = static_cast<int32_t>(std::floor(c.anchor.z));
  int32_t best = 0, bestDirection = 0;
  for (int32_t d = 0; d < 4; ++d) {
    int32_t count = 0;
    for (int32_t k = 1; k <= 12; ++k) {
      if (!Walkable(world, x + k * kDirections[d][0], y, z + k * kDirections[d][1])) break;
      count = k;
    }
    if (count > best) {
      best = count;
      bestDirection = d;
    }
  }
  if (best < 3) return Vector3{c.anchor.x + 0.01f, c.anchor.y, c.anchor.z};
  return Vector3{c.anchor.x + static_cast<float>(best * kDirections[bestDirection][0]), c.anchor.y,
                 c.anchor.z + static_cast<float>(best * kDirections[bestDirection][1])};
}

}  // namespace

bool IsVillageDaytime(float hour) { return hour >= 6.0f && hour < 20.0f; }

bool VillagerOutAtDaySpot(const Creature& c) {
  return Sq(c.dayPoint, c.anchor) <= Sq(c.anchor, c.body.position) + 0.3f;
}

VillagerIntent StepVillager(CreatureSystem& cs, Creature& c, bool busy, bool& sprint) {
  if (!IsVillageDaytime(cs.hourOfDay) || c.alarmTimer > 0.0f) {
    // Home before anything else, running when there is a fight about.
    c.villagerState = 0;
    sprint = c.alarmTimer > 0.0f;
    GoHome(c);
    return VillagerIntent::Routine;
  }
  if (busy) return VillagerIntent::Directed;
  const Vector3& pos = c.body.position;
  switch (c.villagerState) {
    case 1:
      c.villagerTimer -= kSimStep;
      if (Sq(pos, c.summonPoint) < 0.64f) {
        c.villagerState = 2;
        c.summonArrived = 1;
        c.villagerTimer = 2.5f + 1.5f * cs.Random();
        Attend(cs, c);
      } else if (c.villagerTimer > 0.0f) {
        WalkToward(c, c.summonPoint);
        c.wantsToMove = 1;
      } else {
        c.villagerState = 0;
      }
      c.wanderTimer = 1.0f;
      return VillagerIntent::Routine;
    case 2:
      Attend(cs, c);
      c.wanderTimer = 1.0f;
      return VillagerIntent::Routine;
    default:
      break;
  }
  const float home = Sq(pos, c.anchor);
  Vector3 target = c.dayPoint;
  if (Sq(c.outerDoorPoint, c.anchor) > home + 0.3f) {
    // Still inside: out through the inner door, then the outer one.
    target = Sq(c.innerDoorPoint, c.anchor) > home + 0.3f && Sq(pos, c.innerDoorPoint) > 0.16f ? c.innerDoorPoint
                                                                                               : c.outerDoorPoint;
  } else if (Sq(pos, c.dayPoint) <= 81.0f) {
    return VillagerIntent::Leisure;
  }
  WalkToward(c, target);
  c.wantsToMove = 1;
  c.wanderTimer = 1.0f;
  return VillagerIntent::Routine;
}

void StepGuardPatrol(CreatureSystem& cs, Creature& c, const World& world, const Vector3& post) {
  if (c.wanderTarget.x == 0.0f && c.wanderTarget.z == 0.0f) {
    c.wanderTarget = PatrolPoint(c, world);
    c.targetIsFlower = 1;
  }
  c.wanderTimer -= kSimStep;
  const Vector3 target = c.targetIsFlower ? c.wanderTarget : post;
  if (Sq(c.body.position, target) < 0.36f) {
    c.targetIsFlower = !c.targetIsFlower;
    c.wanderTimer = 2.0f + 2.5f * cs.Random();
    c.wantsToMove = 0;
  } else if (c.wanderTimer > 0.0f) {
    c.wantsToMove = 0;
  } else {
    // Turned toward the far end on the spot before it walks.
    WalkToward(c, target);
    c.wantsToMove = std::fabs(WrapPi(c.heading - c.camera.yaw)) < 0.3f;
  }
}

}  // namespace game

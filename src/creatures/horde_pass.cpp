// The horde part of the creature step: when the floor grid and the flow
// field are rebuilt, every unit's think (far units less often, with the
// time they gathered), two separation passes, the strike sounds and the
// hand-over of queued shots to the creature projectiles; a LAN guest's
// units only glide toward what the host last reported. Also how a unit
// reacts to a blow.
#include <chrono>
#include <cmath>

#include "content/creature_defs/creature_type.h"
#include "creatures/creature_math.h"
#include "creatures/creature_kinds.h"
#include "creatures/creature_sounds.h"
#include "creatures/creature_system.h"
#include "world/light.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

void CreatureSystem::UpdateHordes(const World& world, const std::vector<CreatureType>& list, const Vector3& playerPos) {
  HordeSystem& hs = hordes;
  hs.shotRequests.clear();
  hs.strikes.clear();
  hs.players = remotePlayers;
  hs.rules = rules;
  hs.types = &list;
  const auto start = std::chrono::steady_clock::now();
  if (hs.liveUnits > 0) {
    hs.flowTimer -= kSimStep;
    hs.gridTimer -= kSimStep;
    const int32_t R = hs.fieldRadius;
    const int32_t px = Floor(playerPos.x), pz = Floor(playerPos.z), py = Floor(playerPos.y + 0.05f);
    // The grid follows the player once it leaves the middle 17 x 17 blocks.
    if (std::abs(px - (hs.gridX0 + R)) > 8 || std::abs(pz - (hs.gridZ0 + R)) > 8 || std::abs(py - hs.gridY0) > 4 ||
        !hs.gridValid || hs.gridTimer <= 0.0f)
      hs.BuildFloorGrid(world, playerPos);
    else if (hs.flowTimer <= 0.0f)
      hs.BuildFlowField(playerPos);

    hs.BuildUnitGrid();
    for (uint32_t i = 0; i < hs.units.size(); ++i) {
      HordeUnit& u = hs.units[i];
      if (u.removed) continue;
      Vector3 target = playerPos;
      float best = HorizontalSq(u.position, playerPos);
      for (const Vector3& p : hs.players) {
        const float d2 = HorizontalSq(u.position, p);
        if (d2 < best) {
          best = d2;
          target = p;
        }
      }
      float dt = kSimStep;
      if (best > hs.farDistance * hs.farDistance && hs.farStep > 0.0f) {
        // Far from everyone: think now and then, with the time gathered.
        u.farTime += kSimStep;
        if (u.farTime < hs.farStep) continue;
        dt = u.farTime;
      }
      u.farTime = 0.0f;
      hs.UpdateUnit(i, world, target, hitRequests, hs.shotRequests, dt);
    }
    for (int pass = 0; pass < 2; ++pass) {
      hs.BuildUnitGrid();
      hs.SeparateUnits(world, playerPos);
    }
    for (uint32_t i : hs.strikes) {
      const HordeUnit& u = hs.units[i];
      if (u.typeIndex >= 0 && static_cast<size_t>(u.typeIndex) < list.size())
        PlayHordeStrikeSound(*this, u.position, ClassifyCreatureKind(&list[static_cast<size_t>(u.typeIndex)]));
    }
  }
  hs.passTime = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (const HordeShotRequest& shot : hs.shotRequests) {
    if (shot.typeIndex >= list.size()) continue;
    const CreatureType& type = list[shot.typeIndex];
    SpawnCreatureProjectile(*this, type.rangedKind, type.projectileModel, shot.shooterId, shot.level, type.width,
                            type.height, shot.damage, shot.x, shot.y, shot.z, shot.yaw);
  }
}

// A big horde names its farther units only every 0.4 s (net/horde_throttle.h):
// a unit is given up once a whole second passed without it, so that one lost
// datagram does not kill it on the guest's screen.
constexpr float kGuestUnitSilence = 1.0f;

void CreatureSystem::UpdateGuestHordes(const World& world) {
  HordeSystem& hs = hordes;
  if (hs.liveUnits == 0) return;
  std::vector<int32_t> dying;
  for (HordeUnit& u : hs.units) {
    if (u.removed) continue;
    u.netAge += kSimStep;
    if (u.netAge > kGuestUnitSilence) {
      // The host stopped mentioning it: near ones die where the player
      // sees them, far ones just go.
      if (HorizontalSq(u.position, playerPosition) < 2304.0f)
        dying.push_back(u.id);
      else
        hs.RemoveUnit(u);
      continue;
    }
    const float dx = u.netTarget.x - u.position.x, dy = u.netTarget.y - u.position.y, dz = u.netTarget.z - u.position.z;
    if (dx * dx + dy * dy + dz * dz > 64.0f) {
      u.position = u.netTarget;
    } else {
      u.position.x += dx * 0.2f;
      u.position.y += dy * 0.2f;
      u.position.z += dz * 0.2f;
    }
    if (u.windUp > 0.0f) u.windUp -= kSimStep;
    if (u.attackTimer > 0.0f) u.attackTimer -= kSimStep;
    u.lightTimer -= kSimStep;
    if (u.lightTimer <= 0.0f) {
      u.lightTimer = 0.3f;
      const float cy = u.position.y + 0.5f * u.height;
      u.blockLight = static_cast<float>(SampleBlockLight(world, u.position.x, cy, u.position.z)) / 15.0f;
      u.skyLight = static_cast<float>(SampleSkyLight(world, u.position.x, cy, u.position.z)) / 15.0f;
    }
  }
  for (int32_t id : dying) {
    const HordeUnit* u = hs.FindUnit(id);
    if (u != nullptr) ReactToHit(id, u->position, true, true);
  }
}

void CreatureSystem::ReactToHordeHit(int32_t id, const Vector3& point, bool killed, bool direct) {
  HordeUnit* u = hordes.FindUnit(id);
  if (u == nullptr) return;
  const bool typed = types != nullptr && u->typeIndex >= 0 && static_cast<size_t>(u->typeIndex) < types->size();
  const CreatureType* type = typed ? &(*types)[static_cast<size_t>(u->typeIndex)] : nullptr;
  const CreatureKind kind = ClassifyCreatureKind(type);
  const Vector3 at = u->position;
  if (killed) {
    // Three puffs up the body in its colour, then the record is free.
    if (outlets.debris) {
      const uint8_t colour = typed && static_cast<size_t>(u->typeIndex) < typeColour.size() &&
                                     typeColour[static_cast<size_t>(u->typeIndex)] != 0
                                 ? typeColour[static_cast<size_t>(u->typeIndex)]
                                 : uint8_t{2};
      for (int k = 0; k < 3; ++k)
        outlets.debris(Vector3{at.x, at.y + u->height * (0.2f + 0.3f * static_cast<float>(k)), at.z}, colour, 6,
                       u->scale);
    }
    hordes.RemoveUnit(*u);
    if (type != nullptr) PlayDeathSound(*this, at, kind);
    return;
  }
  if (direct) {
    float dx = at.x - point.x, dz = at.z - point.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len > 0.01f) {
      dx /= len;
      dz /= len;
    }
    u->knockback.x += 3.0f * dx;
    u->knockback.z += 3.0f * dz;
  }
  if (type != nullptr) PlayHurtSound(*this, at, kind);
}

}  // namespace game

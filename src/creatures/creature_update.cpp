// One fixed step of everything the creature system holds: the flying body
// parts, the clocks and light of every creature, which groups are awake,
// where dormant groups are placed, the alert and leash, the movers, the
// relocation of those that strayed, and the shots in flight.
#include <algorithm>
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/bosses.h"
#include "creatures/creature_kinds.h"
#include "creatures/creature_sounds.h"
#include "creatures/creature_system.h"
#include "world/blocks.h"
#include "world/light.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

bool IsCaveType(const CreatureType& t) { return t.spawnCaves != 0; }

// What one step of the creature pass knows about the whole step.
struct StepContext {
  const World& world;
  const std::vector<CreatureType>& types;
  // The local player, which is not always the nearest one; UpdateAwake picks its own target among
  // all players.
  Vector3 player;
  bool underground = false;
  // Set only in a step that has just sampled the spawn area anew; sleeping groups are woken only
  // in such steps.
  bool resample = false;
  int placements = 0;
  // Allows two placements per step over all creatures. The count starts at zero with the new
  // context that each UpdateAI call builds.
  bool PlacementAllowed() const { return placements <= 1; }
};

}  // namespace

// Advances each fragment by a sixtieth of a second, velocity before position, then tests the cell
// just below its centre for a bounce. Expired fragments are dropped after the loop, so the loop
// itself never changes the vector.
void CreatureSystem::MoveFragments(const World& world) {
  for (BodyFragment& f : fragments) {
    f.velocity[1] -= 22.0f / 60.0f;
    f.offset[0] += f.velocity[0] / 60.0f;
    f.offset[1] += f.velocity[1] / 60.0f;
    f.offset[2] += f.velocity[2] / 60.0f;
    for (int a = 0; a < 3; ++a) f.angles[a] += f.spin[a] / 60.0f;
    f.age += kSimStep;
    const float h = f.centre[1] + f.offset[1] - 0.15f;
    const uint8_t b = world.GetBlock(Floor(f.centre[0] + f.offset[0]), Floor(h), Floor(f.centre[2] + f.offset[2]));
    // Only a falling fragment bounces. One that rises into a block must not be lifted, or it would
    // be pushed up through a ceiling.
    if (b != block::kAir && f.velocity[1] < 0.0f && !IsPassable(b)) {
      // Raises the fragment until its underside rests on top of the cell: h = 63.8 lifts it by 0.2
      // to 64.
      f.offset[1] += std::floor(h) + 1.0f - h;
      f.velocity[0] *= 0.55f;
      f.velocity[2] *= 0.55f;
      // Three tenths of the falling speed come back as a rebound, so -10 becomes +3 and the
      // bounces die out.
      f.velocity[1] = -f.velocity[1] * 0.3f;
      for (float& s : f.spin) s *= 0.55f;
    }
  }
  fragments.erase(
      std::remove_if(fragments.begin(), fragments.end(), [](const BodyFragment& f) { return f.age >= f.lifetime; }),
      fragments.end());
}

namespace {

struct Impact {
  uint8_t colour;
  // Zero means that no burst is shown, as for kinds 1 and 2.
  int32_t count;
  float lifetimeScale;
  uint8_t element;
};
Impact ImpactOf(uint8_t kind) {
  switch (kind) {
    case 1:
    case 2:
      return {0, 0, 0, 0};
    case 3:
      return {3, 10, 1.2f, 0};
    case 4:
      return {235, 8, 0.7f, 5};
    case 5:
      return {238, 8, 0.7f, 6};
    case 6:
      return {233, 8, 0.7f, 4};
    case 7:
      return {241, 8, 0.7f, 1};
    case 8:
      return {229, 8, 0.7f, 3};
    default:
      return {241, 8, 0.7f, 0};
  }
}

// Tests the point against a box around the player that is grown by the shot's radius. With radius
// 0.25 the point must be within 0.6 on x and z, and between 0.25 below and 2.05 above the player's
// position.
bool HitsPlayer(const Vector3& q, float radius, const Vector3& p) {
  const float dy = q.y - p.y;
  return std::fabs(q.x - p.x) < radius + 0.35f && std::fabs(q.z - p.z) < radius + 0.35f && -radius < dy &&
         dy < radius + 1.8f;
}

}  // namespace

// Moves each shot in short pieces and ends it at the first player or solid block it meets. Hits on
// players are queued in hitRequests rather than applied here. targetPosition must hold the local
// player when this runs.
void CreatureSystem::MoveProjectiles(const World& world) {
  const Vector3 local = targetPosition;
  for (size_t i = 0; i < projectiles.size();) {
    CreatureProjectile& p = projectiles[i];
    p.lifetime -= kSimStep;
    p.spin += 0.15f;
    p.velocity.y -= p.gravity / 60.0f;
    // A shot whose time is up vanishes where it is, without a last move or an impact.
    bool gone = p.lifetime <= 0.0f;
    if (!gone) {
      const Vector3 s{p.velocity.x / 60.0f, p.velocity.y / 60.0f, p.velocity.z / 60.0f};
      const float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
      // Keeps each piece shorter than 0.4 blocks so that a fast shot cannot skip over a thin
      // target. At 60 blocks per second the step is 1 block long, which gives floor(2.5) + 1 = 3
      // pieces.
      const int n = static_cast<int>(std::floor(len / 0.4f)) + 1;
      const Impact impact = ImpactOf(p.kind);
      for (int k = 0; k < n && !gone; ++k) {
        const Vector3 q{p.position.x + s.x / static_cast<float>(n), p.position.y + s.y / static_cast<float>(n),
                        p.position.z + s.z / static_cast<float>(n)};
        const Vector3* hit = nullptr;
        // Players are tested before blocks, so a point that touches both counts as a player hit.
        // The local player comes first, and one shot hits one player at most.
        if (HitsPlayer(q, p.radius, local)) hit = &local;
        for (size_t r = 0; hit == nullptr && r < remotePlayers.size(); ++r)
          if (HitsPlayer(q, p.radius, remotePlayers[r])) hit = &remotePlayers[r];
        const bool solid = hit == nullptr && !IsPassable(world.GetBlock(Floor(q.x), Floor(q.y), Floor(q.z)));
        if (hit != nullptr) {
          const float v =
              std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y + p.velocity.z * p.velocity.z);
          Vector3 at = q;
          // Puts the reported origin one block back along the flight, so that it lies on the side
          // the shot came from. A shot that hardly moves has no usable direction and keeps q.
          if (v > 0.01f) at = Vector3{q.x - p.velocity.x / v, q.y - p.velocity.y / v, q.z - p.velocity.z / v};
          hitRequests.push_back(PlayerHitRequest{p.shooterId, p.damage, p.level, at, impact.element, 1});
        }
        if (hit != nullptr || solid) {
          if (impact.count > 0 && outlets.impact) outlets.impact(q, impact.colour, impact.count, impact.lifetimeScale);
          if (p.kind == 6 && outlets.impact) PlaySound(SoundNamed("lightning_zap"), q, 0.95f, 1.05f, 3.0f, 45.0f);
          gone = true;
        } else {
          p.position = q;
        }
      }
    }
    if (gone) {
      // The last shot takes the freed slot, and i stays put so that it still gets its turn. The
      // order of the shots is not kept.
      projectiles[i] = projectiles.back();
      projectiles.pop_back();
    } else {
      ++i;
    }
  }
}

namespace {

void SampleLight(Creature& c, const World& world, float height) {
  const Vector3 at{c.body.position.x, c.body.position.y + height, c.body.position.z};
  // Level 15 becomes 1.0, so both light values are stored as fractions.
  c.blockLight = static_cast<float>(SampleBlockLight(world, at.x, at.y, at.z)) / 15.0f;
  c.skyLight = static_cast<float>(SampleSkyLight(world, at.x, at.y, at.z)) / 15.0f;
}

}  // namespace

namespace {

// The owner's position: the local player for key 0 or an area without a
// sample, else where that player was last seen.
Vector3 OwnerPosition(const CreatureSystem& cs, const Creature& c, const Vector3& local) {
  if (c.ownerKey == 0) return local;
  for (const PlayerSpawnArea& a : cs.playerAreas)
    if (a.playerKey == c.ownerKey) return a.sampled ? a.position : local;
  return local;
}

// Counts unbroken seconds with the head cell in water, taken at 80% of the height: 1.6 above the
// position for a creature 2 tall. One step with the head out sets the count back to zero.
void KeepDrownTimer(Creature& c, const CreatureType& type, const World& world) {
  const uint8_t head =
      world.GetBlock(Floor(c.body.position.x), Floor(c.body.position.y + 0.8f * type.height), Floor(c.body.position.z));
  c.drownTimer = IsWaterCell(head) ? c.drownTimer + kSimStep : 0.0f;
}

// Moves the whole group even when a single member caused it, and puts the group to sleep if no
// place is found. These moves do not count against the step's placements.
void Relocate(CreatureSystem& cs, size_t i, StepContext& step) {
  const uint32_t group = cs.creatures[i].groupId;
  if (!cs.PlaceGroupForOwner(group, cs.creatures[i].ownerKey, step.types, step.world, step.player))
    cs.SleepGroup(group);
}

void DespawnOrRelocate(CreatureSystem& cs, size_t i, StepContext& step) {
  Creature& c = cs.creatures[i];
  // A follower never triggers a move for its group; that is left to a creature that follows
  // nobody.
  if (c.followIndex >= 0) return;
  const CreatureType& type = step.types[c.typeIndex];
  if (c.special) {
    // 40000 is 200 squared: a special creature stays while at least one player is within 200
    // blocks horizontally, and is removed rather than relocated.
    bool near = HorizontalSq(c.body.position, step.player) <= 40000.0f;
    for (const Vector3& p : cs.remotePlayers) near = near || HorizontalSq(c.body.position, p) <= 40000.0f;
    if (!near || c.body.position.y < 0.0f) {
      c.removed = 1;
      c.active = 0;
      c.removedTime = 0.0f;
    }
    return;
  }
  if (c.siteBound) {
    KeepDrownTimer(c, type, step.world);
    // Site creatures are set up again at their anchor instead of being moved near a player, after
    // more than four seconds under water or a fall below height zero.
    if (c.body.position.y < 0.0f || c.drownTimer > 4.0f) cs.InitFromType(c, type, step.world, c.anchor);
    return;
  }
  // The distance that counts is the one to the group's owner, not to the nearest player.
  const Vector3 ref = OwnerPosition(cs, c, step.player);
  if (!c.airOrWater) {
    KeepDrownTimer(c, type, step.world);
    // Swimmers, and bodies in a move mode other than 0, may stay in deep water as long as they
    // like; for others the time adds up until they are out of it.
    if (type.swimmer || c.body.moveMode != 0)
      c.swimTimer = 0.0f;
    else
      c.swimTimer = c.body.submersion >= c.body.swimDepth ? c.swimTimer + kSimStep : 0.0f;
  }
  // The group moves after 4 seconds of drowning, 30 of swimming, a fall below zero, or once this
  // creature is more than 135 blocks (18225 squared) from its owner.
  if (c.drownTimer > 4.0f || c.swimTimer > 30.0f || c.body.position.y < 0.0f ||
      HorizontalSq(c.body.position, ref) > 18225.0f)
    Relocate(cs, i, step);
}

// The alert, the leash and the movement of an awake creature.
void UpdateAwake(CreatureSystem& cs, size_t i, StepContext& step) {
  // A boss may call minions into the vector this step: their room is made
  // first, so that this record stays where it is.
  if (step.types[cs.creatures[i].typeIndex].isBoss) cs.creatures.reserve(cs.creatures.size() + kBossMinionCalls);
  Creature& c = cs.creatures[i];
  const CreatureType& type = step.types[c.typeIndex];
  const CreatureKind kind = ClassifyCreatureKind(&type);

  // 1. The nearest player is this creature's target.
  Vector3 P = step.player;
  // Compares squared horizontal distances; on a tie the local player stays the target.
  float best = HorizontalSq(c.body.position, P);
  for (const Vector3& r : cs.remotePlayers) {
    const float d = HorizontalSq(c.body.position, r);
    if (d < best) {
      best = d;
      P = r;
    }
  }
  // 2. Sounds within earshot.
  if (best < 1225.0f) PlayStepAndIdleSounds(cs, c, kind);
  // 3. Noticing the player.
  if ((type.temper == static_cast<uint8_t>(CreatureTemper::Hostile) || c.special) && c.aggroTimer <= 0.0f &&
      c.fleeTimer <= 0.0f) {
    const float dy = P.y - c.body.position.y;
    bool alerted;
    if (c.special) {
      // Special creatures notice from 28 blocks away and across 48 of height, far more than the 8
      // of height allowed to others.
      alerted = best < 784.0f && std::fabs(dy) < 48.0f;
    } else {
      // The detection multiplier does not touch site creatures. For others a multiplier of 1.5
      // gives a radius of 15.
      const float R = c.siteBound ? 20.0f : 10.0f * cs.detectionMultiplier;
      alerted = best < R * R && std::fabs(dy) < 8.0f;
    }
    if (alerted) {
      // While this runs the check above is skipped, so the alert sound plays once per alert and
      // not in every step.
      c.aggroTimer = 12.0f;
      PlayAlertSound(cs, c, kind);
    }
  }
  // 4. A garrison does not follow far from its post.
  if (c.siteBound && c.aggroTimer > 0.0f) {
    // Squared limits from the anchor: 42 blocks for the creature and 84 for its prey, both doubled
    // to 84 and 168 while leashTimer runs. Passing either one ends the chase.
    const float self = c.leashTimer > 0.0f ? 7056.0f : 1764.0f;
    const float prey = c.leashTimer > 0.0f ? 28224.0f : 7056.0f;
    if (HorizontalSq(c.body.position, c.anchor) > self || HorizontalSq(P, c.anchor) > prey) c.aggroTimer = 0.0f;
  }

  // 5. Movement.
  const bool air = type.movementType == static_cast<uint8_t>(MovementType::Air);
  // Any movement type other than air or water counts as ground and is handled by the walker.
  const bool ground = type.movementType != static_cast<uint8_t>(MovementType::Air) &&
                      type.movementType != static_cast<uint8_t>(MovementType::Water);
  // A boss under a quarter of its health shakes off slowing and freezing, for instance below 100
  // of 400. This has to come before frozen is read.
  const bool weakBoss = type.isBoss && c.stats.maxHealth > 0.0f && c.stats.health < 0.25f * c.stats.maxHealth;
  if (weakBoss) {
    c.stats.slowFactor = std::max(1.0f, c.stats.slowFactor);
    c.stats.frozenSeconds = 0.0f;
  }
  const bool frozen = c.stats.frozenSeconds > 0.0f;
  bool moves = true;
  if (air && c.fleeTimer > 0.0f) {
    float fx = c.body.position.x - c.fleeFrom.x, fz = c.body.position.z - c.fleeFrom.z;
    const float len = std::sqrt(fx * fx + fz * fz);
    if (len > 0.01f) {
      fx /= len;
      fz /= len;
    }
    // Renewed from the current position in every step, so a fleeing flyer keeps heading 6 blocks
    // away from the threat and 3 up until the timer ends.
    c.wanderTarget = Vector3{c.body.position.x + 6.0f * fx, c.body.position.y + 3.0f, c.body.position.z + 6.0f * fz};
    c.targetIsFlower = 0;
    c.perched = 0;
  }
  // The tests run from left to right, so abilities start only for an alerted boss over loaded
  // terrain. When they return true they replace this step's walking.
  if (ground && type.isBoss && c.aggroTimer > 0.0f &&
      step.world.FindColumn(Floor(c.body.position.x), Floor(c.body.position.z)) &&
      cs.UpdateBossAbilities(c, type, step.world, step.types, P)) {
    // Speed comes from the distance actually covered: 0.05 blocks in one step is 3 per second.
    // previousPosition may be overwritten only afterwards.
    c.velocity =
        Vector3{(c.body.position.x - c.previousPosition.x) * 60.0f, (c.body.position.y - c.previousPosition.y) * 60.0f,
                (c.body.position.z - c.previousPosition.z) * 60.0f};
    c.previousPosition = c.body.position;
    DespawnOrRelocate(cs, i, step);
    return;
  }
  if (frozen) {
    c.velocity = Vector3{};
    c.body.velocity = Vector3{};
    c.knockback = Vector3{};
    c.previousPosition = c.body.position;
    // A frozen creature still reaches the despawn check at the end, so it can drown or be
    // relocated.
    moves = false;
  } else if (ground && !step.world.FindColumn(Floor(c.body.position.x), Floor(c.body.position.z))) {
    // Over terrain that is not loaded: stand still rather than fall through.
    c.velocity = Vector3{};
    c.body.velocity = Vector3{};
    c.previousPosition = c.body.position;
    if (c.followIndex < 0 && !c.siteBound && !c.special &&
        HorizontalSq(c.body.position, OwnerPosition(cs, c, step.player)) > 18225.0f)
      Relocate(cs, i, step);
    // Leaves before the general check, whose water tests would read blocks of a column that is not
    // loaded; only the 135 block distance was tested above.
    return;
  } else if (cs.simulationDistance > 0.0f && !c.special && !c.siteBound &&
             HorizontalSq(c.body.position, step.player) > cs.simulationDistance * cs.simulationDistance) {
    // Beyond the simulation distance from the local player the creature holds its place, even if a
    // remote player is near. A distance of zero switches this limit off.
    c.previousPosition = c.body.position;
    moves = false;
  }
  if (moves) {
    const float f = std::clamp(c.stats.slowFactor, 0.0f, 1.0f);
    c.body.walkSpeed = type.speed * f * c.stats.speedFactor;
    const Vector3 old = c.body.position;
    // The movers run with the nearest player as target, for this one creature only.
    cs.targetPosition = P;
    if (air)
      cs.UpdateFlyer(c, type, step.world);
    else if (!ground)
      cs.UpdateSwimmer(c, type, step.world);
    else
      cs.UpdateWalker(c, type, step.world);
    // Has to be put back, because MoveProjectiles later takes targetPosition as the local player.
    cs.targetPosition = step.player;
    // Slowing also shortens the path a flyer has just covered: with f = 0.5 a move of 0.2 blocks
    // becomes 0.1.
    if (air && f < 1.0f)
      c.body.position = Vector3{old.x + (c.body.position.x - old.x) * f, old.y + (c.body.position.y - old.y) * f,
                                old.z + (c.body.position.z - old.z) * f};
    if (ground)
      c.velocity = Vector3{(c.body.position.x - c.previousPosition.x) * 60.0f,
                           (c.body.position.y - c.previousPosition.y) * 60.0f,
                           (c.body.position.z - c.previousPosition.z) * 60.0f};
    c.previousPosition = c.body.position;
  }
  DespawnOrRelocate(cs, i, step);
}

// Places a dormant group through its leader; true when it is now awake.
bool PlaceDormantGroup(CreatureSystem& cs, size_t i, StepContext& step) {
  // Counted before the attempt, so a failed search uses up the step's allowance too.
  ++step.placements;
  const uint32_t group = cs.creatures[i].groupId;
  if (cs.PlaceGroupForOwner(group, cs.creatures[i].ownerKey, step.types, step.world, step.player))
    cs.ActivateGroup(group);
  return cs.creatures[i].active != 0;
}

// Sorts one creature into its case: removed, turret, special, outside its hours, awake or asleep.
// The order matters, as turrets and special creatures must be handled before the hours test that
// would put them to sleep.
void UpdateCreature(CreatureSystem& cs, size_t i, StepContext& step, float regenDelay) {
  Creature& c = cs.creatures[i];
  const CreatureType& type = step.types[c.typeIndex];
  const bool inHours = InSpawnHours(cs.hourOfDay, type.spawnHourFrom, type.spawnHourTo);
  const bool caveType = IsCaveType(type);
  if (c.removed) {
    c.removedTime += kSimStep;
    // Only the leader brings a removed group back, and not before 45 seconds have passed. Site and
    // special creatures never return this way.
    if (c.siteBound || c.special || !c.leader || c.removedTime <= 45.0f || !step.PlacementAllowed()) return;
    if (!((caveType && step.underground) || inHours)) return;
    // One surviving member is enough to hold back the return of the whole group.
    for (const Creature& m : cs.creatures)
      if (m.groupId == c.groupId && !m.removed) return;
    PlaceDormantGroup(cs, i, step);
    return;
  }
  c.lightTimer -= kSimStep;
  if (c.lightTimer <= 0.0f && c.active) {
    // The index spreads the light samples over time: the interval runs from 0.30 to 0.44 seconds,
    // and index 3 gets 0.36.
    c.lightTimer = 0.3f + 0.02f * static_cast<float>(i % 8);
    SampleLight(c, step.world, 0.5f * type.height);
  }
  // Timers run on below zero and also while the creature sleeps, so other code must test them with
  // <= 0 or > 0, not for equality with zero.
  for (float* t : {&c.fleeTimer, &c.aggroTimer, &c.leashTimer, &c.attackCooldown, &c.attackTimer, &c.idleSoundTimer,
                   &c.stepSoundTimer, &c.moveToTimer})
    *t -= kSimStep;
  TickCombatStats(c.stats, regenDelay);

  if (c.stationary) {
    // A turret: it never sleeps, turns to the local player and shoots in range.
    c.velocity = Vector3{};
    c.body.velocity = Vector3{};
    c.active = 1;
    const float dx = step.player.x - c.body.position.x, dz = step.player.z - c.body.position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Yaw 0 faces +z, and a player due +x gives a quarter turn. Within 0.1 blocks the direction
    // means nothing, so the heading is used.
    c.camera.yaw = d > 0.1f ? std::atan2(dx, dz) : c.heading;
    if (type.rangedRange > 0.0f && d < type.rangedRange + 4.0f) {
      c.aggroTimer = 2.0f;
      if (c.attackCooldown <= 0.0f) {
        cs.ShootProjectile(c, type);
        // Looked up by index again after the shot, so the write does not rely on the reference c
        // still being valid.
        cs.creatures[i].attackStarted = 1;
        cs.creatures[i].attackCooldown = 1.8f + 1.2f * cs.Random();
      }
    }
    return;
  }
  if (c.special) {
    UpdateAwake(cs, i, step);
    return;
  }
  // Outside its hours a creature sleeps, unless it is in a cave or is a cave type while the local
  // player is underground.
  if (!(c.inCave || inHours || (caveType && step.underground))) {
    c.active = 0;
    return;
  }
  if (step.underground && step.resample) {
    if (c.active) {
      // The local player has gone underground, so cave groups still outside are moved into the
      // cave. The leader does this once for its whole group.
      if (c.ownerKey == 0 && caveType && c.leader && !c.inCave && !c.siteBound && step.PlacementAllowed()) {
        ++step.placements;
        cs.PlaceGroupInCave(c.groupId, step.types, type, step.world, step.player);
      }
      UpdateAwake(cs, i, step);
      return;
    }
    if (caveType && c.leader && step.PlacementAllowed() && PlaceDormantGroup(cs, i, step)) UpdateAwake(cs, i, step);
    return;
  }
  if (c.active) {
    UpdateAwake(cs, i, step);
    return;
  }
  // Waking is tried only through a leader and only when the area was just sampled, so a crowd of
  // sleeping groups wakes over several samplings instead of in one step.
  if (step.resample && step.PlacementAllowed() && c.leader && (!step.underground || caveType) &&
      PlaceDormantGroup(cs, i, step))
    UpdateAwake(cs, i, step);
}

}  // namespace

// Runs one step in a fixed order: spawn area, sites and lairs first, then alarms, creatures, shots
// and hordes. The spawn area comes before the creatures because sleeping groups are placed only
// right after a sampling.
void CreatureSystem::UpdateAI(const World& world, const std::vector<CreatureType>& list, const Vector3& playerPos,
                              float hour) {
  // Keeps the address of the caller's list, not a copy, so the list must outlive every later use
  // of types.
  types = &list;
  targetPosition = playerPos;
  playerPosition = playerPos;
  hourOfDay = hour;
  MoveFragments(world);

  // A guest runs no creature decisions, placements or shots here; it only ages removed creatures,
  // refreshes light and updates the hordes.
  if (guestMode) {
    for (size_t i = 0; i < creatures.size();) {
      Creature& c = creatures[i];
      if (!c.active) {
        ++i;
        continue;
      }
      if (c.removed) {
        c.removedTime += kSimStep;
        if (c.removedTime > 2.0f) {
          // Erasing shifts the later records down by one, so the followers are relinked at once
          // and i stays to visit the record that moved in.
          creatures.erase(creatures.begin() + static_cast<std::ptrdiff_t>(i));
          RelinkFollowers();
          continue;
        }
      }
      c.lightTimer -= kSimStep;
      if (c.lightTimer <= 0.0f) {
        c.lightTimer = 0.3f;
        SampleLight(c, world, 1.0f);
      }
      ++i;
    }
    UpdateGuestHordes(world);
    return;
  }

  StepContext step{world, list, playerPos};
  resampleTimer -= kSimStep;
  const Vector3 areaCentre{spawnArea.points[0].x, 0.0f, spawnArea.points[0].z};
  // Samples every 3 seconds, or sooner once the player is more than 24 blocks (576 squared) from
  // the last sample's centre.
  if (resampleTimer <= 0.0f || HorizontalSq(playerPos, areaCentre) > 576.0f) {
    resampleTimer = 3.0f;
    SampleSpawnArea(world, playerPos);
    step.resample = true;
  }
  for (SiteRecord& site : sites.records)
    if (site.cleared) site.clearedTime += kSimStep;
  lairTimer -= kSimStep;
  if (lairTimer <= 0.0f) UpdateLairs(world, list, playerPos);

  // Villagers panic while a chase runs near them.
  for (Creature& v : creatures) {
    if (v.removed || !v.siteBound || v.typeIndex >= list.size() ||
        list[v.typeIndex].factionRole != static_cast<uint8_t>(FactionRole::Villager))
      continue;
    v.alarmTimer -= kSimStep;
    for (const Creature& o : creatures)
      if (!o.removed && o.active && o.aggroTimer > 0.0f && HorizontalSq(o.body.position, v.body.position) < 196.0f) {
        // Set again in every step that has a chase within 14 blocks, so the panic lasts 6 seconds
        // beyond the last such step.
        v.alarmTimer = 6.0f;
        break;
      }
  }

  step.underground = SurfaceHeightTest(terrain, world, playerPos.x, playerPos.y, playerPos.z);
  const float regenDelay = Rules().regenDelay;
  // The size is read anew each round, so creatures appended during the pass are updated in the
  // same step.
  for (size_t i = 0; i < creatures.size(); ++i) {
    // An index outside the list is skipped here because the functions below use it without a
    // check.
    if (creatures[i].typeIndex >= list.size()) continue;
    UpdateCreature(*this, i, step, regenDelay);
  }
  playerPosition = playerPos;
  MoveProjectiles(world);
  if (rules != nullptr) UpdateHordes(world, list, playerPos);
}

}  // namespace game

// What makes a boss more than a big creature: below 60 % of its health it
// calls minions at each new stage and every 25 s, and leaps at the player
// it chases, crushing whoever stands where it lands; and the fights the
// session tracks, whose phases change the boss's numbers.
#include "creatures/bosses.h"

#include <algorithm>
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/creature_system.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/vector_math.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kMinionSeconds = 25.0f;
constexpr float kLeapReach = 18.0f;
constexpr float kLeapHeightReach = 6.0f;
constexpr float kWindUpSeconds = 1.2f;
constexpr float kFlightSeconds = 0.9f;
constexpr float kCrushReachSq = 36.0f;
constexpr float kCrushDamage = 1.8f;
constexpr float kDemolishRadius = 2.6f;

float Distance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The health stage: 0 above 60 %, 1 below it, 2 below 25 %.
uint32_t HealthStage(const CombatStats& s) {
  const float f = s.health / s.maxHealth;
  return f < 0.25f ? 2u : f < 0.6f ? 1u : 0u;
}

// Three tries over the minion list, around the boss; an id without a type
// only uses up its try.
void CallMinions(CreatureSystem& cs, Creature& boss, const CreatureType& type, const World& world,
                 const std::vector<CreatureType>& list) {
  if (type.bossMinions.empty()) return;
  for (int k = 0; k < kBossMinionCalls; ++k) {
    const std::string& id = type.bossMinions[static_cast<size_t>(k) % type.bossMinions.size()];
    const int32_t t = FindCreatureTypeIndex(list, id);
    if (t < 0) continue;
    const float a = 2.0f * kPi * cs.Random();
    const Vector3 at{boss.body.position.x + 4.0f * std::cos(a), boss.body.position.y + 0.5f,
                     boss.body.position.z + 4.0f * std::sin(a)};
    cs.SpawnOne(list, world, static_cast<uint32_t>(t), at, std::max(1, boss.stats.level - 8), a, 1.0f);
  }
}

// Where the blow on a crushed player comes from: the landing point, moved
// up to that player so that the session hands each crush to its own
// player; the direction from the landing point (for the shield, the shove
// and the shake) stays the same.
Vector3 CrushPoint(const Vector3& landing, const Vector3& player) {
  const float dx = player.x - landing.x, dz = player.z - landing.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d <= 0.3f) return landing;
  const float k = (d - 0.25f) / d;
  return Vector3{landing.x + dx * k, landing.y, landing.z + dz * k};
}

void Crush(CreatureSystem& cs, const Creature& boss, const Vector3& landing, const Vector3& player) {
  const float dx = player.x - landing.x, dz = player.z - landing.z;
  const float dy = player.y - landing.y;
  if (dx * dx + dz * dz >= kCrushReachSq || dy > 0.6f || dy <= -2.5f) return;
  cs.hitRequests.push_back(
      PlayerHitRequest{boss.id, boss.stats.damage * kCrushDamage, boss.stats.level, CrushPoint(landing, player), 0, 0});
}

// The landing: every player in reach is crushed, the ground may break,
// dust rings the spot and the smash is heard.
void Land(CreatureSystem& cs, Creature& boss, const CreatureType& type, const World& world, uint32_t stage) {
  boss.leapState = 0;
  boss.leapCooldown = 7.0f + 4.0f * cs.Random();
  if (stage == 2) boss.leapCooldown *= 0.7f;
  const Vector3 t = boss.leapTarget;
  Crush(cs, boss, t, cs.playerPosition);
  for (const Vector3& p : cs.remotePlayers) Crush(cs, boss, t, p);
  if (type.bossDemolish)
    cs.demolitions.push_back(DemolitionRequest{t.x, t.y + 1.0f, t.z, kDemolishRadius, static_cast<uint32_t>(boss.id)});
  if (cs.outlets.debris) {
    uint8_t ground = world.GetBlock(Floor(t.x), Floor(t.y - 1.0f), Floor(t.z));
    if (ground == block::kAir) ground = block::kDirt;
    for (int k = 0; k < 16; ++k) {
      const float a = static_cast<float>(k) * 0.3927f;
      cs.outlets.debris(Vector3{t.x + 2.5f * std::cos(a), t.y + 0.3f, t.z + 2.5f * std::sin(a)}, ground, 3, 1.0f);
    }
  }
  cs.PlaySound(SoundNamed("ogre_smash"), t, 1.0f, 0.6f, 4.0f, 60.0f);
}

bool Leap(CreatureSystem& cs, Creature& boss, const CreatureType& type, const World& world, const Vector3& target,
          uint32_t stage) {
  switch (boss.leapState) {
    case 0: {
      boss.leapCooldown -= kSimStep;
      if (boss.leapCooldown > 0.0f) return false;
      const float d = HorizontalDistance(boss.body.position, target);
      if (d > kLeapReach || std::fabs(target.y - boss.body.position.y) > kLeapHeightReach) return false;
      boss.leapState = 1;
      boss.leapTimer = 0.0f;
      boss.leapStart = boss.body.position;
      boss.leapTarget = d < 4.0f ? boss.body.position : target;  // close by, it stomps where it stands
      // The walker's wind-up does not run while the leap does: once down,
      // the boss stands 1.2 s more before its blow falls.
      boss.windUp = kWindUpSeconds;
      return true;
    }
    case 1: {
      boss.leapTimer += kSimStep;
      const Vector3 aim = Distance(boss.leapTarget, boss.body.position) > 0.5f ? boss.leapTarget : target;
      boss.camera.yaw = boss.heading = std::atan2(aim.x - boss.body.position.x, aim.z - boss.body.position.z);
      if (boss.leapTimer >= kWindUpSeconds) {
        boss.leapState = 2;
        boss.leapTimer = 0.0f;
        boss.leapStart = boss.body.position;
      }
      return true;
    }
    default: {
      boss.leapTimer += kSimStep;
      float t = boss.leapTimer / kFlightSeconds;
      float h = 0.0f;
      if (t < 1.0f) {
        h = std::sin(kPi * t);
      } else {
        t = 1.0f;
      }
      boss.body.velocity = Vector3{};
      const Vector3& a = boss.leapStart;
      const Vector3& b = boss.leapTarget;
      const float arc = (Distance(a, b) * 0.15f + 2.0f) * h;
      boss.body.position = Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + arc, a.z + (b.z - a.z) * t};
      if (t < 1.0f) return true;
      Land(cs, boss, type, world, stage);
      return true;
    }
  }
}

}  // namespace

bool CreatureSystem::UpdateBossAbilities(Creature& boss, const CreatureType& type, const World& world,
                                         const std::vector<CreatureType>& list, const Vector3& target) {
  if (boss.stats.maxHealth <= 0.0f) return false;
  const uint32_t stage = HealthStage(boss.stats);
  if (stage == 0) return false;  // above 60 % a boss fights like any creature
  if (boss.bossStage < stage) {
    boss.bossStage = stage;
    boss.minionTimer = kMinionSeconds;
    CallMinions(*this, boss, type, world, list);
    boss.leapCooldown = std::min(boss.leapCooldown, 2.0f);
  }
  if (!type.bossMinions.empty()) {
    boss.minionTimer -= kSimStep;
    if (boss.minionTimer <= 0.0f) {
      boss.minionTimer = kMinionSeconds;
      CallMinions(*this, boss, type, world, list);
    }
  }
  if (!type.bossLeap) return false;
  return Leap(*this, boss, type, world, target, stage);
}

namespace {

// Gives the boss its own numbers back when a fight ends with it alive.
void Restore(CreatureSystem& cs, const BossFight& f) {
  CombatStats* stats = cs.CombatStatsOf(f.creatureId);
  if (stats == nullptr) return;
  stats->damage = f.baseDamage;
  stats->armor = f.baseArmor;
  stats->speedFactor = f.baseSpeed;
}

// False when the fight is over.
bool KeepFight(BossFight& f, CreatureSystem& cs, const std::vector<CreatureType>& types, const Vector3& player,
               std::vector<BossEvent>& events) {
  CombatStats* stats = cs.CombatStatsOf(f.creatureId);
  if (stats == nullptr || stats->health <= 0.0f || f.typeIndex >= types.size()) return false;
  const CreatureType& type = types[f.typeIndex];
  Vector3 centre;
  if (!cs.CenterOf(f.creatureId, centre)) return false;
  const float d = Distance(centre, player);
  if (d > 2.0f * type.bossRadius) return false;
  f.distance = d;
  if (d > 0.5f * type.bossRadius) {
    f.farTime += kSimStep;
    if (f.farTime > 10.0f) f.far = 1;
  } else {
    f.farTime = 0.0f;
    f.far = 0;
  }
  const float share = stats->maxHealth > 0.0f ? stats->health / stats->maxHealth : 0.0f;
  uint32_t k = 0;
  while (k < type.bossPhases.size() && type.bossPhases[k].below > share) ++k;
  if (k > f.phase) {
    // Phases never go back when the boss heals; two thresholds passed in
    // one step give the deeper one, once.
    f.phase = k;
    const BossPhase& p = type.bossPhases[k - 1];
    stats->damage = f.baseDamage * p.damage;
    stats->armor = f.baseArmor * p.armor;
    stats->speedFactor = p.speed;
    events.push_back(BossEvent{static_cast<uint8_t>(BossEventKind::Phase), f.creatureId, f.typeIndex, k});
  }
  return true;
}

}  // namespace

void BossTracker::Update(CreatureSystem& cs, const std::vector<CreatureType>& types, const Vector3& player,
                         std::vector<BossEvent>& events) {
  for (size_t i = 0; i < fights.size();) {
    if (KeepFight(fights[i], cs, types, player, events)) {
      ++i;
      continue;
    }
    Restore(cs, fights[i]);
    fights[i] = fights.back();
    fights.pop_back();
  }

  float reach = 0.0f;
  for (const CreatureType& t : types)
    if (t.isBoss) reach = std::max(reach, t.bossRadius);
  if (reach <= 0.0f) return;
  candidates.clear();
  cs.CollectInRadius(player, candidates, reach);
  for (const int32_t id : candidates) {
    const uint32_t t = cs.TypeIndexOf(id);
    if (t >= types.size() || !types[t].isBoss || FightOf(id) != nullptr) continue;
    const CombatStats* stats = cs.CombatStatsOf(id);
    Vector3 centre;
    if (stats == nullptr || !(stats->health > 0.0f) || !cs.CenterOf(id, centre)) continue;
    const float d = Distance(centre, player);
    if (d > types[t].bossRadius) continue;
    BossFight f;
    f.creatureId = id;
    f.typeIndex = t;
    f.baseDamage = stats->damage;
    f.baseArmor = stats->armor;
    f.baseSpeed = stats->speedFactor;
    f.distance = d;
    fights.push_back(f);
    events.push_back(BossEvent{static_cast<uint8_t>(BossEventKind::Started), id, t, 0});
  }
}

const BossFight* BossTracker::FightOf(int32_t creatureId) const {
  for (const BossFight& f : fights)
    if (f.creatureId == creatureId) return &f;
  return nullptr;
}

}  // namespace game

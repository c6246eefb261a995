// A LAN guest does not simulate creatures: the host sends, 20 times a
// second, the creatures nearest to this guest, and the guest's list mirrors
// them. Known creatures glide toward their reported place, new ones appear
// in a free record, the dead play their death, and a creature the host stops
// naming fades out after two seconds of snapshots without it.
#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"

namespace game {

namespace {

constexpr float kSnapDistance = 16.0f;  // farther than this the mirror jumps
constexpr float kFollowRate = 15.0f;    // share of the gap closed per second
constexpr float kForgetSeconds = 2.0f;  // unnamed this long: inactive
constexpr float kActionSeconds = 0.5f;  // the action timer a running action shows
constexpr float kStandingSpeed = 0.2f;  // below this a walker gets its stride speed
constexpr float kMirrorAngleScale = 5000.0f;
constexpr int32_t kMirrorMaxLevel = 500;
constexpr uint8_t kMirrorRanks = 5;

// What one record says, in the game's units.
struct Reported {
  Vector3 position;
  float yaw = 0.0f, pitch = 0.0f;
  bool walking = false, dead = false;
  float actionTimer = 0.0f;
  float animationRate = 0.0f;
  int32_t level = 1;
  uint8_t rank = 0;
};

Reported Decode(const CreatureSnapshotRecord& r) {
  Reported d;
  d.position = Vector3{r.x, r.y, r.z};
  d.yaw = static_cast<float>(r.yaw) / kMirrorAngleScale;
  d.pitch = static_cast<float>(r.pitch) / kMirrorAngleScale;
  d.walking = (r.flags & kCreatureWalking) != 0;
  d.dead = (r.flags & kCreatureDead) != 0;
  d.actionTimer = (r.flags & kCreatureActing) != 0 ? kActionSeconds : 0.0f;
  d.animationRate = static_cast<float>(r.animationRate) / 50.0f;
  d.level = std::clamp<int32_t>(r.level, 1, kMirrorMaxLevel);
  d.rank = r.rank < kMirrorRanks ? r.rank : 0;
  return d;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

CombatStats StatsAt(const CreatureType& type, const Reported& d, const CombatRules& rules) {
  return ScaleCreatureStats(d.level, d.rank, rules, type.stats.health, type.stats.armor, type.stats.damage,
                            type.stats.regen);
}

void SetHealth(Creature& c, uint8_t healthByte) {
  if (c.stats.maxHealth > 0.0f) c.stats.health = static_cast<float>(healthByte) / 255.0f * c.stats.maxHealth;
}

void SetPose(Creature& c, const Reported& d) {
  c.camera.yaw = d.yaw;
  c.camera.pitch = d.pitch;
  c.heading = d.yaw;
  c.wantsToMove = d.walking ? 1 : 0;
  c.attackTimer = d.actionTimer;
  c.stats.speedFactor = d.animationRate;
  c.sinceReported = 0.0f;
}

// A known creature glides toward where the host has it; a far one jumps.
void Follow(Creature& c, const Vector3& to, float dt) {
  const Vector3 delta = to - c.body.position;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  if (!(length <= kSnapDistance)) {
    c.body.position = to;
    c.velocity = Vector3{};
  } else {
    const float k = dt * kFollowRate;
    c.body.position = k > 1.0f ? to : c.body.position + delta * k;
    if (dt > 0.0001f) c.velocity = delta * (1.0f / dt);
  }
  c.previousPosition = c.body.position;
}

}  // namespace

void CreatureSystem::ApplyCreatureSnapshot(const CreatureSnapshotRecord* records, uint32_t count, float dt,
                                           const std::vector<CreatureType>& list) {
  if (!guestMode || (records == nullptr && count != 0)) return;
  types = &list;
  mirrorSeen.clear();
  const CombatRules& rules = Rules();
  for (uint32_t n = 0; n < count; ++n) {
    const CreatureSnapshotRecord& r = records[n];
    const Reported d = Decode(r);
    if (!Finite(d.position)) continue;  // nothing sane to draw
    const uint32_t reportedId = r.id;   // a copy: the record is packed
    mirrorSeen.push_back(reportedId);
    const CreatureType* type = r.typeIndex < list.size() ? &list[r.typeIndex] : nullptr;
    const int32_t id = static_cast<int32_t>(r.id);

    auto found = std::find_if(creatures.begin(), creatures.end(), [id](const Creature& c) { return c.id == id; });
    if (found != creatures.end()) {
      Creature& c = *found;
      // A creature that went out of sight and is named again shows again.
      c.active = 1;
      Follow(c, d.position, dt);
      if (d.dead && !c.removed) {
        c.removed = 1;
        c.killed = 1;
        c.removedTime = 0.0f;
        c.stats.health = 0.0f;
        EmitDeathBurst(c);
      }
      if (!d.dead && c.removed) {
        c.killed = 0;
        c.removedTime = 0.0f;
      }
      c.removed = d.dead ? 1 : 0;
      if (type != nullptr && (c.stats.level != d.level || c.stats.rank != d.rank)) c.stats = StatsAt(*type, d, rules);
      SetPose(c, d);
      SetHealth(c, r.health);
      if (d.walking && type != nullptr) {
        const float speed2 = c.velocity.x * c.velocity.x + c.velocity.y * c.velocity.y + c.velocity.z * c.velocity.z;
        if (speed2 < kStandingSpeed * kStandingSpeed) {
          c.velocity = Vector3{std::sin(d.yaw) * type->speed, 0.0f, std::cos(d.yaw) * type->speed};
        }
      }
      continue;
    }

    auto slot = std::find_if(creatures.begin(), creatures.end(), [](const Creature& c) { return !c.active; });
    size_t index;
    if (slot == creatures.end()) {
      index = AppendCreature();
    } else {
      index = static_cast<size_t>(slot - creatures.begin());
      const uint32_t serial = nextSerial++;
      creatures[index] = Creature{};
      creatures[index].serial = serial;
    }
    Creature& c = creatures[index];
    c.typeIndex = r.typeIndex;
    c.id = id;
    c.variant = r.variant;
    c.body.position = d.position;
    c.previousPosition = d.position;
    c.anchor = d.position;
    c.removed = d.dead ? 1 : 0;
    c.killed = c.removed;
    c.active = 1;
    if (type != nullptr) {
      SetBodyFromType(c, *type);
      c.inWater = type->movementType == static_cast<uint8_t>(MovementType::Water);
      c.airOrWater = type->movementType == static_cast<uint8_t>(MovementType::Air) || c.inWater;
      c.stats = StatsAt(*type, d, rules);
      SetHealth(c, r.health);
    } else {
      c.inWater = 0;
      c.airOrWater = 0;
    }
    SetPose(c, d);
  }

  for (Creature& c : creatures) {
    if (!c.active) continue;
    const uint32_t id = static_cast<uint32_t>(c.id);
    if (std::find(mirrorSeen.begin(), mirrorSeen.end(), id) != mirrorSeen.end()) continue;
    c.sinceReported += dt;
    if (c.sinceReported > kForgetSeconds) c.active = 0;
  }
}

}  // namespace game

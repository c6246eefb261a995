/*
 * Keeps the creature records: it sets them up from their types, scales them by danger, finds them
 * by id and removes them. Records live in one vector and are addressed by id, with a map as a
 * shortcut whose answers are checked against the record itself. Negative ids are passed to the
 * horde system by the queries that hits use. Growing or erasing the vector invalidates pointers
 * and indices, so erasing relinks the followers through their serials, which do not change when
 * records move.
 */
#include "creatures/creature_system.h"

#include <algorithm>
#include <cmath>

#include "world/world.h"
#include "worldgen/danger.h"

namespace game {

namespace {

const CombatRules kDefaultRules{};

// The fallback of 0.5 covers a system without a type list and a type index outside it.
float TypeHalfHeight(const CreatureSystem& system, const Creature& c) {
  if (system.types == nullptr || c.typeIndex >= system.types->size()) return 0.5f;
  return 0.5f * (*system.types)[c.typeIndex].height * c.scale;
}

}  // namespace

// The low 24 bits fit a float exactly, and dividing by their maximum makes both 0 and 1 possible,
// so code that turns the result into an index must handle 1. The state must not be seeded with 0,
// since xorshift would then return 0 forever.
float CreatureSystem::Random() {
  uint32_t x = random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  random = x;
  return static_cast<float>(x & 0xFFFFFFu) / 16777215.0f;
}

const CombatRules& CreatureSystem::Rules() const { return rules != nullptr ? *rules : kDefaultRules; }

void CreatureSystem::PlaySound(audio::SoundId id, const Vector3& at, float volume, float pitch, float ref,
                               float max) const {
  if (outlets.sound) outlets.sound(id, at, volume, pitch, ref, max);
}

// Places a record and clears its motion. Only flyers cost a random draw, and for them the given y
// is replaced.
void CreatureSystem::InitFromType(Creature& c, const CreatureType& type, const World& world, const Vector3& position) {
  c.body.position = position;
  c.inWater = type.movementType == static_cast<uint8_t>(MovementType::Water);
  c.airOrWater = type.movementType == static_cast<uint8_t>(MovementType::Air) || c.inWater;
  c.knockback = Vector3{};
  if (type.movementType == static_cast<uint8_t>(MovementType::Air)) {
    const int32_t ground =
        world.SurfaceHeight(static_cast<int32_t>(std::floor(position.x)), static_cast<int32_t>(std::floor(position.z)));
    const float r = Random();
    // Heights count from the ground or from 64, whichever is higher: with a flight range of 5 to
    // 15 and r 0.5, ground at 70 gives 80 and ground at 40 gives 74.
    c.body.position.y =
        static_cast<float>(std::max(ground, 64)) + type.flyHeightMin + r * (type.flyHeightMax - type.flyHeightMin);
  }
  if (c.airOrWater) {
    c.wanderTarget = c.body.position;
    c.anchor = c.body.position;
    c.targetIsFlower = 0;
    c.perched = 0;
  }
  c.body.velocity = Vector3{};
  c.velocity = Vector3{};
  c.swimTimer = 0.0f;
  c.drownTimer = 0.0f;
  // Taken after the flight height is set, so the first step does not see a jump from the old
  // height.
  c.previousPosition = c.body.position;
  c.anim = RigAnimState{};
}

// Gives a new id and base stats at rank 0 and makes the record live again. The id map is not told;
// IndexOfId adds the id at its first lookup.
void CreatureSystem::AssignIdAndStats(Creature& c, const CreatureType& type) {
  c.id = static_cast<int32_t>(nextId);
  nextId += 1;
  c.stats = ScaleCreatureStats(type.stats.level, 0, Rules(), type.stats.health, type.stats.armor, type.stats.damage,
                               type.stats.regen);
  c.removed = 0;
  c.removedTime = 0.0f;
  c.fleeTimer = 0.0f;
  c.aggroTimer = 0.0f;
  c.attackCooldown = 0.0f;
  c.windUp = 0.0f;
  c.killed = 0;
}

// Needs the final position, since danger is read there, so InitFromType has to run first. It
// replaces the stats and body size set earlier.
void CreatureSystem::ApplyDangerLevelAndRank(Creature& c, const CreatureType& type, const World& world) {
  (void)world;
  const bool night = hourOfDay < 6.0f || hourOfDay >= 20.0f;
  const int32_t danger = terrain.Danger(c.body.position, night);
  // Danger 1 keeps the type's level; level 3 with danger 40 gives 42. Levels below 1 count as 1,
  // and 500 is the cap.
  const int32_t level = std::min(std::max(type.stats.level, 1) + danger - 1, 500);
  static constexpr float kRankScale[5] = {1.0f, 1.0f, 1.15f, 1.22f, 1.30f};
  uint32_t rank = 0;
  if (type.factionRole != static_cast<uint8_t>(FactionRole::Villager)) {
    const DangerRules& dr = terrain.Rules();
    const float t = std::clamp(static_cast<float>(level - 1) / 499.0f, 0.0f, 1.0f);
    float w[5];
    float total = 0.0f;
    for (int k = 0; k < 5; ++k) {
      // Blends each rank's weight from its near to its far value as the level goes from 1 to 500;
      // a negative result counts as 0.
      w[k] = std::max(0.0f, dr.ranksNear[k] + (dr.ranksFar[k] - dr.ranksNear[k]) * t);
      total += w[k];
    }
    // Walks the weights until x falls inside one: with weights 60, 25, 10, 4 and 1, x = 70 passes
    // the first, leaves 10 and gives rank 1. If nothing matches, as when all weights are 0, the
    // rank stays 0.
    float x = Random() * total;
    for (uint32_t k = 0; k < 5; ++k) {
      if (x < w[k]) {
        rank = k;
        break;
      }
      x -= w[k];
    }
  }
  c.stats = ScaleCreatureStats(level, rank, Rules(), type.stats.health, type.stats.armor, type.stats.damage,
                               type.stats.regen);
  const float rankScale = kRankScale[rank];
  // Level adds up to 30 percent and rank multiplies that: level 500 at rank 4 would be 1.69 and is
  // capped at 1.5.
  c.scale = std::min((1.0f + 0.3f * static_cast<float>(level - 1) / 499.0f) * rankScale, 1.5f);
  c.body.width = type.width * c.scale;
  c.body.height = type.height * c.scale;
}

int32_t CreatureSystem::IndexOfId(int32_t id) {
  if (id <= 0) return -1;
  const auto it = idIndex.find(id);
  if (it != idIndex.end() && it->second < creatures.size()) {
    const Creature& c = creatures[it->second];
    // Comparing the record's own id exposes map entries left stale by a reused slot or a removal;
    // the scan below then repairs the entry.
    if (c.id == id && !c.removed) return static_cast<int32_t>(it->second);
  }
  for (size_t i = 0; i < creatures.size(); ++i) {
    if (!creatures[i].removed && creatures[i].id == id) {
      idIndex[id] = static_cast<uint32_t>(i);
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// The pointer holds only until the vector grows or records are erased.
Creature* CreatureSystem::FindCreature(int32_t id) {
  const int32_t i = IndexOfId(id);
  return i < 0 ? nullptr : &creatures[static_cast<size_t>(i)];
}

uint8_t CreatureSystem::IsSpecial(int32_t id) {
  const Creature* c = FindCreature(id);
  return c != nullptr ? c->special : 0;
}

CombatStats* CreatureSystem::CombatStatsOf(int32_t id) {
  if (id < 0) {
    HordeUnit* u = hordes.FindUnit(id);
    return u != nullptr ? &u->stats : nullptr;
  }
  Creature* c = FindCreature(id);
  return c != nullptr ? &c->stats : nullptr;
}

uint32_t CreatureSystem::TypeIndexOf(int32_t id) {
  if (id < 0) {
    const HordeUnit* u = hordes.FindUnit(id);
    return u != nullptr && u->typeIndex >= 0 ? static_cast<uint32_t>(u->typeIndex) : kNoCreatureType;
  }
  const Creature* c = FindCreature(id);
  return c != nullptr ? c->typeIndex : kNoCreatureType;
}

// Writes to centre only on success. Half the scaled height is added to the position: y 64 with
// height 2 and scale 1 gives 65.
bool CreatureSystem::CenterOf(int32_t id, Vector3& centre) {
  if (id < 0) return hordes.CenterOf(id, centre);
  if (types == nullptr) return false;
  const Creature* c = FindCreature(id);
  if (c == nullptr) return false;
  centre = Vector3{c->body.position.x, c->body.position.y + TypeHalfHeight(*this, *c), c->body.position.z};
  return true;
}

bool CreatureSystem::FindBody(int32_t id, HitBody& out) {
  if (id < 0) {
    HordeUnit* u = hordes.FindUnit(id);
    if (u == nullptr) return false;
    // A shove goes into the unit's knockback, which its step fades out.
    out.position = u->position;
    out.velocity = &u->knockback;
    out.pushVelocity = nullptr;
    out.hordeUnit = true;
    out.airOrWater = false;
    out.groupSpawned = false;
    return true;
  }
  Creature* c = FindCreature(id);
  if (c == nullptr) return false;
  out.position = c->body.position;
  out.velocity = &c->velocity;
  // Walkers take a push in a separate knockback vector; flyers and swimmers have none to offer, so
  // the pointer is null.
  out.pushVelocity = c->airOrWater ? nullptr : &c->knockback;
  out.hordeUnit = false;
  out.airOrWater = c->airOrWater != 0;
  out.groupSpawned = c->special != 0;
  return true;
}

// Copies the creature out, then marks the record removed without erasing it, so indices stay
// valid. A second call with the same id fails because lookups skip removed records.
bool CreatureSystem::TakeCreature(int32_t id, TakenCreature& out) {
  Creature* c = FindCreature(id);
  if (c == nullptr || !c->active) return false;
  out.typeIndex = c->typeIndex;
  out.variant = c->variant;
  out.level = static_cast<uint32_t>(c->stats.level);
  out.stats = c->stats;
  out.position = c->body.position;
  out.yaw = c->airOrWater ? c->anim.bodyYaw : c->camera.yaw;
  out.scale = c->scale;
  c->removed = 1;
  c->active = 0;
  c->removedTime = 0.0f;
  c->moveToTimer = 0.0f;
  return true;
}

// Restores the id map and follow indices after records have moved. A follower whose target is gone
// gets -1, and since such records are skipped at the start, a lost link is not found again.
void CreatureSystem::RelinkFollowers() {
  idIndex.clear();
  for (size_t i = 0; i < creatures.size(); ++i)
    if (!creatures[i].removed) idIndex[creatures[i].id] = static_cast<uint32_t>(i);
  for (Creature& c : creatures) {
    if (c.followIndex < 0) continue;
    int32_t found = -1;
    for (size_t i = 0; i < creatures.size(); ++i)
      if (creatures[i].serial == c.followSerial) {
        found = static_cast<int32_t>(i);
        break;
      }
    c.followIndex = found;
  }
}

size_t CreatureSystem::AppendCreature() {
  creatures.emplace_back();
  creatures.back().serial = nextSerial++;
  return creatures.size() - 1;
}

void CreatureSystem::EraseCreatures(const std::function<bool(const Creature&)>& erase) {
  const size_t before = creatures.size();
  creatures.erase(std::remove_if(creatures.begin(), creatures.end(), [&](const Creature& c) { return erase(c); }),
                  creatures.end());
  // Relinking compares each follower with the records one by one, so it is skipped when nothing
  // was erased.
  if (creatures.size() != before) RelinkFollowers();
}

}  // namespace game

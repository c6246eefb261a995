#pragma once

// One blow on a creature or a horde unit, from the swing to the loot: the
// crit roll, bonuses against the target's tags, armour pierce, the damage
// itself, the attacker's hit effects, the target's thorns, what the caller
// hears about it, and the drops of a kill.
//
// Every chance test draws from the caller's random state, in a fixed order
// (crit, hit effects, thorns, loot), so that the same state and the same hits
// give the same fight on every machine.

#include <functional>
#include <optional>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/combat_stats.h"
#include "content/items/effects.h"
#include "content/items/rarity_rolls.h"
#include <cstdint>
#include "core/vector.h"

namespace game {

struct CreatureType;

// What a status report is about. Hits only ever send stun and slow; the
// callers give the other values their own meanings.
enum class StatusKind : uint8_t {
  Stun = 3,  // seconds, 0
  Slow = 4,  // seconds, slow factor
};

inline constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
inline constexpr uint32_t kNoCreatureType = 0xFFFFFFFFu;
// How long a damage number floats on screen, in seconds.
inline constexpr float kDamageNumberSeconds = 1.1f;

// One floating number over a struck creature.
struct DamageNumber {
  Vector3 position;     // the target's centre
  float amount = 0.0f;  // damage dealt
  float lifetime = kDamageNumberSeconds;
  uint8_t kind = 0;  // the kind the attacker used, before true damage turns it into 2
  uint8_t killed = 0;
  uint8_t crit = 0;
};

// One kill, for experience, quests and achievements.
struct KillRecord {
  uint32_t target = 0;
  uint32_t typeIndex = kNoCreatureType;
  int32_t level = 1;
  uint8_t rank = 0;
  Vector3 centre;
};

// What a hit touches of a live creature or horde unit besides its combat
// statistics.
struct HitBody {
  Vector3 position;
  Vector3* velocity = nullptr;
  // Creatures only: added to a walking creature's own movement, so a shove
  // does not fight its legs. Null for horde units.
  Vector3* pushVelocity = nullptr;
  bool hordeUnit = false;
  bool airOrWater = false;    // creatures only: flyers and swimmers take the shove in full
  bool groupSpawned = false;  // creatures only: ambush, raid and boss-summon spawns
};

// The creatures at play as a hit sees them. Ids below 0 are horde units,
// whose low 16 bits are their index in the horde list; a unit is found only
// when that index exists, the unit is not removed and its id is the one
// asked for. Any other id is the first creature with that id that is not
// removed. The creature system implements this; tests bring a fake.
struct CreatureHitTargets {
  virtual ~CreatureHitTargets() = default;
  virtual CombatStats* CombatStatsOf(int32_t id) = 0;
  // The creature type index, or kNoCreatureType when there is no such target.
  virtual uint32_t TypeIndexOf(int32_t id) = 0;
  // The target's position raised by half its body height; false (and
  // `centre` untouched) when there is no such target.
  virtual bool CenterOf(int32_t id, Vector3& centre) = 0;
  virtual bool FindBody(int32_t id, HitBody& body) = 0;
  // Hurt or death sound; a killed horde unit is removed with its particles;
  // with `push`, a survivor is moved away from `point`.
  virtual void ReactToCreatureHit(int32_t id, Vector3 point, bool killed, bool push) = 0;
};

// Prepared by the attacking code for one attack or one tick, then read back:
// the gathered life steal and thorns, the last target, the crit count and
// the lists. Every callback and list may be left empty.
struct HitContext {
  CreatureHitTargets* creatures = nullptr;
  const std::vector<CreatureType>* types = nullptr;
  const CombatRules* rules = nullptr;  // the game's defaults when absent

  std::function<void(Vector3 centre, uint16_t item, uint16_t count)> drop;
  std::vector<DamageNumber>* damageNumbers = nullptr;
  uint32_t* random = nullptr;  // xorshift32 state; without one, no chance test passes
  uint32_t lastTarget = kNoTarget;
  std::vector<KillRecord>* kills = nullptr;
  std::function<void(uint32_t target, float dealt, Vector3 centre)> damageDealt;
  uint8_t trueDamage = 0;  // every hit of this context is unavoidable damage
  std::function<void(uint32_t target, StatusKind kind, float a, float b)> status;
  float critChance = 0.0f;
  float critBonus = 0.0f;
  int32_t critCount = 0;
  const std::vector<HitEffect>* attackerEffects = nullptr;
  std::vector<uint32_t>* markedTargets = nullptr;  // targets a damage-over-time effect caught
  float lifeStealGathered = 0.0f;
  float thornsGathered = 0.0f;
  std::function<float(uint16_t item)> lootChanceFactor;
  std::function<void(Vector3 centre, uint16_t item, uint16_t count, LootOrigin origin)> loot;
  // A guest does not own the creatures: it sends the hit to the host and
  // only shows the number and effects on its own copy.
  std::function<void(uint32_t target, float amount, int32_t attackerLevel, DamageKind kind, float armourPierce,
                     Vector3 point, bool zone)>
      remoteHit;
  float extraPierce = 0.0f;
  // Damage zones and ticks hit every step: only a hit that comes at least
  // half a second after the previous damage makes the creature flinch.
  uint8_t zone = 0;
  uint8_t useSourcePoint = 0;  // damage zones push from `sourcePoint` instead of their own position
  Vector3 sourcePoint;
};

struct HitEffectsOutcome {
  float heal = 0.0f;
  float knock = 0.0f;
  bool fired = false;  // a damage-over-time effect caught the target
};

// The attacker's on-hit and on-crit effects on the target. `random` may be
// empty: entries with a chance below 1 are then skipped.
HitEffectsOutcome ApplyHitEffects(CombatStats& stats, const std::vector<HitEffect>& effects, bool killed, bool crit,
                                  int32_t attackerLevel, const RandomSource& random, float dealt);

bool CreatureTypeHasTag(const CreatureType& type, std::string_view tag);

// Rolls a killed target's drops and hands them to the context's loot
// callback, or to its drop callback when there is no loot callback. Every
// draw is made before the first drop is handed on.
void RollCreatureLoot(HitContext& context, uint32_t target, const CreatureType& type, Vector3 centre);

// `target` above 0x7FFFFFFF is a horde unit. `point` is where the blow came
// from. Non-finite and non-positive amounts are refused before anything is
// drawn or changed. With a remote-hit callback the target's health is left
// alone and killed is always false.
HitResult HitCreature(HitContext& context, uint32_t target, float amount, int32_t attackerLevel, DamageKind kind,
                      Vector3 point);

// The most any single hit may claim, whatever a guest's gear says.
inline constexpr float kRemoteHitAmountCap = 1000000.0f;
inline constexpr int32_t kMaxAttackerLevel = 500;

struct CheckedRemoteHit {
  float amount = 0.0f;
  int32_t attackerLevel = 1;
  DamageKind kind = DamageKind::Physical;
};

// The host's check of a hit a guest reports, before it goes to HitCreature.
// `weaponMax` is the most the guest's weapon or spell can deal in one blow,
// crits and bonuses against tags included, as the host works it out from
// the guest's equipment. Refused (nothing): an amount that is not finite,
// not above 0 or above `weaponMax`, or a `weaponMax` that is not finite.
// Accepted: the amount capped at kRemoteHitAmountCap, the level brought into
// 1..500 and a kind the game does not know read as physical.
std::optional<CheckedRemoteHit> CheckRemoteHit(float amount, int32_t level, float weaponMax, uint8_t kind);

}  // namespace game

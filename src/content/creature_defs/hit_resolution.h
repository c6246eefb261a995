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
#include "core/types.h"
#include "world/vector.h"

namespace game {

struct CreatureType;

// What a status report is about. Hits only ever send stun and slow; the
// callers give the other values their own meanings.
enum class StatusKind : u8 {
  Stun = 3,  // seconds, 0
  Slow = 4,  // seconds, slow factor
};

inline constexpr u32 kNoTarget = 0xFFFFFFFFu;
inline constexpr u32 kNoCreatureType = 0xFFFFFFFFu;
// How long a damage number floats on screen, in seconds.
inline constexpr f32 kDamageNumberSeconds = 1.1f;

// One floating number over a struck creature.
struct DamageNumber {
  Vector3 position;  // the target's centre
  f32 amount = 0.0f;  // damage dealt
  f32 lifetime = kDamageNumberSeconds;
  u8 kind = 0;  // the kind the attacker used, before true damage turns it into 2
  u8 killed = 0;
  u8 crit = 0;
};

// One kill, for experience, quests and achievements.
struct KillRecord {
  u32 target = 0;
  u32 typeIndex = kNoCreatureType;
  i32 level = 1;
  u8 rank = 0;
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
  virtual CombatStats* CombatStatsOf(i32 id) = 0;
  // The creature type index, or kNoCreatureType when there is no such target.
  virtual u32 TypeIndexOf(i32 id) = 0;
  // The target's position raised by half its body height; false (and
  // `centre` untouched) when there is no such target.
  virtual bool CenterOf(i32 id, Vector3& centre) = 0;
  virtual bool FindBody(i32 id, HitBody& body) = 0;
  // Hurt or death sound; a killed horde unit is removed with its particles;
  // with `push`, a survivor is moved away from `point`.
  virtual void ReactToCreatureHit(i32 id, Vector3 point, bool killed, bool push) = 0;
};

// Prepared by the attacking code for one attack or one tick, then read back:
// the gathered life steal and thorns, the last target, the crit count and
// the lists. Every callback and list may be left empty.
struct HitContext {
  CreatureHitTargets* creatures = nullptr;
  const std::vector<CreatureType>* types = nullptr;
  const CombatRules* rules = nullptr;  // the game's defaults when absent

  std::function<void(Vector3 centre, u16 item, u16 count)> drop;
  std::vector<DamageNumber>* damageNumbers = nullptr;
  u32* random = nullptr;  // xorshift32 state; without one, no chance test passes
  u32 lastTarget = kNoTarget;
  std::vector<KillRecord>* kills = nullptr;
  std::function<void(u32 target, f32 dealt, Vector3 centre)> damageDealt;
  u8 trueDamage = 0;  // every hit of this context is unavoidable damage
  std::function<void(u32 target, StatusKind kind, f32 a, f32 b)> status;
  f32 critChance = 0.0f;
  f32 critBonus = 0.0f;
  i32 critCount = 0;
  const std::vector<HitEffect>* attackerEffects = nullptr;
  std::vector<u32>* markedTargets = nullptr;  // targets a damage-over-time effect caught
  f32 lifeStealGathered = 0.0f;
  f32 thornsGathered = 0.0f;
  std::function<f32(u16 item)> lootChanceFactor;
  std::function<void(Vector3 centre, u16 item, u16 count, LootOrigin origin)> loot;
  // A guest does not own the creatures: it sends the hit to the host and
  // only shows the number and effects on its own copy.
  std::function<void(u32 target, f32 amount, i32 attackerLevel, DamageKind kind, f32 armourPierce, Vector3 point,
                     bool zone)>
      remoteHit;
  f32 extraPierce = 0.0f;
  // Damage zones and ticks hit every step: only a hit that comes at least
  // half a second after the previous damage makes the creature flinch.
  u8 zone = 0;
  u8 useSourcePoint = 0;  // damage zones push from `sourcePoint` instead of their own position
  Vector3 sourcePoint;
};

struct HitEffectsOutcome {
  f32 heal = 0.0f;
  f32 knock = 0.0f;
  bool fired = false;  // a damage-over-time effect caught the target
};

// The attacker's on-hit and on-crit effects on the target. `random` may be
// empty: entries with a chance below 1 are then skipped.
HitEffectsOutcome ApplyHitEffects(CombatStats& stats, const std::vector<HitEffect>& effects, bool killed, bool crit,
                                  i32 attackerLevel, const RandomSource& random, f32 dealt);

bool CreatureTypeHasTag(const CreatureType& type, std::string_view tag);

// Rolls a killed target's drops and hands them to the context's loot
// callback, or to its drop callback when there is no loot callback. Every
// draw is made before the first drop is handed on.
void RollCreatureLoot(HitContext& context, u32 target, const CreatureType& type, Vector3 centre);

// `target` above 0x7FFFFFFF is a horde unit. `point` is where the blow came
// from. Non-finite and non-positive amounts are refused before anything is
// drawn or changed. With a remote-hit callback the target's health is left
// alone and killed is always false.
HitResult HitCreature(HitContext& context, u32 target, f32 amount, i32 attackerLevel, DamageKind kind,
                      Vector3 point);

// The most any single hit may claim, whatever a guest's gear says.
inline constexpr f32 kRemoteHitAmountCap = 1000000.0f;
inline constexpr i32 kMaxAttackerLevel = 500;

struct CheckedRemoteHit {
  f32 amount = 0.0f;
  i32 attackerLevel = 1;
  DamageKind kind = DamageKind::Physical;
};

// The host's check of a hit a guest reports, before it goes to HitCreature.
// `weaponMax` is the most the guest's weapon or spell can deal in one blow,
// crits and bonuses against tags included, as the host works it out from
// the guest's equipment. Refused (nothing): an amount that is not finite,
// not above 0 or above `weaponMax`, or a `weaponMax` that is not finite.
// Accepted: the amount capped at kRemoteHitAmountCap, the level brought into
// 1..500 and a kind the game does not know read as physical.
std::optional<CheckedRemoteHit> CheckRemoteHit(f32 amount, i32 level, f32 weaponMax, u8 kind);

}  // namespace game

#pragma once

// The fresh hit context a blow on creatures is made with. Whoever strikes
// (the hero's weapon, a pet, an explosion, a damage zone, a moving effect,
// a guest's report on the host) asks for a new context right before the hit
// call or the pass over many targets, then reads it back and drops it:
// nothing keeps a context from one frame to the next.
//
// The caller hands in a HitSources record with what the context points at
// (its creatures, content, random state, lists) and the callbacks that drop
// items and loot and report a guest's hits to its host; the hero's values
// (critical chance, held weapon, position) are read through `hero`.

#include <cstdint>
#include <functional>
#include <vector>

#include "content/creature_defs/hit_resolution.h"
#include "core/vector.h"

namespace game {

struct CreatureSystem;
struct CreatureType;
struct CombatRules;

// The hero's current values a context copies.
struct HeroHitValues {
  float critChance = 0.0f;
  float critBonus = 0.0f;  // added to the rules' critical multiplier
  Vector3 position;        // the hero's feet
  float height = 1.8f;
  const std::vector<HitEffect>* weaponEffects = nullptr;  // the held weapon's; null for none
};

struct HitSources {
  CreatureSystem* creatures = nullptr;
  const std::vector<CreatureType>* types = nullptr;
  const CombatRules* rules = nullptr;
  uint32_t* random = nullptr;  // the session's hit random state
  std::vector<KillRecord>* kills = nullptr;
  std::vector<DamageNumber>* damageNumbers = nullptr;  // the hero's own attacks only
  std::vector<uint32_t>* markedTargets = nullptr;      // the hero's own attacks only
  std::function<HeroHitValues()> hero;
  // Plain stacks; loot goes through `dropLoot` when it is set.
  std::function<void(Vector3 centre, uint16_t item, uint16_t count)> dropItem;
  std::function<void(Vector3 centre, uint16_t item, uint16_t count, LootOrigin origin)> dropLoot;
  // While the Crimson Moon is up, these items drop twice as often.
  std::function<bool()> crimsonMoonUp;
  std::vector<uint16_t> crimsonDoubleLoot;
  // A LAN guest does not own the creatures: its hits and the stuns and slows
  // they cause go to the host through these.
  std::function<bool()> lanGuest;
  std::function<void(uint32_t target, float amount, int32_t attackerLevel, DamageKind kind, float armourPierce,
                     Vector3 point, bool areaHit)>
      reportHit;
  std::function<void(uint32_t target, StatusKind kind, float first, float second)> reportStatus;
};

// A new context over the sources; `heroAttack` adds the floating numbers,
// the held weapon's effects and the list of targets its lingering damage
// caught. Every count and sum starts at zero and no target is the last one.
HitContext MakeHitContext(const HitSources& sources, bool heroAttack);

}  // namespace game

#pragma once

// Boss fights: the session keeps one tracker that notices when a boss comes
// within its fight radius of the hero, raises its damage, armour and speed
// as its health falls past the thresholds of its phases, and lets the fight
// go when the boss dies or the hero gets away. Starts and new phases come
// out as events for the session to announce.
//
// A boss's damage, armour and speed are those it had before the fight; the
// tracker keeps them and gives them back when a fight ends with the boss
// alive, so a boss met again starts from its own numbers instead of piling
// one fight's multipliers on the last.
//
// The boss's own abilities (leaps and minions) run inside the creature step,
// in CreatureSystem::UpdateBossAbilities (bosses.cpp).

#include <cstdint>
#include <vector>

#include "core/vector.h"

namespace game {

struct CreatureSystem;
struct CreatureType;

struct BossFight {
  int32_t creatureId = 0;  // a creature, or a horde unit (negative)
  uint32_t typeIndex = 0;
  uint32_t phase = 0;  // thresholds passed so far, 0..4
  float baseDamage = 0.0f;
  float baseArmor = 0.0f;
  float baseSpeed = 1.0f;
  float distance = 0.0f;  // from the boss's centre to the hero at the last step
  float farTime = 0.0f;   // seconds beyond half the fight radius
  uint8_t far = 0;        // more than 10 s beyond half the radius
};

enum class BossEventKind : uint8_t { Started = 0, Phase = 1 };

struct BossEvent {
  uint8_t kind = 0;  // BossEventKind
  int32_t creatureId = 0;
  uint32_t typeIndex = 0;
  uint32_t phase = 0;  // 0 for a start
};

struct BossTracker {
  std::vector<BossFight> fights;
  std::vector<int32_t> candidates;  // scratch of the search for new fights

  // One fixed step: the running fights, then new ones within reach of the
  // hero; appends to `events` (the caller empties it).
  void Update(CreatureSystem& system, const std::vector<CreatureType>& types, const Vector3& playerPos,
              std::vector<BossEvent>& events);
  // The fight of this boss; null when it has none.
  const BossFight* FightOf(int32_t creatureId) const;
};

// How many minions a boss calls at once.
inline constexpr int kBossMinionCalls = 3;

}  // namespace game

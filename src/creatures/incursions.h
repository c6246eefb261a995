#pragma once

// Incursions: now and then, while a player is out under the open sky, a
// boss fitting the danger of the place comes out some tens of blocks away
// with its escort and hunts him. `UpdateIncursion` times the rolls, picks
// and places the boss, follows it while it lives and reports the start and
// the end; the session announces them, scales the boss for the players
// around it and opens the reliquary when the boss is killed.
//
// The rules come from world/incursions.json; at most one incursion runs.

#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"

namespace game {

struct CreatureType;
struct CreatureSystem;
struct World;

struct IncursionBoss {
  std::string boss;  // creature type id
  int32_t levelFrom = 1;
  int32_t levelTo = 500;
  std::vector<std::string> escort;  // at most six
};

struct IncursionRules {
  float checkMinutes = 8.0f;
  float chance = 0.35f;
  float distanceMin = 45.0f;
  float distanceMax = 70.0f;
  std::vector<IncursionBoss> bosses;
};

inline constexpr uint32_t kIncursionRandomSeed = 0xC0FFEE;
inline constexpr float kIncursionFirstCheck = 120.0f;
inline constexpr uint32_t kIncursionEscortMax = 6;

struct IncursionState {
  float timer = kIncursionFirstCheck;  // seconds to the next roll
  int32_t bossId = 0;                  // 0: no incursion runs
  uint32_t bossType = 0;
  Vector3 lastPosition;
  std::string bossName;
  int32_t level = 1;
  uint32_t random = kIncursionRandomSeed;
};

enum class IncursionCode : uint8_t { Started = 0, Won = 1, Lost = 2 };

struct IncursionEvent {
  uint8_t code = 0;  // IncursionCode
  int32_t bossId = 0;
  uint32_t bossType = 0;
  std::string bossName;
  Vector3 position;
  int32_t level = 1;
};

// Reads the file over the defaults; out-of-range values are clamped
// without a message, a boss without 'boss' is reported and skipped.
void LoadIncursionRules(const std::wstring& file, IncursionRules& rules, std::vector<std::string>& problems);

// One frame of the incursions. `sheltered`: the player is under a roof,
// underground or in a dungeon, where no incursion finds him. True when
// `event` was written.
//
// An incursion is won only when its boss was killed; a boss that vanished
// any other way (removed, tamed) or was left more than 260 blocks behind
// ends it as lost.
bool UpdateIncursion(IncursionState& state, const IncursionRules& rules, const World& world, CreatureSystem& cs,
                     const std::vector<CreatureType>& types, const Vector3& playerPos, int32_t dangerLevel,
                     bool sheltered, IncursionEvent& event, float dt);

// The boss's health factor for `players` players around it.
float IncursionHealthFactor(uint32_t players, float groupHealth, float groupHealthMax);

}  // namespace game

#pragma once

// The session's side of the unique creatures, the Cosmic Storm and the
// incursions. The rule files are read once at the start; unique
// awakenings and the storm run in the fixed step, incursions once a frame
// before the steps. None of it runs on a LAN guest, which sees what its
// host spawns.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/items/loot.h"
#include "core/vector.h"
#include "creatures/incursions.h"
#include "creatures/uniques.h"
#include "session/support/session_tuning.h"

namespace game {

struct SessionState;

struct SessionIncursions {
  IncursionRules rules;
  IncursionGroupSettings group;
  std::unordered_map<std::string, std::vector<uint16_t>> rewards;  // per boss type id
  TierList relicLoot;                                              // world/dungeon_loot.json
  IncursionState state;
  bool active = false;
  uint8_t weatherBefore = 0;  // the weather mode an incursion overrode
  bool markerPlaced = false;
  int32_t markerX = 0, markerZ = 0;
  float rumble = 0.0f;  // seconds left of the announcing rumble
  int32_t furiousBossId = 0;
};

struct SessionUniques {
  bool started = false;  // the uniques are kept in this session
  UniqueRules rules;
  UniqueTriggerSet tracker;  // the triggers and the defeats (world.json)
  uint32_t firstBossHorde = 0;
  float checkTimer = 0.0f;
  uint32_t rotation = 0;  // which player's site the next check looks at
  bool cosmicStorm = false;
  float cosmicTimer = 0.0f;
  std::vector<uint32_t> candidates;   // scratch of the ambient check
  std::vector<std::string> messages;  // scratch of the wake-ups' HUD lines
  SessionIncursions incursions;
};

// The incursions' rule file read a second time for the group rules'
// rewards: item names that exist, per boss type id.
void ReadIncursionRewards(const std::wstring& file, const ItemRegistry& items,
                          std::unordered_map<std::string, std::vector<uint16_t>>& rewards,
                          std::vector<std::string>& problems);

// world/uniques.json and world/incursions.json, after the horde files.
void LoadUniqueAndIncursionRules(SessionState& state);
// The trigger list, the defeats from world.json, the altar's offering and
// the Crimson Moon's doubled loot.
void StartUniques(SessionState& state);

// The fixed step's share: the Cosmic Storm once a second, then the ambient
// check of the uniques at one player's site.
void StepUniques(SessionState& state);
// The frame's share: the incursion, its announcements, rewards and rumble,
// and the shower a furious incursion boss calls down.
void RunIncursions(SessionState& state);

// Provocations: a blast at a place, an item thrown (or burnt) there, a
// block broken there. Each may wake a unique at its site.
void WakeUniqueNoItem(SessionState& state, const Vector3& centre);
void WakeUnique(SessionState& state, uint16_t item, const Vector3& position);
void WakeUniqueByBlock(SessionState& state, uint8_t block, const Vector3& position);
// An offering at an altar: what the wake answered (the host decides a
// guest's offering with it).
TriggerResult WakeUniqueByOffering(SessionState& state, uint16_t item, const Vector3& point);
// A unique creature fell at `centre`: it rests for `returnDays`. False
// when the type is no unique or the session keeps no uniques (nothing to
// announce then).
bool RecordUniqueFall(SessionState& state, uint32_t typeIndex, const Vector3& centre, float& returnDays);

// Whether a tracked boss fight is against a unique.
bool UniqueFightRunning(const SessionState& state);

}  // namespace game

#pragma once

// The hunt board: contracts on unique creatures. Its rules come from
// world/bounties.json; the offers of a board are a function of the creature
// types, the rules, the danger level at the board, its block position and
// the day window, so every visit and every player see the same hunts until
// the window turns.

#include <cstdint>
#include <string>
#include <vector>

#include "core/problems.h"
#include "core/vector.h"

namespace game {

struct ItemRegistry;
struct CreatureType;

// An extra item paid for hunts up to a level.
struct OreBand {
  int32_t maxLevel = 1;
  uint16_t item = 65535;
  uint16_t count = 1;
};

struct BountyRules {
  uint32_t offers = 3;       // creatures a board offers
  uint32_t pool = 6;         // best-matching creatures the offers are drawn from
  uint32_t maxActive = 3;    // accepted hunts a player may hold
  float refreshDays = 3.0f;  // length of an offer window
  float copperBase = 30.0f;
  float copperExp = 1.45f;
  float xpKills = 2.0f;  // a collected hunt's experience, in kills of its creature
  uint32_t coinRatio = 100;
  uint16_t coinCopper = 65535;
  uint16_t coinSilver = 65535;
  uint16_t coinGold = 65535;
  std::vector<OreBand> oreBands;  // by maxLevel, ascending
};

struct HuntPayout {
  uint32_t gold = 0;
  uint32_t silver = 0;
  uint32_t copper = 0;
  uint16_t item = 65535;
  uint16_t count = 0;
};

// Reads world/bounties.json over the defaults; never fails.
void LoadBountyRules(const std::wstring& path, const ItemRegistry& items, BountyRules& rules,
                     data::ProblemList& problems);

// Indices of the unique creature types a board offers, by level.
std::vector<uint32_t> BuildHuntBoardOffers(const std::vector<CreatureType>& types, int32_t targetLevel,
                                           const Vector3i& board, uint32_t day, const BountyRules& rules);

HuntPayout HuntReward(int32_t level, const BountyRules& rules);

// Where and when the creature shows up: "Bosque o Pantano, de 20 a 4 h,
// sin lluvia", or "En cualquier bioma".
std::string HuntConditionText(const CreatureType& type);

}  // namespace game

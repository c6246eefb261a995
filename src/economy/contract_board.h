#pragma once

// A bounty board in the world: the hunt tab with the hunts of the place and
// the errand tab with the village's errands. DrawContractBoard turns the
// rules into the title and rows the panel shows; HandleContractAction
// accepts an offer, collects a finished contract or abandons one. Accepted
// hunts stay with the world (players.json), accepted errands with the hero.

#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"
#include "economy/errands.h"
#include "economy/feedback.h"
#include "economy/goals.h"
#include "economy/hunts.h"
#include "persist/players_file.h"
#include "screens/bounty_board.h"

namespace game {

struct CreatureType;
struct ItemRegistry;
struct MerchantRules;
struct PriceBook;
struct ProgressionRules;

using AcceptedHunt = PlayerBounty;

// The board the panel shows: its block, the place as the session sampled
// it, and what was last built for it.
struct ContractBoard {
  BoardPanel panel;
  Vector3i position;
  int32_t danger = 1;     // at the board's centre
  uint8_t baseBiome = 2;  // of the board's column
  uint8_t biome = 2;
  std::string title;
  std::vector<uint32_t> huntOffers;  // creature type indices
  std::vector<BoardOffer> errandOffers;
  std::vector<ContractRow> offerRows;
  std::vector<ContractRow> contractRows;
};

// The rules a board reads.
struct BoardRules {
  const std::vector<CreatureType>* creatureTypes = nullptr;
  const BountyRules* bounty = nullptr;
  const QuestRules* quests = nullptr;
  const MerchantRules* merchants = nullptr;  // its zone levels
  const ItemRegistry* items = nullptr;
  const PriceBook* book = nullptr;  // its coin ratio and coins
  const ProgressionRules* progression = nullptr;
};

// The hero's side of the board.
struct HeroContracts {
  std::vector<AcceptedHunt>* hunts = nullptr;
  std::vector<AcceptedErrand>* errands = nullptr;
  PlayerCounters* counters = nullptr;
  Inventory* inventory = nullptr;
  int32_t level = 1;
};

// The creatures the errands of a place may ask to hunt: plain wild
// creatures that live in its biome.
std::vector<ErrandHuntTarget> ErrandHuntTargets(const std::vector<CreatureType>& types, uint8_t baseBiome,
                                                uint8_t biome);

// Rebuilds the title, the offers and both row lists for the panel's tab.
void DrawContractBoard(ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero);

// The limit of contracts of the tab shown.
uint32_t ContractLimit(const ContractBoard& board, const BoardRules& rules);

// Carries out one click; invalid actions do nothing.
void HandleContractAction(ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero,
                          RewardDelivery& delivery, EconomyFeedback& feedback, const ContractAction& action);

// A unique creature of that type fell at that level: its open hunts take
// the lower level and are done.
void ApplyHuntKill(std::vector<AcceptedHunt>& hunts, const CreatureType& type, int32_t level,
                   EconomyFeedback& feedback);

}  // namespace game

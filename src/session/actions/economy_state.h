#pragma once

// What the session keeps of the economy besides the price book and the
// stall: the merchants' rules and the stock of the counters visited, the
// boards' rules and the board the panel shows, the guide, the
// achievements with the codex journal, and the codex panel. The hero's own
// part (the guide's done steps, unlocked achievements, the worn title,
// accepted errands) lives in his record, which the save writes back.

#include <vector>

#include "economy/achievements.h"
#include "economy/contract_board.h"
#include "economy/errands.h"
#include "economy/guide.h"
#include "economy/hunts.h"
#include "economy/merchants.h"

namespace game {

struct SessionEconomy {
  MerchantRules merchantRules;
  MerchantStockCache merchantStock;  // every counter visited this session
  int32_t merchantDanger = 1;        // at the open counter
  BountyRules bountyRules;
  QuestRules questRules;
  ContractBoard board;  // the open bounty board
  GuideConfig guide;
  GuideState guideState;
  std::vector<Achievement> achievements;
  std::vector<JournalCollection> journal;  // the codex's six groups
  AchievementState achievementState;
};

}  // namespace game

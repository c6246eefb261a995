#pragma once

// The hero's market stall: whether it is open and which way it faces, the
// offers on it, the villager on his way to buy one of them, and the trade
// panel where offers are put up and taken down.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/items/item_stack.h"
#include "economy/stall_rules.h"
#include "economy/trade.h"
#include "screens/trade_panel.h"

namespace game {

struct SessionState;

struct SessionStall {
  StallRules stallRules;
  bool stallOpen = false;
  float stallYaw = 0.0f;  // the camera's yaw when it opened; the shop point lies that way
  std::vector<StallListing> stallListings;
  float customerTimer = 0.0f;  // since the last customer check
  // The villager walking to the stall (creature id, 0 none) and the offer
  // it wants, as it was when chosen.
  uint32_t pendingBuyer = 0;
  uint16_t pendingItem = kNoItem;
  uint64_t pendingPrice = 0;
  int32_t pendingIndex = -1;
  // The trade panel beside the inventory while the stall is open: the
  // price factor on the offers' value, its status line and rows.
  float markup = 1.0f;
  bool stallDirty = false;  // the offers changed since they were last announced
  std::string tradeStatusText;
  TradePanel tradePanel;
  std::vector<TradeRow> tradeRows;
  std::vector<uint32_t> tradeRowSource;
  // Over the LAN: the seconds until the own offers are announced again;
  // the other players' stalls as each last announced them (by LAN slot);
  // the one browsed (its slot, -1 none); the own purchases there that wait
  // for the seller's answer.
  float stallResendTimer = 0.0f;
  std::unordered_map<uint8_t, std::vector<StallListing>> peerStalls;
  int32_t tradePartner = -1;
  std::vector<PendingPurchase> pendingPurchases;
};

}  // namespace game

#pragma once

// The trade panel beside the open inventory, at a merchant counter or at
// the hero's own stall: the session's side of it (where it stands, what it
// is given to draw, where clicks and the wheel go) and the prices it trades
// at.

#include <cstdint>

#include "economy/trade.h"

namespace game {

struct SessionState;
struct HudFrame;
struct SidePanelAnchor;

// Reads economy/prices.json and economy/merchants.json and works out every
// item's price from the items, recipes, loot lists and the hand's mining
// grades (read first).
void StartPrices(SessionState& state);

// The open counter's stock as the economy reads it.
MerchantStockContext SessionMerchantStock(SessionState& state);

// The economy's view of the session's trade panel, inventory and stall;
// `merchant` is the open counter's stock (null at the own stall). What the
// trade tells the player goes into `feedback`.
TradeContext SessionTradeContext(SessionState& state, EconomyFeedback& feedback, const MerchantStockContext* merchant);

// HUD messages and interface sounds of an economy action.
void ShowEconomyFeedback(SessionState& state, const EconomyFeedback& feedback);

// Which trade panel stands beside the inventory (0 none, 1 a merchant
// counter, 2 the own stall, 3 another player's stall).
int32_t SessionTradeMode(const SessionState& state);

// True when the panel took the side of the inventory and was drawn.
bool DrawSessionTradePanel(SessionState& state, const HudFrame& frame, const SidePanelAnchor& anchor);
// True when the point lies inside the panel (the click is its, whatever it hit).
bool ClickSessionTradePanel(SessionState& state, const HudFrame& frame, float x, float y, bool shift);
// True when the pointer is over the panel and the wheel moved its list.
bool ScrollSessionTradePanel(SessionState& state, const HudFrame& frame, float wheel);

}  // namespace game

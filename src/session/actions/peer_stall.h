#pragma once

// Other players' stalls in the frame: the use key opens the trade panel at
// the stall of the player in sight, the panel closes when that player goes
// out of reach, and the purchases waiting on a player who left are paid
// back.

#include "economy/trade.h"
#include "player/item_delivery.h"

namespace game {

struct SessionState;

// The use key's first try: another player with an open stall, whose offers
// arrived, stands within 4.5 of the eye and in the look's direction. His
// stall's panel opens beside the inventory; true when one did.
bool OpenPeerStallInSight(SessionState& state);

// Among the reach checks: the panel at another player's stall stays while
// the inventory is open and that player is still there, with his stall
// open, less than 7 from the hero.
void CloseOutOfReachPeerStall(SessionState& state);

// The stalls of players who left are forgotten and the purchases waiting on
// them paid back; at the end of the session (`sessionEnds`) every purchase
// still waiting is paid back, before the hero is saved.
void SettlePeerStalls(SessionState& state, bool sessionEnds);

// The economy's view of a trade at the stalls between players: the session's
// trade context with the hero's delivery for what does not fit in the bags.
struct PeerTrade {
  EconomyFeedback feedback;
  ItemDeliveryContext delivery;
  TradeContext context;
};
void MakePeerTrade(SessionState& state, PeerTrade& trade);

}  // namespace game

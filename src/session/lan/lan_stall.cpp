/*
 * Carries the stall listings and purchases that arrive over the LAN into the session's stall
 * state, and sends out the hero's own. ReceiveStallTraffic drains the inbox in a fixed order:
 * listings replace what is known of each peer's stall, trades are then sold from the own stall or
 * settle a purchase made here, and requests not yet asked for go out last. AnnounceOwnStall runs
 * the other way, on a change or a timer. StackToWire and StackFromWire are the crossing point
 * between the game's item stacks and the bytes of every message here.
 */
#include "session/lan/lan_stall.h"

#include <algorithm>
#include <cstring>

#include "content/items/item_content.h"
#include "economy/trade.h"
#include "player/inventory.h"
#include "session/actions/peer_stall.h"
#include "session/actions/stall_panel.h"
#include "session/lan/lan_game.h"
#include "session/session_state.h"

namespace game {

namespace {

// n > 0: the seller's stall as announced, an unknown item kept as an empty
// stack at its index so that a purchase by index still meets the seller's
// offer; n = 0: the stall is gone.
void TakeStallListings(SessionStall& st, const std::vector<lan::StallListingRecord>& arrived, const ItemRegistry& items,
                       const RarityRules* rarity) {
  for (const lan::StallListingRecord& record : arrived) {
    // The slot came off the wire; one out of range would leave an entry in peerStalls that belongs
    // to no player.
    if (record.slot >= lan::kSlots) continue;
    if (record.entries.empty()) {
      st.peerStalls.erase(record.slot);
      continue;
    }
    std::vector<StallListing>& offers = st.peerStalls[record.slot];
    // A listing describes the whole stall. Appending to the old offers would shift the indexes
    // that purchases refer to.
    offers.clear();
    for (const lan::StallEntry& entry : record.entries) {
      offers.push_back({StackFromWire(entry.stack, items, rarity), entry.price});
    }
  }
}

// A request at the own stall: sold or refused, and the answer goes back
// with the request's item bytes unchanged.
void AnswerRequest(SessionState& s, LanSession& lan, TradeContext& c, const lan::StallTrade& request,
                   const ItemStack& item) {
  // Buyer, listing and price stay as they were asked, because the buyer's side hands them to
  // TakeStallAnswer along with the result.
  lan::StallTrade answer = request;
  answer.result = SellToPlayer(c, s.stall.stallOpen, request.buyer, request.listing, request.price, item);
  // The host is slot 0; a guest uses the slot it was given.
  answer.seller = lan.role == LanRole::Guest ? lan.mySlot : 0;
  SendStallTrade(lan, answer);
}

void TakeStallTrades(SessionState& s, LanSession& lan, const ItemContent& content) {
  if (lan.inbox.stallTrades.empty()) return;
  // One trade context serves the whole batch, and its feedback is shown once after the loop.
  PeerTrade trade;
  MakePeerTrade(s, trade);
  for (const lan::StallTrade& t : lan.inbox.stallTrades) {
    const ItemStack item = StackFromWire(t.stack, content.items, &content.rarity);
    // A result of 0 marks a request, as SendPurchaseRequests writes it; any other value answers a
    // purchase made here.
    if (t.result == 0) {
      AnswerRequest(s, lan, trade.context, t, item);
    } else {
      TakeStallAnswer(trade.context, t.seller, t.listing, t.price, t.result);
    }
  }
  ShowEconomyFeedback(s, trade.feedback);
}

// Each purchase is asked for once: the channel brings it.
void SendPurchaseRequests(SessionState& s, LanSession& lan) {
  // Without a link nothing is marked as requested, so the purchases wait for a later call.
  if (!lan::CanSend(lan)) return;
  for (PendingPurchase& p : s.stall.pendingPurchases) {
    if (p.requested) continue;
    lan::StallTrade request = lan::Make<lan::StallTrade>();
    request.result = 0;
    request.buyer = lan.role == LanRole::Guest ? lan.mySlot : 0;
    request.seller = p.seller;
    request.listing = p.listing;
    // The limit comes before the narrowing to 32 bits; the other way round, a larger price would
    // wrap to a small one.
    request.price = static_cast<uint32_t>(std::min(p.price, kHighestStallPrice));
    request.stack = StackToWire(p.stack);
    SendStallTrade(lan, request);
    p.requested = true;
  }
}

}  // namespace

lan::PackedItemStack StackToWire(const ItemStack& stack) {
  uint8_t bytes[kCompactItemStackBytes];
  PackCompactItemStack(ToCompactItemStack(stack), bytes);
  lan::PackedItemStack wire;
  static_assert(sizeof wire == sizeof bytes);
  std::memcpy(&wire, bytes, sizeof wire);
  return wire;
}

ItemStack StackFromWire(const lan::PackedItemStack& wire, const ItemRegistry& items, const RarityRules* rarity) {
  return MakeItemStack(items, rarity, UnpackCompactItemStack(lan::BytesOf(wire)));
}

std::vector<uint8_t> StallListingMessage(uint8_t ownSlot, const std::vector<StallListing>& offers) {
  lan::StallListing head = lan::Make<lan::StallListing>();
  head.slot = ownSlot;
  // The minimum is taken at full width: 256 offers cast to a byte first would give a count of 0,
  // which the receiver reads as a stall that is gone. Ten offers give a count of 8, and the last
  // two are not sent.
  head.count = static_cast<uint8_t>(std::min<size_t>(offers.size(), lan::kStallEntriesSent));
  std::vector<uint8_t> out(lan::BytesOf(head), lan::BytesOf(head) + sizeof head);
  for (size_t i = 0; i < head.count; ++i) {
    lan::StallEntry entry;
    entry.stack = StackToWire(offers[i].stack);
    entry.price = static_cast<uint32_t>(std::min(offers[i].price, kHighestStallPrice));
    out.insert(out.end(), lan::BytesOf(entry), lan::BytesOf(entry) + sizeof entry);
  }
  return out;
}

void SendStallTrade(LanSession& lan, const lan::StallTrade& trade) {
  if (lan.role == LanRole::Host) {
    lan::QueueStallRequest(lan, trade, 0);
  } else if (lan::CanSend(lan)) {
    lan::SendReliable(lan, lan.hostChannel, lan.hostAddress, lan::BytesOf(trade), sizeof trade);
  }
}

void ReceiveStallTraffic(SessionState& s, LanGame& game) {
  LanSession& lan = game.net;
  // Without the item content the wire bytes cannot become items, so the arrivals are dropped by
  // the clears below, while own requests still go out.
  if (s.app.itemContent != nullptr) {
    const ItemContent& content = *s.app.itemContent;
    TakeStallListings(s.stall, lan.inbox.stallListings, content.items, &content.rarity);
    TakeStallTrades(s, lan, content);
  }
  SendPurchaseRequests(s, lan);
  // Records left in the inbox would be handled again next frame, and a request could sell twice.
  lan.inbox.stallListings.clear();
  lan.inbox.stallTrades.clear();
}

void AnnounceOwnStall(SessionState& s, LanGame& game) {
  SessionStall& st = s.stall;
  // The timer runs down while the stall is closed too, so one opened after a longer pause is
  // announced at once.
  st.stallResendTimer -= s.time.frameDtF;
  if (!st.stallOpen || (!st.stallDirty && st.stallResendTimer > 0.0f)) return;
  LanSession& lan = game.net;
  const uint8_t own = lan.role == LanRole::Guest ? lan.mySlot : 0;
  const std::vector<uint8_t> message = StallListingMessage(own, st.stallListings);
  if (lan.role == LanRole::Host) {
    lan::SendToPeers(lan, message.data(), message.size(), -1);
  } else if (lan::CanSend(lan)) {
    lan::SendToHost(lan, message.data(), message.size());
  }
  st.stallDirty = false;
  // An unchanged stall goes out again after this time, which is how a player who joined later
  // learns of it.
  st.stallResendTimer = st.stallRules.resendSeconds;
}

}  // namespace game

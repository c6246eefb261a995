// The stall between players in a host's frame at its worst: both stall
// inboxes full (64 listings of eight offers from seven guests, 64 trades:
// requests at the host's stall and answers to its purchases), applied and
// the own stall of eight offers announced to seven guests.
//
// Run the release build: build/bench/bench_lan_stall.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/context.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "economy/prices.h"
#include "net/lan_fixture.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_stall.h"
#include "session/lan/lan_start.h"
#include "session/session_state.h"

namespace {

using namespace game;

// Measures the stall part of a host's frame. The constructor builds a session over five items and
// a host with a raw socket in each guest slot. Fill() then sets up the load: the host's own offers
// marked dirty, fresh reliable channels, listings and trades in the inboxes, and a pending
// purchase for each answer. It runs untimed before every iteration, after which the traffic is
// received and the own stall announced, in that order.
struct HostStall {
  ItemContent content;
  CreatureDefs defs;
  AppContext app;
  GameStart start;
  // Declared after content, defs, app and start, so it is destroyed before them; it is built from
  // app, which points at the first two.
  std::unique_ptr<SessionState> state;
  std::vector<std::unique_ptr<test::RawUdp>> guests;

  HostStall() {
    // The order matters: wheat comes first and has index 0, the id Fill() puts in its stacks,
    // while copper, silver and gold have 2, 3 and 4, the coin numbers set below.
    for (const char* id : {"wheat", "axe", "copper", "silver", "gold"}) {
      ItemDef def;
      def.id = id;
      def.name = id;
      content.items.Add(std::move(def));
    }
    app.itemContent = &content;
    app.creatureDefs = &defs;
    app.noSave = true;
    state = std::make_unique<SessionState>(app, start);
    state->priceBook.rules.copperCoin = 2;
    state->priceBook.rules.silverCoin = 3;
    state->priceBook.rules.goldCoin = 4;
    // Sized from the registry, so it has to follow the adds.
    state->priceBook.price.assign(content.items.Count(), 10.0f);
    state->time.frameDtF = 1.0f / 60.0f;
    MakeLanGame(*state);
    LanSession& host = state->lanGame->net;
    test::Host(host);
    for (uint8_t slot = 1; slot < lan::kSlots; ++slot) {
      guests.push_back(std::make_unique<test::RawUdp>());
      host.slots[slot].inUse = 1;
      host.slots[slot].address = LanAddress{LoopbackIp(), guests.back()->port};
    }
  }

  // Offers and pending purchases are replaced, but the inboxes are only appended to: they keep
  // their intended size only if the previous frame emptied them.
  void Fill() {
    SessionState& s = *state;
    LanSession& host = s.lanGame->net;
    s.stall.stallOpen = true;
    s.stall.stallDirty = true;
    s.stall.stallListings.assign(8, StallListing{});
    for (StallListing& offer : s.stall.stallListings) offer = {ItemStack{}, 10};
    for (StallListing& offer : s.stall.stallListings) offer.stack.id = 0, offer.stack.count = 99;
    s.stall.pendingPurchases.clear();
    for (uint32_t slot = 1; slot < lan::kSlots; ++slot)
      host.slots[slot].channel = ReliableChannel{};  // nobody acks here
    ItemStack wheat;
    wheat.id = 0;
    wheat.count = 1;
    for (size_t i = 0; i < lan::kStallListingsKept; ++i) {
      lan::StallListingRecord r;
      r.slot = static_cast<uint8_t>(1 + i % 7);
      r.entries.assign(8, lan::StallEntry{StackToWire(wheat), 12});
      host.inbox.stallListings.push_back(std::move(r));
    }
    for (size_t i = 0; i < lan::kStallTradesKept; ++i) {
      lan::StallTrade t = lan::Make<lan::StallTrade>();
      t.stack = StackToWire(wheat);
      t.listing = static_cast<uint8_t>(i % 8);
      t.price = 10;
      // Even entries are requests from a buyer; odd ones are answers from a seller, each with a
      // pending purchase of the same seller, listing, price and stack to match. Entry 3 has seller
      // 4 and listing 3.
      if (i % 2 == 0) {
        t.buyer = static_cast<uint8_t>(1 + i % 7);
      } else {
        t.result = 1;
        t.seller = static_cast<uint8_t>(1 + i % 7);
        PendingPurchase p;
        p.seller = t.seller;
        p.listing = t.listing;
        p.price = 10;
        p.stack = wheat;
        p.requested = true;
        s.stall.pendingPurchases.push_back(p);
      }
      host.inbox.stallTrades.push_back(t);
    }
  }
};

void BM_HostStallFrame(benchmark::State& st) {
  HostStall h;
  for (auto _ : st) {
    st.PauseTiming();
    h.Fill();
    // Inventory and ground items start empty, so goods from earlier iterations cannot pile up and
    // change the cost.
    h.state->inventory = Inventory{};
    h.state->groundItems = GroundItemList{};
    for (auto& g : h.guests) g->Drain();
    st.ResumeTiming();
    ReceiveStallTraffic(*h.state, *h.state->lanGame);
    AnnounceOwnStall(*h.state, *h.state->lanGame);
  }
}
BENCHMARK(BM_HostStallFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

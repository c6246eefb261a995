// Stall listings and stall trades from three guests at a host that keeps a
// stall and waits on three purchases of its own, each datagram applied as
// the frame applies them: the inboxes are emptied, every stall heard of
// belongs to a real slot and holds at most eight offers, no purchase is
// made up, the stall loses at most one item per request, the hero gets at
// most one item per answered purchase, and money only comes in as the price
// of an item sold or a purchase paid back.

#include <memory>
#include <tuple>

#include "app/context.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "lan_input.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_stall.h"
#include "session/lan/lan_start.h"
#include "session/session_state.h"

namespace {

struct Rig {
  game::ItemContent content;
  game::CreatureDefs defs;
  game::AppContext app;
  game::GameStart start;
  std::unique_ptr<game::SessionState> state;
  uint16_t wheat = 0, axe = 0, copper = 0, silver = 0, gold = 0;

  uint16_t Add(const char* id) {
    game::ItemDef def;
    def.id = id;
    def.name = id;
    return content.items.Add(std::move(def));
  }
  Rig() {
    wheat = Add("wheat");
    axe = Add("axe");
    copper = Add("copper");
    silver = Add("silver");
    gold = Add("gold");
    content.rarity.rarities.resize(2);
    app.itemContent = &content;
    app.creatureDefs = &defs;
    app.noSave = true;
    state = std::make_unique<game::SessionState>(app, start);
    game::PriceBook& book = state->priceBook;
    book.rules.copperCoin = copper;
    book.rules.silverCoin = silver;
    book.rules.goldCoin = gold;
    book.price.assign(content.items.Count(), 10.0f);
    game::MakeLanGame(*state);
    game::LanSession& host = state->lanGame->net;
    host.role = game::LanRole::Host;  // no socket: nothing leaves
    for (uint32_t i = 1; i <= 3; ++i) {
      host.slots[i].inUse = 1;
      host.slots[i].address = fuzz_lan::Peer(i);
    }
  }
};

game::ItemStack Stack(uint16_t id, uint16_t count, uint8_t level = 0) {
  game::ItemStack s;
  s.id = id;
  s.count = count;
  s.level = level;
  return s;
}

uint64_t MoneyNow(game::SessionState& s, const Rig& r) {
  uint64_t n = game::CountMoney(s.inventory, s.priceBook);
  for (const game::GroundItem& g : s.groundItems.items) {
    if (g.id == r.copper) n += g.count;
    if (g.id == r.silver) n += uint64_t{g.count} * 100;
    if (g.id == r.gold) n += uint64_t{g.count} * 10000;
  }
  return n;
}

uint32_t GoodsNow(game::SessionState& s, const Rig& r) {
  uint32_t n = 0;
  for (const game::ItemStack& st : s.inventory.slots) n += st.id == r.wheat || st.id == r.axe ? st.count : 0;
  for (const game::GroundItem& g : s.groundItems.items) n += g.id == r.wheat || g.id == r.axe ? g.count : 0;
  return n;
}

uint32_t OnSale(const game::SessionState& s) {
  uint32_t n = 0;
  for (const game::StallListing& offer : s.stall.stallListings) n += offer.stack.count;
  return n;
}

uint64_t PendingMoney(const game::SessionState& s) {
  uint64_t n = 0;
  for (const game::PendingPurchase& p : s.stall.pendingPurchases) n += p.price;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  game::SessionState& s = *rig.state;
  s.inventory = game::Inventory{};
  s.groundItems = game::GroundItemList{};
  s.hudMessages.clear();
  game::SessionStall& st = s.stall;
  st.stallOpen = size > 0 && (data[0] & 1) != 0;
  st.stallListings = {{Stack(rig.wheat, 5), 10}, {Stack(rig.axe, 1), 0xFFFFFFFFu}, {Stack(rig.wheat, 2, 3), 7}};
  st.peerStalls.clear();
  st.pendingPurchases.clear();
  for (const auto& [seller, listing, price] :
       {std::tuple<uint8_t, uint8_t, uint64_t>{1, 0, 10}, {2, 1, 5}, {3, 0, 10}}) {
    game::PendingPurchase p;
    p.seller = seller;
    p.listing = listing;
    p.price = price;
    p.stack = Stack(rig.wheat, 1);
    p.requested = true;
    st.pendingPurchases.push_back(p);
  }
  game::LanGame& game = *s.lanGame;
  game::LanSession& host = game.net;
  // The first byte opens the stall, the rest are datagrams.
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0)) {
    game::lan::HandleHostPacket(host, d.bytes.data(), d.bytes.size(), fuzz_lan::Peer(1 + d.sender % 3));
    fuzz_lan::CheckInboxes(host);
    size_t requests = 0;
    for (const game::lan::StallTrade& t : host.inbox.stallTrades) requests += t.result == 0 ? 1 : 0;
    const uint64_t money = MoneyNow(s, rig), pending = PendingMoney(s);
    const uint32_t goods = GoodsNow(s, rig), onSale = OnSale(s);
    const size_t waiting = st.pendingPurchases.size();
    game::ReceiveStallTraffic(s, game);
    if (!host.inbox.stallTrades.empty() || !host.inbox.stallListings.empty()) std::abort();
    for (const auto& [slot, offers] : st.peerStalls) {
      if (slot >= game::lan::kSlots || offers.size() > game::lan::kStallEntriesSent) std::abort();
    }
    if (st.pendingPurchases.size() > waiting) std::abort();
    const uint32_t sold = onSale - OnSale(s);
    if (OnSale(s) > onSale || sold > requests) std::abort();
    const size_t answered = waiting - st.pendingPurchases.size();
    if (GoodsNow(s, rig) < goods || GoodsNow(s, rig) - goods > answered) std::abort();
    const uint64_t now = MoneyNow(s, rig);
    if (now < money || now - money > uint64_t{sold} * 0xFFFFFFFFu + (pending - PendingMoney(s))) std::abort();
  }
  return 0;
}

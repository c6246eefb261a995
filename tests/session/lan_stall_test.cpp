// The stall between players over the LAN: the offers each player announces,
// a purchase at another player's stall paid at once and answered by the
// seller, the money of unanswered purchases paid back, and two sessions on
// loopback trading with their bags and purses agreeing afterwards.

#include "session/lan/lan_stall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "content/items/recipes.h"
#include "core/vector_math.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "economy/trade.h"
#include "hand_fixture.h"
#include "net/lan_fixture.h"
#include "net/packed_stack.h"
#include "player/counters.h"
#include "net/raw_udp.h"
#include "player/inventory.h"
#include "session/actions/peer_stall.h"
#include "session/lan/lan_frame.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "session/actions/stall_panel.h"
#include "session/draw/hud.h"
#include "session/draw/inventory_screen.h"
#include "session/start/shutdown.h"
#include "screens/batch_quads.h"
#include "shipped_play.h"

namespace game {
namespace {

// One silver is worth 100 copper and one gold 10,000, so a price of 150 reads as 1 silver and 50
// copper in the messages the tests expect.
constexpr uint64_t kCoinRatio = 100;

// A hero with a purse: wheat and an axe worth 10 copper each, and the three
// coins.
struct StallSide : test::HandRig {
  uint16_t wheat, axe, copper, silver, gold;
  // A clock in nanoseconds that moves only when Frame() is called, so waits are counted in frames
  // and not in real time.
  int64_t now = 1'000'000'000;

  // The order matters: the items come first because the price book names the coins by id and takes
  // its size from the item count, and the LAN game is made last, on a session whose prices, frame
  // time and clock are already set.
  StallSide() {
    wheat = AddItem("wheat");
    axe = AddItem("axe");
    copper = AddItem("copper");
    silver = AddItem("silver");
    gold = AddItem("gold");
    PriceBook& book = S().priceBook;
    book.rules.coinRatio = kCoinRatio;
    book.rules.copperCoin = copper;
    book.rules.silverCoin = silver;
    book.rules.goldCoin = gold;
    // One price for each item registered so far, the coins included. An item added after this line
    // would have no entry in the book until a test gives it one.
    book.price.assign(content.items.Count(), 10.0f);
    S().time.frameDtF = 1.0f / 60.0f;
    S().time.frameDt = 1.0 / 60.0;
    // The clock captures this object's address, so a StallSide has to stay where it was built: a
    // copied or moved one would still read the clock of the first.
    S().platform.nowNs = [this] { return now; };
    MakeLanGame(S());
  }
  LanSession& Net() { return S().lanGame->net; }
  // Counts the purse alone. Coins that fell beside the hero are left to MoneyOnGround(), and a
  // test of full bags needs both sums to show that nothing was lost.
  uint64_t Money() { return CountMoney(S().inventory, S().priceBook); }
  void Earn(uint64_t copperAmount) { ReceiveMoney(S().inventory, copperAmount, S().priceBook, Items()); }
  void Give(uint16_t id, uint16_t count) {
    ItemStack st;
    st.id = id;
    st.count = count;
    AddStack(S().inventory, st, Items());
  }
  // Adds up the stacks in every slot by id alone, so items of different level or rarity count
  // together.
  uint32_t Carried(uint16_t id) {
    uint32_t n = 0;
    for (const ItemStack& st : S().inventory.slots) n += st.id == id ? st.count : 0;
    return n;
  }
  // Copper value of the coins lying on the ground.
  uint64_t MoneyOnGround() {
    // The sum does not depend on how an amount was split into coins: 12 gold, 34 silver and 56
    // copper give 120,000 + 3,400 + 56 = 123,456. The ratio is 64 bits wide, so the products are
    // too.
    uint64_t n = 0;
    for (const GroundItem& g : S().groundItems.items) {
      if (g.id == copper) n += g.count;
      if (g.id == silver) n += g.count * kCoinRatio;
      if (g.id == gold) n += g.count * kCoinRatio * kCoinRatio;
    }
    return n;
  }
  // With no message yet this gives an empty string, since back() on an empty list is undefined. A
  // comparison with an expected text then simply fails.
  std::string LastMessage() { return S().hudMessages.empty() ? std::string() : S().hudMessages.back().text; }
  // Advances the clock by a sixtieth of a second, in step with the frame time set in the
  // constructor, and runs only the LAN exchange. Settling stalls, drawing panels and checking
  // reach are not part of it, so tests call those themselves.
  void Frame() {
    now += 16'666'667;
    ExchangeLanTraffic(S());
  }
  // Takes the price in 64 bits and checks nothing, so a test can build an offer that is too dear
  // for the wire.
  StallListing Offer(uint16_t id, uint16_t count, uint64_t price, uint8_t level = 0, uint8_t rarity = 0) {
    StallListing offer;
    offer.stack.id = id;
    offer.stack.count = count;
    offer.stack.level = level;
    offer.stack.rarity = rarity;
    offer.price = price;
    return offer;
  }
};

// A result of 0 makes the record a buyer's request; kStallSold and kStallRefused make it a
// seller's answer. Tests put it straight into the inbox, as if it had come over the link.
lan::StallTrade Trade(uint8_t result, uint8_t buyer, uint8_t seller, uint8_t listing, uint32_t price,
                      const ItemStack& item) {
  lan::StallTrade t = lan::Make<lan::StallTrade>();
  t.result = result;
  t.buyer = buyer;
  t.seller = seller;
  t.listing = listing;
  t.price = price;
  t.stack = lan::PackItemStack(item);
  return t;
}

// A host whose guest slots 1 and 2 are plain sockets of the test.
struct HostWithGuests : StallSide {
  test::RawUdp guest1, guest2;
  HostWithGuests() {
    test::Host(Net());
    Seat(1, guest1);
    Seat(2, guest2);
    for (int i = 0; i < 3; ++i) Frame();  // the poses name the slots in use
    // What the opening frames sent is thrown away, so a test that drains these sockets later
    // counts only the traffic it caused.
    guest1.Drain();
    guest2.Drain();
  }
  // Fills in the slot by hand in place of a real join, with the test socket's loopback port as the
  // address, so what the host sends to this guest lands in that socket. Slots count from 0 with
  // the host first, while texts count players from 1: slot 1 is "jugador 2".
  void Seat(uint8_t slot, const test::RawUdp& socket) {
    LanPeerSlot& p = Net().slots[slot];
    p.inUse = 1;
    p.hasPose = 1;
    p.address = LanAddress{LoopbackIp(), socket.port};
    CopyNameField(p.name, slot == 1 ? "Ana" : "Bea");
  }
};

// The stall trades among what a socket received, unwrapped from the
// reliable channel; a trade sent outside the channel is counted apart.
struct Trades {
  std::vector<lan::StallTrade> reliable;
  size_t unreliable = 0;
};
// Every matching datagram is counted and none is merged with an equal one, so a message sent twice
// shows up as two trades.
Trades TradesIn(const std::vector<std::vector<uint8_t>>& datagrams) {
  Trades out;
  for (const std::vector<uint8_t>& d : datagrams) {
    // The record type is the fifth byte, so anything shorter has none to read.
    if (d.size() < 5) continue;
    if (d[4] == lan::kStallTrade) ++out.unreliable;
    // The length is checked for the wrapper and a whole trade together, before the payload's own
    // type byte is read and the record copied out below.
    if (d[4] != lan::kReliableWrapper || d.size() < sizeof(lan::ReliableWrapper) + sizeof(lan::StallTrade)) continue;
    const uint8_t* payload = d.data() + sizeof(lan::ReliableWrapper);
    if (payload[4] != lan::kStallTrade) continue;
    lan::StallTrade t;
    // Copied bytewise because the payload begins at an arbitrary place in the buffer, which need
    // not suit the alignment of a StallTrade.
    std::memcpy(&t, payload, sizeof t);
    out.reliable.push_back(t);
  }
  return out;
}

// An empty list of entries is valid and stands for a stall with nothing left, which the receiver
// drops.
lan::StallListingRecord Listing(uint8_t slot, std::vector<lan::StallEntry> entries) {
  lan::StallListingRecord r;
  r.slot = slot;
  r.entries = std::move(entries);
  return r;
}

lan::StallEntry Entry(uint16_t id, uint16_t count, uint32_t price) {
  ItemStack st;
  st.id = id;
  st.count = count;
  return lan::StallEntry{lan::PackItemStack(st), price};
}

TEST(LanStall, ListingsAreKeptPerSellerAndAnEmptyOneRemovesTheStall) {
  HostWithGuests h;
  std::vector<lan::StallListingRecord>& inbox = h.Net().inbox.stallListings;
  // An item this game does not know stays as an empty stack at its index.
  inbox.push_back(Listing(1, {Entry(h.wheat, 5, 10), Entry(9000, 3, 7), Entry(h.axe, 0, 4), Entry(h.axe, 2, 30)}));
  inbox.push_back(Listing(2, {Entry(h.wheat, 1, 12)}));
  inbox.push_back(Listing(9, {Entry(h.wheat, 1, 12)}));  // no such slot
  ReceiveStallTraffic(h.S(), *h.S().lanGame);
  EXPECT_TRUE(inbox.empty());
  const auto& stalls = h.S().stall.peerStalls;
  ASSERT_EQ(stalls.size(), 2u);
  const std::vector<StallListing>& ana = stalls.at(1);
  // The two unusable entries keep their places. A purchase names its offer by index, so closing
  // the gaps would make the axe offer 1 here while the seller still holds it as offer 3.
  ASSERT_EQ(ana.size(), 4u);
  EXPECT_EQ(ana[0].stack.id, h.wheat);
  EXPECT_EQ(ana[0].stack.count, 5);
  EXPECT_EQ(ana[0].price, 10u);
  EXPECT_TRUE(ana[1].stack.IsEmpty());
  EXPECT_TRUE(ana[2].stack.IsEmpty());  // a count of 0
  EXPECT_EQ(ana[3].stack.id, h.axe);
  EXPECT_EQ(ana[3].price, 30u);

  // The panel shows the known goods; the row of the axe still buys offer 3.
  h.S().stall.tradePartner = 1;
  PeerTrade trade;
  MakePeerTrade(h.S(), trade);
  EXPECT_EQ(DrawMerchantPanel(trade.context), "Puesto del jugador 2");
  // Maps each row drawn to the index of its offer. Only offers 0 and 3 are shown, so a click on
  // row 1 has to ask for listing 3.
  ASSERT_EQ(h.S().stall.tradeRowSource, (std::vector<uint32_t>{0, 3}));
  h.Earn(100);
  TradeAction buy;
  buy.kind = 1;
  buy.tab = kStallTabPutUp;
  buy.row = 1;
  TradeAtPlayerStall(trade.context, buy);
  ASSERT_EQ(h.S().stall.pendingPurchases.size(), 1u);
  EXPECT_EQ(h.S().stall.pendingPurchases[0].listing, 3);

  // Ana's empty listing erases her entry altogether; Bea's stall, under its own key, must stay.
  inbox.push_back(Listing(1, {}));
  ReceiveStallTraffic(h.S(), *h.S().lanGame);
  EXPECT_EQ(h.S().stall.peerStalls.count(1), 0u);
  EXPECT_EQ(h.S().stall.peerStalls.count(2), 1u);
}

TEST(LanStall, TwoGuestsBuyTheLastUnitInOneFrameTheFirstGetsItAndEachAnswerGoesToItsBuyerAlone) {
  HostWithGuests h;
  SessionStall& st = h.S().stall;
  st.stallOpen = true;
  st.stallListings.push_back(h.Offer(h.wheat, 1, 10));
  ItemStack one;
  one.id = h.wheat;
  one.count = 1;
  // The inbox is worked through in order. The first request takes the only unit and the offer is
  // erased, so index 0 no longer exists when the second request is looked at.
  h.Net().inbox.stallTrades.push_back(Trade(0, 1, 0, 0, 10, one));
  h.Net().inbox.stallTrades.push_back(Trade(0, 2, 0, 0, 10, one));
  ReceiveStallTraffic(h.S(), *h.S().lanGame);
  EXPECT_TRUE(st.stallListings.empty());
  // Paid once: the refused request must not add its 10 copper.
  EXPECT_EQ(h.Money(), 10u);
  EXPECT_TRUE(st.stallDirty);
  // The buyer in slot 1 is the second player.
  bool told = false;
  for (const HudMessage& m : h.S().hudMessages) told = told || m.text == "El jugador 2 te compra wheat por 10 de cobre";
  EXPECT_TRUE(told);

  const Trades to1 = TradesIn(h.guest1.Drain());
  const Trades to2 = TradesIn(h.guest2.Drain());
  EXPECT_EQ(to1.unreliable + to2.unreliable, 0u);
  ASSERT_EQ(to1.reliable.size(), 1u);
  ASSERT_EQ(to2.reliable.size(), 1u);
  EXPECT_EQ(to1.reliable[0].result, kStallSold);
  EXPECT_EQ(to1.reliable[0].buyer, 1);
  EXPECT_EQ(to1.reliable[0].seller, 0);
  // The braces make a copy, so EXPECT_EQ binds its reference to that copy and not to a field
  // inside the wire record.
  EXPECT_EQ(uint32_t{to1.reliable[0].price}, 10u);
  EXPECT_EQ(to2.reliable[0].result, kStallRefused);
  EXPECT_EQ(to2.reliable[0].buyer, 2);
}

// The matching request is for offer 1: wheat of level 2 and common rarity at 25. Each refused case
// changes one thing about it or about the stall, so a failure points at the check concerned; the
// last case buys offer 0 instead.
TEST(LanStall, ARequestIsSoldOnlyWhenTheOfferStillMatchesIt) {
  struct Case {
    const char* what;
    bool open;
    uint8_t listing;
    uint32_t price;
    int item;  // 0 wheat, 1 axe, 2 unknown
    uint8_t level, rarity;
    uint8_t result;
  };
  const Case kCases[] = {
      {"matching", true, 1, 25, 0, 2, 0, kStallSold},
      {"stall closed", false, 1, 25, 0, 2, 0, kStallRefused},
      {"index past the offers", true, 2, 25, 0, 2, 0, kStallRefused},
      {"other price", true, 1, 24, 0, 2, 0, kStallRefused},
      {"other item", true, 1, 25, 1, 2, 0, kStallRefused},
      {"other level", true, 1, 25, 0, 3, 0, kStallRefused},
      {"other rarity", true, 1, 25, 0, 2, 1, kStallRefused},
      {"unknown item", true, 1, 25, 2, 2, 0, kStallRefused},
      {"first offer", true, 0, 10, 1, 0, 0, kStallSold},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HostWithGuests h;
    h.content.rarity.rarities.resize(2);  // a common and one better
    SessionStall& st = h.S().stall;
    st.stallOpen = c.open;
    st.stallListings = {h.Offer(h.axe, 3, 10), h.Offer(h.wheat, 7, 25, 2, 0)};
    ItemStack item;
    // 7000 is an id the small test registry does not hold.
    item.id = c.item == 0 ? h.wheat : c.item == 1 ? h.axe : 7000;
    item.count = 1;
    item.level = c.level;
    item.rarity = c.rarity;
    h.Net().inbox.stallTrades.push_back(Trade(0, 1, 0, c.listing, c.price, item));
    ReceiveStallTraffic(h.S(), *h.S().lanGame);
    const Trades to1 = TradesIn(h.guest1.Drain());
    ASSERT_EQ(to1.reliable.size(), 1u);
    EXPECT_EQ(to1.reliable[0].result, c.result);
    // The answer carries the request's item bytes unchanged.
    const lan::PackedItemStack sent = lan::PackItemStack(item);
    EXPECT_EQ(std::memcmp(&to1.reliable[0].stack, &sent, sizeof sent), 0);
    // The stall begins with 3 + 7 = 10 units, so one sale leaves 9 and a refusal leaves 10. The
    // second offer is read only if it is still there.
    const uint32_t left = static_cast<uint32_t>(st.stallListings[0].stack.count) +
                          (st.stallListings.size() > 1 ? st.stallListings[1].stack.count : 0);
    EXPECT_EQ(left, c.result == kStallSold ? 9u : 10u);
    EXPECT_EQ(h.Money(), c.result == kStallSold ? c.price : 0u);
  }
}

TEST(LanStall, TheBuyerPaysForOneItemAndGetsOneWhateverTheOfferHolds) {
  HostWithGuests h;
  // The stall is written directly into the list of known stalls, with no listing received. The
  // price of 150 is for one unit, not for the twenty.
  h.S().stall.peerStalls[1] = {h.Offer(h.wheat, 20, 150)};
  h.S().stall.tradePartner = 1;
  h.Earn(100);
  PeerTrade trade;
  MakePeerTrade(h.S(), trade);
  DrawMerchantPanel(trade.context);
  ASSERT_EQ(h.S().stall.tradeRows.size(), 1u);
  EXPECT_EQ(h.S().stall.tradeRows[0].enabled, 0);  // 1 de plata y 50 de cobre is more than he has
  TradeAction buy;
  buy.kind = 1;
  buy.tab = kStallTabPutUp;
  // The row is disabled, yet the click is delivered anyway: the purchase has to check the money
  // itself and leave purse and pending list alone.
  TradeAtPlayerStall(trade.context, buy);
  EXPECT_EQ(h.S().stall.tradeStatusText, "No te llega el dinero");
  EXPECT_TRUE(h.S().stall.pendingPurchases.empty());
  EXPECT_EQ(h.Money(), 100u);

  h.Earn(100);
  TradeAtPlayerStall(trade.context, buy);
  EXPECT_EQ(h.S().stall.tradeStatusText, "Esperando al vendedor...");
  // The price leaves the purse at the click, before the seller has answered: 200 - 150 = 50. From
  // here until the answer, the pending purchase is the only record of that money.
  EXPECT_EQ(h.Money(), 50u);
  ASSERT_EQ(h.S().stall.pendingPurchases.size(), 1u);
  EXPECT_EQ(h.S().stall.pendingPurchases[0].stack.count, 1);

  // The request leaves once, on the reliable channel, with one item.
  h.Frame();
  // The second frame shows that a purchase already asked for is not asked for again while its
  // answer is awaited.
  h.Frame();
  const Trades to1 = TradesIn(h.guest1.Drain());
  ASSERT_EQ(to1.reliable.size(), 1u);
  EXPECT_EQ(to1.unreliable, 0u);
  EXPECT_EQ(to1.reliable[0].result, 0);
  EXPECT_EQ(to1.reliable[0].buyer, 0);
  EXPECT_EQ(to1.reliable[0].seller, 1);
  EXPECT_EQ(uint16_t{to1.reliable[0].stack.count}, 1);

  ItemStack one;
  one.id = h.wheat;
  one.count = 20;  // whatever the seller echoes, one item was paid for
  h.Net().inbox.stallTrades.push_back(Trade(kStallSold, 0, 1, 0, 150, one));
  ReceiveStallTraffic(h.S(), *h.S().lanGame);
  EXPECT_EQ(h.Carried(h.wheat), 1u);
  EXPECT_TRUE(h.S().stall.pendingPurchases.empty());
  EXPECT_EQ(h.S().stall.tradeStatusText, "");
  EXPECT_EQ(h.LastMessage(), "Compras wheat por 1 de plata y 50 de cobre");
  EXPECT_EQ(StatisticValue(h.S().counters, "buy", "wheat"), 1u);
  EXPECT_EQ(StatisticValue(h.S().counters, "obtain", "wheat"), 1u);
}

// An answer must agree with a pending purchase in seller, listing and price. If one of them
// differs, nothing is paid out and the purchase goes on waiting.
TEST(LanStall, AnswersActOnlyOnAMatchingPendingPurchase) {
  struct Case {
    const char* what;
    uint8_t result, seller, listing;
    uint32_t price;
    uint64_t money;  // after the answer
    uint32_t wheat;
    size_t pending;
  };
  // Paid 40 of 100 for offer 2 of player 2 (slot 1).
  const Case kCases[] = {
      {"sold", kStallSold, 1, 2, 40, 60, 1, 0},
      {"refused", kStallRefused, 1, 2, 40, 100, 0, 0},
      {"any other result refunds", 7, 1, 2, 40, 100, 0, 0},
      {"another seller", kStallSold, 2, 2, 40, 60, 0, 1},
      {"another offer", kStallSold, 1, 1, 40, 60, 0, 1},
      {"another price", kStallRefused, 1, 2, 41, 60, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HostWithGuests h;
    // The purse as it stands after 40 of 100 were paid. A refund brings it back to 100, and a sale
    // leaves it at 60 with one wheat more.
    h.Earn(60);
    PendingPurchase p;
    p.seller = 1;
    p.listing = 2;
    p.price = 40;
    p.stack.id = h.wheat;
    p.stack.count = 1;
    p.requested = true;
    h.S().stall.pendingPurchases.push_back(p);
    h.Net().inbox.stallTrades.push_back(Trade(c.result, 0, c.seller, c.listing, c.price, p.stack));
    ReceiveStallTraffic(h.S(), *h.S().lanGame);
    EXPECT_EQ(h.Money(), c.money);
    EXPECT_EQ(h.Carried(h.wheat), c.wheat);
    EXPECT_EQ(h.S().stall.pendingPurchases.size(), c.pending);
    // Only the refunded cases end at 100, so this picks out those that must also tell the buyer.
    if (c.money == 100) {
      EXPECT_EQ(h.LastMessage(), "Ya no está a la venta: te devuelven el dinero");
    }
  }
}

TEST(LanStall, PurchasesAreRefundedWhenTheSellerLeavesOrTheSessionEnds) {
  HostWithGuests h;
  for (uint8_t seller : {1, 2}) {
    PendingPurchase p;
    p.seller = seller;
    p.price = 30;
    p.stack.id = h.wheat;
    p.stack.count = 1;
    p.requested = true;
    h.S().stall.pendingPurchases.push_back(p);
    h.S().stall.peerStalls[seller] = {h.Offer(h.wheat, 1, 30)};
  }
  h.S().stall.tradePartner = 1;
  // The flag says whether the session is ending. It is not, and both sellers are still seated, so
  // nothing may be paid back yet.
  SettlePeerStalls(h.S(), false);  // both still there
  EXPECT_EQ(h.S().stall.pendingPurchases.size(), 2u);
  EXPECT_EQ(h.Money(), 0u);

  lan::ResetSlot(h.Net().slots[1]);
  // A frame runs between emptying the slot and settling, so that the LAN game has gone through a
  // tick without the seller.
  h.Frame();
  SettlePeerStalls(h.S(), false);
  ASSERT_EQ(h.S().stall.pendingPurchases.size(), 1u);
  EXPECT_EQ(h.S().stall.pendingPurchases[0].seller, 2);
  EXPECT_EQ(h.Money(), 30u);
  EXPECT_EQ(h.S().stall.peerStalls.count(1), 0u);
  EXPECT_EQ(h.S().stall.tradePartner, -1);
  EXPECT_EQ(h.LastMessage(), "El vendedor ya no está: te devuelven el dinero");

  // At the end of the session a seller's presence no longer counts: Bea is still in her slot, yet
  // her 30 copper come back too, making 60.
  SettlePeerStalls(h.S(), true);
  EXPECT_TRUE(h.S().stall.pendingPurchases.empty());
  EXPECT_EQ(h.Money(), 60u);
}

TEST(LanStall, CoinsThatDoNotFitFallBesideTheBuyerAndTheSeller) {
  // A refund into full bags.
  {
    HostWithGuests h;
    h.FillInventory(h.axe);
    // Slots from 36 on are filled by hand with stacks of 99, so no slot is left where a coin could
    // go.
    for (uint32_t i = 36; i < kInventorySlots; ++i) h.S().inventory.slots[i] = test::StackOf(h.axe, 99);
    PendingPurchase p;
    p.seller = 1;
    p.price = 123456;
    p.stack.id = h.wheat;
    p.stack.count = 1;
    h.S().stall.pendingPurchases.push_back(p);
    h.Net().inbox.stallTrades.push_back(Trade(kStallRefused, 0, 1, 0, 123456, p.stack));
    ReceiveStallTraffic(h.S(), *h.S().lanGame);
    // The first check shows that no copper was lost or made up between bags and ground, the next
    // that all of it fell.
    EXPECT_EQ(h.Money() + h.MoneyOnGround(), 123456u);
    EXPECT_EQ(h.MoneyOnGround(), 123456u);
  }
  // A sale into full bags, above what one stack of copper holds.
  {
    HostWithGuests h;
    h.FillInventory(h.axe);
    for (uint32_t i = 36; i < kInventorySlots; ++i) h.S().inventory.slots[i] = test::StackOf(h.axe, 99);
    h.S().stall.stallOpen = true;
    // The highest price that fits in 32 bits. Paid out, it has to be spread over coins and stacks
    // without losing any of its 4,294,967,295 copper.
    h.S().stall.stallListings = {h.Offer(h.wheat, 2, 0xFFFFFFFFu)};
    ItemStack one = test::StackOf(h.wheat, 1);
    h.Net().inbox.stallTrades.push_back(Trade(0, 1, 0, 0, 0xFFFFFFFFu, one));
    ReceiveStallTraffic(h.S(), *h.S().lanGame);
    EXPECT_EQ(h.S().stall.stallListings[0].stack.count, 1);
    EXPECT_EQ(h.MoneyOnGround(), 0xFFFFFFFFu);
  }
  // A bought item that does not fit lies on the ground.
  {
    HostWithGuests h;
    h.FillInventory(h.axe);
    for (uint32_t i = 36; i < kInventorySlots; ++i) h.S().inventory.slots[i] = test::StackOf(h.axe, 99);
    PendingPurchase p;
    p.seller = 2;
    p.price = 5;
    p.stack = test::StackOf(h.wheat, 1);
    h.S().stall.pendingPurchases.push_back(p);
    h.Net().inbox.stallTrades.push_back(Trade(kStallSold, 0, 2, 0, 5, p.stack));
    ReceiveStallTraffic(h.S(), *h.S().lanGame);
    EXPECT_EQ(h.OnGround(h.wheat), 1u);
  }
}

TEST(LanStall, PricesAreCappedAtTheThirtyTwoBitsTheyTravelIn) {
  StallSide side;
  // Far above the 4,294,967,295 that 32 bits can hold, so putting the wheat up has to cap the
  // price.
  side.S().priceBook.price[side.wheat] = 1e13f;
  side.S().stall.stallOpen = true;
  side.Give(side.wheat, 3);
  PeerTrade trade;
  MakePeerTrade(side.S(), trade);
  // The tab is chosen before the panel is drawn, because drawing builds the rows that the click
  // below refers to.
  side.S().stall.tradePanel.tab = kStallTabPutUp;
  DrawMerchantPanel(trade.context);
  TradeAction put;
  put.kind = 1;
  put.tab = kStallTabPutUp;
  TradeAtPlayerStall(trade.context, put);
  ASSERT_EQ(side.S().stall.stallListings.size(), 1u);
  EXPECT_EQ(side.S().stall.stallListings[0].price, 0xFFFFFFFFu);

  // And a message never wraps a price around.
  std::vector<StallListing> offers = {side.Offer(side.wheat, 1, 0x1'0000'0005ull)};
  const std::vector<uint8_t> m = StallListingMessage(3, offers);
  // A header of 7 bytes and one entry of 20: 16 for the packed stack and 4 for its price. The
  // price therefore starts at byte 7 + 16 = 23.
  ASSERT_EQ(m.size(), 27u);
  uint32_t price = 0;
  std::memcpy(&price, m.data() + 7 + 16, 4);
  // Cut to its low 32 bits, the price would have become 5 copper; the cap keeps it at the maximum.
  EXPECT_EQ(price, 0xFFFFFFFFu);
}

TEST(LanStall, TheOwnStallIsAnnouncedWhenItChangesAndAgainEveryFewSeconds) {
  HostWithGuests h;
  SessionStall& st = h.S().stall;
  // Half a second is 30 frames here. The 20 quiet frames after the first announcement stay below
  // that, and the 12 that follow pass it once.
  st.stallRules.resendSeconds = 0.5f;
  for (uint16_t i = 0; i < 10; ++i) st.stallListings.push_back(h.Offer(h.wheat, static_cast<uint16_t>(i + 1), i));
  // Draining empties the socket, so each call returns only the listings that arrived since the one
  // before.
  auto listings = [&h] {
    std::vector<std::vector<uint8_t>> out;
    for (const std::vector<uint8_t>& d : h.guest1.Drain())
      if (d.size() >= 7 && d[4] == lan::kStallListing) out.push_back(d);
    return out;
  };
  for (int i = 0; i < 60; ++i) h.Frame();
  EXPECT_TRUE(listings().empty());  // closed: nothing

  st.stallOpen = true;
  st.stallDirty = true;
  h.Frame();
  std::vector<std::vector<uint8_t>> sent = listings();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 7u + 8 * 20);  // only the first eight
  // Byte 5 is the seller's slot, the host's 0, and byte 6 the number of entries that follow.
  EXPECT_EQ(sent[0][5], 0);
  EXPECT_EQ(sent[0][6], 8);
  EXPECT_FALSE(st.stallDirty);
  for (int i = 0; i < 20; ++i) h.Frame();  // a third of a second
  EXPECT_TRUE(listings().empty());
  for (int i = 0; i < 12; ++i) h.Frame();
  EXPECT_EQ(listings().size(), 1u);

  // The stall stays open but has no offers. It must still be announced, as a header with no
  // entries, or the others would keep showing the old goods.
  st.stallListings.clear();
  st.stallDirty = true;
  h.Frame();
  sent = listings();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 7u);  // an empty stall
}

TEST(LanStall, AGuestBuysAtTheHostsStallOverLoopbackAndBothPursesAgree) {
  StallSide host, guest;
  test::Host(host.Net());
  test::Join(guest.Net(), test::HostAddress(host.Net()), "Bea");
  // Steps both sessions in turn until the condition holds, for at most 600 frames, ten seconds of
  // their clocks. Running out returns false, so a lost message fails the test and does not hang
  // it.
  auto frames = [&](auto&& done) {
    for (int i = 0; i < 600; ++i) {
      host.Frame();
      guest.Frame();
      if (done()) return true;
    }
    return false;
  };
  ASSERT_TRUE(frames([&] { return guest.S().lanGame->GuestConnected(); }));

  // The host keeps a stall of five wheat at 1 silver 20 copper; the guest
  // stands three blocks away looking at him.
  host.S().stall.stallOpen = true;
  host.S().stall.stallListings = {host.Offer(host.wheat, 5, 120)};
  host.S().stall.stallDirty = true;
  host.Earn(7);
  guest.Earn(1000);
  guest.S().hero.body.position = Vector3{16.5f, 65.0f, 19.5f};
  guest.S().view.eyePosition = Vector3{16.5f, 66.6f, 19.5f};
  guest.S().view.camera.yaw = 3.14159265f;
  guest.S().view.camera.pitch = 0.0f;
  // Both facts are needed before the stall can be opened: the offers arrive in a listing, while
  // the open-stall bit 0x20 comes with the host's state.
  ASSERT_TRUE(frames(
      [&] { return guest.S().stall.peerStalls.count(0) != 0 && (guest.S().lanGame->PeerStateByte(0) & 0x20) != 0; }));
  ASSERT_TRUE(OpenPeerStallInSight(guest.S()));
  EXPECT_EQ(guest.S().stall.tradePartner, 0);
  EXPECT_TRUE(guest.S().inventoryScreen.open);

  PeerTrade trade;
  MakePeerTrade(guest.S(), trade);
  EXPECT_EQ(DrawMerchantPanel(trade.context), "Puesto del jugador 1");
  ASSERT_EQ(guest.S().stall.tradeRows.size(), 1u);
  EXPECT_EQ(guest.S().stall.tradeRows[0].count, 5u);
  TradeAction buy;
  buy.kind = 1;
  buy.tab = kStallTabPutUp;
  TradeAtPlayerStall(trade.context, buy);
  // Two clicks before any frame runs make two pending purchases of the same offer, both paid
  // already: 1000 - 2 * 120 = 760.
  TradeAtPlayerStall(trade.context, buy);
  EXPECT_EQ(guest.Money(), 760u);
  ASSERT_TRUE(frames([&] { return guest.S().stall.pendingPurchases.empty(); }));

  EXPECT_EQ(guest.Carried(guest.wheat), 2u);
  EXPECT_EQ(guest.Money(), 760u);
  ASSERT_EQ(host.S().stall.stallListings.size(), 1u);
  EXPECT_EQ(host.S().stall.stallListings[0].stack.count, 3);
  // His own 7 copper and two sales at 120. Together with the guest's 760 that is the 1007 the two
  // began with, so the trade neither made nor lost money.
  EXPECT_EQ(host.Money(), 247u);
  EXPECT_EQ(host.Money() + guest.Money(), 1007u);
  // The guest sees the stall as it is now.
  ASSERT_TRUE(frames([&] {
    const auto it = guest.S().stall.peerStalls.find(0);
    return it != guest.S().stall.peerStalls.end() && it->second.size() == 1 && it->second[0].stack.count == 3;
  }));

  // Walking off closes the panel at the stall.
  guest.S().hero.body.position = Vector3{16.5f, 65.0f, 30.0f};
  CloseOutOfReachPeerStall(guest.S());
  EXPECT_EQ(guest.S().stall.tradePartner, -1);
}

// Through whole frames on the shipped content: the use key aimed at a
// player with an open stall opens it beside the inventory, a click on the
// offer's button pays and asks for one item on the reliable link, the
// seller's answer brings it, and walking away closes the panel.
TEST(LanStallPlay, TheUseKeyOpensAnotherPlayersStallAndItsButtonBuysOne) {
  constexpr uint8_t kUseKey = 69;  // E
  test::ShippedPlay play;
  ASSERT_TRUE(play.Start());
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;
  const ItemRegistry& items = play.items.items;
  const uint16_t wheat = static_cast<uint16_t>(items.FindById("wheat"));
  ASSERT_TRUE(s.lanGame);
  LanSession& lan = s.lanGame->net;
  test::Host(lan);
  test::RawUdp guest;
  LanPeerSlot& seller = lan.slots[1];
  seller.inUse = 1;
  seller.hasPose = 1;
  seller.address = LanAddress{LoopbackIp(), guest.port};
  seller.actionFlags = 0x20;  // the stall is open
  CopyNameField(seller.name, "Ana");
  s.inventory.slots = {};
  ReceiveMoney(s.inventory, 100, s.priceBook, items);
  // The seller stands three blocks ahead of the eye, facing nothing in
  // particular; he stays in the game however slow the frames.
  auto standAhead = [&](float distance) {
    const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
    const Vector3& eye = s.view.eyePosition;
    seller.position = Vector3{eye.x + distance * look.x, eye.y + distance * look.y - 0.9f, eye.z + distance * look.z};
    seller.silence = 0.0f;
  };
  standAhead(3.0f);
  lan.inbox.stallListings.push_back(Listing(1, {Entry(wheat, 5, 12)}));
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.stall.peerStalls.count(1), 1u);

  standAhead(3.0f);
  rig.presses.push_back(kUseKey);
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.stall.tradePartner, 1);
  ASSERT_TRUE(s.inventoryScreen.open);
  ASSERT_EQ(SessionTradeMode(s), 3);

  // The panel is drawn once outside the frame loop, because drawing sets its place and rows, and
  // the click below is aimed from them.
  UiBatch batch;
  test::UseBlankFont(batch);
  BeginHudFrame(s.panels.lastHud, batch, rig.window, s.inventory, s.inventoryScreen.bagPage);
  ASSERT_TRUE(DrawSessionTradePanel(s, s.panels.lastHud, InventoryAnchor(s.panels.lastHud)));
  const TradePanel& panel = s.stall.tradePanel;
  ASSERT_EQ(panel.tab, kStallTabPutUp);
  ASSERT_EQ(s.stall.tradeRows.size(), 1u);
  EXPECT_EQ(s.stall.tradeRows[0].count, 5u);
  EXPECT_EQ(s.stall.tradeRows[0].enabled, 1);
  // The footer promises what a click does: one item, never the whole row.
  const std::vector<test::DrawnText> texts = test::TextsOf(batch);
  EXPECT_NE(test::FindText(texts, "Cada clic compra uno"), nullptr);
  EXPECT_EQ(test::FindText(texts, "Mayús+clic: toda la fila"), nullptr);

  const float perPixel = HudUnitsPerPixel(rig.window);
  // The panel is laid out in HUD units and the mouse in pixels, so the point inside the button is
  // divided by the units per pixel and rounded.
  rig.window.mouseX = static_cast<int32_t>(std::lround((panel.x + panel.width - 102.0f + 30.0f) / perPixel));
  rig.window.mouseY = static_cast<int32_t>(std::lround((panel.y + 86.0f + 8.0f + 14.0f) / perPixel));
  rig.window.leftClicked = true;
  standAhead(3.0f);
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.stall.pendingPurchases.size(), 1u);
  EXPECT_EQ(s.stall.tradeStatusText, "Esperando al vendedor...");
  EXPECT_EQ(CountMoney(s.inventory, s.priceBook), 88u);

  standAhead(3.0f);
  ASSERT_TRUE(rig.Frame());
  const Trades sent = TradesIn(guest.Drain());
  ASSERT_EQ(sent.reliable.size(), 1u);
  const lan::StallTrade request = sent.reliable[0];
  EXPECT_EQ(request.result, 0);
  EXPECT_EQ(request.seller, 1);
  EXPECT_EQ(uint32_t{request.price}, 12u);
  EXPECT_EQ(uint16_t{request.stack.count}, 1);

  lan::StallTrade answer = request;
  // The answer is the request with only its result changed, so seller, listing and price still
  // agree with the pending purchase.
  answer.result = kStallSold;
  lan.inbox.stallTrades.push_back(answer);
  standAhead(3.0f);
  ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(s.stall.pendingPurchases.empty());
  EXPECT_EQ(CountPlainItems(s.inventory, wheat), 1u);
  // Still 100 - 12: the sale's answer brings the wheat and takes no second payment.
  EXPECT_EQ(CountMoney(s.inventory, s.priceBook), 88u);

  // The reach check sees where the LAN's last tick put him: a frame later.
  for (int i = 0; i < 2; ++i) {
    standAhead(12.0f);
    ASSERT_TRUE(rig.Frame());
  }
  EXPECT_EQ(s.stall.tradePartner, -1);

  // A closed window makes the next frame return false, and the session is shut down only after
  // that, while the rig that owns it still exists.
  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
}

}  // namespace
}  // namespace game

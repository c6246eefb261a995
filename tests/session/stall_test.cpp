// The hero's market stall on the flat test world: opening and closing it,
// the customer checks with their draws, the villager sent to buy, and the
// unsold offers going back into the bags.
#include "session/actions/stall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "hand_fixture.h"

namespace game {
namespace {

constexpr uint8_t kStallKey = 79;  // O

// The session's draws as the stall must take them, written out again.
float Draw(uint32_t& x) {
  if (x == 0) {
    x = 1359758873u;
  } else {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
  }
  return static_cast<float>(x >> 8) / 16777216.0f;
}

struct LanHost : SessionLanDoor {
  LanRole role = LanRole::Host;
  bool connected = true;
  LanRole Role() const override { return role; }
  void Leave() override {}
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return connected; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return {}; }
  uint32_t OwnSlot() const override { return 3; }
};

struct SentMessages : LanStep {
  std::vector<std::vector<uint8_t>> toPeers, toHost;
  void SendToPeers(const std::vector<uint8_t>& m) override { toPeers.push_back(m); }
  void SendToHost(const std::vector<uint8_t>& m) override { toHost.push_back(m); }
};

struct StallRig : test::HandRig {
  std::vector<CreatureType> types;
  std::vector<size_t> sold;  // offer indexes, in the order villagers bought (see Watch)
  int32_t nextId = 1;
  uint16_t wheat, bread;

  StallRig() {
    types.resize(2);
    types[1].factionRole = static_cast<uint8_t>(FactionRole::Villager);
    S().creatures.types = &types;
    S().creatures.creatures.reserve(16);  // the tests hold on to their creatures
    S().hero.body.onGround = 1;
    S().clock.hours = 12.0f;
    S().time.frameDtF = 1.0f / 60.0f;
    wheat = AddItem("wheat");
    bread = AddItem("bread");
    // Every item is worth 10 copper.
    S().priceBook.price.assign(content.items.Count(), 10.0f);
  }
  // Runs the customer stage once and notes the offer a villager bought
  // from, if any: a sale takes one item off its offer (the first that
  // differs afterwards, as an emptied offer is erased).
  void Watch() {
    const std::vector<StallListing> before = S().stall.stallListings;
    RunStallCustomers(S());
    const std::vector<StallListing>& after = S().stall.stallListings;
    for (size_t i = 0; i < before.size(); ++i) {
      const bool same = i < after.size() && after[i].stack.id == before[i].stack.id &&
                        after[i].stack.count == before[i].stack.count && after[i].price == before[i].price;
      if (!same) {
        sold.push_back(i);
        return;
      }
    }
  }
  void Offer(uint16_t id, uint16_t count, uint64_t price) {
    StallListing l;
    l.stack.id = id;
    l.stack.count = count;
    l.price = price;
    S().stall.stallListings.push_back(l);
  }
  // A creature of type 1 (a villager) or 0, out at its day spot unless
  // `atHome`.
  Creature& AddCreature(const Vector3& at, uint32_t type = 1, bool atHome = false) {
    Creature& c = S().creatures.creatures[S().creatures.AppendCreature()];
    c.active = 1;
    c.id = nextId++;
    c.typeIndex = type;
    c.body.position = at;
    c.siteBound = 1;
    c.anchor = c.dayPoint = at;
    if (atHome) c.dayPoint = Vector3{at.x + 10.0f, at.y, at.z};
    return c;
  }
  void Press() {
    window.keyPressed[kStallKey] = 1;
    RunStallKey(S(), window);
  }
  void Open() {
    Press();
    ASSERT_TRUE(S().stall.stallOpen);
    S().hudMessages.clear();
  }
  // Runs the customer stage once with the timer at its end.
  void CustomerCheck() {
    S().stall.customerTimer = S().stall.stallRules.customerInterval;
    Watch();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const HudMessage& m : state->hudMessages) out.push_back(m.text);
    return out;
  }
};

TEST(StallChances, AtTheValueFallingToNoneAtTheTolerance) {
  struct Case {
    float ratio, chance, tolerance, expected;
  };
  static const Case kCases[] = {
      {0.2f, 0.6f, 1.6f, 0.6f},
      {1.0f, 0.6f, 1.6f, 0.6f},
      {1.3f, 0.6f, 1.6f, 0.3f},
      {1.6f, 0.6f, 1.6f, 0.0f},
      {5.0f, 0.6f, 1.6f, 0.0f},
      {1.0f, 0.0f, 1.6f, 0.0f},
      {1.5f, 1.0f, 2.0f, 0.5f},
      // A tolerance of 1: anything above the value is refused, no division by 0.
      {1.0f, 0.6f, 1.0f, 0.6f},
      {1.01f, 0.6f, 1.0f, 0.0f},
  };
  for (const Case& c : kCases)
    EXPECT_NEAR(OfferChance(c.ratio, c.chance, c.tolerance), c.expected, 1e-6f) << c.ratio << " " << c.tolerance;
}

TEST(StallKey, OpensFacingTheCameraAndClosesOnTheNextPress) {
  StallRig rig;
  SessionState& s = rig.S();
  s.view.camera.yaw = 0.7f;
  rig.Press();
  EXPECT_TRUE(s.stall.stallOpen);
  EXPECT_FLOAT_EQ(s.stall.stallYaw, 0.7f);
  EXPECT_EQ(rig.Messages(),
            std::vector<std::string>{"Tienda abierta (de momento, de adorno): muévete o pulsa O para cerrarla"});
  rig.Press();
  EXPECT_FALSE(s.stall.stallOpen);
  EXPECT_EQ(rig.Messages().back(), "Cierras tu tienda");
  // The pause menu's "Tienda" row asks for the same toggle without the key.
  s.screens.stallFromMenu = true;
  RunStallKey(s, rig.window);
  EXPECT_TRUE(s.stall.stallOpen);
  // While a panel is open the key is left alone.
  s.screens.stallFromMenu = false;
  s.panels.uiOpen = true;
  rig.Press();
  EXPECT_TRUE(s.stall.stallOpen);
}

TEST(StallKey, OnlyOnHisOwnFeetOnTheGround) {
  struct Case {
    const char* what;
    void (*set)(SessionState&);
  };
  static const Case kCases[] = {
      {"swimming", [](SessionState& s) { s.hero.body.submersion = s.hero.body.swimDepth; }},
      {"falling", [](SessionState& s) { s.hero.body.onGround = 0; }},
      {"seated", [](SessionState& s) { s.hero.seated = true; }},
      {"dead", [](SessionState& s) { s.flags.dead = true; }},
      {"flying", [](SessionState& s) { s.hero.freeFlight = true; }},
      {"gliding", [](SessionState& s) { s.hero.body.hangGliding = 1; }},
  };
  for (const Case& c : kCases) {
    StallRig rig;
    c.set(rig.S());
    rig.Press();
    EXPECT_FALSE(rig.S().stall.stallOpen) << c.what;
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Para abrir la tienda, ponte de pie en el suelo"}) << c.what;
  }
  // Just under the swimming depth he still stands.
  StallRig wading;
  wading.S().hero.body.submersion = wading.S().hero.body.swimDepth - 0.01f;
  wading.Press();
  EXPECT_TRUE(wading.S().stall.stallOpen);
}

TEST(StallKey, OpeningWithAMovementKeyHeldClosesItInTheSameFrame) {
  StallRig rig;
  rig.S().input.moveStrafe = -1.0f;
  rig.Press();
  EXPECT_FALSE(rig.S().stall.stallOpen);
  EXPECT_EQ(rig.Messages(),
            (std::vector<std::string>{"Tienda abierta (de momento, de adorno): muévete o pulsa O para cerrarla",
                                      "Cierras tu tienda"}));
}

TEST(StallKey, StandingStillKeepsItOpenWithoutSprint) {
  StallRig rig;
  rig.Open();
  rig.S().input.sprintHeld = true;
  RunStallKey(rig.S(), rig.window);
  EXPECT_TRUE(rig.S().stall.stallOpen);
  EXPECT_FALSE(rig.S().input.sprintHeld);
  EXPECT_TRUE(rig.Messages().empty());
  rig.S().input.jumpHeld = true;
  RunStallKey(rig.S(), rig.window);
  EXPECT_FALSE(rig.S().stall.stallOpen);
}

TEST(StallClose, AStepPacksUpAndTellsTheLan) {
  struct Case {
    LanRole role;
    bool connected;
    size_t toPeers, toHost;
  };
  static const Case kCases[] = {{LanRole::Host, true, 1, 0},
                                {LanRole::Guest, true, 0, 1},
                                {LanRole::Guest, false, 0, 0},
                                {LanRole::None, true, 0, 0}};
  for (const Case& c : kCases) {
    LanHost lan;
    lan.role = c.role;
    lan.connected = c.connected;
    SentMessages sent;
    StallRig rig;
    SessionState& s = rig.S();
    s.events.lan = &lan;
    s.lanStep = &sent;
    rig.Open();
    rig.Offer(rig.wheat, 5, 12);
    s.input.moveForward = 1.0f;
    RunStallKey(s, rig.window);
    EXPECT_FALSE(s.stall.stallOpen);
    EXPECT_TRUE(s.stall.stallListings.empty());
    EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"Cierras tu tienda",
                                                        "Recoges el puesto: lo que no se vendió vuelve a la mochila"}));
    EXPECT_EQ(s.inventory.slots[0].id, rig.wheat);
    EXPECT_EQ(s.inventory.slots[0].count, 5);
    const std::vector<uint8_t> gone = {'G', 'L', 'M', 'H', 39, 3, 0};
    ASSERT_EQ(sent.toPeers.size(), c.toPeers);
    ASSERT_EQ(sent.toHost.size(), c.toHost);
    for (const auto& m : sent.toPeers) EXPECT_EQ(m, gone);
    for (const auto& m : sent.toHost) EXPECT_EQ(m, gone);
  }
}

TEST(StallClose, WhatNoLongerFitsFallsAheadOfTheHero) {
  StallRig rig;
  SessionState& s = rig.S();
  rig.FillInventory(rig.bread);
  rig.Open();
  rig.Offer(rig.wheat, 30, 12);
  s.flags.dead = true;  // death closes it too
  RunStallKey(s, rig.window);
  EXPECT_TRUE(s.stall.stallListings.empty());
  ASSERT_EQ(s.groundItems.items.size(), 1u);
  EXPECT_EQ(s.groundItems.items[0].stack.id, rig.wheat);
  EXPECT_EQ(s.groundItems.items[0].stack.count, 30);
}

TEST(StallCustomers, AStallWithoutOffersNeverStartsAClock) {
  StallRig rig;
  SessionState& s = rig.S();
  rig.AddCreature(Vector3{20.5f, 65, 16.5f});
  rig.Open();
  for (int i = 0; i < 60 * 30; ++i) RunStallCustomers(s);
  EXPECT_EQ(s.stall.customerTimer, 0.0f);
  rig.Offer(rig.wheat, 1, 10);
  RunStallCustomers(s);
  EXPECT_FLOAT_EQ(s.stall.customerTimer, 1.0f / 60.0f);
  // Closed, the clock goes back to 0.
  s.stall.stallOpen = false;
  RunStallCustomers(s);
  EXPECT_EQ(s.stall.customerTimer, 0.0f);
}

// Each offer worth something takes one draw in order, then one more picks
// among the candidates; at night the villager buys at once.
TEST(StallCustomers, DrawsInOrderAndANightCustomerBuysAtOnce) {
  for (uint32_t seed : {0u, 1u, 0x2545F491u, 0xDEADBEEFu, 123456789u}) {
    StallRig rig;
    SessionState& s = rig.S();
    s.clock.hours = 21.0f;
    Creature& v = rig.AddCreature(Vector3{20.5f, 65, 16.5f});
    rig.Open();
    rig.Offer(rig.wheat, 3, 10);  // at its value: 0.6
    rig.Offer(rig.bread, 0, 10);  // empty: no draw
    rig.Offer(rig.bread, 2, 13);  // 1.3 times: 0.3
    rig.Offer(rig.wheat, 2, 0);   // given away: no draw
    rig.Offer(rig.bread, 2, 16);  // 1.6 times: draws, never a candidate
    rig.Offer(rig.wheat, 1, 5);   // under its value: 0.6
    s.randomState = seed;
    uint32_t x = seed;
    std::vector<size_t> candidates;
    const std::pair<size_t, float> drawing[] = {{0, 0.6f}, {2, 0.3f}, {4, 0.0f}, {5, 0.6f}};
    for (const auto& [index, chance] : drawing)
      if (chance > Draw(x)) candidates.push_back(index);
    std::vector<size_t> expected;
    if (!candidates.empty()) {
      const float r = Draw(x);
      expected.push_back(
          candidates[static_cast<size_t>(r * static_cast<float>(candidates.size())) % candidates.size()]);
    }
    rig.CustomerCheck();
    EXPECT_EQ(s.randomState, x) << seed;
    EXPECT_EQ(rig.sold, expected) << seed;
    EXPECT_EQ(v.villagerState, 0);
    EXPECT_EQ(s.stall.pendingBuyer, 0u);
    EXPECT_EQ(s.stall.customerTimer, 0.0f);
  }
}

TEST(StallCustomers, NoVillagerAroundNoDraw) {
  StallRig rig;
  SessionState& s = rig.S();
  rig.AddCreature(Vector3{20.5f, 65, 16.5f}, 0);       // not a villager
  rig.AddCreature(Vector3{16.5f + 40.0f, 65, 16.5f});  // beyond the radius of 32
  rig.Open();
  rig.Offer(rig.wheat, 3, 10);
  s.randomState = 77;
  rig.CustomerCheck();
  EXPECT_EQ(s.randomState, 77u);
  EXPECT_TRUE(rig.sold.empty());
}

// By day the nearest villager out at its day spot walks to the point in
// front of the stall and buys once it is there.
TEST(StallCustomers, ByDayTheNearestFreeVillagerWalksOverAndBuys) {
  StallRig rig;
  SessionState& s = rig.S();
  s.stall.stallRules.customerChance = 1.0f;
  s.view.camera.yaw = 1.5707964f;                                        // facing +x: the shop point is at x + 1.9
  rig.AddCreature(Vector3{24.5f, 65, 16.5f});                            // near the hero: the customer check's villager
  Creature& home = rig.AddCreature(Vector3{19.0f, 65, 16.5f}, 1, true);  // nearest, but still at home
  Creature& busy = rig.AddCreature(Vector3{19.5f, 65, 16.5f});
  busy.villagerState = 2;                                     // attending someone else
  rig.AddCreature(Vector3{16.5f + 1.9f, 65, 16.5f + 41.0f});  // beyond 32 + 8 of the shop point
  Creature& flying = rig.AddCreature(Vector3{20.0f, 65, 16.5f});
  flying.airOrWater = 1;
  rig.Open();
  rig.Offer(rig.wheat, 3, 10);
  rig.CustomerCheck();
  EXPECT_TRUE(rig.sold.empty());
  Creature& customer = s.creatures.creatures[0];
  EXPECT_EQ(s.stall.pendingBuyer, static_cast<uint32_t>(customer.id));
  EXPECT_EQ(s.stall.pendingItem, rig.wheat);
  EXPECT_EQ(s.stall.pendingPrice, 10u);
  EXPECT_EQ(s.stall.pendingIndex, 0);
  EXPECT_EQ(customer.villagerState, 1);
  EXPECT_EQ(customer.summonArrived, 0);
  EXPECT_FLOAT_EQ(customer.villagerTimer, 25.0f);
  EXPECT_NEAR(customer.summonPoint.x, 16.5f + 1.9f, 1e-5f);
  EXPECT_NEAR(customer.summonPoint.z, 16.5f, 1e-5f);
  EXPECT_EQ(home.villagerState, 0);

  // While it walks no new check starts; the timer is not even kept.
  s.stall.customerTimer = 0.0f;
  for (int i = 0; i < 60 * 30; ++i) RunStallCustomers(s);
  EXPECT_EQ(s.stall.customerTimer, 0.0f);
  EXPECT_TRUE(rig.sold.empty());
  customer.summonArrived = 1;
  rig.Watch();
  EXPECT_EQ(rig.sold, std::vector<size_t>{0});
  EXPECT_EQ(s.stall.stallListings[0].stack.count, 2);
  EXPECT_EQ(s.stall.pendingBuyer, 0u);
}

TEST(StallCustomers, APendingPurchaseFollowsItsOfferOrIsDropped) {
  struct Case {
    const char* what;
    void (*change)(StallRig&, Creature&);
    std::vector<size_t> sold;  // once the villager arrives
  };
  static const Case kCases[] = {
      {"the offer moved up",
       [](StallRig& r, Creature&) { r.S().stall.stallListings.erase(r.S().stall.stallListings.begin()); },
       {0}},
      {"the offer was taken down", [](StallRig& r, Creature&) { r.S().stall.stallListings.pop_back(); }, {}},
      {"the price changed", [](StallRig& r, Creature&) { r.S().stall.stallListings[1].price = 11; }, {}},
      {"the stall closed", [](StallRig& r, Creature&) { r.S().stall.stallOpen = false; }, {}},
      {"the villager gave up", [](StallRig&, Creature& v) { v.villagerState = 0; }, {}},
      {"the villager is gone", [](StallRig&, Creature& v) { v.removed = 1; }, {}},
  };
  for (const Case& c : kCases) {
    StallRig rig;
    SessionState& s = rig.S();
    Creature& v = rig.AddCreature(Vector3{20.5f, 65, 16.5f});
    rig.Open();
    rig.Offer(rig.bread, 1, 10);
    rig.Offer(rig.wheat, 1, 10);
    s.stall.pendingBuyer = static_cast<uint32_t>(v.id);
    s.stall.pendingItem = rig.wheat;
    s.stall.pendingPrice = 10;
    s.stall.pendingIndex = 1;
    v.villagerState = 1;
    c.change(rig, v);
    RunStallCustomers(s);
    v.summonArrived = 1;
    rig.Watch();
    EXPECT_EQ(rig.sold, c.sold) << c.what;
    EXPECT_EQ(s.stall.pendingBuyer, 0u) << c.what;
  }
}

}  // namespace
}  // namespace game

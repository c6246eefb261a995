// Items on the ground shared over the LAN: every drop announced under this
// machine's tag, the host's verdict on who takes an item (the first request
// wins, later ones hear the same), items from other players checked and
// clamped, the round-robin re-announcement, and the end of the game.

#include "session/lan/lan_ground.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "lan_share_fixture.h"
#include "core/log.h"
#include "net/net_ids.h"
#include "player/ground_items.h"

namespace game {
namespace {

using test::LanShareRig;

// A plain item that stacks to 99 or more.
uint16_t StackingItem(const SessionState& s) {
  // The scan goes up from id 0 and skips ids whose registry entry is null. With the same content
  // it gives the same item each time, so a test may call it once for the drop and once for the
  // check.
  const ItemRegistry& items = s.app.itemContent->items;
  for (uint32_t id = 0; id < items.Count(); ++id)
    if (items.Get(id) != nullptr && items.Get(id)->maxStack >= 99) return static_cast<uint16_t>(id);
  return kNoItem;
}

ItemStack Plain(uint16_t id, uint16_t count) {
  ItemStack stack;
  stack.id = id;
  stack.count = count;
  return stack;
}

// The stack is set to kNoItem, so a record made here names an item by id alone. Pickup requests go
// out like this; a test that needs a stack in its verdict fills it in afterwards.
lan::SharedObject Record(uint8_t action, uint8_t slot, uint32_t id) {
  lan::SharedObject r = lan::Make<lan::SharedObject>();
  r.action = action;
  r.slot = slot;
  r.id = id;
  r.stack.id = kNoItem;
  return r;
}

// An announcement of three of `item`. The slot is fixed at 2 whatever the id says, so the maker is
// to be read from the tag in the id's top byte.
lan::SharedObject Lying(uint32_t id, uint16_t item, Vector3 at, float life = 200.0f) {
  lan::SharedObject r = Record(kSharedOnGround, 2, id);
  r.x = at.x, r.y = at.y, r.z = at.z;
  r.life = life;
  r.stack.id = item;
  r.stack.count = 3;
  return r;
}

// Sums over all slots, so a stack split among several of them still counts in full.
uint32_t Count(const Inventory& inventory, uint16_t item) {
  uint32_t n = 0;
  for (const ItemStack& s : inventory.slots) n += s.id == item ? s.count : 0u;
  return n;
}

TEST(LanGround, EveryDropIsSharedUnderThisMachinesTag) {
  LanShareRig rig;
  SessionState& s = rig.S();
  const uint16_t item = StackingItem(s);
  ASSERT_NE(item, kNoItem);
  DropItemStack(s.groundItems, Vector3{1, 65, 1}, Plain(item, 5));
  DropItemStack(s.groundItems, Vector3{2, 65, 1}, Plain(item, 1));
  ExchangeGroundObjects(s, rig.game);
  // The top byte is the issuer's tag, which is its slot plus one: 1 for the host in slot 0. The
  // rest is a counter that starts at 1.
  EXPECT_EQ(s.groundItems.items[0].sharedId, 0x01000001u);
  EXPECT_EQ(s.groundItems.items[1].sharedId, 0x01000002u);
  std::vector<lan::SharedObject> sent = rig.Sent<lan::SharedObject>();
  // At least two, not exactly: the same exchange also runs the first round of announcements, which
  // may repeat the items it has just shared.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0].action, kSharedOnGround);
  // The plus passes a copy of the field, because the EXPECT macros take their arguments by
  // reference and a packed field of several bytes can't be bound to one. One-byte fields such as
  // `action` go without it.
  EXPECT_EQ(+sent[0].stack.id, item);
  EXPECT_EQ(+sent[0].stack.count, 5);
  EXPECT_FLOAT_EQ(+sent[0].life, kGroundItemLifetime);
  EXPECT_FLOAT_EQ(+sent[0].pickupDelay, 0.35f);
}

TEST(LanGround, OfTwoTakeRequestsTheFirstWinsAndTheSecondHearsTheSameVerdict) {
  LanShareRig rig;
  SessionState& s = rig.S();
  const uint16_t item = StackingItem(s);
  DropItemStack(s.groundItems, Vector3{1, 65, 1}, Plain(item, 4));
  ExchangeGroundObjects(s, rig.game);
  const uint32_t id = s.groundItems.items[0].sharedId;
  // Empties what has been sent so far, so that the next call returns the verdicts alone.
  rig.Sent<lan::SharedObject>();
  // Both requests wait in the same inbox, so their order there decides: slot 2 comes first. By the
  // time the second is read the item has left the ground, and its answer has to come from the
  // remembered verdict.
  rig.game.net.inbox.sharedObjects.push_back(Record(kSharedPickupRequest, 2, id));
  rig.game.net.inbox.sharedObjects.push_back(Record(kSharedPickupRequest, 3, id));
  ExchangeGroundObjects(s, rig.game);
  EXPECT_TRUE(s.groundItems.items.empty());
  const std::vector<lan::SharedObject> verdicts = rig.Sent<lan::SharedObject>();
  ASSERT_EQ(verdicts.size(), 2u);
  for (const lan::SharedObject& v : verdicts) {
    EXPECT_EQ(v.action, kSharedTaken);
    EXPECT_EQ(+v.id, id);
    // The slot of a verdict names the taker and not the player being answered, so the reply to
    // slot 3 also says 2.
    EXPECT_EQ(v.slot, 2) << "the first taker, both times";
    EXPECT_EQ(+v.stack.id, item);
    EXPECT_EQ(+v.stack.count, 4);
  }
  EXPECT_EQ(Count(s.inventory, item), 0u) << "the host keeps nothing of it";
}

TEST(LanGround, TheHostAnswersForItemsItIssuedOrThatTheirMakerAsksFor) {
  struct Case {
    const char* what;
    uint32_t id;
    uint8_t asker;
    bool answered;
    uint8_t taker;
    const char* logged;  // the host's log line, or null for none
  };
  // The tag and the asker decide. Tag 5 belongs to slot 4, so slot 2 asking for it gets silence.
  // Tag 1 is the host's own: it no longer has the item and says nobody took it. Tag 3 is slot 2's
  // own, so slot 2 gets it although the host never held it.
  const Case cases[] = {
      {"never seen, made by another guest", 0x05000009u, 2, false, 0, nullptr},
      {"issued by the host, gone since", 0x01000009u, 2, true, kNobodyTook, nullptr},
      // Its announcements lost on the way, say: the host's log still names
      // who has it, as for every item it held.
      {"its maker's, never held by the host", 0x03000009u, 2, true, 2,
       "Objeto compartido 03000009: se lo lleva el jugador 2"},
  };
  for (const Case& c : cases) {
    LanShareRig rig;
    SessionState& s = rig.S();
    rig.game.net.inbox.sharedObjects.push_back(Record(kSharedPickupRequest, c.asker, c.id));
    ExchangeGroundObjects(s, rig.game);
    char idText[32];
    // The recent log lines belong to no rig, so lines are picked out by id, and each case has an
    // id of its own.
    std::snprintf(idText, sizeof idText, "%08x: se lo lleva", c.id);
    size_t lines = 0;
    for (const std::string& line : RecentLogLines()) lines += line.find(idText) != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, c.logged != nullptr ? 1u : 0u) << c.what;
    if (c.logged != nullptr) {
      EXPECT_NE(RecentLogLines().back().find(c.logged), std::string::npos) << c.what;
    }
    const std::vector<lan::SharedObject> sent = rig.Sent<lan::SharedObject>();
    ASSERT_EQ(sent.size(), c.answered ? 1u : 0u) << c.what;
    if (!c.answered) continue;
    EXPECT_EQ(sent[0].action, kSharedTaken);
    EXPECT_EQ(sent[0].slot, c.taker) << c.what;
  }
}

// The verdict on an item goes to every player once; the host sends it
// again with its next three rounds of announcements, to all but the taker,
// so that a player who lost it still sees the item go.
TEST(LanGround, AVerdictGoesAgainToTheOthersWithTheNextThreeRoundsButNotToTheTaker) {
  LanShareRig rig;
  SessionState& s = rig.S();
  // A real socket on the loopback stands for the player in slot 3, so what goes to the taker can
  // be counted apart from what the rig's other player receives.
  test::RawUdp taker;
  constexpr uint8_t kTakerSlot = 3;
  rig.game.net.slots[kTakerSlot].inUse = 1;
  rig.game.net.slots[kTakerSlot].address = LanAddress{LoopbackIp(), taker.port};
  const uint16_t item = StackingItem(s);
  DropItemStack(s.groundItems, Vector3{1, 65, 1}, Plain(item, 6));
  ExchangeGroundObjects(s, rig.game);  // shared, and the first round of announcements
  const uint32_t id = s.groundItems.items[0].sharedId;
  rig.Sent<lan::SharedObject>();
  // Both receivers are emptied of announcements before the request, or these would be counted as
  // verdicts.
  taker.Drain();
  rig.game.net.inbox.sharedObjects.push_back(Record(kSharedPickupRequest, kTakerSlot, id));
  ExchangeGroundObjects(s, rig.game);
  EXPECT_TRUE(s.groundItems.items.empty());
  EXPECT_EQ(taker.Drain().size(), 1u) << "the verdict, to the taker";
  ASSERT_EQ(rig.Sent<lan::SharedObject>().size(), 1u) << "the verdict, to the other player";

  std::vector<int> heardAt;  // whole seconds after the verdict
  // Four frames make a second, so `frame / 4` is the whole second: frame 12 gives 3, frame 24
  // gives 6 and frame 36 gives 9. Going on to 15 s leaves time for later rounds, in which the
  // verdict must not appear.
  s.time.frameDtF = 0.25f;
  for (int frame = 1; frame <= 60; ++frame) {  // 15 s
    ExchangeGroundObjects(s, rig.game);
    for (const lan::SharedObject& r : rig.Sent<lan::SharedObject>()) {
      EXPECT_EQ(r.action, kSharedTaken);
      EXPECT_EQ(+r.id, id);
      EXPECT_EQ(r.slot, kTakerSlot);
      EXPECT_EQ(+r.stack.id, item);
      EXPECT_EQ(+r.stack.count, 6);
      heardAt.push_back(frame / 4);
    }
    EXPECT_TRUE(taker.Drain().empty()) << "never again to the taker, at frame " << frame;
  }
  EXPECT_EQ(heardAt, (std::vector<int>{3, 6, 9})) << "once with each of the next three rounds";
}

TEST(LanGround, AnItemFromAnotherPlayerIsCheckedAndClamped) {
  struct Case {
    const char* what;
    Vector3 at, velocity;
    float life, delay;
    bool lies;
    float lifetime, vx, wait;
  };
  // Some values are pulled into range: life to between 1 and 7200 s, the pickup delay to between 0
  // and 5 s, a speed of 100 along x down to 40. Others drop the whole record: a place 200 blocks
  // away, a coordinate that is not a number, a speed of 2e7.
  const Case cases[] = {
      {"plain", {10, 65, 10}, {1, 2, 3}, 200.0f, 0.5f, true, 200.0f, 1.0f, 0.5f},
      {"10000 s of life", {10, 65, 10}, {0, 0, 0}, 10000.0f, 0.0f, true, 7200.0f, 0.0f, 0.0f},
      {"20000 s of life", {10, 65, 10}, {0, 0, 0}, 20000.0f, 0.0f, true, 7200.0f, 0.0f, 0.0f},
      {"almost none", {10, 65, 10}, {0, 0, 0}, 0.01f, -3.0f, true, 1.0f, 0.0f, 0.0f},
      {"thrown hard", {10, 65, 10}, {100, 0, 0}, 30.0f, 9.0f, true, 30.0f, 40.0f, 5.0f},
      {"200 blocks away", {200, 65, 0}, {0, 0, 0}, 30.0f, 0.0f, false, 0, 0, 0},
      {"just within 128", {128, 65, 0}, {0, 0, 0}, 30.0f, 0.0f, true, 30.0f, 0.0f, 0.0f},
      {"not a number", {NAN, 65, 0}, {0, 0, 0}, 30.0f, 0.0f, false, 0, 0, 0},
      {"wild speed", {10, 65, 10}, {2e7f, 0, 0}, 30.0f, 0.0f, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The machine is the guest in slot 1, whose own tag is 2, so the id with tag 3 is another
    // player's.
    LanShareRig rig(1);
    SessionState& s = rig.S();
    lan::SharedObject r = Lying(0x03000001u, StackingItem(s), c.at, c.life);
    r.vx = c.velocity.x, r.vy = c.velocity.y, r.vz = c.velocity.z;
    r.pickupDelay = c.delay;
    rig.game.net.inbox.sharedObjects.push_back(r);
    ExchangeGroundObjects(s, rig.game);
    ASSERT_EQ(s.groundItems.items.size(), c.lies ? 1u : 0u) << c.what;
    if (!c.lies) continue;
    const GroundItem& g = s.groundItems.items[0];
    EXPECT_EQ(g.sharedId, 0x03000001u);
    EXPECT_EQ(g.count, 3);
    EXPECT_FLOAT_EQ(g.lifetime, c.lifetime) << c.what;
    EXPECT_FLOAT_EQ(g.velocity.x, c.vx) << c.what;
    EXPECT_FLOAT_EQ(g.pickupDelay, c.wait) << c.what;
    // Said again: one copy.
    rig.game.net.inbox.sharedObjects.push_back(r);
    // The id is already on the ground here, so the repeated announcement must not add a second
    // item. Re-announcement rounds depend on this.
    ExchangeGroundObjects(s, rig.game);
    EXPECT_EQ(s.groundItems.items.size(), 1u) << c.what;
  }
}

TEST(LanGround, AGuestTakesWhatTheHostGaveItOnceAndOthersSeeItGo) {
  LanShareRig rig(1);
  SessionState& s = rig.S();
  const uint16_t item = StackingItem(s);
  rig.game.net.inbox.sharedObjects.push_back(Lying(0x01000004u, item, Vector3{3, 65, 3}));
  rig.game.net.inbox.sharedObjects.push_back(Lying(0x01000005u, item, Vector3{4, 65, 3}));
  ExchangeGroundObjects(s, rig.game);
  ASSERT_EQ(s.groundItems.items.size(), 2u);
  // Slot 1 is this guest, so this verdict puts the stack in its inventory. The other names slot 4
  // and only removes the item from the ground.
  lan::SharedObject mine = Record(kSharedTaken, 1, 0x01000004u);
  mine.stack.id = item;
  mine.stack.count = 3;
  lan::SharedObject theirs = Record(kSharedTaken, 4, 0x01000005u);
  theirs.stack.id = item;
  theirs.stack.count = 3;
  for (int twice = 0; twice < 2; ++twice) {
    rig.game.net.inbox.sharedObjects.push_back(mine);
    rig.game.net.inbox.sharedObjects.push_back(theirs);
  }
  ExchangeGroundObjects(s, rig.game);
  EXPECT_TRUE(s.groundItems.items.empty());
  EXPECT_EQ(Count(s.inventory, item), 3u) << "a verdict heard twice gives once";
  ASSERT_EQ(s.pickedList.size(), 1u);
  EXPECT_EQ(s.pickedList[0].count, 3);
  // Re-announced after the verdict: not put back.
  rig.game.net.inbox.sharedObjects.push_back(Lying(0x01000005u, item, Vector3{4, 65, 3}));
  // An announcement may arrive after the verdict on its item. The remembered verdict keeps it off
  // the ground, where it could be taken a second time.
  ExchangeGroundObjects(s, rig.game);
  EXPECT_TRUE(s.groundItems.items.empty());
}

TEST(LanGround, AGuestsOwnItemTheHostNeverHeldComesBackFromItsOwnCopy) {
  LanShareRig rig(1);
  SessionState& s = rig.S();
  const uint16_t item = StackingItem(s);
  DropItemStack(s.groundItems, Vector3{1, 65, 1}, Plain(item, 7));
  ExchangeGroundObjects(s, rig.game);
  const uint32_t id = s.groundItems.items[0].sharedId;
  EXPECT_EQ(lan::NetIdTag(id), 2);
  // The verdict carries kNoItem, as the host has no stack to give. The 7 counted below can only
  // come from the guest's own copy on the ground, which must be read before it is removed.
  rig.game.net.inbox.sharedObjects.push_back(Record(kSharedTaken, 1, id));  // no stack
  ExchangeGroundObjects(s, rig.game);
  EXPECT_TRUE(s.groundItems.items.empty());
  EXPECT_EQ(Count(s.inventory, item), 7u);
}

TEST(LanGround, WhatDoesNotFitFallsAtTheFeetShared) {
  LanShareRig rig(1);
  SessionState& s = rig.S();
  const uint16_t item = StackingItem(s);
  const uint16_t full = s.app.itemContent->items.Get(item)->maxStack;
  for (ItemStack& slot : s.inventory.slots) slot = Plain(item, full);
  // Slot 0 lacks 2 and the other slots are full, so of the 5 collected 2 go in and 3 are left
  // over.
  s.inventory.slots[0].count = static_cast<uint16_t>(full - 2);
  CollectItemStack(s, rig.game, Plain(item, 5), nullptr);
  EXPECT_EQ(s.inventory.slots[0].count, full);
  ASSERT_EQ(s.groundItems.items.size(), 1u);
  const GroundItem& rest = s.groundItems.items[0];
  EXPECT_EQ(rest.count, 3);
  EXPECT_FLOAT_EQ(rest.position.y, 70.5f);
  EXPECT_FLOAT_EQ(rest.velocity.y, 2.0f);
  // Longer than the 0.35 s of an ordinary drop.
  EXPECT_FLOAT_EQ(rest.pickupDelay, 1.0f);
  // No exchange has run in this test, so CollectItemStack itself gives the rest its shared id.
  EXPECT_EQ(lan::NetIdTag(rest.sharedId), 2);
}

TEST(LanGround, AHundredSharedItemsAreAnnouncedFortyEightEveryThreeSecondsInTurn) {
  LanShareRig rig(1);
  SessionState& s = rig.S();
  const uint16_t item = StackingItem(s);
  for (int i = 0; i < 100; ++i) DropItemStack(s.groundItems, Vector3{float(i % 10), 65, float(i / 10)}, Plain(item, 1));
  // This one lies among the guest's hundred with the host's tag, to show that the rounds pass over
  // it.
  rig.game.net.inbox.sharedObjects.push_back(Lying(0x01000044u, item, Vector3{3, 65, 3}));  // the host's
  ExchangeGroundObjects(s, rig.game);  // shared (100) and the first pass (48)
  EXPECT_EQ(rig.Sent<lan::SharedObject>().size(), 148u);
  std::set<uint32_t> heard;
  for (int pass = 0; pass < 3; ++pass) {
    // Six frames of half a second make the 3 s of one round. The set is filled by these three
    // rounds alone: 3 times 48 is 144, enough to reach all 100 only if each round goes on from
    // where the last one stopped.
    s.time.frameDtF = 0.5f;
    for (int frame = 0; frame < 6; ++frame) ExchangeGroundObjects(s, rig.game);
    const std::vector<lan::SharedObject> sent = rig.Sent<lan::SharedObject>();
    EXPECT_EQ(sent.size(), 48u) << pass;
    for (const lan::SharedObject& r : sent) {
      EXPECT_EQ(lan::NetIdTag(r.id), 2) << "a guest announces only its own";
      heard.insert(+r.id);
    }
  }
  EXPECT_EQ(heard.size(), 100u) << "every item in turn";
}

TEST(LanGround, TheHostTakesWhatItsPlayerTouchesButADedicatedServerNothing) {
  for (const bool dedicated : {false, true}) {
    LanShareRig rig;
    SessionState& s = rig.S();
    ServerConfig config;
    // A server config in the app is what makes the host a dedicated one.
    if (dedicated) rig.app.server = &config;
    const uint16_t item = StackingItem(s);
    DropItemStack(s.groundItems, Vector3{1, 65, 1}, Plain(item, 2));
    ExchangeGroundObjects(s, rig.game);
    s.groundItems.takeRequests.push_back(s.groundItems.items[0].sharedId);
    ExchangeGroundObjects(s, rig.game);
    EXPECT_EQ(Count(s.inventory, item), dedicated ? 0u : 2u) << dedicated;
    EXPECT_EQ(s.groundItems.items.size(), dedicated ? 1u : 0u) << dedicated;
    // The requests are cleared in both cases, also when the dedicated server leaves the item
    // lying.
    EXPECT_TRUE(s.groundItems.takeRequests.empty());
  }
}

TEST(LanGround, WhenTheGameEndsSharedItemsBecomeOrdinary) {
  LanShareRig rig(1);
  SessionState& s = rig.S();
  const uint16_t item = StackingItem(s);
  rig.game.net.inbox.sharedObjects.push_back(Lying(0x01000004u, item, Vector3{3, 65, 3}));
  DropItemStack(s.groundItems, Vector3{1, 65, 1}, Plain(item, 2));
  ExchangeGroundObjects(s, rig.game);
  // Left pending on purpose: no exchange follows to serve it, so ForgetSharedGround has to clear
  // it.
  s.groundItems.takeRequests.push_back(0x01000004u);
  rig.game.net.role = LanRole::None;
  ForgetSharedGround(s, rig.game);
  // A shared id of 0 marks an item as not shared.
  for (const GroundItem& g : s.groundItems.items) EXPECT_EQ(g.sharedId, 0u);
  EXPECT_TRUE(s.groundItems.takeRequests.empty());
  EXPECT_TRUE(rig.game.ground.taken.empty());
  EXPECT_FALSE(rig.game.ground.shared);
}

TEST(LanGround, VerdictsAreForgottenAfterNineHundredSeconds) {
  LanShareRig rig;
  SessionState& s = rig.S();
  // Asking for an id of the host's that it doesn't hold is the shortest way to a remembered
  // verdict, with no item dropped.
  rig.game.net.inbox.sharedObjects.push_back(Record(kSharedPickupRequest, 2, 0x01000009u));
  ExchangeGroundObjects(s, rig.game);
  ASSERT_EQ(rig.game.ground.taken.size(), 1u);
  s.time.frameDtF = 1.0f;
  // After 899 s the verdict must still stand. The two further seconds step past 900, so the test
  // doesn't depend on whether it goes exactly at 900 or just after.
  for (int i = 0; i < 899; ++i) ExchangeGroundObjects(s, rig.game);
  EXPECT_EQ(rig.game.ground.taken.size(), 1u);
  for (int i = 0; i < 2; ++i) ExchangeGroundObjects(s, rig.game);
  EXPECT_TRUE(rig.game.ground.taken.empty());
}

}  // namespace
}  // namespace game

// Creatures and combat over the LAN, in the session: the kills a guest
// hears of, the blows it takes, the blows and stuns the host lands for its
// guests, and two whole sessions over real loopback sockets.

#include "session/lan/lan_creatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "core/vector_math.h"
#include "hand_fixture.h"
#include "net/lan_fixture.h"
#include "net/raw_udp.h"
#include "session/combat/hit_sources.h"
#include "session/lan/lan_frame.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"

namespace game {
namespace {

CreatureType Kind(const char* id) {
  CreatureType t;
  t.id = id;
  t.name = id;
  t.width = 0.8f;
  t.height = 1.0f;
  return t;  // health 30, armour 0
}

// A session with two creature types and its LAN game made, no role yet.
struct Side {
  // The creature system borrows a pointer to the type list inside this rig's own defs, so a copied
  // Side would still point at the first one's list. Work with a Side in place.
  test::HandRig rig;
  Side() {
    rig.defs.creatureTypes = {Kind("jabali"), Kind("lobo")};
    SessionState& s = rig.S();
    s.creatures.types = &rig.defs.creatureTypes;
    MakeLanGame(s);
    CombatStats& hero = s.heroStats.derived.combat;
    hero.maxHealth = hero.health = 100.0f;
  }
  SessionState& S() { return rig.S(); }
  LanGame& Game() { return *rig.S().lanGame; }
  LanSession& Net() { return rig.S().lanGame->net; }
  // A creature of the host's, returned by id.
  int32_t AddCreature(Vector3 at, float health = 30.0f, uint32_t type = 0) {
    CreatureSystem& cs = S().creatures;
    // The reference is used only inside this function. Callers get the id and look the creature up
    // again with Of, so they need not care what later appends do to the list.
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = static_cast<int32_t>(cs.nextId++);
    c.typeIndex = type;
    c.active = 1;
    c.body.position = at;
    c.stats.maxHealth = c.stats.health = health;
    return c.id;
  }
  // Also a dead one, which the lookups no longer find.
  Creature& Of(int32_t id) {
    // Walks the raw list by id, whatever state the creature is in. A missing id throws, so a wrong
    // id fails the test at once and callers never have a null to check.
    for (Creature& c : S().creatures.creatures)
      if (c.id == id) return c;
    throw std::runtime_error("no such creature");
  }
  // One LAN step at 60 frames a second. The frame time is set in both its double and float form,
  // and only the traffic exchange runs: nothing here moves creatures, so they stay where a test
  // put them.
  void Frame() {
    S().time.frameDt = 1.0 / 60.0;
    S().time.frameDtF = 1.0f / 60.0f;
    ExchangeLanTraffic(S());
  }
};

// In this report `first` carries the killer's slot, `second` the rank and `kind` the index into
// the creature types. The position is where the creature died, which the distance rule measures
// from.
lan::UniqueDefeated Kill(uint32_t id, uint8_t killer, Vector3 at, uint16_t type = 0) {
  lan::UniqueDefeated r = lan::Make<lan::UniqueDefeated>();
  r.first = killer;
  r.second = 2;
  r.kind = type;
  r.level = 7;
  r.id = id;
  r.x = at.x, r.y = at.y, r.z = at.z;
  return r;
}

TEST(LanKills, EachReportCountsOnceForItsKillerOrWhoeverStoodWithinForty) {
  Side g;
  SessionState& s = g.S();
  const Vector3 hero = s.hero.body.position;
  struct Case {
    const char* what;
    lan::UniqueDefeated report;
    bool counts;
  };
  // Level and rank out of range do not cost the hero the kill. They are brought back to level 1
  // and rank 0, as checked after the loop.
  lan::UniqueDefeated badLevel = Kill(8, 3, hero);
  badLevel.level = 0;
  badLevel.second = 9;
  // The receiving side plays slot 2, the fourth argument below. A kill by slot 2 counts at any
  // distance, one by slot 3 only up to and including 40 from the hero. Type 2 is unknown because
  // the rig has only types 0 and 1, and a NaN centre is refused even for the player's own kill.
  const Case cases[] = {
      {"40 away, another's", Kill(1, 3, hero + Vector3{40, 0, 0}), true},
      {"41 away, another's", Kill(2, 3, hero + Vector3{41, 0, 0}), false},
      {"1000 away, mine", Kill(3, 2, hero + Vector3{1000, 0, 0}), true},
      {"unknown type", Kill(4, 2, hero, 2), false},
      {"no centre", Kill(5, 2, Vector3{NAN, 0, 0}), false},
      {"level 0, rank 9", badLevel, true},
  };
  // All cases share one session, and with it the memory of ids already seen. Each report therefore
  // needs its own id: twelve calls of 0.1 s pass only 1.2 s, far too little for an id to be
  // forgotten.
  for (const Case& c : cases) {
    s.combat.sharedKillList.clear();
    std::vector<lan::UniqueDefeated> inbox{c.report, c.report};  // the host sends each twice
    TakeKillReports(s, g.Game().creatures, inbox, 2, 0.1f);
    EXPECT_TRUE(inbox.empty());
    EXPECT_EQ(s.combat.sharedKillList.size(), c.counts ? 1u : 0u) << c.what;
    // The duplicate arriving a frame later is skipped too, counting or not.
    inbox = {c.report};
    TakeKillReports(s, g.Game().creatures, inbox, 2, 0.1f);
    EXPECT_EQ(s.combat.sharedKillList.size(), c.counts ? 1u : 0u) << c.what;
  }
  // The list is cleared at the start of each case, so this is the record of the last one, id 8.
  // Keep that case last or these checks read another record.
  const KillRecord& k = s.combat.sharedKillList.back();
  EXPECT_EQ(k.target, 8u);
  EXPECT_EQ(k.level, 1);
  EXPECT_EQ(k.rank, 0);
  EXPECT_EQ(k.typeIndex, 0u);

  // Remembered for 30 s: later the same id counts again.
  s.combat.sharedKillList.clear();
  std::vector<lan::UniqueDefeated> again{Kill(100, 3, hero)};
  // The 29 s passed in the very call that records id 100 already count towards its age. The next
  // call brings it to 30 s, the one after to 30.5 s, and only then is it forgotten.
  TakeKillReports(s, g.Game().creatures, again, 2, 29.0f);
  EXPECT_EQ(s.combat.sharedKillList.size(), 1u);
  again = {Kill(100, 3, hero)};
  TakeKillReports(s, g.Game().creatures, again, 2, 1.0f);  // 30 s: still remembered
  EXPECT_EQ(s.combat.sharedKillList.size(), 1u);
  // The inbox was emptied by the call before, so this one only lets half a second pass. The
  // duplicate refused at 30 s must not have renewed the memory, or the report below would be
  // refused as well.
  TakeKillReports(s, g.Game().creatures, again, 2, 0.5f);
  again = {Kill(100, 3, hero)};
  TakeKillReports(s, g.Game().creatures, again, 2, 0.0f);
  EXPECT_EQ(s.combat.sharedKillList.size(), 2u);
  // A fallen hero counts nothing.
  s.flags.dead = true;
  // The killer is slot 2 and the place is the hero's own, so nothing but the hero's death can keep
  // this report from counting.
  again = {Kill(77, 2, hero)};
  TakeKillReports(s, g.Game().creatures, again, 2, 0.0f);
  EXPECT_EQ(s.combat.sharedKillList.size(), 2u);
}

lan::GuestHit Blow(float damage) {
  lan::GuestHit h = lan::Make<lan::GuestHit>();
  h.damage = damage;
  return h;
}

TEST(LanBlows, ADodgeShowsItsLabelAndAnInvulnerableHeroRollsNothing) {
  Side g;
  SessionState& s = g.S();
  // Chance and cap are both raised to 1, so the blow is dodged whatever the seed gives. The cap
  // has to be raised too, since it bounds the hero's own dodge.
  g.rig.defs.combat.dodgeMax = 1.0f;
  CombatStats& hero = s.heroStats.derived.combat;
  hero.dodge = 1.0f;
  s.randomState = 12345;
  s.vitals.calmTimer = 9.0f;
  std::vector<lan::GuestHit> events{Blow(10)};
  TakeDamageEvents(s, events);
  EXPECT_FLOAT_EQ(hero.health, 100.0f);
  EXPECT_FLOAT_EQ(s.combat.dodgeLabelTimer, 0.8f);
  // Even a dodged blow ends the calm, although it takes no health and shows no hurt flash.
  EXPECT_FLOAT_EQ(s.vitals.calmTimer, 0.0f);
  EXPECT_FLOAT_EQ(s.screens.hurtFlash, 0.0f);
  EXPECT_TRUE(events.empty());

  s.combat.dodgeLabelTimer = 0.0f;
  hero.invulnerable = 1.0f;
  // An unchanged random state proves that no dodge was rolled: invulnerability is decided first.
  // Dodge is still 1 here, so a roll would also have set the label timer again.
  const uint32_t before = s.randomState;
  events = {Blow(10)};
  TakeDamageEvents(s, events);
  EXPECT_EQ(s.randomState, before);
  EXPECT_FLOAT_EQ(s.combat.dodgeLabelTimer, 0.0f);
}

TEST(LanBlows, OnlyTheBlowThatFellsTheHeroLandsOfThreeInAFrame) {
  Side g;
  SessionState& s = g.S();
  CombatStats& hero = s.heroStats.derived.combat;
  hero.health = 10.0f;
  s.inventoryScreen.open = true;
  s.randomState = 777;
  // A second copy of the seed is advanced by exactly one draw. If the second or third blow also
  // rolled, the session's state would be further along than this one and the comparison below
  // would fail.
  uint32_t expected = 777;
  NextSessionRandom(expected);  // one dodge roll, for the first blow only
  std::vector<lan::GuestHit> events{Blow(50), Blow(5), Blow(5)};
  TakeDamageEvents(s, events);
  EXPECT_TRUE(s.flags.dead);
  EXPECT_FALSE(s.inventoryScreen.open);
  EXPECT_FLOAT_EQ(s.screens.hurtFlash, 0.45f);
  EXPECT_EQ(s.randomState, expected);
  EXPECT_TRUE(events.empty());
  // Blows after the fall are dropped.
  events = {Blow(5)};
  TakeDamageEvents(s, events);
  EXPECT_EQ(s.randomState, expected);
}

// A host with one guest in slot 1 that stands at `guestAt` holding `held`;
// the guest's datagrams go to a raw socket.
struct HostRig {
  Side host;
  test::RawUdp guest;
  HostRig(Vector3 guestAt = Vector3{16.5f, 65.0f, 16.5f}, uint16_t held = lan::kNoItemId) {
    // The guest never goes through a join. Its slot is filled in by hand with a pose, a held item
    // and the raw socket's loopback port, so whatever the host sends to slot 1 can be drained from
    // `guest`.
    test::Host(host.Net());
    LanPeerSlot& slot = host.Net().slots[1];
    slot.inUse = 1;
    slot.hasPose = 1;
    slot.position = guestAt;
    slot.heldItem = held;
    slot.address = LanAddress{LoopbackIp(), guest.port};
    host.Net().players[1].inUse = 1;
  }
  // Puts the report straight into the host's inbox, past the packet handler, so the test chooses
  // the slot itself. A report that arrives as a packet gets its slot from the sender's address
  // instead.
  void Hit(int32_t target, float amount, Vector3 at, uint8_t slot = 1) {
    lan::HitReport r = lan::Make<lan::HitReport>();
    r.target = static_cast<uint32_t>(target);
    r.amount = amount;
    r.x = at.x, r.y = at.y, r.z = at.z;
    r.attackerLevel = 1;
    r.slot = slot;
    host.Net().inbox.hitReports.push_back(r);
  }
};

TEST(LanHostHits, AGuestsBlowLandsOnlyWithinReachAndWhatItHolds) {
  struct Case {
    const char* what;
    float amount;
    float pointDistance;
    bool sword;
    uint8_t slot;
    bool lands;
  };
  // The limits are inclusive: 128 from the guest lands and 129 does not. An empty hand may deal up
  // to 5000, and the sword of damage 200 up to 100 times that, 20000. Slot 3 is not in use and
  // slot 0 is the host, so neither can strike as a guest.
  const Case cases[] = {
      {"a plain blow", 12, 2, false, 1, true},
      {"damage 0", 0, 2, false, 1, false},
      {"damage NaN", NAN, 2, false, 1, false},
      {"5e6 with an empty hand", 5e6f, 2, false, 1, false},
      {"empty hand at its most", 5000, 2, false, 1, true},
      {"empty hand past its most", 5001, 2, false, 1, false},
      {"a sword's 20000", 20000, 2, true, 1, true},
      {"past a sword's most", 20001, 2, true, 1, false},
      {"the point 128 from the guest", 12, 128, false, 1, true},
      {"the point 129 from the guest", 12, 129, false, 1, false},
      {"a slot nobody uses", 12, 2, false, 3, false},
      {"the host's own slot", 12, 2, false, 0, false},
  };
  for (const Case& c : cases) {
    HostRig h;
    ItemDef sword;
    sword.id = "espada";
    sword.name = "Espada";
    sword.damage = 200;
    // The sword is registered in every case, so the cases differ only in whether the guest holds
    // it.
    const uint16_t swordId = h.host.rig.content.items.Add(std::move(sword));
    if (c.sword) h.host.Net().slots[1].heldItem = swordId;
    const Vector3 guest = h.host.Net().slots[1].position;
    // The creature stands exactly at the reported point, so only the distance from the guest is on
    // trial. With 1e7 health it outlives even the 5e6 blow, and a drop in health shows plainly
    // whether the blow landed.
    const int32_t id = h.host.AddCreature(guest + Vector3{c.pointDistance, 0, 0}, 1e7f);
    h.Hit(id, c.amount, guest + Vector3{c.pointDistance, 0, 0}, c.slot);
    ApplyHitReports(h.host.S(), h.host.Game());
    EXPECT_TRUE(h.host.Net().inbox.hitReports.empty());
    const float health = h.host.Of(id).stats.health;
    EXPECT_EQ(health < 1e7f, c.lands) << c.what;
  }
}

TEST(LanHostHits, AKillIsToldToEveryGuestTwiceAndCountsForTheHostNearIt) {
  HostRig h;
  SessionState& s = h.host.S();
  // Three away from the host's hero, well inside the 40 within which another player's kill counts
  // for it.
  const Vector3 near = s.hero.body.position + Vector3{3, 0, 0};
  const int32_t id = h.host.AddCreature(near, 20.0f, 1);
  h.host.Of(id).stats.level = 9;
  h.host.Of(id).stats.rank = 3;
  h.Hit(id, 1000, near);
  h.Hit(id, 1000, near);  // the second blow finds it dead
  ApplyHitReports(s, h.host.Game());
  EXPECT_EQ(h.host.Of(id).killed, 1);
  ASSERT_EQ(s.combat.sharedKillList.size(), 1u);
  std::vector<std::vector<uint8_t>> reports;
  // Other datagrams may reach the guest's socket too, so only the kill reports are kept. There
  // must be two, not four: the second blow hits a dead creature and starts no report of its own.
  for (const auto& d : h.guest.Drain())
    if (test::IsType(d, lan::kUniqueDefeated)) reports.push_back(d);
  ASSERT_EQ(reports.size(), 2u);
  // The copies are equal byte for byte, id included, which lets the receiver recognise the second
  // as a duplicate.
  EXPECT_EQ(reports[0], reports[1]);
  lan::UniqueDefeated r;
  ASSERT_EQ(reports[0].size(), sizeof r);
  // The size is checked first, then the bytes are copied into a real struct rather than read
  // through a cast pointer. The fields are widened to unsigned so that the checks compare and
  // print plain numbers.
  std::memcpy(&r, reports[0].data(), sizeof r);
  const unsigned killer = r.first, rank = r.second, kind = r.kind, level = r.level, target = r.id;
  EXPECT_EQ(killer, 1u);  // the guest in slot 1 killed it
  EXPECT_EQ(rank, 3u);
  EXPECT_EQ(kind, 1u);
  EXPECT_EQ(level, 9u);
  EXPECT_EQ(target, static_cast<unsigned>(id));

  // Far from the host's hero it counts for the guest alone.
  s.combat.sharedKillList.clear();
  const Vector3 far = s.hero.body.position + Vector3{0, 0, 60};
  // The guest is moved along with the creature so that its blow stays within reach. At 60 from the
  // host's hero the kill is past the 40 limit and the host's list must stay empty.
  h.host.Net().slots[1].position = far;
  const int32_t other = h.host.AddCreature(far, 20.0f);
  h.Hit(other, 1000, far);
  ApplyHitReports(s, h.host.Game());
  EXPECT_TRUE(s.combat.sharedKillList.empty());
}

TEST(LanHostHits, OneGuestKeepsAtMost128BlowsWaitingAndTheOthersStillGetIn) {
  HostRig h;
  LanSession& host = h.host.Net();
  test::RawUdp second;
  // Both guests are alike except for the port, and the address alone tells the host who sent a
  // packet. The report leaves its slot unset, yet the queued copies below carry 1 and 2.
  host.slots[2] = host.slots[1];
  host.slots[2].address = LanAddress{LoopbackIp(), second.port};
  lan::HitReport r = lan::Make<lan::HitReport>();
  r.amount = 1;
  const LanAddress from1 = host.slots[1].address, from2 = host.slots[2].address;
  for (int i = 0; i < 300; ++i) lan::HandleHostPacket(host, lan::BytesOf(r), sizeof r, from1);
  for (int i = 0; i < 5; ++i) lan::HandleHostPacket(host, lan::BytesOf(r), sizeof r, from2);
  std::map<uint8_t, int> bySlot;
  for (const lan::HitReport& q : host.inbox.hitReports) ++bySlot[q.slot];
  EXPECT_EQ(bySlot[1], 128);
  EXPECT_EQ(bySlot[2], 5);
  // Applying the reports empties the queue and gives guest 1 room again. The limit is on blows
  // waiting, not on blows sent in all.
  ApplyHitReports(h.host.S(), h.host.Game());
  lan::HandleHostPacket(host, lan::BytesOf(r), sizeof r, from1);
  EXPECT_EQ(host.inbox.hitReports.size(), 1u);
}

// For the kinds used here `first` is a time in seconds. `second` matters only to a slow, as the
// factor left of the creature's speed.
lan::StatusEffectReport Status(int32_t target, uint8_t kind, float first, float second) {
  lan::StatusEffectReport r = lan::Make<lan::StatusEffectReport>();
  r.target = static_cast<uint32_t>(target);
  r.status = kind;
  r.first = first;
  r.second = second;
  return r;
}

TEST(LanHostStatus, StunsSlowsAndStopsAreBoundedAndBossesDoNotStop) {
  struct Case {
    const char* what;
    uint8_t kind;
    float first, second;
    bool special, dead;
    float frozen, stunned, slowFactor, slowSeconds;
  };
  // A time stop is cut to 4 s and leaves a boss alone. A freeze is cut to 60 s and sets both the
  // frozen and the stunned time. A slow whose factor is NaN or above 1 still gets its 3 s, but
  // with factor 1, which slows nothing. A row of 0, 0, 1, 0 means the creature is untouched.
  const Case cases[] = {
      {"time stop", 2, 10, 0, false, false, 4, 0, 1, 0},
      {"time stop, short", 2, 1.5f, 0, false, false, 1.5f, 0, 1, 0},
      {"time stop on a boss", 2, 10, 0, true, false, 0, 0, 1, 0},
      {"freeze of 500 s", 3, 500, 0, false, false, 60, 60, 1, 0},
      {"freeze of NaN s", 3, NAN, 0, false, false, 0, 0, 1, 0},
      {"slow", 4, 3, 0.4f, false, false, 0, 0, 0.4f, 3},
      {"slow of NaN strength", 4, 3, NAN, false, false, 0, 0, 1, 3},
      {"slow past 1", 4, 3, 7, false, false, 0, 0, 1, 3},
      {"unknown kind", 9, 3, 0.5f, false, false, 0, 0, 1, 0},
      {"on the dead", 3, 5, 0, false, true, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    HostRig h;
    const int32_t id = h.host.AddCreature(Vector3{20, 65, 20});
    Creature& target = h.host.Of(id);
    target.special = c.special ? 1 : 0;
    // Zero health alone marks it as dead for this purpose; the killed flag is left as it was.
    if (c.dead) target.stats.health = 0.0f;
    std::vector<lan::StatusEffectReport> reports{Status(id, c.kind, c.first, c.second)};
    ApplyStatusReports(h.host.S(), reports);
    EXPECT_TRUE(reports.empty());
    EXPECT_FLOAT_EQ(target.stats.frozenSeconds, c.frozen) << c.what;
    EXPECT_FLOAT_EQ(target.stats.stunSeconds, c.stunned) << c.what;
    EXPECT_FLOAT_EQ(target.stats.slowFactor, c.slowFactor) << c.what;
    EXPECT_FLOAT_EQ(target.stats.slowSeconds, c.slowSeconds) << c.what;
  }
}

TEST(LanHostHits, TheCeilingFollowsTheStrongestDamageOfTheHeldItem) {
  ItemRegistry items;
  ItemDef bow;
  bow.id = "arco";
  bow.damage = 30;
  bow.impactDamage = 90;
  const uint16_t bowId = items.Add(std::move(bow));
  struct Case {
    uint16_t held;
    float bareHand;
    float ceiling;
  };
  // The ceiling is 100 times the strongest of bare hand, damage and impact damage, and at least
  // 5000. So 5 gives 500, raised to 5000; 80 gives 8000; the bow's 90 gives 9000 even beside a NaN
  // bare hand. The unregistered id 999 is treated as an empty hand.
  const Case cases[] = {
      {lan::kNoItemId, 5, 5000}, {lan::kNoItemId, 80, 8000}, {bowId, 5, 9000}, {999, 5, 5000}, {bowId, NAN, 9000},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RemoteHitCeiling(&items, c.held, c.bareHand), c.ceiling) << c.held;
  EXPECT_FLOAT_EQ(RemoteHitCeiling(nullptr, bowId, 5), 5000);
}

// --- Two sessions over real loopback sockets.

struct Pair {
  Side host, guest;
  Pair() {
    // The host must be up before the guest joins, because its address is read from the running
    // session. The two guest flags are set by hand here, not by the join.
    test::Host(host.Net());
    test::Join(guest.Net(), test::HostAddress(host.Net()));
    guest.S().creatures.guestMode = 1;
    guest.S().flags.isLanGuest = true;
  }
  bool Connect() {
    return test::TickUntil(host.Net(), {&guest.Net()}, [&] { return test::Connected(guest.Net()); });
  }
  // Frames on both sides until `done`, at most `frames`.
  template <typename Done>
  bool Run(Done&& done, int frames = 600) {
    // The host goes first, so what it sends can reach the guest within the same pass, and `done`
    // is asked after both. A `done` that is always false just runs the given number of frames, and
    // its result is then ignored.
    for (int i = 0; i < frames; ++i) {
      host.Frame();
      guest.Frame();
      if (done()) return true;
    }
    return false;
  }
  Creature* Mirror(int32_t id) {
    // Mirrors carry the host's ids. The result is null until a first snapshot has brought the
    // creature, so wait for it with Run before using the pointer, and look it up anew after more
    // frames.
    for (Creature& c : guest.S().creatures.creatures)
      if (c.id == id) return &c;
    return nullptr;
  }
};

TEST(LanCreaturesOverLoopback, AGuestsBlowKillsAHostCreatureAndTheGuestSeesItDieAndCountsIt) {
  Pair p;
  ASSERT_TRUE(p.Connect());
  const Vector3 at = p.guest.S().hero.body.position + Vector3{2, 0, 0};
  const int32_t id = p.host.AddCreature(at, 30.0f, 1);
  ASSERT_TRUE(p.Run([&] { return p.Mirror(id) != nullptr && p.Mirror(id)->active; }));
  EXPECT_EQ(p.Mirror(id)->typeIndex, 1u);

  // The guest strikes its mirror: the blow goes to the host.
  HitContext context = MakeHitContext(p.guest.S(), true);
  ASSERT_TRUE(context.remoteHit != nullptr);
  HitCreature(context, static_cast<uint32_t>(id), 40.0f, 1, DamageKind::Physical, at);
  EXPECT_FLOAT_EQ(p.Mirror(id)->stats.health, 30.0f);  // the host decides
  ASSERT_TRUE(p.Run([&] { return p.host.Of(id).killed != 0; }));
  ASSERT_TRUE(p.Run([&] { return p.Mirror(id)->killed != 0; }));
  EXPECT_EQ(p.Mirror(id)->removed, 1);
  EXPECT_EQ(p.Mirror(id)->shatterPending, 1);
  // Ten more frames give the second copy of the kill report time to arrive. Without them a count
  // of one would not show that the duplicate was skipped.
  p.Run([] { return false; }, 10);
  ASSERT_EQ(p.guest.S().combat.sharedKillList.size(), 1u);  // told twice, counted once
  EXPECT_EQ(p.guest.S().combat.sharedKillList[0].target, static_cast<uint32_t>(id));
  EXPECT_EQ(p.host.S().combat.sharedKillList.size(), 1u);  // the host's hero stood near
}

// A guest's blow that slows goes to the host, whose creature is slowed.
TEST(LanCreaturesOverLoopback, AGuestsSlowReachesTheHostsCreature) {
  Pair p;
  ASSERT_TRUE(p.Connect());
  const Vector3 at = p.guest.S().hero.body.position + Vector3{2, 0, 0};
  const int32_t id = p.host.AddCreature(at, 30.0f, 1);
  ASSERT_TRUE(p.Run([&] { return p.Mirror(id) != nullptr && p.Mirror(id)->active; }));
  HitContext context = MakeHitContext(p.guest.S(), true);
  ASSERT_TRUE(context.status != nullptr);
  // The status function is called directly, without a blow, so only the way of the slow to the
  // host is tested: 3 s at factor 0.4.
  context.status(static_cast<uint32_t>(id), StatusKind::Slow, 3.0f, 0.4f);
  ASSERT_TRUE(p.Run([&] { return p.host.Of(id).stats.slowSeconds > 0.0f; }));
  EXPECT_FLOAT_EQ(p.host.Of(id).stats.slowFactor, 0.4f);
}

TEST(LanCreaturesOverLoopback, MirrorsEqualTheHostsNearestCreaturesAndHordeUnitsWithinQuantisation) {
  Pair p;
  ASSERT_TRUE(p.Connect());
  const Vector3 guest = p.guest.S().hero.body.position;
  CreatureSystem& host = p.host.S().creatures;
  // The creatures lie on a spiral whose radius grows from 3 to about 112, so each is farther out
  // than the last and the 40 nearest are never in doubt. Yaw runs from -3 to 2.97 and health takes
  // seven different fractions, to exercise the rounding.
  for (int i = 0; i < 200; ++i) {
    const float a = 0.37f * static_cast<float>(i), r = 3.0f + 0.55f * static_cast<float>(i);
    const int32_t id = p.host.AddCreature(guest + Vector3{r * std::sin(a), 0.25f, r * std::cos(a)}, 30.0f, i % 2);
    Creature& c = p.host.Of(id);
    c.camera.yaw = -3.0f + 0.03f * static_cast<float>(i);
    c.stats.health = 30.0f * static_cast<float>(i % 7 + 1) / 7.0f;
  }
  HordeSystem& hordes = host.hordes;
  hordes.units.resize(2000);
  // The units are written straight into the array, so the live count has to be set by hand
  // afterwards. Their radius ends near 92, inside the 96 checked below, so the guest's budget and
  // not distance limits what is shown. Yaw reaches about 20, more than three full turns.
  for (uint32_t i = 0; i < 2000; ++i) {
    HordeUnit& u = hordes.units[i];
    u.removed = 0;
    u.id = static_cast<int32_t>(0x80010000u | i);
    u.typeIndex = static_cast<int32_t>(i % 2);
    const float a = 0.11f * static_cast<float>(i), r = 2.0f + 0.045f * static_cast<float>(i);
    u.position = guest + Vector3{r * std::sin(a), 0.0f, r * std::cos(a)};
    u.yaw = 0.01f * static_cast<float>(i);
    u.stats.level = 1 + static_cast<int32_t>(i % 40);
    u.stats.maxHealth = 30.0f;
    u.stats.health = 30.0f * static_cast<float>(i % 5 + 1) / 5.0f;
  }
  hordes.liveUnits = 2000;
  p.Run([] { return false; }, 60);

  // Creatures: the 40 nearest, each where the host has it.
  std::vector<std::pair<float, const Creature*>> byDistance;
  for (const Creature& c : host.creatures) {
    const float dx = c.body.position.x - guest.x, dz = c.body.position.z - guest.z;
    byDistance.emplace_back(dx * dx + dz * dz, &c);
  }
  std::sort(byDistance.begin(), byDistance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t active = 0;
  // Counts active mirrors rather than the length of the list, which may hold inactive entries as
  // well.
  for (const Creature& m : p.guest.S().creatures.creatures) active += m.active;
  EXPECT_EQ(active, 40u);
  for (size_t i = 0; i < 40; ++i) {
    const Creature& h = *byDistance[i].second;
    const Creature* m = p.Mirror(h.id);
    ASSERT_NE(m, nullptr) << h.id;
    EXPECT_EQ(m->body.position.x, h.body.position.x);
    EXPECT_EQ(m->body.position.y, h.body.position.y);
    EXPECT_EQ(m->body.position.z, h.body.position.z);
    // Positions must match exactly, but yaw may be off by 1/5000 and health by one step of a byte
    // over the full 30.
    EXPECT_NEAR(m->camera.yaw, h.camera.yaw, 1.0f / 5000.0f);
    EXPECT_NEAR(m->stats.health, h.stats.health, 30.0f / 255.0f);
    EXPECT_EQ(m->typeIndex, h.typeIndex);
  }

  // Horde units: the nearest ones the budget shows, each as the host has it.
  std::vector<std::pair<float, const HordeUnit*>> units;
  for (const HordeUnit& u : hordes.units) {
    const float dx = u.position.x - guest.x, dz = u.position.z - guest.z;
    if (dx * dx + dz * dz <= 96.0f * 96.0f) units.emplace_back(dx * dx + dz * dz, &u);
  }
  std::sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const HordeSystem& mirror = p.guest.S().creatures.hordes;
  // Beside 40 creatures a second, about 140 units fit in the guest's 40 KB.
  const size_t shown = p.host.Game().snapshots.hordeViews[1].shown.size();
  EXPECT_GT(shown, 100u);
  EXPECT_LT(shown, 200u);
  EXPECT_EQ(mirror.liveUnits, shown);
  for (size_t i = 0; i < shown; ++i) {
    const HordeUnit& h = *units[i].second;
    const HordeUnit* m = mirror.FindUnit(h.id);
    ASSERT_NE(m, nullptr) << i;
    // The place received is held in `netTarget`, so that is compared and not the unit's current
    // position.
    EXPECT_EQ(m->netTarget.x, h.position.x);
    EXPECT_EQ(m->netTarget.z, h.position.z);
    EXPECT_EQ(m->typeIndex, h.typeIndex);
    EXPECT_EQ(m->stats.level, h.stats.level);
    // Yaws are compared as angles on a circle. Take 0.01 against 12.57: fmod leaves about -6.277,
    // one turn added gives 0.006, within the allowed 1/256 turn of about 0.025. The smaller of the
    // two ways round is used, so a difference just under a full turn also counts as small.
    float turn = std::fmod(m->yaw - h.yaw, 6.2831853f);
    if (turn < 0.0f) turn += 6.2831853f;
    EXPECT_LT(std::min(turn, 6.2831853f - turn), 6.2831853f / 256.0f + 1e-5f) << i;
    EXPECT_NEAR(m->stats.health / m->stats.maxHealth, h.stats.health / h.stats.maxHealth, 1.0f / 255.0f) << i;
  }
}

}  // namespace
}  // namespace game

// Buildings and their creatures: who a garrison or a house holds, when a
// site is kept, cleared or forgotten, and the days of villagers and the
// rounds of city guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "creatures/creature_system.h"
#include "creatures/villagers.h"
#include "structures/templates.h"
#include "test_world.h"

namespace {

using namespace game;

// The temper is Hostile even for the farmer and the trader, so what a site takes is decided by
// faction and role here. A type given an empty faction, like the deer, belongs to no site.
CreatureType Member(const char* id, const char* faction, FactionRole role) {
  CreatureType t;
  t.id = id;
  t.name = id;
  t.width = 0.6f;
  t.height = 1.8f;
  t.factionId = faction;
  t.factionRole = static_cast<uint8_t>(role);
  t.temper = static_cast<uint8_t>(CreatureTemper::Hostile);
  return t;
}

// The points fill rows of eight along x from (1, 1, 1), so point 0 lies at x 1, z 1, point 7 at x
// 8, z 1, and point 8 would start the next row at x 1, z 2. They lie on floorY, which is why the
// creatures are expected at the placement's own y of 65. There are no exits; a test that needs
// doors adds them.
StructureTemplate Camp(const char* faction, int points) {
  StructureTemplate t;
  t.id = "camp";
  t.faction = faction;
  t.sizeX = 10;
  t.sizeY = 6;
  t.sizeZ = 8;
  t.floorY = 1;
  for (int i = 0; i < points; ++i) t.markers.push_back(Vector3i{1 + i % 8, 1, 1 + i / 8});
  return t;
}

// An odd rotation is a quarter turn, so the footprint swaps its sides: the 10 by 8 camp covers 8
// by 10. The placement keeps a pointer to the template, not a copy, so the template must outlive
// it; passing a temporary would leave tmpl dangling.
SettlementPlacement Place(const StructureTemplate& t, int32_t x, int32_t z, int64_t id, uint8_t rotation = 0) {
  SettlementPlacement p;
  p.x = x;
  p.z = z;
  p.sizeX = rotation & 1 ? t.sizeZ : t.sizeX;
  p.sizeZ = rotation & 1 ? t.sizeX : t.sizeZ;
  p.y = 65;
  p.tmpl = &t;
  p.rotation = rotation;
  p.id = id;
  return p;
}

// Creatures refer to these types by index, so a test must use the same list for populating and for
// reading the ids back. The bandits have one type for each role asked of a garrison, which makes
// the order of the ids show the order of the roles.
std::vector<CreatureType> Bandits() {
  return {Member("thug", "bandits", FactionRole::Warrior),      Member("archer", "bandits", FactionRole::Shooter),
          Member("chief", "bandits", FactionRole::Leader),      Member("wall", "bandits", FactionRole::Shieldbearer),
          Member("seer", "bandits", FactionRole::Caster),       Member("deer", "", FactionRole::None),
          Member("farmer", "villagers", FactionRole::Villager), Member("trader", "villagers", FactionRole::Villager)};
}

// The ids come in the order the creatures were added, so comparing the lists checks the order of
// the roles as well as their number.
std::vector<std::string> IdsOf(const CreatureSystem& cs, const std::vector<CreatureType>& types) {
  std::vector<std::string> ids;
  for (const Creature& c : cs.creatures) ids.push_back(types[c.typeIndex].id);
  return ids;
}

// Two points hold a warrior and a shooter; from three on, a leader takes the first place. Seven
// points give six creatures: after leader, warrior, shooter, shieldbearer and caster the next
// place goes to a warrior again, and one point stays empty.
TEST(Sites, AGarrisonTakesItsRolesInOrder) {
  struct Case {
    int points;
    std::vector<std::string> ids;
  };
  const Case kCases[] = {
      {2, {"thug", "archer"}},
      {3, {"chief", "thug", "archer"}},
      {7, {"chief", "thug", "archer", "wall", "seer", "thug"}},
  };
  auto world = creature_test::MakeWorld();
  const std::vector<CreatureType> types = Bandits();
  for (const Case& k : kCases) {
    CreatureSystem cs;
    const StructureTemplate t = Camp("bandits", k.points);
    cs.PopulateSite(Place(t, 2, 2, 77), types, *world);
    EXPECT_EQ(IdsOf(cs, types), k.ids) << k.points << " points";
    for (const Creature& c : cs.creatures) {
      EXPECT_TRUE(c.siteBound && c.active);
      // The key is the id of the placement, and it is what ties a creature to its site's record
      // later on.
      EXPECT_EQ(c.siteKey, 77u);
      EXPECT_EQ(c.groupId, cs.creatures[0].groupId);
      EXPECT_FLOAT_EQ(c.body.position.y, 65.0f);
      EXPECT_FLOAT_EQ(c.anchor.x, c.body.position.x);
    }
    // The flag follows the place in the garrison and not the role: in the camp of two points the
    // thug carries it, though its role is Warrior.
    EXPECT_TRUE(cs.creatures[0].leader);
    EXPECT_FALSE(cs.creatures[1].leader);
  }
}

// The ogres have no warrior, shieldbearer or caster. The boss takes the leader's place, and the
// other three places go to the brute, a Shooter, rather than to a second boss. A faction without
// any type leaves the site empty.
TEST(Sites, MissingRolesFallBackToTheLowestTheFactionHas) {
  auto world = creature_test::MakeWorld();
  const std::vector<CreatureType> types = {Member("brute", "ogres", FactionRole::Shooter),
                                           Member("boss", "ogres", FactionRole::Leader)};
  CreatureSystem cs;
  const StructureTemplate t = Camp("ogres", 4);
  cs.PopulateSite(Place(t, 2, 2, 5), types, *world);
  EXPECT_EQ(IdsOf(cs, types), (std::vector<std::string>{"boss", "brute", "brute", "brute"}));
  CreatureSystem none;
  const StructureTemplate nobody = Camp("trolls", 4);
  none.PopulateSite(Place(nobody, 2, 2, 5), types, *world);
  EXPECT_TRUE(none.creatures.empty());
}

TEST(Sites, ThePointsTurnWithThePlacement) {
  auto world = creature_test::MakeWorld();
  const std::vector<CreatureType> types = Bandits();
  StructureTemplate t = Camp("bandits", 1);
  t.markers[0] = Vector3i{2, 1, 5};
  // (px, pz) -> 0: (px, pz); 1: (sizeZ-1-pz, px); 2: (sizeX-1-px, sizeZ-1-pz); 3: (pz, sizeX-1-px).
  const float kExpected[4][2] = {{2, 5}, {2, 2}, {7, 2}, {5, 7}};
  // The formulas use the sizes before the turn, 10 by 8. For r = 1 the point (2, 5) becomes (8 - 1
  // - 5, 2) = (2, 2), and with the corner at (10, 20) and half a block to the middle of the cell
  // the creature stands at (12.5, 22.5).
  for (uint8_t r = 0; r < 4; ++r) {
    CreatureSystem cs;
    cs.PopulateSite(Place(t, 10, 20, 1, r), types, *world);
    ASSERT_EQ(cs.creatures.size(), 1u);
    EXPECT_FLOAT_EQ(cs.creatures[0].body.position.x, 10 + kExpected[r][0] + 0.5f) << int(r);
    EXPECT_FLOAT_EQ(cs.creatures[0].body.position.z, 20 + kExpected[r][1] + 0.5f) << int(r);
  }
}

TEST(Sites, AHouseHoldsOnlyVillagersWhoStartWhereTheHourSays) {
  auto world = creature_test::MakeWorld();
  const std::vector<CreatureType> types = Bandits();
  StructureTemplate t = Camp("villagers", 3);
  // One exit for three villagers: its inner cell (4, 7) and outer cell (4, 8) go to the first
  // villager, and the second has no route. With the corner at (0, 0) and no rotation, template
  // cells are world cells, so the door points are simply the cell plus 0.5.
  t.exits = {StructureExit{4, 7, 4, 8}};
  for (float hour : {12.0f, 22.0f}) {
    CreatureSystem cs;
    cs.hourOfDay = hour;
    const SettlementPlacement p = Place(t, 0, 0, 9);
    cs.PopulateSite(p, types, *world);
    ASSERT_EQ(cs.creatures.size(), 3u);
    for (const Creature& c : cs.creatures) EXPECT_EQ(types[c.typeIndex].factionId, "villagers");
    const Creature& first = cs.creatures[0];
    // The door faces +z: the day spot lies 8 blocks out from the middle, give or take 2.5 across.
    EXPECT_NEAR(first.dayPoint.z, 4.0f + 8.0f, 1e-4f);
    EXPECT_NEAR(first.dayPoint.x, 5.0f, 2.5f);
    EXPECT_FLOAT_EQ(first.dayPoint.y, 65.0f);
    EXPECT_FLOAT_EQ(first.innerDoorPoint.x, 4.5f);
    EXPECT_FLOAT_EQ(first.innerDoorPoint.z, 7.5f);
    EXPECT_FLOAT_EQ(first.outerDoorPoint.z, 8.5f);
    EXPECT_FLOAT_EQ(cs.creatures[1].innerDoorPoint.x, cs.creatures[1].anchor.x) << "no route: its own spot";
    // At noon a villager is put at its day spot straight away, at 22 on its point inside, cell (1,
    // 1) plus 0.5. The anchor is the point inside in both cases, since it is where the villager
    // has to return.
    if (hour == 12.0f) {
      EXPECT_FLOAT_EQ(first.body.position.x, first.dayPoint.x);
      EXPECT_FLOAT_EQ(first.body.position.z, first.dayPoint.z);
    } else {
      EXPECT_FLOAT_EQ(first.body.position.x, 1.5f);
      EXPECT_FLOAT_EQ(first.body.position.z, 1.5f);
    }
    EXPECT_FLOAT_EQ(first.anchor.x, 1.5f) << "home stays the point inside";
  }
}

// The query captures this, and the placements point to the camp and other members, so a fixture
// must stay where it was built: a copy or a move would leave both pointing into the old object.
struct LairFixture {
  std::unique_ptr<World> world = creature_test::MakeWorld({}, 2);
  std::vector<CreatureType> types = Bandits();
  StructureTemplate camp = Camp("bandits", 3);
  StructureTemplate other = Camp("bandits", 2);
  std::vector<SettlementPlacement> placed;
  CreatureSystem cs;
  int asked = 0;

  LairFixture() {
    placed = {Place(camp, 40, 40, 1), Place(other, -300, -300, 2)};
    // Answers with the placements whose footprint touches the square of the given half side around
    // (x, z), edges included, and appends to the list without clearing it. The count in asked
    // tells how many points a pass looked around.
    cs.sites.structuresNear = [this](int32_t x, int32_t z, int32_t half, std::vector<SettlementPlacement>& out) {
      ++asked;
      for (const SettlementPlacement& p : placed)
        if (p.x <= x + half && x - half <= p.x + p.sizeX && p.z <= z + half && z - half <= p.z + p.sizeZ)
          out.push_back(p);
    };
  }
  // One whole pass over the sites. It takes no time step, and the timer it leaves at 1.5 s does
  // not hold back the next call, so the tests can run passes back to back and must set elapsed
  // times by hand.
  void Pass(const Vector3& player) { cs.UpdateLairs(*world, types, player); }
  // Counts the dead too as long as they are still in the list; a site whose members have all just
  // died still has its full number here.
  size_t Members(uint64_t key) const {
    size_t n = 0;
    for (const Creature& c : cs.creatures) n += c.siteBound && c.siteKey == key;
    return n;
  }
};

TEST(Lairs, NearSitesArePopulatedOnceAndFarOnesForgotten) {
  LairFixture f;
  f.Pass({45, 65, 44});
  EXPECT_FLOAT_EQ(f.cs.lairTimer, 1.5f);
  ASSERT_EQ(f.cs.sites.records.size(), 1u);
  EXPECT_EQ(f.Members(1), 3u);
  // The record holds the middle of the footprint, 40 + 10 / 2 = 45 and 40 + 8 / 2 = 44. Distances
  // are taken from there, so the players below, at z 44, are exactly 119 and 121 blocks away along
  // x.
  EXPECT_FLOAT_EQ(f.cs.sites.records[0].x, 45.0f);
  EXPECT_FLOAT_EQ(f.cs.sites.records[0].z, 44.0f);
  f.Pass({45, 65, 44});
  EXPECT_EQ(f.Members(1), 3u) << "a placement is populated once";

  // 119 blocks away the site stays; at 121 it goes with its garrison.
  f.Pass({45 - 119.0f, 65, 44});
  EXPECT_EQ(f.cs.sites.records.size(), 1u);
  f.Pass({45 - 121.0f, 65, 44});
  EXPECT_TRUE(f.cs.sites.records.empty());
  EXPECT_EQ(f.Members(1), 0u);
  f.Pass({45, 65, 44});
  EXPECT_EQ(f.Members(1), 3u) << "a new garrison on return";
}

// The host stands almost 200 blocks from the camp on both axes, too far to wake it, so the
// garrison is due to the remote player alone. The two queries are one around each of them.
TEST(Lairs, ARemotePlayerMakesTheHostPopulateTheSite) {
  LairFixture f;
  f.cs.remotePlayers = {{45, 65, 44}};
  f.Pass({-150, 65, -150});
  EXPECT_EQ(f.Members(1), 3u);
  EXPECT_EQ(f.asked, 2);
}

TEST(Lairs, AClearedSiteStaysEmptyForTenMinutes) {
  LairFixture f;
  f.Pass({45, 65, 44});
  for (Creature& c : f.cs.creatures) {
    c.removed = 1;
    c.active = 0;
  }
  f.Pass({45, 65, 44});
  ASSERT_EQ(f.cs.sites.records.size(), 1u);
  EXPECT_EQ(f.cs.sites.records[0].cleared, 1);
  EXPECT_EQ(f.Members(1), 3u) << "the dead stay while their death plays";
  for (Creature& c : f.cs.creatures) c.removedTime = 4.1f;
  // At 130 blocks an uncleared site would be forgotten and then populated anew on return. The
  // cleared record has to survive the distance, or walking away and back would bring the garrison
  // back at once.
  f.Pass({45 - 130.0f, 65, 44});  // walked away
  EXPECT_EQ(f.cs.sites.records.size(), 1u);
  EXPECT_EQ(f.Members(1), 0u);
  f.Pass({45, 65, 44});  // and back: still empty
  EXPECT_EQ(f.Members(1), 0u);

  // Passes carry no time, so the ten minutes are set directly: 600.5 s is just past 600. The next
  // pass from afar drops the record, and with it the memory that the site was cleared.
  f.cs.sites.records[0].clearedTime = 600.5f;
  f.Pass({45 - 130.0f, 65, 44});
  EXPECT_TRUE(f.cs.sites.records.empty());
  f.Pass({45, 65, 44});
  EXPECT_EQ(f.Members(1), 3u);
}

// A site without members looks the same as one whose members are all dead. Clearing must need a
// creature that once lived there, or this site would be locked for ten minutes without a fight.
TEST(Lairs, ASiteThatNeverHadACreatureIsNotCleared) {
  LairFixture f;
  f.types = {Member("deer", "", FactionRole::None)};  // nobody of the faction
  f.Pass({45, 65, 44});
  ASSERT_EQ(f.cs.sites.records.size(), 1u);
  f.Pass({45, 65, 44});
  EXPECT_EQ(f.cs.sites.records[0].cleared, 0);
}

// The list becomes two loose creatures, three of camp 1, the loose 101, then two of camp 2, eight
// in all. Dropping both camps must close the gap in the middle without swapping, so 101 moves up
// to third place and the loose ones keep their order.
TEST(Lairs, DroppingASiteKeepsTheOthersInOrder) {
  LairFixture f;
  f.cs.creatures.reserve(64);
  f.cs.creatures.resize(2);
  f.cs.creatures[0].id = 100;
  f.Pass({45, 65, 44});  // camp 1 (3 creatures) after the two
  f.cs.creatures.push_back(Creature{});
  f.cs.creatures.back().id = 101;
  f.placed[1] = Place(f.other, 20, 60, 2);
  f.Pass({45, 65, 44});  // camp 2 at the end
  ASSERT_EQ(f.cs.creatures.size(), 8u);
  f.Pass({45 + 200.0f, 65, 44});  // both far: their creatures go from the middle and the end
  std::vector<int32_t> ids;
  for (const Creature& c : f.cs.creatures) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{100, 0, 101}));
}

// The expected places follow from the widths: a column is 1.4 times the width plus 0.5 across, so
// 0.4 gives 1.06, and each member takes 1.3 times the width plus 0.3 in depth, so 0.4 gives 0.82.
// The type "none" has no creature and gets no column; at width 1.0 it would otherwise push b and d
// aside.
TEST(LineUp, NarrowKindsFirstInRowsOfSixteenBlocks) {
  auto world = creature_test::MakeWorld();
  std::vector<CreatureType> types;
  for (const auto& [id, width] : std::vector<std::pair<const char*, float>>{
           {"a", 0.6f}, {"b", 1.2f}, {"c", 0.4f}, {"d", 5.0f}, {"e", 5.0f}, {"f", 5.0f}, {"none", 1.0f}}) {
    types.push_back(Member(id, "", FactionRole::None));
    types.back().width = width;
  }
  CreatureSystem cs;
  cs.creatures.reserve(16);
  auto add = [&](uint32_t type, uint32_t group, bool removed = false) -> Creature& {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.typeIndex = type;
    c.groupId = group;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.removed = removed;
    return c;
  };
  add(0, 1);
  add(2, 3);
  add(0, 1);
  add(1, 2);
  add(2, 3, true);
  add(2, 3);
  add(3, 4);
  add(4, 5);
  add(5, 6);
  add(0, 9).siteBound = 1;  // a garrison is never lined up
  const int32_t deadId = cs.creatures[4].id;
  // With yaw 0 the rows run along x and go away from the point along +z. The first four columns
  // add up to 12.08 and are centred, hence the start at -6.04; a fifth of 7.5 would pass 16, so e
  // and f open a second row. That row begins behind the deepest column of the first, d with 6.8,
  // plus a gap of 1.
  cs.LineUpTypes(types, *world, Vector3{0.5f, 65, 0.5f}, 0.0f);

  // Row one: c (1.06), a (1.34), b (2.18), d (7.5) from -6.04 across, 3 deep;
  // row two: e and f, 3 + 6.8 + 1 deep.
  struct Where {
    size_t index;
    float across, along;
  };
  const Where kWhere[] = {
      {1, -6.04f + 0.53f, 3.0f + 0.41f},  {4, -6.04f + 0.53f, 3.0f + 1.23f},  {5, -6.04f + 0.53f, 3.0f + 2.05f},
      {0, -6.04f + 1.06f + 0.67f, 3.54f}, {2, -6.04f + 1.06f + 0.67f, 4.62f}, {3, -6.04f + 2.4f + 1.09f, 3.93f},
      {6, -6.04f + 4.58f + 3.75f, 6.4f},  {7, -7.5f + 3.75f, 10.8f + 3.4f},   {8, 3.75f, 10.8f + 3.4f},
  };
  for (const Where& w : kWhere) {
    const Creature& c = cs.creatures[w.index];
    EXPECT_NEAR(c.body.position.x, 0.5f + w.across, 1e-4f) << w.index;
    EXPECT_NEAR(c.body.position.z, 0.5f + w.along, 1e-4f) << w.index;
    EXPECT_FLOAT_EQ(c.body.position.y, 65.0f);
    EXPECT_TRUE(c.active);
    EXPECT_NEAR(c.camera.yaw, 3.14159265f, 1e-6f) << "facing back to the point";
  }
  EXPECT_FALSE(cs.creatures[4].removed) << "the dead member stands again";
  // A creature that stands again gets a new id, so whatever still holds the old one does not match
  // it.
  EXPECT_NE(cs.creatures[4].id, deadId);
  EXPECT_FALSE(cs.creatures[9].active);
}

// Home, both doors and the day spot lie on one line at x 0.5, so the sign of the heading's z alone
// tells the way: -1 is homeward, +1 is outward.
struct VillageFixture {
  std::unique_ptr<World> world;
  CreatureSystem cs;
  Creature c;
  explicit VillageFixture(creature_test::BlockAt extra = {}) : world(creature_test::MakeWorld(std::move(extra))) {
    c.anchor = Vector3{0.5f, 65, 0.5f};
    c.innerDoorPoint = Vector3{0.5f, 65, 3.5f};
    c.outerDoorPoint = Vector3{0.5f, 65, 5.5f};
    c.dayPoint = Vector3{0.5f, 65, 20.5f};
  }
  Vector3 Heading() const { return Vector3{std::sin(c.heading), 0, std::cos(c.heading)}; }
  // Makes one decision at a place and hour the test sets. Nothing moves the body between calls, so
  // each test puts it where the walk would have led; state, timers and heading carry over in c.
  VillagerIntent Step(const Vector3& at, float hour, bool busy = false) {
    c.body.position = at;
    cs.hourOfDay = hour;
    bool sprint = false;
    const VillagerIntent i = StepVillager(cs, c, busy, sprint);
    lastSprint = sprint;
    return i;
  }
  bool lastSprint = false;
};

TEST(Villagers, HomeThroughTheOuterThenTheInnerDoorAndOutTheSameWay) {
  VillageFixture f;
  // Evening, out at the day spot: toward the outer door first.
  EXPECT_EQ(f.Step({0.5f, 65, 20.5f}, 20.0f), VillagerIntent::Routine);
  EXPECT_NEAR(f.Heading().z, -1.0f, 1e-4f);
  EXPECT_TRUE(f.c.wantsToMove);
  f.Step({0.5f, 65, 5.6f}, 21.0f);  // at the outer door: on to the inner one
  EXPECT_NEAR(f.Heading().z, -1.0f, 1e-4f);
  f.Step({0.5f, 65, 0.6f}, 23.0f);  // home
  EXPECT_FALSE(f.c.wantsToMove);
  EXPECT_FALSE(f.lastSprint);

  // Morning: out through the inner door, then the outer one, then the day spot.
  f.Step({0.5f, 65, 0.6f}, 6.0f);
  EXPECT_NEAR(f.Heading().z, 1.0f, 1e-4f);
  // It stands exactly on the inner door point here, so a clear heading outward shows that the
  // outer door is already the target.
  f.Step({0.5f, 65, 3.5f}, 6.5f);
  EXPECT_NEAR(f.Heading().z, 1.0f, 1e-4f);
  EXPECT_TRUE(f.c.wantsToMove);
  EXPECT_EQ(f.Step({0.5f, 65, 6.0f}, 7.0f), VillagerIntent::Routine);   // past the doors, 14.5 from the spot
  EXPECT_EQ(f.Step({0.5f, 65, 12.0f}, 7.0f), VillagerIntent::Leisure);  // within 9 of the spot
}

// The alarm wins over the hour, over being busy and over a summons, which it cancels by setting
// villagerState back to 0. Once the timer is at 0, the same busy villager at noon is Directed
// again.
TEST(Villagers, AnAlarmSendsThemRunningHomeEvenByDay) {
  VillageFixture f;
  f.c.alarmTimer = 3.0f;
  f.c.villagerState = 1;
  EXPECT_EQ(f.Step({0.5f, 65, 20.5f}, 12.0f, true), VillagerIntent::Routine);
  EXPECT_TRUE(f.lastSprint);
  EXPECT_EQ(f.c.villagerState, 0);
  EXPECT_NEAR(f.Heading().z, -1.0f, 1e-4f);
  f.c.alarmTimer = 0.0f;
  EXPECT_EQ(f.Step({0.5f, 65, 20.5f}, 12.0f, true), VillagerIntent::Directed);
}

// villagerState goes from 1, on its way, to 2, arrived and waiting, and back to 0. villagerTimer
// serves both: in state 1 it is the time left to get there, on arrival it is set anew to between
// 2.5 and 4 s. At 60 steps a second that wait is 150 to 240 steps, and the bounds below leave a
// little room for rounding.
TEST(Villagers, ASummonedVillagerComesOrGivesUp) {
  VillageFixture f;
  f.cs.playerPosition = Vector3{10.5f, 65, 20.5f};
  f.c.villagerState = 1;
  f.c.villagerTimer = 25.0f;
  f.c.summonPoint = Vector3{5.5f, 65, 20.5f};
  f.Step({0.5f, 65, 20.5f}, 12.0f);
  EXPECT_TRUE(f.c.wantsToMove);
  EXPECT_NEAR(f.Heading().x, 1.0f, 1e-4f);
  f.Step({5.0f, 65, 20.5f}, 12.0f);  // 0.5 from the point: arrived
  EXPECT_EQ(f.c.villagerState, 2);
  EXPECT_EQ(f.c.summonArrived, 1);
  EXPECT_GE(f.c.villagerTimer, 2.5f - 0.02f);
  EXPECT_LE(f.c.villagerTimer, 4.0f);
  EXPECT_FALSE(f.c.wantsToMove);
  EXPECT_NEAR(f.Heading().x, 1.0f, 1e-4f) << "faces the player";
  int steps = 0;
  while (f.c.villagerState == 2 && steps < 1000) {
    f.Step({5.0f, 65, 20.5f}, 12.0f);
    ++steps;
  }
  EXPECT_GE(steps, 148);
  EXPECT_LE(steps, 241);

  f.c.villagerState = 1;
  f.c.villagerTimer = 1.0f / 60.0f;  // the last step of its 25 s
  f.Step({0.5f, 65, 20.5f}, 12.0f);
  EXPECT_EQ(f.c.villagerState, 0);
}

TEST(Guards, TheLongestLineFromThePostOrStayingPut) {
  // A wall of stone two blocks high at x = 5 and z = -3: the +x line has 4
  // free cells, -x 12, +z 12, -z 2. -x comes first among the longest.
  VillageFixture open([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if ((x == 5 || z == -3) && (y == 65 || y == 66)) return block::kStone;
    return 255;
  });
  Creature& g = open.c;
  g.body.position = g.anchor;
  open.cs.hourOfDay = 12.0f;
  StepGuardPatrol(open.cs, g, *open.world, g.anchor);
  EXPECT_FLOAT_EQ(g.wanderTarget.x, 0.5f - 12.0f);
  EXPECT_FLOAT_EQ(g.wanderTarget.z, 0.5f);
  EXPECT_EQ(g.targetIsFlower, 1);

  VillageFixture boxed([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if ((std::abs(x) == 3 || std::abs(z) == 3) && (y == 65 || y == 66)) return block::kStone;
    return 255;
  });
  Creature& h = boxed.c;
  h.body.position = h.anchor;
  StepGuardPatrol(boxed.cs, h, *boxed.world, h.anchor);
  // A line of two free cells is too short to walk, so the target is put 0.01 beside the post,
  // which keeps the guard there.
  EXPECT_FLOAT_EQ(h.wanderTarget.x, 0.51f) << "two free cells are no round";
  EXPECT_FLOAT_EQ(h.wanderTarget.z, 0.5f);
}

// The round is set by hand with the guard on its way out: targetIsFlower is 1 toward the far end
// and 0 on the way back. The step sets the heading at once but holds the walk until the yaw is
// close to it: half a turn away it waits, at 0.2 it goes. The yaw is turned by the test, not by
// the step.
TEST(Guards, AGuardTurnsOnTheSpotBeforeItWalksAndRestsAtEachEnd) {
  VillageFixture f;
  Creature& g = f.c;
  g.body.position = g.anchor;
  g.wanderTarget = Vector3{0.5f, 65, 10.5f};
  g.targetIsFlower = 1;
  g.wanderTimer = 0.0f;
  g.camera.yaw = 3.14159265f;  // facing away
  StepGuardPatrol(f.cs, g, *f.world, g.anchor);
  EXPECT_FALSE(g.wantsToMove);
  EXPECT_NEAR(g.heading, 0.0f, 1e-5f);
  g.camera.yaw = 0.2f;
  StepGuardPatrol(f.cs, g, *f.world, g.anchor);
  EXPECT_TRUE(g.wantsToMove);

  // Half a block short of the target at 10.5 counts as arrived. The flag flips for the way back,
  // and a rest of 2 to 4.5 s starts, which a single further step cannot use up.
  g.body.position = Vector3{0.5f, 65, 10.0f};  // at the far end
  StepGuardPatrol(f.cs, g, *f.world, g.anchor);
  EXPECT_EQ(g.targetIsFlower, 0);
  EXPECT_FALSE(g.wantsToMove);
  EXPECT_GE(g.wanderTimer, 2.0f);
  EXPECT_LE(g.wanderTimer, 4.5f);
  StepGuardPatrol(f.cs, g, *f.world, g.anchor);
  EXPECT_FALSE(g.wantsToMove) << "it rests before the way back";
}

}  // namespace

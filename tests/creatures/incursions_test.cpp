// Incursions: the rules file with its clamps, the first roll two minutes
// in, shelter, the levels of boss and escort, and the end: won only when
// the boss was killed, lost when it vanished otherwise or was outrun.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "content/creature_defs/creature_type.h"
#include "core/paths.h"
#include "creatures/creature_system.h"
#include "creatures/incursions.h"
#include "test_world.h"

namespace {

using namespace game;

// Passes `text` through a temporary file and returns the problems the loader reports. `rules` is
// kept between calls, so a test that loads twice into one object also sees what the first load
// leaves behind.
std::vector<std::string> Load(const std::string& text, IncursionRules& rules) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("incursions_" + std::to_string(::getpid()) + ".json");
  // The unnamed stream ends with this statement, which flushes and closes the file before the
  // loader opens it.
  std::ofstream(path) << text;
  std::vector<std::string> problems;
  LoadIncursionRules(Utf8ToWide(path.string()), rules, problems);
  std::filesystem::remove(path);
  return problems;
}

TEST(IncursionRules, ValuesAreClampedSilentlyAndABossWithoutIdIsReported) {
  IncursionRules rules;
  std::vector<std::string> problems;
  // A missing file is no problem: the defaults stand, among them the 8 minutes that the timer
  // checks further down meet as 480 seconds.
  LoadIncursionRules(L"/nonexistent/world/incursions.json", rules, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(rules.checkMinutes, 8.0f);

  problems = Load(R"({"checkMinutes": 0.1, "chance": 3, "distance": [10, 500]})", rules);
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(rules.checkMinutes, 0.5f);
  EXPECT_FLOAT_EQ(rules.chance, 1.0f);
  EXPECT_FLOAT_EQ(rules.distanceMin, 16.0f);
  EXPECT_FLOAT_EQ(rules.distanceMax, 160.0f);
  // A range given backwards keeps its first number and raises the second to it.
  Load(R"({"distance": [100, 50]})", rules);
  EXPECT_FLOAT_EQ(rules.distanceMin, 100.0f);
  EXPECT_FLOAT_EQ(rules.distanceMax, 100.0f);
  // A list of one number gives 45 and 70, not the 100 left in `rules` by the load before.
  Load(R"({"distance": [30]})", rules);
  EXPECT_FLOAT_EQ(rules.distanceMin, 45.0f);
  EXPECT_FLOAT_EQ(rules.distanceMax, 70.0f);

  // The entry without 'boss' is dropped, so the troll becomes bosses[0]. Its end level 100 is
  // raised to its start, 300. Its escort loses the number 3 and stops at six names, which cuts g
  // and h. The ogre gives no levels and gets 1 to 500.
  problems = Load(R"({"bosses": [{"levels": [1, 5]},
      {"boss": "troll", "levels": [300, 100], "escort": ["a", "b", 3, "c", "d", "e", "f", "g", "h"]},
      {"boss": "ogre"}]})",
                  rules);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "world/incursions.json: un jefe sin 'boss'");
  ASSERT_EQ(rules.bosses.size(), 2u);
  EXPECT_EQ(rules.bosses[0].levelFrom, 300);
  EXPECT_EQ(rules.bosses[0].levelTo, 300);
  EXPECT_EQ(rules.bosses[0].escort, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(rules.bosses[1].levelFrom, 1);
  EXPECT_EQ(rules.bosses[1].levelTo, 500);

  problems = Load("[]", rules);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "world/incursions.json:1:1: se esperaba un objeto");
}

struct IncursionsFixture {
  std::unique_ptr<World> world = creature_test::MakeWorld({}, 3);
  std::vector<CreatureType> types;
  CreatureSystem cs;
  IncursionRules rules;
  IncursionState state;
  IncursionEvent event;
  Vector3 player{0.5f, 65.0f, 0.5f};

  IncursionsFixture() {
    for (const char* id : {"troll", "imp"}) {
      CreatureType t;
      t.id = id;
      t.name = std::string("El ") + id;
      t.width = 0.9f;
      t.height = 1.8f;
      types.push_back(t);
    }
    cs.types = &types;
    // A chance of 1 and equal ends of the distance fix whether an incursion comes and how far away
    // it starts.
    rules.chance = 1.0f;
    rules.distanceMin = rules.distanceMax = 40.0f;
    IncursionBoss b;
    b.boss = "troll";
    b.levelFrom = 20;
    b.levelTo = 30;
    b.escort = {"imp", "nadie", "imp"};
    rules.bosses.push_back(b);
  }
  // `dt` is in seconds, and one call may skip minutes of waiting. After a true return, `event`
  // tells what happened.
  bool Update(int32_t danger, bool sheltered = false, float dt = 1.0f) {
    return UpdateIncursion(state, rules, *world, cs, types, player, danger, sheltered, event, dt);
  }
  const Creature* Boss() const {
    for (const Creature& c : cs.creatures)
      if (c.id == state.bossId) return &c;
    return nullptr;
  }
};

TEST(Incursions, TheFirstRollComesAfterTwoMinutesAndShelterUsesItUp) {
  IncursionsFixture f;
  // 119 + 1 seconds reach the first roll at 120. Shelter wastes it and the timer starts again at 8
  // x 60 = 480, so the next roll needs 479 + 1 more.
  EXPECT_FALSE(f.Update(25, false, 119.0f));
  EXPECT_FALSE(f.Update(25, true, 1.0f)) << "sheltered at the roll";
  EXPECT_FLOAT_EQ(f.state.timer, 480.0f);
  EXPECT_TRUE(f.cs.creatures.empty());
  EXPECT_FALSE(f.Update(25, false, 479.0f));
  EXPECT_TRUE(f.Update(25, false, 1.0f));
  EXPECT_EQ(f.event.code, 0);
}

TEST(Incursions, BossAndEscortLevelsFollowTheDanger) {
  struct Case {
    int32_t danger, boss, escort;
  };
  // A boss comes only where its levels hold the danger; its escort is five
  // levels below, at least 1.
  for (const Case& c : {Case{20, 20, 15}, Case{30, 30, 25}, Case{25, 25, 20}}) {
    IncursionsFixture f;
    f.state.timer = 0.0f;
    ASSERT_TRUE(f.Update(c.danger)) << c.danger;
    EXPECT_EQ(f.event.level, c.boss);
    ASSERT_EQ(f.cs.creatures.size(), 3u) << "the boss and two escorts; an unknown name is skipped";
    const Creature* boss = f.Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->stats.level, c.boss);
    EXPECT_GE(boss->aggroTimer, 60.0f);
    EXPECT_EQ(f.event.bossName, "El troll");
    const float d = std::hypot(f.event.position.x - f.player.x, f.event.position.z - f.player.z);
    EXPECT_NEAR(d, 40.0f, 0.01f);
    for (const Creature& m : f.cs.creatures) {
      if (m.id == boss->id) continue;
      EXPECT_EQ(m.stats.level, c.escort);
      EXPECT_GE(m.aggroTimer, 40.0f);
      EXPECT_EQ(m.fleeTimer, 0.0f);
    }
  }
}

TEST(Incursions, NoCandidateNoIncursion) {
  IncursionsFixture f;
  // The timer is emptied before each try; otherwise a false could just mean that no roll was due.
  f.state.timer = 0.0f;
  EXPECT_FALSE(f.Update(31)) << "outside every entry's levels";
  f.state.timer = 0.0f;
  EXPECT_FALSE(f.Update(12));
  f.rules.bosses[0].boss = "fantasma";
  f.state.timer = 0.0f;
  EXPECT_FALSE(f.Update(25)) << "a boss that names no creature";
  f.rules.chance = 0.0f;
  // The valid name comes back, so that the chance of 0 alone stops this roll.
  f.rules.bosses[0].boss = "troll";
  f.state.timer = 0.0f;
  EXPECT_FALSE(f.Update(25));
  EXPECT_TRUE(f.cs.creatures.empty());
}

TEST(Incursions, WonOnlyWhenTheBossWasKilled) {
  enum class End { Killed, Removed, Outrun };
  for (End end : {End::Killed, End::Removed, End::Outrun}) {
    IncursionsFixture f;
    f.state.timer = 0.0f;
    ASSERT_TRUE(f.Update(25));
    // Kept here because the end of the incursion sets state.bossId to 0.
    const int32_t id = f.state.bossId;
    EXPECT_FALSE(f.Update(25)) << "the boss lives: nothing to report";
    EXPECT_FALSE(f.Update(25, false, 1000.0f)) << "no roll while one runs";
    Creature* boss = f.cs.FindCreature(id);
    ASSERT_NE(boss, nullptr);
    // The kill is reported through ReactToHit, while the second case only sets the removed flag.
    // In both the boss is gone, yet the first must give code 1 and the second code 2.
    if (end == End::Killed) f.cs.ReactToHit(id, boss->body.position, true, true);
    if (end == End::Removed) boss->removed = 1;
    if (end == End::Outrun) f.player = Vector3{f.state.lastPosition.x + 261.0f, 65.0f, f.state.lastPosition.z};
    ASSERT_TRUE(f.Update(25));
    EXPECT_EQ(f.event.code, end == End::Killed ? 1 : 2);
    EXPECT_EQ(f.event.bossId, id);
    EXPECT_EQ(f.state.bossId, 0);
    EXPECT_FLOAT_EQ(f.state.timer, 480.0f);
    if (end == End::Outrun) {
      EXPECT_NE(f.cs.FindCreature(id), nullptr) << "an outrun boss keeps roaming";
    }
  }
}

TEST(Incursions, HealthGrowsWithThePlayersAroundTheBoss) {
  // The factor is 1 + share x (players - 1), held between 1 and the cap. Ten players would give 1
  // + 9 x 0.65 = 6.85, cut to 5.55; four at 0.5 would give 2.5, cut to 2. No players count as one.
  EXPECT_FLOAT_EQ(IncursionHealthFactor(1, 0.65f, 5.55f), 1.0f);
  EXPECT_FLOAT_EQ(IncursionHealthFactor(0, 0.65f, 5.55f), 1.0f);
  EXPECT_FLOAT_EQ(IncursionHealthFactor(2, 0.65f, 5.55f), 1.65f);
  EXPECT_FLOAT_EQ(IncursionHealthFactor(10, 0.65f, 5.55f), 5.55f);
  EXPECT_FLOAT_EQ(IncursionHealthFactor(4, 0.5f, 2.0f), 2.0f);
}

}  // namespace

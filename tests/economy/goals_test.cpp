// The hero's counters, goals measured on them and rewards.
#include "economy/goals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "economy/economy_fixture.h"

namespace game {
namespace {

// The check is an EXPECT because gtest's ASSERT macros return without a value and can't be used in
// a function that returns one. After a failed parse the caller still gets v, and the log shows the
// text.
data::JsonValue Json(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << text;
  return v;
}

TEST(Counters, AdditionsReachTheNameAndThePrefixTotal) {
  PlayerCounters c;
  EXPECT_EQ(c.revision, 1u);
  IncrementStatistic(c, "kill", "wolf");
  IncrementStatistic(c, "kill", "wolf");
  AddStatistic(c, "kill", "bear", 3);
  EXPECT_EQ(StatisticValue(c, "kill", "wolf"), 2u);
  EXPECT_EQ(StatisticValue(c, "kill", "bear"), 3u);
  EXPECT_EQ(StatisticValue(c, "kill", "*"), 5u);
  // The total is kept beside the names under '*', but it isn't a name itself: wolf and bear make
  // 2, not 3.
  EXPECT_EQ(DistinctStatisticCount(c, "kill"), 2u);
  // The revision starts at 1 and moves once per addition, whatever the amount: three calls bring
  // it to 4. Readers such as the guide compare it to learn whether anything changed.
  EXPECT_EQ(c.revision, 4u);
  // Nothing to add, no prefix, no name or the total itself: not even the
  // revision moves.
  AddStatistic(c, "kill", "wolf", 0);
  AddStatistic(c, "", "wolf", 1);
  AddStatistic(c, "kill", "", 1);
  AddStatistic(c, "kill", "*", 7);
  EXPECT_EQ(c.revision, 4u);
  EXPECT_EQ(StatisticValue(c, "kill", "*"), 5u);
  EXPECT_EQ(StatisticValue(c, "kill", "fox"), 0u);
}

TEST(Counters, DistinctNamesStopAtTheirPrefix) {
  PlayerCounters c;
  // Written straight into the map because AddStatistic refuses empty names and amounts of 0, and
  // would keep the total by itself. The keys are the prefix, a colon and the name.
  c.values["biome:forest"] = 1;
  c.values["biome:plains"] = 0;  // a count of 0 is no visit
  c.values["biome:*"] = 1;
  c.values["biome:"] = 4;        // an empty name is nobody's
  c.values["biomes:ocean"] = 1;  // another prefix that starts alike
  c.values["bio:x"] = 1;
  // Of the six entries the forest alone counts. Comparing without the colon would let in
  // 'biomes:ocean' as well.
  EXPECT_EQ(DistinctStatisticCount(c, "biome"), 1u);
  EXPECT_EQ(DistinctStatisticCount(c, "nothing"), 0u);
}

TEST(Counters, TheLevelIsKeptAsTheHighestWithoutATotal) {
  PlayerCounters c;
  RaiseLevelStatistic(c, 4);
  EXPECT_EQ(c.revision, 2u);
  // A lower or equal level must leave the revision alone too, or those who watch it would look
  // again for nothing.
  RaiseLevelStatistic(c, 3);
  RaiseLevelStatistic(c, 4);
  EXPECT_EQ(c.revision, 2u);
  EXPECT_EQ(StatisticValue(c, "level", "player"), 4u);
  // The level is a maximum and not a sum, so adding it into a prefix total would give a number
  // without meaning.
  EXPECT_EQ(c.values.count("level:*"), 0u);
}

TEST(Goals, ReadTargetsGroupsAndCounts) {
  // A group named twice is joined, not replaced. An entry that isn't text keeps its place as an
  // empty name, and an object gives its values, not its keys.
  const TargetGroups groups = ReadTargetGroups(Json(R"({"groups": {
      "logs": ["oak", "birch"], "mixed": ["a", 3, "b"], "byObject": {"x": "p", "y": "q"}, "nothing": 7,
      "logs": ["pine"]}})"));
  EXPECT_EQ(groups.at("logs"), (std::vector<std::string>{"oak", "birch", "pine"}));
  EXPECT_EQ(groups.at("mixed"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(groups.at("byObject"), (std::vector<std::string>{"p", "q"}));
  // A group with an unusable value still exists, only empty: at() would throw if it had been left
  // out.
  EXPECT_TRUE(groups.at("nothing").empty());

  // A row that must fail is compared by its message alone, so its targets and count are
  // placeholders.
  struct Case {
    const char* json;
    bool ok;
    std::vector<std::string> targets;
    uint64_t count;
    bool distinct;
    const char* error;
  };
  // Repeated targets are kept, since progress later counts them twice. A target left without
  // usable names becomes '*', while an unknown group refuses the goal. A count is cut to a whole
  // number (3.7 gives 3) and accepted from 1 to 1000000000; a text in its place gives 1.
  const Case kCases[] = {
      {R"({"event": "kill", "target": "wolf", "count": 3})", true, {"wolf"}, 3, false, ""},
      {R"({"event": "kill", "target": ["wolf", "group:logs", "wolf"]})",
       true,
       {"wolf", "oak", "birch", "pine", "wolf"},
       1,
       false,
       ""},
      {R"({"event": "kill", "target": ""})", true, {"*"}, 1, false, ""},
      {R"({"event": "kill"})", true, {"*"}, 1, false, ""},
      {R"({"event": "kill", "target": [5, ""]})", true, {"*"}, 1, false, ""},
      {R"({"event": "biome", "target": "x", "distinct": true, "count": 5})", true, {"x"}, 5, true, ""},
      {R"({"event": "kill", "count": 3.7})", true, {"*"}, 3, false, ""},
      {R"({"event": "kill", "count": 1000000000})", true, {"*"}, 1000000000, false, ""},
      {R"({"event": "kill", "count": 0.5})", false, {}, 0, false, "'count' debe ser de 1 o más"},
      {R"({"event": "kill", "count": 2e9})", false, {}, 0, false, "'count' debe ser de 1 o más"},
      {R"({"event": "kill", "count": "3"})", true, {"*"}, 1, false, ""},
      {R"({"target": "wolf"})", false, {}, 0, false, "objetivo sin 'event'"},
      {R"({"event": 4})", false, {}, 0, false, "objetivo sin 'event'"},
      {R"([1])", false, {}, 0, false, "un objetivo debe ser un objeto {event, target, count}"},
      {R"({"event": "kill", "target": "group:"})", false, {}, 0, false, "el grupo '' no existe"},
      {R"({"event": "kill", "target": ["a", "group:fish"]})", false, {}, 0, false, "el grupo 'fish' no existe"},
  };
  for (const Case& c : kCases) {
    // A new goal for each row, so nothing read by one can hide what the next fails to fill.
    GoalSpec goal;
    std::string error;
    ASSERT_EQ(ParseGoal(Json(c.json), groups, goal, error), c.ok) << c.json;
    if (!c.ok) {
      EXPECT_EQ(error, c.error) << c.json;
      continue;
    }
    EXPECT_EQ(goal.targets, c.targets) << c.json;
    EXPECT_EQ(goal.count, c.count) << c.json;
    EXPECT_EQ(goal.distinct, c.distinct) << c.json;
  }
}

TEST(Goals, RewardsReadExperienceAndItems) {
  struct Case {
    const char* json;  // null: no reward member
    bool ok;
    uint64_t xp;
    std::vector<uint32_t> counts;
    const char* error;
  };
  // Experience out of range refuses the reward, but item counts are clamped: 0 becomes 1 and 50000
  // becomes 9999. An 'items' that isn't a list is ignored, yet a list entry without 'item' refuses
  // everything. Names aren't looked up here, as the parser gets no item table.
  const Case kCases[] = {
      {nullptr, true, 0, {}, ""},
      {R"({"xp": 25.9})", true, 25, {}, ""},
      {R"({"xp": 1e12, "items": [{"item": "a", "count": 0}, {"item": "b", "count": 50000}, {"item": "c"}]})",
       true,
       1000000000000ull,
       {1, 9999, 1},
       ""},
      {R"({"items": "none"})", true, 0, {}, ""},
      {R"({"xp": -1})", false, 0, {}, "'xp' debe ser 0 o más"},
      {R"({"xp": 2e12})", false, 0, {}, "'xp' debe ser 0 o más"},
      {R"({"items": [{"count": 2}]})", false, 0, {}, "un objeto de la recompensa sin 'item'"},
      {R"({"items": [3]})", false, 0, {}, "un objeto de la recompensa sin 'item'"},
      {R"(5)", false, 0, {}, "'reward' debe ser un objeto {xp, items}"},
  };
  for (const Case& c : kCases) {
    // Held in a local because ParseReward takes a pointer: a null one means the member is absent,
    // which is valid and gives an empty reward.
    const data::JsonValue json = c.json != nullptr ? Json(c.json) : data::JsonValue{};
    RewardSpec reward;
    std::string error;
    ASSERT_EQ(ParseReward(c.json != nullptr ? &json : nullptr, reward, error), c.ok) << (c.json ? c.json : "null");
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    EXPECT_EQ(reward.xp, c.xp);
    std::vector<uint32_t> counts;
    for (const RewardItem& i : reward.items) counts.push_back(i.count);
    EXPECT_EQ(counts, c.counts);
  }
}

TEST(Goals, ProgressSumsTheTargetsAndStopsAtTheCount) {
  PlayerCounters c;
  AddStatistic(c, "kill", "wolf", 2);
  AddStatistic(c, "kill", "bear", 9);
  AddStatistic(c, "biome", "forest", 1);
  AddStatistic(c, "biome", "plains", 3);
  // Each mention of a target adds its counter again: 2 + 2 = 4. The '*' goal below reads the
  // total, 2 + 9 = 11, and stops at 10.
  GoalSpec twice{"kill", {"wolf", "wolf"}, 10, false};
  EXPECT_EQ(GoalProgress(c, twice), 4u);
  GoalSpec all{"kill", {"*"}, 10, false};
  EXPECT_EQ(GoalProgress(c, all), 10u);
  // A distinct goal counts the names under its event and ignores the targets: 'wolf' is no biome,
  // yet the two biomes visited give 2, however often each was entered.
  GoalSpec distinct{"biome", {"wolf"}, 5, true};
  EXPECT_EQ(GoalProgress(c, distinct), 2u);
  GoalSpec capped{"biome", {}, 1, true};
  EXPECT_EQ(GoalProgress(c, capped), 1u);
  GoalSpec nobody{"sing", {"*"}, 1, false};
  EXPECT_EQ(GoalProgress(c, nobody), 0u);
}

TEST(Goals, ARewardIntoFullBagsLiesOnTheGroundAndCountsAsObtained) {
  test::Market m;
  test::Hero hero(m.items);
  // Stone in the slots leaves no room for bread or wood, so the reward has to take the path to the
  // ground.
  hero.FillBags(m.stone, 99);
  RewardSpec reward;
  reward.xp = 250;
  // An id the item table lacks is skipped without stopping the rest: the wood after it still
  // arrives.
  reward.items = {{"bread", 3}, {"no_such_thing", 2}, {"wood", 120}};
  const uint32_t before = hero.counters.revision;
  GrantReward(reward, hero.delivery);
  EXPECT_EQ(hero.OnGround(m.bread), 3u);
  EXPECT_EQ(hero.OnGround(m.wood), 120u);
  EXPECT_EQ(StatisticValue(hero.counters, "obtain", "bread"), 3u);
  EXPECT_EQ(StatisticValue(hero.counters, "obtain", "wood"), 120u);
  // 3 + 120 = 123: the two unknown items are missing from the total as well, and what falls to the
  // ground counts like what is carried.
  EXPECT_EQ(StatisticValue(hero.counters, "obtain", "*"), 123u);
  EXPECT_EQ(hero.experience.totalEarned, 250u);
  EXPECT_GT(hero.counters.revision, before);
}

}  // namespace
}  // namespace game

// Village errands: their rules, the offers of a board, an errand's progress
// and its objective text.
#include "economy/errands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"

namespace game {
namespace {

using test::Market;

// Both loads of the test go through the same rules object, so the second starts from what the
// first left. Item ids come from the fixture's market, which is why the expected lists can name
// m.wood and m.stone.
struct QuestFile : ::testing::Test {
  test::DataFile file;
  Market m;
  data::ProblemList problems;
  QuestRules rules;
  void Load(const std::string& text) {
    // Emptied before each load, so the exact comparison of problems sees the messages of one load
    // and not the sum of several.
    problems.clear();
    LoadQuestRules(file.Write(L"quests.json", text), m.items, rules, problems);
  }
};

TEST_F(QuestFile, NumbersAndGatherRules) {
  // A number outside its range falls back to the default with a message (offers 7 becomes 3), a
  // text in place of a number does the same, and a fraction is cut without a message (maxActive
  // 2.9 becomes 2).
  Load(R"({"offers": 7, "maxActive": 2.9, "huntMin": 8, "huntMax": 6, "copperExp": "x",
    "gather": [{"zone": 9, "min": 50, "max": 20, "items": ["wood", "roble", "stone"]},
               {"zone": 0, "items": ["nada"]}, {"zone": 2, "items": "wood"}, {"items": ["coal"]}]})");
  const std::string L = "guide/quests.json: ";
  EXPECT_EQ(problems, (data::ProblemList{L + "'offers' debe estar entre 1 y 6; se usa el valor por defecto",
                                         L + "'copperExp' debe estar entre 0 y 4; se usa el valor por defecto",
                                         L + "'gather': el objeto 'roble' no existe; se salta",
                                         L + "'gather': el objeto 'nada' no existe; se salta"}));
  EXPECT_EQ(rules.offers, 3u);
  EXPECT_EQ(rules.maxActive, 2u);
  EXPECT_EQ(rules.huntMin, 8u);
  EXPECT_EQ(rules.huntMax, 8u);  // raised to the minimum
  // Two of the four entries survive. The one whose 'items' is a text and not a list goes without a
  // message: no surviving rule has its zone 2.
  ASSERT_EQ(rules.gather.size(), 2u);
  // Zones are clamped rather than refused: 9 comes down to 6. An entry without 'min' and 'max'
  // gets 10 and 30.
  EXPECT_EQ(rules.gather[0].zone, 6u);
  EXPECT_EQ(rules.gather[0].min, 50u);
  EXPECT_EQ(rules.gather[0].max, 50u);
  // An unknown item costs the rule that item alone; the others keep their order in the file.
  EXPECT_EQ(rules.gather[0].items, (std::vector<uint16_t>{m.wood, m.stone}));
  EXPECT_EQ(rules.gather[1].zone, 1u);
  EXPECT_EQ(rules.gather[1].min, 10u);
  EXPECT_EQ(rules.gather[1].max, 30u);
  Load("nope");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("guide/quests.json:1:", 0), 0u) << problems[0];
}

std::vector<ErrandHuntTarget> Wolves() { return {{"lobo", "Lobo"}, {"oso", "Oso"}}; }

// Zone 2 has no rule, so a board there must fall back to zone 1. The two rules of zone 3 stand in
// an order that shows which of equals wins.
QuestRules WithGather(const Market& m) {
  QuestRules r;
  r.gather = {{1, {m.wood, m.stone}, 8, 24}, {3, {m.iron_ore}, 5, 10}, {3, {m.coal}, 5, 10}};
  return r;
}

TEST(ErrandOffers, KindsRotateFromAStartThatMovesEachWindow) {
  Market m;
  const QuestRules r = WithGather(m);
  // Bucket 0 (days 0 to 2): gather, hunt, explore; bucket 1 starts with hunt.
  const std::vector<BoardOffer> first = MakeBoardOffers(r, m.items, Wolves(), 10, 1, 100, 200, 2);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].kind, 0);
  EXPECT_EQ(first[1].kind, 1);
  EXPECT_EQ(first[2].kind, 2);
  // Same board, level and place as above; day 3 is the first of the next window (3 / 3 = 1), so
  // the shift in kinds comes from the window alone.
  const std::vector<BoardOffer> second = MakeBoardOffers(r, m.items, Wolves(), 10, 1, 100, 200, 3);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].kind, 1);
  EXPECT_EQ(second[1].kind, 2);
  EXPECT_EQ(second[2].kind, 0);
  // Gather takes the rule of the highest zone at or below the board's, the
  // first of equal zones: iron in zone 3, wood or stone below.
  for (const BoardOffer& o : MakeBoardOffers(r, m.items, Wolves(), 60, 4, 7, 7, 0))
    if (o.kind == 0) {
      EXPECT_EQ(o.target, "iron_ore");
    }
  for (const BoardOffer& o : MakeBoardOffers(r, m.items, Wolves(), 20, 2, 7, 7, 0))
    if (o.kind == 0) {
      EXPECT_TRUE(o.target == "wood" || o.target == "stone") << o.target;
    }
}

TEST(ErrandOffers, WithoutTargetsOrSpecsOnlyTheExploreErrand) {
  Market m;
  const QuestRules bare;
  const std::vector<BoardOffer> offers = MakeBoardOffers(bare, m.items, {}, 10, 1, -40, 17, 5);
  // The board still takes its three turns, but gather has no rule and hunt no creature to name,
  // and a turn that can't be filled is left out rather than replaced.
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].kind, 2);
  EXPECT_EQ(offers[0].target, "*");
  EXPECT_EQ(offers[0].name, "un bioma nuevo");
  EXPECT_EQ(offers[0].count, 1u);
  EXPECT_EQ(offers[0].level, 10u);
  EXPECT_EQ(offers[0].copper, 399u);  // 10^1.3 x 10 x 2 = 399.05
  // Experience has its own exponent and base but shares the explore factor 2: 10^1.15 x 15 x 2 =
  // 423.76, paid as 424.
  EXPECT_EQ(offers[0].xp, static_cast<uint64_t>(std::llround(std::pow(10.0f, 1.15f) * 15.0f * 2.0f)));
  EXPECT_EQ(BountyObjectiveText(offers[0]), "Descubre un bioma nuevo");
  // Levels 0 and 1 pay alike.
  EXPECT_EQ(MakeBoardOffers(bare, m.items, {}, 0, 1, 0, 0, 0)[0].copper, 20u);
  // Level 0 is raised to 1 before the power, which would otherwise make the reward 0: 1^1.3 x 10 x
  // 2 = 20.
  EXPECT_EQ(MakeBoardOffers(bare, m.items, {}, 1, 1, 0, 0, 0)[0].copper, 20u);
}

TEST(ErrandOffers, CountsRewardsAndRepeatedTurns) {
  Market m;
  QuestRules r = WithGather(m);
  r.offers = 6;
  int repeats = 0;
  // Place and day change together. Since 7x leaves the same remainder by 3 as x, the days fall on
  // the first, second and third of their windows in turn.
  for (int32_t x = 0; x < 300; ++x) {
    const uint32_t day = static_cast<uint32_t>(x) * 7u;
    const std::vector<BoardOffer> offers = MakeBoardOffers(r, m.items, Wolves(), 25, 1, x * 13, -x, day);
    // Six turns, two of each kind: a repeated errand makes the board shorter.
    repeats += offers.size() < 6;
    // Kind and target make an errand; the count is left out, so wood x10 and wood x20 on one board
    // would fail here.
    for (size_t i = 0; i < offers.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(offers[i].kind == offers[j].kind && offers[i].target == offers[j].target);
    for (const BoardOffer& o : offers) {
      const float L = 25.0f;
      float f = 1.0f, mult = r.exploreMult;
      if (o.kind == 1) {
        EXPECT_GE(o.count, 5u);
        EXPECT_LE(o.count, 12u);
        // The reward grows with the share of the largest count: 12 creatures earn the whole hunt
        // factor, 6 would earn half. Gathering does the same against 24, the maximum of the zone 1
        // rule.
        f = static_cast<float>(o.count) / 12.0f;
        mult = r.huntMult;
      } else if (o.kind == 0) {
        EXPECT_GE(o.count, 8u);
        EXPECT_LE(o.count, 24u);
        EXPECT_EQ(o.name, o.target == "wood" ? "Madera" : "Piedra");
        f = static_cast<float>(o.count) / 24.0f;
        mult = r.gatherMult;
      }
      // The product stays in float up to llround. In double it could fall on the other side of a
      // half and differ by one coin.
      EXPECT_EQ(o.copper, static_cast<uint64_t>(std::llround(std::pow(L, r.copperExp) * r.copperBase * mult * f)));
      EXPECT_EQ(o.xp, static_cast<uint64_t>(std::llround(std::pow(L, r.xpExp) * r.xpBase * mult * f)));
    }
    // Every day of the window shows the same errands.
    const std::vector<BoardOffer> first = MakeBoardOffers(r, m.items, Wolves(), 25, 1, x * 13, -x, day - day % 3);
    ASSERT_EQ(first.size(), offers.size());
    for (size_t i = 0; i < offers.size(); ++i) {
      EXPECT_EQ(first[i].target, offers[i].target);
      EXPECT_EQ(first[i].count, offers[i].count);
    }
  }
  // Keeps the check for duplicates from passing idly: at least one of the 300 boards must have
  // drawn a repeat and dropped it.
  EXPECT_GT(repeats, 0);
  // Twelve creatures earn exactly the hunt factor times the base.
  QuestRules huntOnly;
  // With the minimum equal to the default maximum of 12, the count can't vary and its share is 1:
  // 10^1.3 x 10 x 1.4 = 279.3, paid as 279.
  huntOnly.huntMin = 12;
  for (const BoardOffer& o : MakeBoardOffers(huntOnly, m.items, Wolves(), 10, 1, 1, 1, 3))
    if (o.kind == 1) {
      EXPECT_EQ(o.copper, static_cast<uint64_t>(std::llround(std::pow(10.0f, 1.3f) * 10.0f * 1.4f)));
    }
}

TEST(ErrandProgress, GatherCountsPlainStacksCarriedAndHuntsCountFromAcceptance) {
  Market m;
  test::Hero hero(m.items);
  AcceptedErrand gather;
  gather.kind = 0;
  gather.target = "wood";
  gather.count = 8;
  hero.inventory.slots[0] = Market::Stack(m.wood, 3);
  hero.inventory.slots[5] = Market::Stack(m.wood, 2);
  hero.inventory.slots[5].level = 2;  // upgraded copies count
  hero.inventory.slots[9] = Market::Stack(m.wood, 4);
  hero.inventory.slots[9].rarity = 1;  // a rare one does not
  EXPECT_EQ(ObjectiveProgress(gather, hero.counters, hero.inventory, m.items), 5u);
  hero.inventory.slots[10] = Market::Stack(m.wood, 40);
  // The plain stacks now add up to 45, but progress stops at the errand's count, so 8 means
  // complete.
  EXPECT_EQ(ObjectiveProgress(gather, hero.counters, hero.inventory, m.items), 8u);
  gather.target = "no_such_thing";
  EXPECT_EQ(ObjectiveProgress(gather, hero.counters, hero.inventory, m.items), 0u);

  AcceptedErrand hunt;
  hunt.kind = 1;
  hunt.target = "lobo";
  hunt.name = "Lobo";
  hunt.count = 7;
  // The base is the kill counter at the moment of acceptance. Progress is the counter minus the
  // base: 40 - 40 = 0, then 41 - 40 = 1.
  hunt.base = 40;
  AddStatistic(hero.counters, "kill", "lobo", 40);
  EXPECT_EQ(ObjectiveProgress(hunt, hero.counters, hero.inventory, m.items), 0u);
  IncrementStatistic(hero.counters, "kill", "lobo");
  EXPECT_EQ(ObjectiveProgress(hunt, hero.counters, hero.inventory, m.items), 1u);
  EXPECT_EQ(BountyObjectiveText(hunt), "Caza 7 Lobo");

  AcceptedErrand explore;
  explore.kind = 2;
  explore.name = "un bioma nuevo";
  // For exploring, the base is a number of distinct biomes, not of visits. The forest brings it to
  // 1 - 1 = 0; swamp and desert make it 3 - 1 = 2.
  explore.base = 1;
  AddStatistic(hero.counters, "biome", "forest", 1);
  EXPECT_EQ(ObjectiveProgress(explore, hero.counters, hero.inventory, m.items), 0u);
  AddStatistic(hero.counters, "biome", "swamp", 1);
  AddStatistic(hero.counters, "biome", "desert", 1);
  EXPECT_EQ(ObjectiveProgress(explore, hero.counters, hero.inventory, m.items), 1u);  // capped at the count

  // Copied from a hunt that already shows 1, so the 0 can come from nothing but the unknown kind.
  AcceptedErrand odd = hunt;
  odd.kind = 9;
  EXPECT_EQ(ObjectiveProgress(odd, hero.counters, hero.inventory, m.items), 0u);
  gather.name = "Madera";
  // The target is still the unknown id set above: the text is built from kind, count and name and
  // doesn't look the item up.
  EXPECT_EQ(BountyObjectiveText(gather), "Trae 8 Madera");
}

}  // namespace
}  // namespace game

// The shipped economy content: merchants, bounty and errand boards, the
// guide and the achievements load without a word, every name they use
// exists, every goal listens to an event the game raises, and every
// counter of every zone sells something its players can pay for.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "content/items/item_content.h"
#include "core/json.h"
#include "core/paths.h"
#include "core/problems.h"
#include "economy/achievements.h"
#include "economy/errands.h"
#include "economy/goals.h"
#include "economy/guide.h"
#include "economy/hunts.h"
#include "economy/merchants.h"
#include "economy/economy_fixture.h"
#include "economy/prices.h"
#include "economy/shipped_economy.h"
#include "world/terrain_names.h"

namespace game {
namespace {

using test::Economy;
using test::ShippedEconomy;

TEST(ShippedEconomy, EveryFileLoadsWithoutAWord) {
  const ShippedEconomy& s = Economy();
  for (const std::string& p : s.problems) ADD_FAILURE() << p;
  EXPECT_GE(s.merchants.provisions.size(), 12u);
  EXPECT_GE(s.guide.steps.size(), 18u);
  EXPECT_LE(s.guide.steps.size(), 24u);
  EXPECT_GE(s.achievements.size(), 35u);
  const auto titled = std::count_if(s.achievements.begin(), s.achievements.end(),
                                    [](const Achievement& a) { return !a.title.empty(); });
  EXPECT_EQ(titled, 12);
}

// Every step's line and hint fit the guide's 330-wide panel (glyphs eight
// wide, lines at 0.9 from 8 in, hints at 0.8 from 20 in).
TEST(ShippedEconomy, TheGuidesLinesFitItsPanel) {
  const ShippedEconomy& s = Economy();
  UiBatch batch;
  batch.fontLoaded = true;
  for (const GuideStep& step : s.guide.steps) {
    const std::string line =
        "- " + step.text +
        (step.goal.count > 1 ? " (" + std::to_string(step.goal.count) + "/" + std::to_string(step.goal.count) + ")"
                             : std::string());
    EXPECT_LE(batch.MeasureText(line.c_str(), 0.9f), 330.0f - 16.0f) << step.id;
    EXPECT_LE(batch.MeasureText(step.hint.c_str(), 0.8f), 330.0f - 28.0f) << step.id;
  }
}

// Digging down from a new hero's first steps meets whatever rock the
// ground is layered with there: each of them counts for the stone step.
TEST(ShippedEconomy, TheStoneStepCountsEveryRockTheGroundIsMadeOf) {
  const ShippedEconomy& s = Economy();
  const auto step = std::find_if(s.guide.steps.begin(), s.guide.steps.end(),
                                 [](const GuideStep& g) { return g.id == "pica_piedra"; });
  ASSERT_NE(step, s.guide.steps.end());
  std::vector<std::string> before;
  for (auto it = s.guide.steps.begin(); it != step; ++it) before.push_back(it->id);
  for (const char* rock :
       {"stone", "dark_stone", "limestone", "slate", "calcite", "mossy_stone", "basalt", "sandstone"}) {
    test::Hero hero(s.content.items);
    std::vector<std::string> done = before;
    GuideState state;
    AddStatistic(hero.counters, "obtain", rock, step->goal.count);
    EvaluateGuide(s.guide, state, done, hero.counters, false, hero.delivery, hero.feedback);
    EXPECT_NE(std::find(done.begin(), done.end(), "pica_piedra"), done.end()) << rock;
  }
}

// The guide and the achievements each read their own groups; a group both
// files name holds the same names in both, so the stone the guide's step
// counts is the stone "Cantero" counts, whatever rock the ground is made of.
TEST(ShippedEconomy, TheGuideAndTheAchievementsCountTheSameStone) {
  const ShippedEconomy& s = Economy();
  data::ProblemList problems;
  data::JsonValue guideRoot, achievementsRoot;
  ASSERT_TRUE(data::LoadJsonObjectFile(s.mods + L"\\guide\\guide.json", "guide.json", guideRoot, problems));
  ASSERT_TRUE(data::LoadJsonObjectFile(s.mods + L"\\guide\\achievements.json", "achievements.json", achievementsRoot,
                                       problems));
  const TargetGroups guideGroups = ReadTargetGroups(guideRoot);
  const TargetGroups achievementGroups = ReadTargetGroups(achievementsRoot);
  size_t shared = 0;
  for (const auto& [name, names] : guideGroups) {
    const auto other = achievementGroups.find(name);
    if (other == achievementGroups.end()) continue;
    ++shared;
    EXPECT_EQ(names, other->second) << "group:" << name;
  }
  EXPECT_GE(shared, 3u);  // troncos, piedra, cultivos

  const auto step = std::find_if(s.guide.steps.begin(), s.guide.steps.end(),
                                 [](const GuideStep& g) { return g.id == "pica_piedra"; });
  const auto cantero = std::find_if(s.achievements.begin(), s.achievements.end(),
                                    [](const Achievement& a) { return a.name == "Cantero"; });
  ASSERT_NE(step, s.guide.steps.end());
  ASSERT_NE(cantero, s.achievements.end());
  for (const char* rock :
       {"stone", "cobblestone", "dark_stone", "limestone", "slate", "calcite", "mossy_stone", "basalt", "sandstone"}) {
    test::Hero hero(s.content.items);
    AddStatistic(hero.counters, "obtain", rock, 1);
    EXPECT_EQ(GoalProgress(hero.counters, step->goal), 1u) << rock;
    EXPECT_EQ(GoalProgress(hero.counters, cantero->goal), 1u) << rock;
  }
}

TEST(ShippedEconomy, TheBoardsPayInTheThreeCoinsAndOre) {
  const ShippedEconomy& s = Economy();
  EXPECT_EQ(s.bounties.coinCopper, s.content.items.FindById("copper_coin"));
  EXPECT_EQ(s.bounties.coinSilver, s.content.items.FindById("silver_coin"));
  EXPECT_EQ(s.bounties.coinGold, s.content.items.FindById("gold_coin"));
  ASSERT_EQ(s.bounties.oreBands.size(), 6u);
  EXPECT_GE(s.bounties.oreBands.back().maxLevel, 500);
  // Each zone has its own gather list of four to six things.
  std::set<uint32_t> zones;
  for (const GatherSpec& g : s.quests.gather) {
    zones.insert(g.zone);
    EXPECT_GE(g.items.size(), 4u) << g.zone;
    EXPECT_LE(g.items.size(), 6u) << g.zone;
  }
  EXPECT_EQ(zones, (std::set<uint32_t>{1, 2, 3, 4, 5, 6}));
  // There are uniques to hunt at every danger.
  for (int32_t level : {1, 45, 220, 500}) {
    EXPECT_EQ(BuildHuntBoardOffers(s.defs.creatureTypes, level, {0, 64, 0}, 0, s.bounties).size(), 3u) << level;
  }
}

// Which names each event counts, as the game raises it.
bool KnownTarget(const ShippedEconomy& s, const std::string& event, const std::string& t) {
  if (t == "*") return true;
  if (event == "kill" || event == "unique" || event == "boss" || event == "tame") return s.IsCreature(t);
  if (event == "obtain" || event == "craft" || event == "fish" || event == "eat" || event == "buy" || event == "sell" ||
      event == "harvest")
    return s.IsItem(t);
  if (event == "place") return t == "water" || s.IsItem(t);
  if (event == "biome") {
    uint8_t id = 0;
    return BiomeIdFromKey(t, &id);
  }
  if (event == "use") return t == "merchant_counter" || t == "bounty_board" || t == "bed" || t == "lightning";
  if (event == "quest") return t == "gather" || t == "hunt" || t == "explore";
  if (event == "dungeon") return t == "unlock" || t == "room" || t == "crypt" || t == "secret";
  if (event == "level" || event == "death") return t == "player";
  if (event == "sleep") return t == "bed";
  return false;
}

void CheckGoal(const ShippedEconomy& s, const std::string& id, const GoalSpec& goal, const RewardSpec& reward) {
  static const std::set<std::string> kEvents = {"death", "kill", "unique", "boss",    "biome",  "level", "quest",
                                                "sell",  "buy",  "obtain", "harvest", "fish",   "craft", "eat",
                                                "place", "use",  "sleep",  "tame",    "dungeon"};
  EXPECT_TRUE(kEvents.count(goal.event)) << id << ": " << goal.event;
  for (const std::string& t : goal.targets) {
    if (!goal.distinct) {
      EXPECT_TRUE(KnownTarget(s, goal.event, t)) << id << ": " << t;
    }
  }
  for (const RewardItem& item : reward.items) {
    EXPECT_TRUE(s.IsItem(item.item)) << id << ": " << item.item;
  }
}

TEST(ShippedEconomy, EveryGoalListensToAGameEventAndNamesWhatExists) {
  const ShippedEconomy& s = Economy();
  for (const GuideStep& step : s.guide.steps) CheckGoal(s, step.id, step.goal, step.reward);
  for (const Achievement& a : s.achievements) CheckGoal(s, a.id, a.goal, a.reward);
}

TEST(ShippedEconomy, EveryStationHasAZoneAndEveryZoneItsOwnTier) {
  const ShippedEconomy& s = Economy();
  data::JsonValue root;
  data::ProblemList problems;
  ASSERT_TRUE(data::LoadJsonObjectFile(s.mods + L"\\economy\\merchants.json", "merchants", root, problems));
  const data::JsonValue* zones = root.Find("stationZone");
  ASSERT_NE(zones, nullptr);
  std::set<std::string> named(zones->keys.begin(), zones->keys.end());
  for (const StationRow& row : kStationTable) EXPECT_TRUE(named.count(std::string(row.word))) << row.word;
  for (const char* cls : {"weapons", "armor", "food", "materials"})
    EXPECT_TRUE(std::any_of(s.merchants.trades.begin(), s.merchants.trades.end(), [&](const MerchantTrade& t) {
      return t.name == cls;
    })) << cls;
  // A weapons counter of each zone sells what that zone's own stations
  // forge, and nothing of another zone.
  MerchantStockCache cache;
  for (uint32_t zone = 1; zone <= 6; ++zone) {
    MerchantStockContext c{{int32_t(zone) * 1000, 64, 0},
                           "weapons",
                           s.merchants.zoneLevels[zone - 1],
                           0,
                           &cache,
                           &s.merchants,
                           &s.content.items,
                           &s.content.recipes,
                           &s.book,
                           &s.content.rarity};
    uint32_t gear = 0;
    for (const StockLine& l : ListMerchantStock(c)) {
      if (l.remaining != 1) continue;  // trade goods come by the dozen
      ++gear;
      bool ownZone = false;
      for (const Recipe& r : s.content.recipes.recipes)
        ownZone = ownZone || (r.result == l.item.id && s.merchants.stationZone[r.station] == zone);
      EXPECT_TRUE(ownZone) << "zona " << zone << ": " << s.content.items.Get(l.item.id)->id;
    }
    EXPECT_GT(gear, 0u) << zone;
  }
}

TEST(ShippedEconomy, EveryCounterOfEveryZoneSellsSomethingItsPlayersCanAfford) {
  const ShippedEconomy& s = Economy();
  MerchantStockCache cache;
  int checked = 0;
  for (uint32_t zone = 1; zone <= 6; ++zone) {
    // A player of the zone has the coins of one hunt at its first level.
    const int32_t level = s.merchants.zoneLevels[zone - 1];
    const HuntPayout pay = HuntReward(level, s.bounties);
    const uint64_t purse = (uint64_t{pay.gold} * 100 + pay.silver) * 100 + pay.copper;
    for (const char* cls : {"", "weapons", "armor", "food", "materials"}) {
      for (int32_t place = 0; place < 8; ++place) {
        for (uint32_t day : {0u, 17u, 400u}) {
          MerchantStockContext c{{place * 311 - 900, 60 + place, int32_t(zone) * 977},
                                 cls,
                                 level,
                                 day,
                                 &cache,
                                 &s.merchants,
                                 &s.content.items,
                                 &s.content.recipes,
                                 &s.book,
                                 &s.content.rarity};
          uint64_t cheapest = ~uint64_t{0};
          for (const StockLine& l : ListMerchantStock(c)) cheapest = std::min(cheapest, l.price);
          EXPECT_LE(cheapest, purse) << "zona " << zone << ", mostrador '" << cls << "'";
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(checked, 6 * 5 * 8 * 3);
}

}  // namespace
}  // namespace game

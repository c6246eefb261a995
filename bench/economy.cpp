// The economy's per-frame and per-visit costs on the shipped content: a
// counter's stock, a board's offers, the trade panel, the bounty board with
// 300 uniques, the codex, and the guide and achievements after the
// counters moved.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "economy/achievements.h"
#include "economy/contract_board.h"
#include "economy/guide.h"
#include "economy/merchants.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "economy/trade.h"
#include "player/experience.h"
#include "player/inventory.h"
#include "screens/bounty_board.h"
#include "screens/codex.h"
#include "screens/guide_panel.h"
#include "screens/trade_panel.h"
#include "economy/shipped_economy.h"

namespace {

using namespace game;

// The shipped economy with the codex's collections built on it.
struct Shipped : test::ShippedEconomy {
  // Built once in the constructor; the codex and achievement benchmarks only read it.
  std::vector<JournalCollection> journal;
  Shipped() {
    // The pointers lead to members of the base class, which C++ constructs before this body runs,
    // so the content is in place when the collections are built from it.
    journal = BuildJournalCollections({&defs.creatureTypes, &content.items, &itemRules.mining.grades, &defs.farming,
                                       &defs.fishing, &content.recipes});
  }
};

const Shipped& Get() {
  // Built on the first call and shared by the benchmarks from then on. It is never deleted, so the
  // reference stays valid until the process exits. Callers fetch it before their timed loop, which
  // keeps the loading out of the figures.
  static const Shipped* s = new Shipped();
  return *s;
}

UiBatch Batch() {
  UiBatch b;
  // Set by hand: no font is loaded here.
  b.fontLoaded = true;
  return b;
}

// A hero a few hours in: a hundred kinds of things counted.
PlayerCounters Counters(const Shipped& s) {
  // Only a part of the content is counted: every fifth item and every second creature type. Views
  // built from these counters therefore meet both entries with a count and entries without one.
  PlayerCounters c;
  for (uint32_t i = 0; i < s.content.items.Count(); i += 5) AddStatistic(c, "obtain", s.content.items.Get(i)->id, 3);
  for (uint32_t i = 0; i < s.defs.creatureTypes.size(); i += 2) AddStatistic(c, "kill", s.defs.creatureTypes[i].id, 4);
  for (const char* b : {"forest", "plains", "swamp", "desert"}) IncrementStatistic(c, "biome", b);
  return c;
}

void BM_MerchantStockOfACounter(benchmark::State& state) {
  const Shipped& s = Get();
  const char* classes[] = {"", "weapons", "armor", "food", "materials"};
  uint32_t day = 0;
  for (auto _ : state) {
    // A new cache each round, so no stock worked out in an earlier round can be reused. Moving it
    // out of the loop would change what is measured.
    MerchantStockCache cache;
    MerchantStockContext c{
        {120, 66, -40}, classes[day % 5], 60, day, &cache, &s.merchants, &s.content.items, &s.content.recipes,
        &s.book,        &s.content.rarity};
    benchmark::DoNotOptimize(ListMerchantStock(c).size());
    ++day;
  }
}
BENCHMARK(BM_MerchantStockOfACounter)->Unit(benchmark::kMicrosecond);

void BM_OffersOfABoard(benchmark::State& state) {
  const Shipped& s = Get();
  // The targets are chosen once, outside the loop, so the figure covers building the offers but
  // not picking what may be hunted.
  const std::vector<ErrandHuntTarget> targets = ErrandHuntTargets(s.defs.creatureTypes, 3, 12);
  uint32_t day = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildHuntBoardOffers(s.defs.creatureTypes, 60, {300, 70, -800}, day, s.bounties));
    benchmark::DoNotOptimize(MakeBoardOffers(s.quests, s.content.items, targets, 60, 3, 300, -800, day));
    // Each round asks for another day (0, 3, 6 and so on), so successive rounds do not repeat the
    // same arguments.
    day += 3;
  }
}
BENCHMARK(BM_OffersOfABoard)->Unit(benchmark::kMicrosecond);

void BM_TradePanelFrame(benchmark::State& state) {
  const Shipped& s = Get();
  Inventory bags;
  for (uint32_t i = 0; i < kMainSlots; ++i) {
    // Stepping by 13 and wrapping at the item count spreads the slots over the catalogue instead
    // of taking its first entries: slot 2 gets id 26 if there are more than 26 items.
    bags.slots[i].id = static_cast<uint16_t>((i * 13) % s.content.items.Count());
    bags.slots[i].count = 1;
  }
  // Unlike in BM_MerchantStockOfACounter, the cache outlives the loop and the day stays fixed, so
  // later frames can use what the first one stored.
  MerchantStockCache cache;
  MerchantStockContext stock{
      {8, 70, 8}, "", 60, 3, &cache, &s.merchants, &s.content.items, &s.content.recipes, &s.book, &s.content.rarity};
  TradePanel panel;
  panel.x = 100;
  panel.y = 50;
  panel.width = 560;
  panel.height = 460;
  // The context made each round holds only pointers to these lists and the status text, so they
  // have to live outside it.
  std::vector<TradeRow> rows;
  std::vector<uint32_t> source;
  std::string status;
  EconomyFeedback feedback;
  UiBatch batch = Batch();
  uint8_t tab = 0;
  for (auto _ : state) {
    // The tab flips before it is used, so rounds draw tab 1, then 0, then 1 again, and the figure
    // averages the two.
    panel.tab = tab ^= 1;
    TradeContext c;
    c.inventory = &bags;
    c.items = &s.content.items;
    c.prices = &s.book;
    c.feedback = &feedback;
    c.status = &status;
    c.panel = &panel;
    c.rows = &rows;
    c.rowSource = &source;
    c.merchant = &stock;
    // This has to come before DrawTradePanel: the rows drawn below are filled through the
    // context's pointers, and nothing else here writes them.
    const std::string title = DrawMerchantPanel(c);
    const std::string coins = "Llevas " + MoneyText(CountMoney(bags, s.book), 100);
    // Without the reset, the vertices of each frame would be added to those of the frames before.
    batch.Reset();
    DrawTradePanel(panel, batch, title, coins.c_str(), rows, status, 300, 200);
    benchmark::DoNotOptimize(batch.vertices.size());
  }
}
BENCHMARK(BM_TradePanelFrame)->Unit(benchmark::kMicrosecond);

void BM_BountyBoardFrameWith300Uniques(benchmark::State& state) {
  const Shipped& s = Get();
  std::vector<CreatureType> types;
  for (int i = 0; i < 300; ++i) {
    CreatureType t;
    // 7919 and 300 share no factor, so the 300 ids are all different but out of order: i = 1 gives
    // unico_119 and i = 2 gives unico_238.
    t.id = "unico_" + std::to_string((i * 7919) % 300);
    t.name = "Único " + std::to_string(i);
    // Levels stay between 1 and 500 and do not rise with the index: i = 14 gives 1 + 518 % 500 =
    // 19.
    t.stats.level = 1 + (i * 37) % 500;
    t.isUnique = 1;
    t.uniqueBiomes = {"forest", "swamp"};
    // The hours run past midnight, so the start is larger than the end.
    t.uniqueHourFrom = 20;
    t.uniqueHourTo = 4;
    types.push_back(std::move(t));
  }
  // Both ids exist, because the loop above makes every number from 0 to 299.
  std::vector<AcceptedHunt> hunts = {{"unico_3", 40, 1, false}, {"unico_8", 90, 1, true}};
  std::vector<AcceptedErrand> errands;
  PlayerCounters counters;
  Inventory bags;
  BoardRules rules{&types, &s.bounties, &s.quests, &s.merchants, &s.content.items, &s.book, &s.defs.progression};
  ContractBoard board;
  board.panel = {100, 40, 560, 460, kBoardHuntTab};
  board.position = {500, 70, 500};
  board.danger = 60;
  UiBatch batch = Batch();
  for (auto _ : state) {
    // Prepares the title and the row lists in the board, which DrawBountyBoard then reads, so the
    // two calls must keep this order.
    DrawContractBoard(board, rules, 12, {&hunts, &errands, &counters, &bags, 20});
    batch.Reset();
    DrawBountyBoard(board.panel, batch, board.title, board.offerRows, board.contractRows, ContractLimit(board, rules),
                    300, 200);
    benchmark::DoNotOptimize(batch.vertices.size());
  }
}
BENCHMARK(BM_BountyBoardFrameWith300Uniques)->Unit(benchmark::kMicrosecond);

void BM_CodexFrame(benchmark::State& state) {
  const Shipped& s = Get();
  const PlayerCounters counters = Counters(s);
  std::vector<CodexGroup> groups;
  // Views and rows are made before the loop, so only drawing the codex is timed, not building its
  // content.
  for (const JournalCollection& j : s.journal) groups.push_back(BuildJournalView(j, counters));
  std::vector<CodexAchievementRow> rows(s.achievements.size());
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = {s.achievements[i].name, s.achievements[i].desc, s.achievements[i].title, 1, 5, 1, 0};
  CodexPanel panel = PlaceCodex({}, 1280, 800);
  UiBatch batch = Batch();
  uint32_t i = 0;
  for (auto _ : state) {
    // The selection walks through 0 to 6 and starts over, so the cost is averaged over seven
    // selections rather than tied to one.
    panel.selected = i++ % 7;
    batch.Reset();
    DrawCodex(panel, batch, groups, rows, "Trotamundos", 400, 300);
    benchmark::DoNotOptimize(batch.vertices.size());
  }
}
BENCHMARK(BM_CodexFrame)->Unit(benchmark::kMicrosecond);

void BM_GuideAndAchievementsAfterACount(benchmark::State& state) {
  const Shipped& s = Get();
  PlayerCounters counters = Counters(s);
  HeroExperience hero;
  ExperienceContext xp;
  xp.hero = &hero;
  xp.rules = &s.defs.progression;
  xp.counters = &counters;
  Inventory bags;
  GroundItemList ground;
  // Keeps pointers to the items, counters, bags, ground list and experience context, so those
  // locals must outlive it. They are not reset between rounds.
  RewardDelivery delivery{{&s.content.items, &counters, &bags, &ground, {}, nullptr}, &xp};
  GuideState guideState;
  AchievementState achievementState;
  std::vector<std::string> done, unlocked;
  std::string worn;
  EconomyFeedback feedback;
  // Everything met so far is taken before the clock starts.
  EvaluateGuide(s.guide, guideState, done, counters, false, delivery, feedback);
  EvaluateAchievements(s.achievements, s.journal, achievementState, {&unlocked, &worn, "J"}, counters, false, delivery,
                       feedback);
  UiBatch batch = Batch();
  for (auto _ : state) {
    // Must precede the two evaluations, so that each round gives them counters that have changed
    // since the last one.
    IncrementStatistic(counters, "place", "dirt");
    EvaluateGuide(s.guide, guideState, done, counters, false, delivery, feedback);
    EvaluateAchievements(s.achievements, s.journal, achievementState, {&unlocked, &worn, "J"}, counters, false,
                         delivery, feedback);
    batch.Reset();
    DrawGuidePanel(batch, 1280, kGuidePanelTop, GuidePanelTitle(s.guide, done, "U"),
                   GuidePanelLines(s.guide, done, counters), false);
    benchmark::DoNotOptimize(batch.vertices.size());
  }
}
BENCHMARK(BM_GuideAndAchievementsAfterACount)->Unit(benchmark::kMicrosecond);

}  // namespace

// Board offers and merchant seeds against an independent numpy model
// (tests/data/economy/offers_model.py) over 1,000 random places, days,
// levels and rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "economy/errands.h"
#include "economy/hunts.h"
#include "economy/merchants.h"

namespace game {
namespace {

// One row of the model file: the inputs first, then the results the game must reproduce in seed,
// draws, hunts and errands. ReadModel fixes the order of the columns, which differs from the order
// of the fields here.
struct Sample {
  int32_t x = 0, y = 0, z = 0;
  uint32_t day = 0;
  int32_t level = 0;
  float restock = 1, huntRefresh = 1, questRefresh = 1;
  uint32_t huntOffers = 0, huntPool = 0, questOffers = 0, huntMin = 0, huntMax = 0, targets = 0;
  uint32_t seed = 0;
  std::vector<uint32_t> draws, hunts;
  std::vector<BoardOffer> errands;
};

std::vector<Sample> ReadModel() {
  std::ifstream in(std::string(GH_SOURCE_DIR) + "/tests/data/economy/offers_model.txt");
  std::vector<Sample> samples;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Sample m;
    // Takes the separator word between groups of columns, which is read and dropped.
    std::string bar;
    s >> m.x >> m.y >> m.z >> m.day >> m.level >> m.restock >> m.huntRefresh >> m.huntOffers >> m.huntPool >>
        m.questRefresh >> m.questOffers >> m.huntMin >> m.huntMax >> m.targets >> bar >> m.seed;
    m.draws.resize(3);
    s >> m.draws[0] >> m.draws[1] >> m.draws[2] >> bar;
    // Starts at zero so that a row cut short before its count gives an empty list.
    size_t n = 0;
    s >> n;
    m.hunts.resize(n);
    for (uint32_t& h : m.hunts) s >> h;
    s >> bar >> n;
    m.errands.resize(n);
    for (BoardOffer& e : m.errands) {
      // Read as a wide number because >> into a uint8_t takes one character, so "1" would arrive
      // as 49.
      uint32_t kind = 0;
      s >> kind >> e.target >> e.count >> e.copper >> e.xp;
      e.kind = static_cast<uint8_t>(kind);
    }
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function must return
    // the samples. Reaching the end of the line on the last number does not set fail().
    EXPECT_FALSE(s.fail()) << line;
    samples.push_back(std::move(m));
  }
  return samples;
}

// The fixed half of the inputs. The rows do not carry it, so their expected results hold only for
// this content.
struct ModelWorld {
  std::vector<CreatureType> uniques;
  ItemRegistry items;
  std::vector<ErrandHuntTarget> targets = {{"lobo", "Lobo"}, {"oso", "Oso"}, {"jabali", "Jabalí"}};
  QuestRules quests;
  ModelWorld() {
    const std::pair<const char*, int32_t> kUniques[] = {
        {"zorro", 12}, {"arpia", 12}, {"rata", 1},    {"bruja", 8},   {"ogro", 40},   {"golem", 90}, {"dragon", 400},
        {"lich", 160}, {"hidra", 55}, {"titan", 420}, {"kraken", 90}, {"sierpe", 20}, {"yeti", 60},  {"wyrm", 250}};
    for (const auto& [id, level] : kUniques) uniques.push_back(test::UniqueType(id, id, level));
    for (int i = 0; i < 10; ++i) {
      ItemDef def;
      def.id = "i" + std::to_string(i);
      def.name = "Objeto " + std::to_string(i);
      items.Add(std::move(def));
    }
    // No entry starts below 2, which the test relies on when it counts zone < 2 as noSpec.
    quests.gather = {{2, {0, 1, 2}, 8, 24}, {3, {3, 4}, 5, 10}, {3, {5}, 5, 10}, {5, {6, 7, 8, 9}, 2, 5}};
  }
};

TEST(OffersModel, SeedsHuntsAndErrandsAgreeWithTheModel) {
  const std::vector<Sample> samples = ReadModel();
  // A file that cannot be opened yields no samples, and the loop below would then compare nothing.
  ASSERT_EQ(samples.size(), 1000u);
  const ModelWorld w;
  const MerchantRules merchants;
  // Every branch of the offer makers is met somewhere in the samples.
  int repeated = 0, noTargets = 0, noSpec = 0, shortPools = 0, farDays = 0;
  for (const Sample& m : samples) {
    const std::string where =
        std::to_string(m.x) + "," + std::to_string(m.y) + "," + std::to_string(m.z) + " día " + std::to_string(m.day);
    const uint32_t seed = MerchantStockSeed({m.x, m.y, m.z}, m.day, m.restock);
    ASSERT_EQ(seed, m.seed) << where;
    MerchantRandom random{seed};
    const uint32_t sizes[3] = {7, 3, 50};
    // Each Next() moves the generator on, so the sizes must keep this order. The remainder brings
    // a product that rounds up to the size back to 0.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(static_cast<uint32_t>(static_cast<float>(sizes[i]) * random.Next()) % sizes[i], m.draws[i]) << where;

    BountyRules bounty;
    bounty.offers = m.huntOffers;
    // The pool is never smaller than the offers: a pool of 3 with 5 offers becomes 5. shortPools
    // counts these rows.
    bounty.pool = std::max(m.huntPool, m.huntOffers);
    bounty.refreshDays = m.huntRefresh;
    EXPECT_EQ(BuildHuntBoardOffers(w.uniques, m.level, {m.x, m.y, m.z}, m.day, bounty), m.hunts) << where;
    shortPools += m.huntPool < m.huntOffers;

    QuestRules quests = w.quests;
    quests.offers = m.questOffers;
    quests.refreshDays = m.questRefresh;
    quests.huntMin = m.huntMin;
    quests.huntMax = m.huntMax;
    // Takes the first m.targets of the three, so a row may ask for 0 to 3.
    const std::vector<ErrandHuntTarget> targets(w.targets.begin(), w.targets.begin() + m.targets);
    const uint32_t zone = ZoneOfLevel(merchants.zoneLevels, m.level);
    const std::vector<BoardOffer> offers =
        MakeBoardOffers(quests, w.items, targets, static_cast<uint32_t>(m.level), zone, m.x, m.z, m.day);
    // Stops here on a difference, because the loop below indexes both lists with one counter.
    ASSERT_EQ(offers.size(), m.errands.size()) << where;
    for (size_t i = 0; i < offers.size(); ++i) {
      EXPECT_EQ(offers[i].kind, m.errands[i].kind) << where;
      EXPECT_EQ(offers[i].target, m.errands[i].target) << where;
      EXPECT_EQ(offers[i].count, m.errands[i].count) << where;
      EXPECT_EQ(offers[i].copper, m.errands[i].copper) << where;
      EXPECT_EQ(offers[i].xp, m.errands[i].xp) << where;
    }
    repeated += offers.size() < m.questOffers;
    noTargets += targets.empty();
    noSpec += zone < 2;
    farDays += m.day > 100000000u;
  }
  // These check the data and not the game: a regenerated model file that lost one of the cases
  // fails here.
  EXPECT_GT(repeated, 0);
  EXPECT_GT(noTargets, 0);
  EXPECT_GT(noSpec, 0);
  EXPECT_GT(shortPools, 0);
  EXPECT_GT(farDays, 0);
}

}  // namespace
}  // namespace game

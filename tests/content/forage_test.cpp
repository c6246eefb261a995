/*
 * Breaks blocks through DropForageItems and checks which items fall, where they fall and how many
 * random draws were spent. The fixture owns the tables, the biome pair and the random state, and
 * its context points back at them, so a test changes a field and breaks again. Draw counts come
 * from stepping a second copy of the generator until it meets the state the game left behind. Most
 * tests therefore predict a draw before the break and compare the drops with it afterwards. The
 * last test instead compares a biome sampler with the terrain column it reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/creature_defs/forage.h"
#include "creature_test_items.h"
#include "worldgen/biomes.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// The game's draw written out again, to count and predict draws without
// sharing code with what is checked.
uint32_t Step(uint32_t s) {
  // Xorshift maps zero to zero for ever, so zero is swapped for a fixed seed. The seed itself is
  // the result of that step; it is not shifted until the next one.
  if (s == 0) return 1359758873u;
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// The top 24 bits fit a float exactly, so the draw lies from 0 up to but not including 1, and a
// chance of 1 beats every draw.
float DrawOf(uint32_t s) { return static_cast<float>(s >> 8) / 16777216.0f; }
uint32_t StepN(uint32_t s, int n) {
  for (int i = 0; i < n; ++i) s = Step(s);
  return s;
}

// An unknown name fails the test here but does not stop it, so the caller goes on with whatever id
// is left.
uint8_t Block(const char* name) {
  uint8_t id = 0;
  EXPECT_TRUE(BlockIdFromName(name, id)) << name;
  return id;
}

struct Drop {
  Vector3 at;
  uint16_t item;
};

// The context holds pointers to these members and lambdas that capture this, so a copied or moved
// fixture would still read and write the first one.
struct Forage {
  ItemRegistry items = creature_test::CropAndFishItems();
  FarmingData farming;
  FishingData fishing;
  std::vector<std::string> mushrooms;
  std::vector<Drop> drops;
  uint32_t state = 777;
  uint8_t biome = kBiomeForest;
  uint8_t baseBiome = kBiomePlains;
  ForageContext context;

  Forage() {
    context.sampleBiomes = [this](int32_t, int32_t, uint8_t& b, uint8_t& base) {
      b = biome;
      base = baseBiome;
    };
    context.mushrooms = &mushrooms;
    context.farming = &farming;
    context.fishing = &fishing;
    context.items = &items;
    context.randomState = &state;
    context.dropItem = [this](const Vector3& at, uint16_t item) { drops.push_back({at, item}); };
  }
  // The reference points into the vector and may dangle after the next AddCrop, so use it at once,
  // as the tests do by chaining an assignment.
  CropDef& AddCrop(uint16_t seed, float chance) {
    CropDef crop;
    crop.id = "c" + std::to_string(farming.crops.size());
    crop.seed = seed;
    crop.wildChance = chance;
    farming.crops.push_back(crop);
    return farming.crops.back();
  }
  // Breaks `block` and answers the number of draws it took.
  int Break(uint8_t block, int32_t x = 3, int32_t y = 40, int32_t z = -7) {
    // Clearing first means drops holds only what the latest break gave.
    drops.clear();
    const uint32_t before = state;
    DropForageItems(context, x, y, z, block);
    for (int n = 0; n < 16; ++n) {
      if (StepN(before, n) == state) return n;
    }
    // No count from 0 to 15 leads to the state found, so the state was changed by something other
    // than plain draws, or by too many of them.
    return -1;
  }
};

TEST(ForageTest, CropsWithoutAWildChanceNeverDraw) {
  Forage f;
  f.AddCrop(0, 0.0f);
  f.AddCrop(2, 0.0f).wildBlocks = {Block("stone")};
  for (const char* b : {"tall_grass", "stone", "flower_red", "dirt"}) {
    EXPECT_EQ(f.Break(Block(b)), 0) << b;
    EXPECT_TRUE(f.drops.empty());
  }
}

TEST(ForageTest, SmallPlantsOrTheListedBlocks) {
  Forage f;
  f.AddCrop(0, 1.0f);
  const char* smallPlants[] = {"flower_red",     "flower_yellow",  "tall_grass", "pebbles", "mushroom_red",
                               "mushroom_brown", "dry_tall_grass", "dead_bush",  "kelp",    "sea_grass",
                               "flower_blue",    "flower_white",   "flower_pink"};
  int plants = 0;
  for (int id = 0; id < 256; ++id) {
    const int draws = f.Break(static_cast<uint8_t>(id));
    bool listed = false;
    for (const char* p : smallPlants) listed = listed || Block(p) == id;
    plants += listed ? 1 : 0;
    EXPECT_EQ(draws, listed ? 1 : 0) << id;
    EXPECT_EQ(f.drops.size(), listed ? 1u : 0u) << id;
  }
  // Thirteen ids matched, which proves that the names above stand for thirteen different blocks.
  EXPECT_EQ(plants, 13);

  // A crop's own list replaces the small plants instead of adding to them, so tall_grass no longer
  // even costs a draw.
  f.farming.crops[0].wildBlocks = {Block("stone")};
  EXPECT_EQ(f.Break(Block("stone")), 1);
  EXPECT_EQ(f.drops.size(), 1u);
  EXPECT_EQ(f.Break(Block("tall_grass")), 0);
}

TEST(ForageTest, BiomeOrBaseBiomeMatches) {
  Forage f;
  f.AddCrop(0, 1.0f).wildBiomes = {"desert", "plains"};
  f.biome = kBiomeFlowerMeadow;
  f.baseBiome = kBiomePlains;
  EXPECT_EQ(f.Break(Block("tall_grass")), 1);
  f.biome = kBiomePlains;
  f.baseBiome = kBiomeForest;
  EXPECT_EQ(f.Break(Block("tall_grass")), 1);
  f.biome = kBiomeForest;
  EXPECT_EQ(f.Break(Block("tall_grass")), 0);
  // An id past the table reads as plains.
  f.biome = 200;
  EXPECT_EQ(f.Break(Block("tall_grass")), 1);
  // A misspelt biome matches nothing; it does not turn the restriction off.
  f.farming.crops[0].wildBiomes = {"plainz"};
  EXPECT_EQ(f.Break(Block("tall_grass")), 0);
}

// The season factor against the draw predicted from the state: a seed falls
// exactly when chance x factor is above the draw.
TEST(ForageTest, SpringWidensWildFindsDrawByDraw) {
  // The factor is 1 plus the bonus times the share of spring. With springWildFinds 1.5, a quarter
  // of the way into summer leaves 0.75 of spring: 1 + 0.5 x 0.75 = 1.375.
  const struct {
    uint8_t season, next;
    float blend;
    float factor;
  } seasons[] = {
      {1, 1, 0.0f, 1.0f},     // summer
      {0, 0, 0.0f, 1.5f},     // full spring
      {0, 1, 0.25f, 1.375f},  // spring turning to summer
      {3, 0, 0.5f, 1.25f},    // winter turning to spring
      {2, 3, 0.9f, 1.0f},
  };
  for (const auto& s : seasons) {
    Forage f;
    f.AddCrop(0, 0.2f);
    f.context.springWildFinds = 1.5f;
    f.context.season = s.season;
    f.context.nextSeason = s.next;
    f.context.seasonBlend = s.blend;
    int dropped = 0;
    for (int i = 0; i < 3000; ++i) {
      // Read before Break, which advances the state past this draw.
      const float r = DrawOf(Step(f.state));
      ASSERT_EQ(f.Break(Block("tall_grass")), 1);
      const bool expected = 0.2f * s.factor > r;
      ASSERT_EQ(f.drops.size(), expected ? 1u : 0u) << r;
      dropped += expected ? 1 : 0;
    }
    EXPECT_NEAR(dropped / 3000.0, 0.2 * s.factor, 0.03) << int(s.season);
  }
  // A product of 1 or more always drops.
  Forage f;
  // 0.8 x 1.5 is 1.2, above any draw.
  f.AddCrop(0, 0.8f);
  f.context.springWildFinds = 1.5f;
  f.context.season = 0;
  for (int i = 0; i < 200; ++i) {
    f.Break(Block("flower_pink"));
    ASSERT_EQ(f.drops.size(), 1u);
  }
}

TEST(ForageTest, BaitDropsTakeOneDrawEachAndTheSpringFactor) {
  Forage f;
  f.fishing.baitDrops = {{Block("tall_grass"), 5, 0.1f}, {Block("dirt"), 6, 1.0f}, {Block("tall_grass"), 6, 1.0f}};
  f.context.springWildFinds = 3.0f;
  f.context.season = 0;
  EXPECT_EQ(f.Break(Block("dirt")), 1);
  ASSERT_EQ(f.drops.size(), 1u);
  EXPECT_EQ(f.drops[0].item, 6);
  for (int i = 0; i < 500; ++i) {
    const float r = DrawOf(Step(f.state));
    ASSERT_EQ(f.Break(Block("tall_grass")), 2);
    // The first tall_grass entry falls when 0.3 is above its draw, and the last has chance 1,
    // which gives one or two drops. The dirt entry between them takes no draw.
    const std::size_t expected = (0.1f * 3.0f > r ? 1u : 0u) + 1u;
    ASSERT_EQ(f.drops.size(), expected);
    EXPECT_EQ(f.drops.back().item, 6);
  }
  EXPECT_EQ(f.Break(Block("stone")), 0);
}

TEST(ForageTest, AutumnMushrooms) {
  Forage f;
  f.mushrooms = {"mushroom_red", "no_such_item", "mushroom_brown"};
  f.context.autumnMushroomChance = 1.0f;
  // Outside autumn a small plant still takes the first draw.
  f.context.season = 1;
  EXPECT_EQ(f.Break(Block("flower_red")), 1);
  EXPECT_TRUE(f.drops.empty());
  EXPECT_EQ(f.Break(Block("stone")), 0);
  // Full autumn with chance 1: two draws, the second picks the name.
  f.context.season = 2;
  int seen[3] = {};
  for (int i = 0; i < 600; ++i) {
    const uint32_t first = Step(f.state);
    const float r2 = DrawOf(Step(first));
    // A draw of 0.5 gives 1.5, cut to index 1. That is the name with no item behind it, so both
    // draws are spent and nothing falls.
    const std::size_t index = static_cast<std::size_t>(r2 * 3.0f) % 3;
    ASSERT_EQ(f.Break(Block("dead_bush")), 2);
    ++seen[index];
    if (index == 1) {
      EXPECT_TRUE(f.drops.empty());
    } else {
      ASSERT_EQ(f.drops.size(), 1u);
      EXPECT_EQ(f.drops[0].item, index == 0 ? 9 : 10);
    }
  }
  // An even pick gives about 200 of 600 to each name; 120 leaves wide room.
  for (int n : seen) EXPECT_GT(n, 120);
  // Half way from summer into autumn with chance 0.5: a quarter of the
  // plants pass the first draw.
  f.context.season = 1;
  f.context.nextSeason = 2;
  f.context.seasonBlend = 0.5f;
  f.context.autumnMushroomChance = 0.5f;
  for (int i = 0; i < 400; ++i) {
    const float r1 = DrawOf(Step(f.state));
    ASSERT_EQ(f.Break(Block("kelp")), 0.25f > r1 ? 2 : 1);
  }
  // No names: no draw at all.
  f.mushrooms.clear();
  EXPECT_EQ(f.Break(Block("kelp")), 0);
}

TEST(ForageTest, OrderOfDropsAndWhereTheyFall) {
  Forage f;
  f.AddCrop(2, 1.0f);
  f.AddCrop(0, 1.0f);
  f.fishing.baitDrops = {{Block("tall_grass"), 5, 1.0f}};
  f.mushrooms = {"mushroom_brown"};
  f.context.autumnMushroomChance = 1.0f;
  f.context.season = 2;
  f.state = 0;  // a zero state takes the fixed seed first
  // Two crops and one bait entry take a draw each and the mushroom takes two, which makes five
  // draws for four drops.
  EXPECT_EQ(f.Break(Block("tall_grass"), -4, 70, 9), 5);
  ASSERT_EQ(f.drops.size(), 4u);
  const uint16_t order[] = {2, 0, 5, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.drops[i].item, order[i]);
    EXPECT_EQ(f.drops[i].at.x, -3.5f);
    EXPECT_EQ(f.drops[i].at.y, 70.1f);
    EXPECT_EQ(f.drops[i].at.z, 9.5f);
  }
  // The first of the five draws lands on the fixed seed itself, so only four steps follow it.
  EXPECT_EQ(f.state, StepN(1359758873u, 4));
  // Without a random state nothing falls, even though each chance here is 1.
  f.context.randomState = nullptr;
  f.drops.clear();
  DropForageItems(f.context, 0, 0, 0, Block("tall_grass"));
  EXPECT_TRUE(f.drops.empty());
}

TEST(ForageTest, TerrainSamplerReadsTheColumn) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 4242);
  const BiomeSampler sample = TerrainBiomeSampler(gen);
  for (int32_t x : {0, 517, -3001}) {
    ColumnSample expected;
    SampleTerrainColumn(expected, gen, x, 2 * x + 5);
    // Starting both at 99 shows up a sampler that leaves an output unwritten.
    uint8_t biome = 99, base = 99;
    sample(x, 2 * x + 5, biome, base);
    EXPECT_EQ(biome, expected.biome);
    EXPECT_EQ(base, expected.baseBiome);
  }
}

}  // namespace
}  // namespace game

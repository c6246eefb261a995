/*
 * Checks the loading of fish, treasure, junk, bait drops and fishing rules from a folder of JSON
 * files, and the weighted pick of a catch. The loading tests write files to a temporary folder,
 * run LoadFishing once and compare data and messages. How far a fault reaches differs by section:
 * a bad fish or bait drop is skipped alone, a bad catch entry ends the reading of its file, and
 * bad rules are refused as a block. The last test needs no files and compares PickWeighted with a
 * plain search over cumulative weights.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/creature_defs/fishing.h"
#include "content/items/rarity_rolls.h"
#include "creature_test_items.h"
#include "items_fixture.h"

namespace game {
namespace {

// Holds the result and the messages of one load, so that both can be checked after the temporary
// folder is gone.
struct FishingFilesLoaded {
  FishingData data;
  data::ProblemList problems;
};

// Writes the files, loads them with the shared test items and returns everything. The default fish
// and junk entry put in first must disappear in the load, which the tests see in their list sizes.
FishingFilesLoaded FishingFilesLoadFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  ItemsTempFolder dir;
  for (const auto& [name, text] : files) dir.Write("fishing/" + name, text);
  const ItemRegistry items = creature_test::CropAndFishItems();
  FishingFilesLoaded out;
  out.data.fish.push_back(FishDef{});
  out.data.junk.push_back(CatchEntry{});
  LoadFishing(out.data, dir.Wide("fishing"), items, out.problems);
  return out;
}

// Loads a single file named f.json, the name that the expected messages carry. The text is the
// whole file, not one entry as in the crop tests.
FishingFilesLoaded LoadOne(const std::string& text) { return FishingFilesLoadFiles({{"f.json", text}}); }

TEST(FishingFilesTest, NoFolderGivesTheDefaults) {
  const FishingFilesLoaded l = FishingFilesLoadFiles({});
  EXPECT_TRUE(l.problems.empty());
  EXPECT_TRUE(l.data.fish.empty());
  EXPECT_TRUE(l.data.junk.empty());
  const FishingRules& r = l.data.rules;
  EXPECT_EQ(r.biteSeconds, 12.0f);
  EXPECT_EQ(r.gravity, 2.4f);
  EXPECT_EQ(r.jerkZone, 4);
  EXPECT_EQ(r.treasureDepth, 3);
  EXPECT_EQ(r.junkChance, 0.08f);
  // The size is asserted because the next lines read the second entry.
  ASSERT_EQ(r.goldenHours.size(), 2u);
  EXPECT_EQ(r.goldenHours[1].from, 17.0f);
  EXPECT_EQ(r.goldenHours[1].to, 20.0f);
  // Six values, one for each zone from 1 to 6.
  EXPECT_EQ(r.xpPerZone, (std::vector<uint32_t>{4, 10, 25, 60, 140, 300}));
}

TEST(FishingFilesTest, ReadsFishWithEveryField) {
  // The first fish gives only its id and so shows the defaults, the second sets the other members,
  // several at their upper limit, and the third mixes defaults with a whole day of hours.
  const FishingFilesLoaded l = LoadOne(R"({"fish": [
      {"id": "trout"},
      {"id": "golden", "item": "gold_coin", "zone": 6, "minDepth": 255, "lava": true, "weight": 1000,
       "strength": 1, "agility": 1, "biomes": ["river", "riverz"], "bait": "worm", "hours": [22, 4],
       "weather": "wet"},
      {"id": "dawn", "item": "trout", "hours": [0, 24], "weather": "dry", "bait": "glow_bait", "zone": "3"}]})");
  ASSERT_TRUE(l.problems.empty()) << l.problems.front();
  ASSERT_EQ(l.data.fish.size(), 3u);
  const FishDef& trout = l.data.fish[0];
  // Without an item member the fish's id is looked up as an item, and trout is number 7 in the
  // test registry.
  EXPECT_EQ(trout.item, 7);
  EXPECT_EQ(trout.zone, 1);
  EXPECT_EQ(trout.minDepth, 1);
  EXPECT_FALSE(trout.lava);
  EXPECT_EQ(trout.weight, 1.0f);
  EXPECT_EQ(trout.strength, 100.0f);
  EXPECT_EQ(trout.agility, 0.3f);
  EXPECT_TRUE(trout.biomes.empty());
  // 65535, the largest 16-bit value, means that no bait is asked for. Real baits have their item
  // number, such as 5 for worm.
  EXPECT_EQ(trout.bait, 65535);
  // -1 lies outside the accepted 0 to 24, so it marks hours that were not given.
  EXPECT_EQ(trout.hours[0], -1.0f);
  EXPECT_EQ(trout.hours[1], -1.0f);
  EXPECT_EQ(trout.weather, FishWeather::Any);
  const FishDef& golden = l.data.fish[1];
  EXPECT_EQ(golden.item, 8);
  EXPECT_EQ(golden.zone, 6);
  EXPECT_EQ(golden.minDepth, 255);
  EXPECT_TRUE(golden.lava);
  EXPECT_EQ(golden.weight, 1000.0f);
  EXPECT_EQ(golden.strength, 1.0f);
  EXPECT_EQ(golden.agility, 1.0f);
  EXPECT_EQ(golden.biomes, (std::vector<std::string>{"river", "riverz"}));
  EXPECT_EQ(golden.bait, 5);
  // A start later than the end is accepted, and the pair is kept in the order written: code using
  // it must expect from to be greater than to.
  EXPECT_EQ(golden.hours[0], 22.0f);
  EXPECT_EQ(golden.hours[1], 4.0f);
  EXPECT_EQ(golden.weather, FishWeather::Wet);
  const FishDef& dawn = l.data.fish[2];
  EXPECT_EQ(dawn.bait, 6);
  EXPECT_EQ(dawn.zone, 1);  // a zone that is no number takes the default
  EXPECT_EQ(dawn.weather, FishWeather::Dry);
}

// One row of the fault table: a complete entry for the fish list and the full message it must
// give. Unlike the crop table, it has no accepted rows.
struct FishCase {
  const char* fish;
  const char* message;
};

TEST(FishingFilesTest, EveryFishFaultHasItsMessage) {
  // Near misses show how strict the checks are: zone 2.5 is refused and not cut to 2, "Wet" fails
  // for its capital, and gold_coin exists but is no bait. Weight, strength and agility share one
  // message. Hours of [24, 24] are refused although 24 is a valid end.
  const FishCase cases[] = {
      {R"(3)", "f.json: cada pez debe ser un {...}"},
      {R"({"id": "Trout"})", "f.json: 'id' ausente o inválido"},
      {R"({"item": "trout"})", "f.json: 'id' ausente o inválido"},
      {R"({"id": "salmon"})", "f.json: 'salmon': su objeto no existe ('item', o el mismo id)"},
      {R"({"id": "trout", "item": "salmon"})", "f.json: 'trout': su objeto no existe ('item', o el mismo id)"},
      {R"({"id": "trout", "zone": 7})", "f.json: 'trout': 'zone' de 1 a 6"},
      {R"({"id": "trout", "zone": 2.5})", "f.json: 'trout': 'zone' de 1 a 6"},
      {R"({"id": "trout", "zone": 0})", "f.json: 'trout': 'zone' de 1 a 6"},
      {R"({"id": "trout", "minDepth": 0})", "f.json: 'trout': 'minDepth' de 1 a 255"},
      {R"({"id": "trout", "minDepth": 256})", "f.json: 'trout': 'minDepth' de 1 a 255"},
      {R"({"id": "trout", "weight": 1000.5})",
       "f.json: 'trout': 'weight' (0-1000], 'strength' 1-100000 y 'agility' 0-1"},
      {R"({"id": "trout", "weight": 0})", "f.json: 'trout': 'weight' (0-1000], 'strength' 1-100000 y 'agility' 0-1"},
      {R"({"id": "trout", "strength": 0.5})",
       "f.json: 'trout': 'weight' (0-1000], 'strength' 1-100000 y 'agility' 0-1"},
      {R"({"id": "trout", "agility": 1.1})", "f.json: 'trout': 'weight' (0-1000], 'strength' 1-100000 y 'agility' 0-1"},
      {R"({"id": "trout", "biomes": "river"})", "f.json: 'trout': 'biomes' es una lista"},
      {R"({"id": "trout", "biomes": ["river", "River"]})", "f.json: 'trout': bioma inválido"},
      {R"({"id": "trout", "bait": "gold_coin"})", "f.json: 'trout': 'bait' debe ser un objeto cebo"},
      {R"({"id": "trout", "bait": 5})", "f.json: 'trout': 'bait' debe ser un objeto cebo"},
      {R"({"id": "trout", "bait": "nothing"})", "f.json: 'trout': 'bait' debe ser un objeto cebo"},
      {R"({"id": "trout", "hours": 5})", "f.json: 'trout': 'hours' es [desde, hasta]"},
      {R"({"id": "trout", "hours": [1, 2, 3]})", "f.json: 'trout': 'hours' es [desde, hasta]"},
      {R"({"id": "trout", "hours": [24, 24]})", "f.json: 'trout': 'hours' entre 0 y 24"},
      {R"({"id": "trout", "hours": [0, 24.5]})", "f.json: 'trout': 'hours' entre 0 y 24"},
      {R"({"id": "trout", "hours": [-1, 3]})", "f.json: 'trout': 'hours' entre 0 y 24"},
      {R"({"id": "trout", "hours": ["1", 3]})", "f.json: 'trout': 'hours' entre 0 y 24"},
      {R"({"id": "trout", "weather": "Wet"})", "f.json: 'trout': 'weather' debe ser any, wet o dry"},
      {R"({"id": "trout", "weather": "snow"})", "f.json: 'trout': 'weather' debe ser any, wet o dry"},
      // The checks come in order: a bad zone hides a bad weather.
      {R"({"id": "trout", "zone": 9, "weather": "snow"})", "f.json: 'trout': 'zone' de 1 a 6"},
  };
  for (const FishCase& c : cases) {
    // The std::string is needed because two C strings cannot be joined with +.
    const FishingFilesLoaded l = LoadOne(std::string(R"({"fish": [)") + c.fish + "]}");
    EXPECT_EQ(l.problems, std::vector<std::string>{c.message}) << c.fish;
    EXPECT_TRUE(l.data.fish.empty()) << c.fish;
  }
}

TEST(FishingFilesTest, FileFaultsAndRepeats) {
  // c.json and d.json both hold a valid treasure entry after their fault. The empty treasure list
  // at the end shows that neither file was read any further.
  const FishingFilesLoaded l =
      FishingFilesLoadFiles({{"a.json", R"({"fish": [{"id": "trout", "weight": 2}, {"id": "trout"}]})"},
                             {"b.json", R"({"fish": [{"id": "trout"}]})"},
                             {"c.json", R"({"fish": {"id": "trout"}, "treasure": [{"item": "gold_coin"}]})"},
                             {"d.json", R"({"format": 1.5, "treasure": [{"item": "gold_coin"}]})"},
                             {"e.json", R"("fish")"}});
  EXPECT_EQ(l.problems, (std::vector<std::string>{
                            "a.json: 'trout' repetido", "b.json: 'trout' repetido", "c.json: 'fish' debe ser una lista",
                            "d.json: formato más nuevo que el del juego", "e.json:0:0: debe ser un {...}"}));
  ASSERT_EQ(l.data.fish.size(), 1u);
  // Weight 2 belongs to the first trout of a.json, so a repeat is dropped and does not overwrite.
  EXPECT_EQ(l.data.fish[0].weight, 2.0f);
  EXPECT_TRUE(l.data.treasure.empty());
}

TEST(FishingFilesTest, CatchLists) {
  // The third entry fails because 1000 is over the largest count, 999. The two before it stay, and
  // the valid worm after it is not read.
  FishingFilesLoaded l = LoadOne(R"({"treasure": [{"item": "gold_coin", "count": 2.7}, {"item": "worm", "weight": 0.5},
      {"item": "trout", "count": 1000}, {"item": "worm"}], "junk": [{"item": "worm"}]})");
  EXPECT_EQ(l.problems,
            std::vector<std::string>{"f.json: 'treasure': objeto desconocido o peso/cantidad fuera de rango"});
  ASSERT_EQ(l.data.treasure.size(), 2u);
  EXPECT_EQ(l.data.treasure[0].item, 8);
  // A count in range loses its fraction, so 2.7 gives 2.
  EXPECT_EQ(l.data.treasure[0].count, 2);
  EXPECT_EQ(l.data.treasure[0].weight, 1.0f);
  EXPECT_EQ(l.data.treasure[1].count, 1);
  EXPECT_EQ(l.data.treasure[1].weight, 0.5f);
  EXPECT_TRUE(l.data.junk.empty());  // a faulty treasure list leaves junk unread

  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"treasure": {}})", "f.json: 'treasure' debe ser una lista"},
      {R"({"junk": "stick"})", "f.json: 'junk' debe ser una lista"},
      {R"({"junk": [{"item": "worm", "weight": 0}]})",
       "f.json: 'junk': objeto desconocido o peso/cantidad fuera de rango"},
      {R"({"junk": [{"item": "worm", "weight": 10000.5}]})",
       "f.json: 'junk': objeto desconocido o peso/cantidad fuera de rango"},
      {R"({"junk": [{"item": "worm", "count": 0}]})",
       "f.json: 'junk': objeto desconocido o peso/cantidad fuera de rango"},
      {R"({"junk": [{"weight": 1}]})", "f.json: 'junk': objeto desconocido o peso/cantidad fuera de rango"},
      {R"({"junk": ["worm"]})", "f.json: 'junk': objeto desconocido o peso/cantidad fuera de rango"},
  };
  for (const auto& c : cases) {
    l = LoadOne(c.json);
    EXPECT_EQ(l.problems, std::vector<std::string>{c.message}) << c.json;
  }
  // Both rows sit at an upper limit, weight 10000 and count 999. The text "7" is not taken as a
  // number, so that count falls back to 1.
  l = LoadOne(R"({"junk": [{"item": "worm", "weight": 10000, "count": "7"}, {"item": "trout", "count": 999}]})");
  EXPECT_TRUE(l.problems.empty());
  ASSERT_EQ(l.data.junk.size(), 2u);
  EXPECT_EQ(l.data.junk[0].count, 1);
  EXPECT_EQ(l.data.junk[1].count, 999);

  // Across files the lists add up.
  l = FishingFilesLoadFiles(
      {{"a.json", R"({"junk": [{"item": "worm"}]})"}, {"b.json", R"({"junk": [{"item": "trout"}]})"}});
  // Exactly two entries, one from each file: the default entry put in before the load is not among
  // them.
  ASSERT_EQ(l.data.junk.size(), 2u);
  EXPECT_EQ(l.data.junk[1].item, 7);
}

TEST(FishingFilesTest, BaitDrops) {
  // Two of the nine entries in a.json are good, the first and the one for air. Each of the other
  // seven is reported and skipped, and reading goes on, unlike in the catch lists. b.json has an
  // object in place of the list, which is passed over with no message.
  const FishingFilesLoaded l =
      FishingFilesLoadFiles({{"a.json", R"({"baitDrops": [{"block": "tall_grass", "item": "worm", "chance": 0.1},
      {"item": "worm", "chance": 0.1}, {"block": "nope", "item": "worm", "chance": 0.1},
      {"block": "air", "item": "glow_bait", "chance": 1}, {"block": "dirt", "item": "worm", "chance": 0},
      {"block": "dirt", "item": "worm", "chance": 1.01}, {"block": "dirt", "item": "cheese", "chance": 0.5},
      {"block": "dirt", "item": "worm"}, 7]})"},
                             {"b.json", R"({"baitDrops": {"block": "dirt", "item": "worm", "chance": 0.5}})"}});
  const std::string m = "a.json: 'baitDrops' con bloque u objeto desconocido o probabilidad fuera de (0, 1]";
  // The parentheses build seven copies of the same message; braces would make a list with other
  // contents.
  EXPECT_EQ(l.problems, std::vector<std::string>(7, m));
  ASSERT_EQ(l.data.baitDrops.size(), 2u);
  EXPECT_EQ(l.data.baitDrops[0].block, 17);
  EXPECT_EQ(l.data.baitDrops[0].item, 5);
  EXPECT_EQ(l.data.baitDrops[0].chance, 0.1f);
  // Air is block 0 and valid here, though a crop's soil refuses it. A block number of 0 therefore
  // does not mean that none was given.
  EXPECT_EQ(l.data.baitDrops[1].block, 0);
  EXPECT_EQ(l.data.baitDrops[1].item, 6);
}

TEST(FishingFilesTest, RulesApplyWholeOrNotAtAll) {
  const std::string notApplied = "f.json: 'rules' no se aplican";
  // Each value could stand alone, but the shortest cast may not exceed the longest, so the block
  // is refused and castMin keeps its default of 3.
  FishingFilesLoaded l = LoadOne(R"({"rules": {"castMin": 30, "castMax": 20}})");
  EXPECT_EQ(l.problems, std::vector<std::string>{notApplied});
  EXPECT_EQ(l.data.rules.castMin, 3.0f);

  l = LoadOne(R"({"rules": {"wetBonus": 1, "biteSeconds": 0.1, "castMax": 2000}})");
  // A value outside its range is named first, then comes the line saying that the rules were not
  // applied. The wetBonus read along with it is lost too.
  EXPECT_EQ(l.problems, (std::vector<std::string>{"f.json: 'rules.biteSeconds' fuera de rango", notApplied}));
  EXPECT_EQ(l.data.rules.wetBonus, 0.4f);

  // These faults give the general line alone, without naming the member.
  for (const char* rules :
       {R"({"jerkZone": 0})", R"({"jerkZone": 8})", R"({"treasureDepth": 256})", R"({"zoneMin": 0.7})"}) {
    l = LoadOne(std::string(R"({"rules": )") + rules + "}");
    EXPECT_EQ(l.problems, std::vector<std::string>{notApplied}) << rules;
  }

  // Malformed lists do not refuse the rules. Five xp values are not the six needed, so the default
  // list stays. Of the golden hours, [6] and 3 are skipped, while [1, "2"] is kept with its text
  // read as 0.
  l = LoadOne(R"({"rules": {"xpPerZone": [1, 2, 3, 4, 5], "goldenHours": [[6], [1, "2"], 3, [4, 5]],
                "jerkZone": 6.9, "treasureDepth": 255, "junkChance": 1, "drain": 0}})");
  EXPECT_TRUE(l.problems.empty()) << l.problems.front();
  EXPECT_EQ(l.data.rules.xpPerZone, (std::vector<uint32_t>{4, 10, 25, 60, 140, 300}));
  ASSERT_EQ(l.data.rules.goldenHours.size(), 2u);
  EXPECT_EQ(l.data.rules.goldenHours[0].from, 1.0f);
  EXPECT_EQ(l.data.rules.goldenHours[0].to, 0.0f);
  EXPECT_EQ(l.data.rules.goldenHours[1].to, 5.0f);
  // As with counts, 6.9 is cut to 6.
  EXPECT_EQ(l.data.rules.jerkZone, 6);
  EXPECT_EQ(l.data.rules.treasureDepth, 255);
  EXPECT_EQ(l.data.rules.junkChance, 1.0f);

  // With six entries the list is taken, and each bad one becomes 0: -3 and "x" give 0, and 4.9
  // gives 4. An empty goldenHours list does replace the default, unlike an empty tillable list in
  // the farming rules.
  l = LoadOne(R"({"rules": {"xpPerZone": [1, -3, "x", 4.9, 0, 6], "goldenHours": []}})");
  EXPECT_EQ(l.data.rules.xpPerZone, (std::vector<uint32_t>{1, 0, 0, 4, 0, 6}));
  EXPECT_TRUE(l.data.rules.goldenHours.empty());

  // Later files build on what earlier ones set; a refused file changes nothing.
  l = FishingFilesLoadFiles({{"a.json", R"({"rules": {"castMin": 10, "lift": 5}})"},
                             {"b.json", R"({"rules": {"castMax": 12}})"},
                             {"c.json", R"({"rules": {"castMax": 8, "lift": 1}})"}});
  // c.json names only castMax, yet its 8 is refused because castMin is already 10 from a.json. The
  // check runs on the combined rules, and the lift of 1 in the same block is dropped as well.
  EXPECT_EQ(l.problems, std::vector<std::string>{"c.json: 'rules' no se aplican"});
  EXPECT_EQ(l.data.rules.castMin, 10.0f);
  EXPECT_EQ(l.data.rules.castMax, 12.0f);
  EXPECT_EQ(l.data.rules.lift, 5.0f);
}

// The session takes one draw of its generator for each pick; the pick walks
// the cumulative weights. With whole weights summing to a power of two the
// float sums are exact, so a plain cumulative search is an exact oracle.
TEST(FishingFilesTest, OneDrawPerPickAgainstCumulativeWeights) {
  // The weights 1, 3 and 4 sum to 8. Items are numbered from 1 in list order, which the expected
  // value below relies on.
  const std::vector<CatchEntry> list = {{1, 1.0f, 1}, {2, 3.0f, 1}, {3, 4.0f, 1}};
  const double cumulative[] = {1, 4, 8};
  // A fixed start value makes the 2000 rolls the same in each run, so the count checks at the end
  // cannot fail by chance.
  uint32_t state = 12345;
  int draws = 0;
  auto draw = [&] {
    ++draws;
    return RandomUnitFloat(state);
  };
  // Indexed by item number, so slot 0 stays unused.
  int seen[4] = {};
  for (int i = 0; i < 2000; ++i) {
    const float roll = draw();
    const CatchEntry* pick = PickWeighted(list, roll);
    // ASSERT and not EXPECT, because the pointer is read just below.
    ASSERT_NE(pick, nullptr);
    // A roll of 0.3 gives 2.4, which is past 1 and below 4, so item 2 is expected. A roll of
    // exactly 0.5 gives 4.0, which is not below 4, and so belongs to item 3.
    const double t = static_cast<double>(roll) * 8.0;
    uint16_t expected = 3;
    for (int k = 0; k < 3; ++k) {
      if (t < cumulative[k]) {
        expected = static_cast<uint16_t>(k + 1);
        break;
      }
    }
    EXPECT_EQ(pick->item, expected) << roll;
    ++seen[pick->item];
  }
  EXPECT_EQ(draws, 2000);
  // Every entry comes up, roughly by weight.
  EXPECT_GT(seen[1], 150);
  // By weight, 2000 picks give about 250, 750 and 1000. The floors of 150, 600 and 850 leave room
  // for the spread of the rolls.
  EXPECT_GT(seen[2], 600);
  EXPECT_GT(seen[3], 850);
}

}  // namespace
}  // namespace game

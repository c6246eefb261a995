/*
 * Tests the ore table and the stage that turns rock into veins. The table starts with coal and
 * iron and can be replaced from JSON text; a bad entry is dropped with a message, and a text with
 * no usable entry leaves the old veins in place. Most stage tests run on solid stone, so that vein
 * cells show. The strongest one compares four columns with a separate drawing of the veins in
 * world coordinates. Others check that threads agree and that each shipped ore can be found.
 */
#include "worldgen/ores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include "core/paths.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

constexpr uint8_t kStone = 3;

// A column of solid stone, so every draw that picks a vein shows.
struct StoneColumn {
  // Six sections of 32 * 32 * 32 = 32768 cells, stacked by height in one buffer.
  std::vector<uint8_t> blocks = std::vector<uint8_t>(6 * 32768, kStone);
  uint8_t dirty[6] = {};
  // The sections point into this object, so it must outlive them and blocks must not be resized
  // meanwhile.
  OreSections View() {
    OreSections s;
    for (int i = 0; i < 6; ++i) {
      s.blocks[i] = blocks.data() + i * 32768;
      s.dirty[i] = &dirty[i];
    }
    return s;
  }
  // Inside a section x runs fastest, then y, then z. For y = 70 the section is 2 and the height
  // within it 6, which gives 2 * 32768 + x + 192 + 1024 * z.
  uint8_t At(int x, int y, int z) const { return blocks[(y >> 5) * 32768 + x + 32 * (y & 31) + 1024 * z]; }
};

// Changes t in place and returns the messages; a text accepted in full gives none.
std::vector<std::string> Load(OreTable& t, std::string_view text) {
  std::vector<std::string> problems;
  LoadOreVeinsText(t, text, problems);
  return problems;
}

TEST(OreTable, BuiltInCoalAndIron) {
  const OreTable t = OreTable::BuiltIn();
  ASSERT_EQ(t.veins.size(), 2u);
  // Where both veins take part the weights 66, 22 and 12 add up to 100, so coal gets 22 draws in a
  // hundred and iron 12. Above y 50 iron drops out and the total is 88.
  EXPECT_EQ(t.emptyWeight, 66u);
  EXPECT_EQ(t.top, 80);
  EXPECT_EQ(t.veins[0].block, 24);
  EXPECT_EQ(t.veins[0].yMin, 5);
  EXPECT_EQ(t.veins[0].yMax, 80);
  EXPECT_EQ(t.veins[0].weight, 22);
  EXPECT_EQ(t.veins[1].block, 25);
  EXPECT_EQ(t.veins[1].yMax, 50);
  EXPECT_EQ(t.veins[1].weight, 12);
  EXPECT_EQ(t.veins[1].biomeFactor, 3.0f);
}

TEST(OreTable, FileProblems) {
  struct Case {
    const char* text;
    std::vector<std::string> problems;
  };
  // Messages are compared in full and in order: header fields, then entries as listed, then the
  // note that no valid ore is left. An entry without a block is reported under an empty name, and
  // a biome that is not text as '?'.
  const Case cases[] = {
      {R"({"top": 300, "ores": []})",
       {"world/ores.json: 'top' debe estar entre 1 y 255",
        "world/ores.json: ningún mineral válido; vetas por defecto"}},
      {R"({"emptyWeight": -1})",
       {"world/ores.json: 'emptyWeight' debe estar entre 0 y 100000",
        "world/ores.json: falta la lista 'ores'; vetas por defecto"}},
      {"{\n  \"ores\": [,]}", {}},  // filled below: position of the parse error
      {R"({"ores": [{"block": "cheese"}, {"block": "air"}, {},
          {"block": "gold_ore", "fromKm": 3, "toKm": 2},
          {"block": "gold_ore", "yMin": 50, "yMax": 40},
          {"block": "gold_ore", "weight": 0},
          {"block": "gold_ore", "biomeFactor": 101},
          {"block": "gold_ore", "biomes": "desert"},
          {"block": "gold_ore", "biomes": ["desert", "moon"]},
          {"block": "gold_ore", "biomes": [7]}]})",
       {"world/ores.json: 'cheese': el bloque no existe; se ignora",
        "world/ores.json: 'air': el bloque no existe; se ignora", "world/ores.json: '': el bloque no existe; se ignora",
        "world/ores.json: 'gold_ore': 'fromKm' y 'toKm' deben ir de menos a más, desde 0; se ignora",
        "world/ores.json: 'gold_ore': 'yMin' y 'yMax' deben ir de 0 a 255, en orden; se ignora",
        "world/ores.json: 'gold_ore': 'weight' debe estar entre 1 y 100000; se ignora",
        "world/ores.json: 'gold_ore': 'biomeFactor' debe estar entre 1 y 100; se ignora",
        "world/ores.json: 'gold_ore': 'biomes' debe ser una lista; se ignora",
        "world/ores.json: 'gold_ore': el bioma 'moon' no existe; se ignora",
        "world/ores.json: 'gold_ore': el bioma '?' no existe; se ignora",
        "world/ores.json: ningún mineral válido; vetas por defecto"}},
  };
  for (const Case& c : cases) {
    OreTable t = OreTable::BuiltIn();
    const auto problems = Load(t, c.text);
    // The empty list marks the syntax error, which gives a single message with line and column.
    // The stray comma is the twelfth character of the second line, hence 2:12.
    if (c.problems.empty()) {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_EQ(problems[0], "world/ores.json:2:12: JSON inválido; vetas por defecto");
    } else {
      EXPECT_EQ(problems, c.problems) << c.text;
    }
    // Every bad file keeps the veins it had.
    EXPECT_EQ(t.veins.size(), 2u);
    EXPECT_EQ(t.veins[0].block, 24);
  }
}

TEST(OreTable, ReadsAVein) {
  OreTable t = OreTable::BuiltIn();
  const auto problems = Load(t, R"({"emptyWeight": 10.9, "top": 4, "ores": [
      {"block": "limestone", "fromKm": 1.5, "toKm": 4, "yMin": 7.9, "yMax": 30,
       "weight": 5.5, "biomes": ["desert", "glass_desert"], "biomeFactor": 2.5}]})");
  EXPECT_TRUE(problems.empty());
  // Whole-number fields drop their fraction: 10.9 becomes 10, 7.9 becomes 7 and 5.5 becomes 5.
  // Distances and the biome factor keep theirs.
  EXPECT_EQ(t.emptyWeight, 10u);
  EXPECT_EQ(t.top, 4);
  ASSERT_EQ(t.veins.size(), 1u);
  const OreVein& v = t.veins[0];
  EXPECT_EQ(v.block, 189);
  EXPECT_EQ(v.fromKm, 1.5f);
  EXPECT_EQ(v.toKm, 4.0f);
  EXPECT_EQ(v.yMin, 7);
  EXPECT_EQ(v.weight, 5);
  EXPECT_EQ(v.biomeFactor, 2.5f);
  // One flag for each biome id, with desert at 9 and glass_desert at 38. The count below shows
  // that no other flag is set.
  EXPECT_EQ(v.biomes[9], 1);
  EXPECT_EQ(v.biomes[38], 1);
  EXPECT_EQ(std::count(v.biomes, v.biomes + 64, 1), 2);
}

// The table draws among 64 veins; a 65th would weigh in every draw without
// ever being placed, so it is refused where the player can see why.
TEST(OreTable, VeinsPastSixtyFourAreRefused) {
  std::string text = R"({"ores": [)";
  // A block name alone makes a valid entry and the same block may come again, so only the limit
  // can refuse any of the 66.
  for (int i = 0; i < 66; ++i) text += std::string(i ? "," : "") + R"({"block": "flint"})";
  text += "]}";
  OreTable t = OreTable::BuiltIn();
  const auto problems = Load(t, text);
  EXPECT_EQ(t.veins.size(), 64u);
  // Entries 65 and 66 each get a message of their own.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "world/ores.json: 'flint': ya hay 64 minerales, el máximo; se ignora");
}

TEST(OreTable, ShippedFilePlacesEveryOre) {
  OreTable t = OreTable::BuiltIn();
  std::vector<std::string> problems;
  LoadOreVeins(t, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/world/ores.json"), problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  // Two ids here and 17, 21 and 23 from the ranges below make 63, one short of the table's limit.
  // Comparing sorted lists also catches an ore listed twice.
  std::vector<uint8_t> want = {24, 25};
  for (int id = 67; id <= 83; ++id) want.push_back(static_cast<uint8_t>(id));
  for (int id = 96; id <= 116; ++id) want.push_back(static_cast<uint8_t>(id));
  for (int id = 137; id <= 159; ++id) want.push_back(static_cast<uint8_t>(id));
  std::vector<uint8_t> have;
  for (const OreVein& v : t.veins) have.push_back(v.block);
  std::sort(have.begin(), have.end());
  EXPECT_EQ(have, want);
}

TEST(OreStage, BuiltInVeinsStayInTheirBands) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  const OreTable t = OreTable::BuiltIn();
  int coal = 0, iron = 0;
  for (int cx = -2; cx <= 1; ++cx) {
    StoneColumn col;
    PlaceOreVeins(t, gen, cx, 3, col.View());
    for (int y = 0; y < 192; ++y)
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) {
          const uint8_t b = col.At(x, y, z);
          ASSERT_TRUE(b == kStone || b == 24 || b == 25) << int(b);
          if (b == 24) {
            ++coal;
            // Coal starts between 5 and 80, and a vein strays at most 4 from its start: three
            // steps of one cell between four blobs, plus the last blob's radius of 1. That gives 1
            // to 84 here and 54 as the top for iron.
            EXPECT_GE(y, 1);
            EXPECT_LE(y, 84);
          }
          if (b == 25) {
            ++iron;
            EXPECT_LE(y, 54);
          }
        }
  }
  EXPECT_GT(coal, iron);
  EXPECT_GT(iron, 0);
}

TEST(OreStage, TopBelowFivePlacesNothing) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 1);
  OreTable t = OreTable::BuiltIn();
  // Veins do not start below 5, so a top of 4 leaves no height to start from.
  t.top = 4;
  StoneColumn col;
  PlaceOreVeins(t, gen, 0, 0, col.View());
  EXPECT_TRUE(std::all_of(col.blocks.begin(), col.blocks.end(), [](auto b) { return b == kStone; }));
}

// Only host rock turns to ore: air, water and dirt stay.
TEST(OreStage, OnlyHostRockIsReplaced) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 1);
  const OreTable t = OreTable::BuiltIn();
  StoneColumn col;
  // A repeating pattern of ids 0, 8 and 2 with no rock in it, so the column must come out
  // unchanged.
  for (std::size_t i = 0; i < col.blocks.size(); ++i) col.blocks[i] = (i % 3 == 0) ? 0 : (i % 3 == 1) ? 8 : 2;
  const auto before = col.blocks;
  PlaceOreVeins(t, gen, 0, 0, col.View());
  EXPECT_EQ(col.blocks, before);
  EXPECT_TRUE(IsOreHostBlock(3) && IsOreHostBlock(191) && IsOreHostBlock(130));
  // Ore is not a host itself, so where two veins cross, the first one written keeps the cell.
  EXPECT_FALSE(IsOreHostBlock(24) || IsOreHostBlock(0) || IsOreHostBlock(2));
}

// Brute-force oracle: every vein of a wide ring of cells, written into an
// unbounded map of the world. A column must match it wherever the two
// overlap, so the stage visits every cell whose vein can reach it and a vein
// crossing a border continues in the neighbour whichever comes first.
std::map<std::tuple<int, int, int>, uint8_t> OracleVeins(const OreTable& t, const TerrainGenerator& gen, int x0, int z0,
                                                         int span) {
  std::map<std::tuple<int, int, int>, uint8_t> out;
  // Division that rounds down, where plain integer division rounds towards zero: -1 and -9 give
  // -1, and -10 gives -2.
  auto fdiv = [](int v) { return v >= 0 ? v / 9 : -((8 - v) / 9); };
  // A vein leaves its 9-wide cell by at most 4, so two extra cells on each side are enough. The
  // order of the k, i and n loops matters, because the first vein to write a cell keeps it.
  for (int k = fdiv(z0) - 2; k <= fdiv(z0 + span) + 2; ++k)
    for (int i = fdiv(x0) - 2; i <= fdiv(x0 + span) + 2; ++i) {
      ColumnSample s;
      SampleTerrainColumn(s, gen, 9 * i + 4, 9 * k + 4);
      // One candidate for each 9 cells of height. With top 80, n runs from 0 to 8 and the last
      // candidate lies between 72 and 80.
      for (uint32_t n = 0; 9 * static_cast<int>(n) <= t.top; ++n) {
        const uint32_t h = OreStepHash(n, i, k);
        const int y = static_cast<int>(9 * n + (h >> 10) % 9);
        if (y > t.top || y < 5) continue;
        // The built-in table has no biomes and no distance limits.
        uint32_t total = t.emptyWeight;
        for (const OreVein& v : t.veins) total += (y >= v.yMin && y <= v.yMax) ? v.weight : 0;
        uint32_t r = (h >> 16) % total;
        int chosen = -1;
        // Finds the vein by subtracting weights. At y = 30 the total is 100: r below 22 picks
        // coal, 22 to 33 iron, and 34 to 99 runs past both and leaves no vein.
        for (std::size_t v = 0; v < t.veins.size(); ++v) {
          const uint32_t w = (y >= t.veins[v].yMin && y <= t.veins[v].yMax) ? t.veins[v].weight : 0;
          if (r < w) {
            chosen = static_cast<int>(v);
            break;
          }
          r -= w;
        }
        if (chosen < 0) continue;
        int x = 9 * i + static_cast<int>(h % 9), z = 9 * k + static_cast<int>((h >> 5) % 9), yy = y;
        uint32_t salt = 0xD1B78B09u;
        // Two to four blobs, of which only the first can have radius 2.
        const uint32_t blobs = ((h >> 9) % 3) + 2;
        for (uint32_t b = 0; b < blobs; ++b) {
          const int rad = (b == 0 && (h & 0x1000u)) ? 2 : 1;
          // The limits on the squared distance round off the cubes: 2 cuts the eight corners at
          // radius 1 and leaves 19 cells, and 5 leaves 57 at radius 2.
          for (int dz = -rad; dz <= rad; ++dz)
            for (int dy = -rad; dy <= rad; ++dy)
              for (int dx = -rad; dx <= rad; ++dx)
                if (dx * dx + dy * dy + dz * dz <= (rad == 2 ? 5 : 2) && yy + dy >= 0 && yy + dy < 192) {
                  auto& cell = out[{x + dx, yy + dy, z + dz}];
                  // The map creates a missing cell as 0, which is no ore, so 0 means the cell is
                  // still free.
                  if (cell == 0) cell = t.veins[static_cast<std::size_t>(chosen)].block;
                }
          uint32_t g = (static_cast<uint32_t>(x) * 0x8DA6B343u) ^ (static_cast<uint32_t>(yy) * 0xD8163841u) ^
                       (static_cast<uint32_t>(z) * 0xCB1AB31Fu) ^ salt;
          g ^= g >> 13;
          g *= 0x5BD1E995u;
          g ^= g >> 15;
          // A new salt for each blob gives a fresh hash even when the last step left the centre in
          // place.
          salt += 0x9E3779B9u;
          x += static_cast<int>(g % 3) - 1;
          z += static_cast<int>((g >> 3) % 3) - 1;
          yy += static_cast<int>((g >> 6) % 3) - 1;
        }
      }
    }
  return out;
}

TEST(OreStage, ColumnsMatchTheWholeWorldOracle) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 7);
  const OreTable t = OreTable::BuiltIn();
  // Covers the four columns around the origin, so shared borders and negative coordinates are both
  // tested.
  const auto oracle = OracleVeins(t, gen, -32, -32, 64);
  for (int cz = -1; cz <= 0; ++cz)
    for (int cx = -1; cx <= 0; ++cx) {
      StoneColumn col;
      PlaceOreVeins(t, gen, cx, cz, col.View());
      int mismatches = 0;
      for (int y = 0; y < 192; ++y)
        for (int z = 0; z < 32; ++z)
          for (int x = 0; x < 32; ++x) {
            const auto it = oracle.find({32 * cx + x, y, 32 * cz + z});
            // Where no vein reached, the cell must still be the stone the column began with.
            const uint8_t want = it == oracle.end() ? kStone : it->second;
            mismatches += col.At(x, y, z) != want;
          }
      EXPECT_EQ(mismatches, 0) << cx << "," << cz;
    }
}

TEST(OreStage, SameOnEveryThread) {
  const OreTable t = OreTable::BuiltIn();
  std::vector<uint8_t> results[3];
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i)
    threads.emplace_back([&, i] {
      // Each thread has its own generator and column and writes to its own result. The table is
      // shared but only read, and the results are compared after the joins.
      TerrainGenerator gen;
      TerrainGenerator::Init(gen, 99);
      StoneColumn col;
      PlaceOreVeins(t, gen, 5, -3, col.View());
      results[i] = col.blocks;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

// The draws follow fixed hashes, so the same cell step always draws the same.
TEST(OreStage, StepHashReference) {
  const uint32_t h = OreStepHash(0, 0, 0);
  // With all three arguments zero the hash must equal this constant after the same shifts and
  // multiplication that move the oracle's blobs.
  uint32_t v = 0x5E4845BDu;
  v ^= v >> 13;
  v *= 0x5BD1E995u;
  v ^= v >> 15;
  EXPECT_EQ(h, v);
  EXPECT_NE(OreStepHash(1, 0, 0), h);
  // The sign must count, or veins would mirror each other across the origin.
  EXPECT_NE(OreStepHash(0, -1, 0), OreStepHash(0, 1, 0));
}

// Every ore of the shipped file shows up within its heights, and only in
// its own distance band, in a handful of columns of each band, whatever
// the seed.
TEST(OreStage, EveryShippedOreIsFound) {
  OreTable t = OreTable::BuiltIn();
  std::vector<std::string> problems;
  LoadOreVeins(t, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/world/ores.json"), problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_GT(t.veins.size(), 60u);
  const float bands[][2] = {{0.0f, 1.5f},   {1.5f, 4.0f},   {4.0f, 10.0f}, {10.0f, 20.0f},
                            {20.0f, 40.0f}, {40.0f, 50.0f}, {50.0f, 60.0f}};
  for (uint32_t seed : {2024u, 4000000000u}) {
    TerrainGenerator gen;
    TerrainGenerator::Init(gen, seed);
    const float zd = gen.settings ? gen.settings->zoneDistance : 1.0f;
    bool found[256] = {};
    for (const auto& band : bands) {
      const float km = (band[0] + band[1]) * 0.5f;
      // Turns kilometres into a column index, with the distance scaled by the world's zone setting
      // if there is one. At scale 1 the first band's middle, 0.75 km, gives column 23.
      const int cx = static_cast<int>(km * zd * 1000.0f / 32.0f);
      // A patch of 8 by 5 columns, starting at the middle of the band.
      for (int n = 0; n < 40; ++n) {
        StoneColumn col;
        PlaceOreVeins(t, gen, cx + n % 8, n / 8, col.View());
        for (int y = 0; y < 192; ++y)
          for (int z = 0; z < 32; ++z)
            for (int x = 0; x < 32; ++x) {
              const uint8_t b = col.At(x, y, z);
              if (b == kStone) continue;
              const auto it =
                  std::find_if(t.veins.begin(), t.veins.end(), [b](const OreVein& v) { return v.block == b; });
              ASSERT_NE(it, t.veins.end());
              // A vein starts within its heights and wanders at most 4 from there.
              EXPECT_GE(y, it->yMin - 4) << int(b);
              EXPECT_LE(y, it->yMax + 4) << int(b);
              // The vein's range has to overlap the band, and touching ends do not count: an ore
              // that begins at 1.5 km may not appear in the band from 0 to 1.5.
              EXPECT_LT(it->fromKm, band[1]) << int(b);
              EXPECT_GT(it->toKm, band[0]) << int(b);
              found[b] = true;
            }
      }
    }
    // found starts empty for each seed, so one world cannot make up for an ore lacking in the
    // other.
    for (const OreVein& v : t.veins) EXPECT_TRUE(found[v.block]) << "seed " << seed << " never found: " << int(v.block);
  }
}

}  // namespace
}  // namespace game

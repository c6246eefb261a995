/*
 * Pins how distance, biome, depth and night turn into a danger level, and how the rules behind it
 * load from JSON. The level tests put a DangerWorld over a seeded TerrainGenerator and default
 * rules, and the fixed seeds keep their numbers repeatable. The loader tests pass text through
 * Load, then read back both the rules and the list of problems. One test goes through the mods
 * folder instead, swapping the shared folder override while the file loads.
 */
#include "worldgen/danger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "core/log.h"
#include "core/mods_folder.h"
#include "core/paths.h"

#include "worldgen/terrain.h"

namespace game {
namespace {

// Changes r in place, so a key the text leaves out keeps the value r had before.
std::vector<std::string> Load(DangerRules& r, std::string_view text) {
  std::vector<std::string> problems;
  LoadDangerRulesText(r, text, problems);
  return problems;
}

TEST(Danger, BuiltInRules) {
  const DangerRules r;
  ASSERT_EQ(r.bands.size(), 7u);
  EXPECT_EQ(r.bands[0].name, "La Cuna");
  EXPECT_EQ(r.bands[6].name, "El Confín");
  EXPECT_EQ(r.bands[6].maxLevel, 500);
  EXPECT_EQ(r.cradleKm, 0.6f);
  EXPECT_EQ(r.biomeBonus[11], 0.2f);
  EXPECT_EQ(r.ranksFar[4], 1.0f);
}

TEST(Danger, BandLevels) {
  const DangerRules r;
  EXPECT_EQ(BandLevel(r, 0.0f), 1.0f);
  EXPECT_EQ(BandLevel(r, 40.0f), 380.0f);
  // Levels rise in a straight line inside a band: 52 km is halfway from 40 to 64, so the level is
  // halfway from 380 to 500.
  EXPECT_EQ(BandLevel(r, 52.0f), 440.0f);
  EXPECT_EQ(BandLevel(r, 64.0f), 500.0f);
  EXPECT_EQ(BandLevel(r, 900.0f), 500.0f);
  DangerRules none;
  none.bands.clear();
  // With no bands the level falls back to 1 and the band pointer is null, so callers have to check
  // it.
  EXPECT_EQ(BandLevel(none, 12.0f), 1.0f);
  EXPECT_EQ(DangerBandAt(&none, 0, 0, 10, 10), nullptr);
  // Positions are in blocks, a thousand to the kilometre. The last one, at 90 km, is past the
  // point where levels stop rising and still gets the final band.
  EXPECT_EQ(DangerBandAt(&r, 0, 0, 100, 0)->name, "La Cuna");
  EXPECT_EQ(DangerBandAt(&r, 0, 0, 3000, 0)->name, "La Frontera");
  EXPECT_EQ(DangerBandAt(&r, 0, 0, 90000, 0)->name, "El Confín");
}

TEST(Danger, ReferenceLevelsOfSeed12345) {
  const GenerationSettings defaults;
  const DangerRules rules;
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  gen.settings = &defaults;
  // The two 16.5 values are the centre that distances are measured from, which puts block 16, 16
  // practically at zero.
  const DangerWorld w{&gen, 12345, 16.5f, 16.5f, &rules};
  EXPECT_EQ(DangerByDistance(w, 16, 16), 1);
  EXPECT_EQ(DangerByDistance(w, 1000, 0), 8);
  EXPECT_EQ(DangerByDistance(w, 5000, 3000), 68);
  EXPECT_EQ(DangerByDistance(w, 30000, -20000), 399);
  // Night adds a tenth of the band level, which is less than one level this close in, so day and
  // night both come out as 9.
  EXPECT_EQ(DangerAt(w, Vector3{1000.5f, 40.0f, 0.5f}, true), 9);
  EXPECT_EQ(DangerAt(w, Vector3{1000.5f, 40.0f, 0.5f}, false), 9);
  EXPECT_EQ(DangerLevelAt(w, Vector3{1000.5f, 40.0f, 0.5f}), 9);
  EXPECT_EQ(DangerAt(w, Vector3{5000.5f, 70.0f, 3000.5f}, true), 74);
}

TEST(Danger, RegionalBonusAndNoise) {
  const DangerRules rules;
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 5);
  const DangerWorld w{&gen, 5, 0, 0, &rules};
  ColumnSample s;
  s.baseBiome = 5;  // mountains
  s.height = 160;
  // The noise depends on position, so a hundred scattered points probe its swing of 0.08 either
  // way; results must stay between 0.12 and 0.28.
  for (int i = 0; i < 100; ++i) {
    const float r = RegionalDanger(w, i * 311 - 9000, i * 97, s);
    EXPECT_GE(r, 0.2f - 0.08f);  // the glacier bonus above 151
    EXPECT_LE(r, 0.2f + 0.08f);
  }
  // Too low for the glacier bonus, the same sample earns the mountain bonus of 0.1, and the range
  // drops to 0.02 to 0.18.
  s.height = 100;
  const float r = RegionalDanger(w, 0, 0, s);
  EXPECT_GE(r, 0.1f - 0.08f);
  EXPECT_LE(r, 0.1f + 0.08f);
}

TEST(Danger, DepthAndNight) {
  const DangerRules rules;
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  // Far enough out for single bonus steps to show in the level.
  const DangerWorld w{&gen, 12345, 0, 0, &rules};
  // The points differ only in height, so the distance and regional parts are equal and the day
  // difference is depth alone.
  const Vector3 surface{30000.5f, 70.0f, 0.5f};
  const Vector3 deep{30000.5f, 34.0f, 0.5f};
  const int day = DangerAt(w, surface, false);
  const float L = BandLevel(rules, 30.0f);
  // Depth is worth 0.15 of the band level here and night another 0.1, together 0.25. The tolerance
  // of one level absorbs the rounding of both results to whole levels.
  EXPECT_NEAR(DangerAt(w, deep, false), day + 0.15f * L, 1.0f);
  EXPECT_NEAR(DangerAt(w, deep, true), day + 0.25f * L, 1.0f);
}

TEST(Danger, LoaderReadsEveryKey) {
  DangerRules r;
  const auto problems = Load(r, R"({
    "bands": [{"name": "Uno", "fromKm": 0, "toKm": 1.5, "minLevel": 1, "maxLevel": 10},
              {"name": "Dos", "fromKm": 2.0, "toKm": 5, "minLevel": 10, "maxLevel": 500}],
    "biomeBonus": {"ocean": 0.5, "glacier": 0.7},
    "regional": 0.2, "regionalCellKm": 0.05, "night": 0.3, "depthPer10": 0.1, "cradleKm": 1.2,
    "ranksNear": {"legendary": 9}, "ranksFar": {"normal": 40}})");
  // The message is evaluated only when the check fails, so problems[0] is not read from an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems[0];
  // The gap between 1.5 and 2.0 km is accepted: bands must not overlap, but they need not touch.
  ASSERT_EQ(r.bands.size(), 2u);
  EXPECT_EQ(r.bands[1].name, "Dos");
  EXPECT_EQ(r.biomeBonus[0], 0.5f);
  EXPECT_EQ(r.biomeBonus[11], 0.7f);
  // Only ocean and glacier were given, so this entry keeps its default, as ranksNear[0] does
  // below.
  EXPECT_EQ(r.biomeBonus[3], 0.05f);
  EXPECT_EQ(r.regional, 0.2f);
  EXPECT_EQ(r.regionalCellKm, 0.1f);  // raised to the least cell
  EXPECT_EQ(r.night, 0.3f);
  EXPECT_EQ(r.cradleKm, 1.2f);
  EXPECT_EQ(r.ranksNear[4], 9.0f);
  EXPECT_EQ(r.ranksNear[0], 97.0f);
  EXPECT_EQ(r.ranksFar[0], 40.0f);
}

// One bad band discards the whole file: the first two cases also set night to 0.9, yet it must
// still be 0.1 afterwards.
TEST(Danger, BadBandKeepsEveryDefault) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In turn: B starts at 1.4 before A ends at 1.5, a level above 500, one below 1, one far too big
  // for an int, JSON cut short, and a root that is no object. The 1e300 needs its range check
  // before any conversion to int, which would be undefined.
  const Case cases[] = {
      {R"({"bands": [{"name": "A", "fromKm": 0, "toKm": 1.5, "minLevel": 1, "maxLevel": 9},
                     {"name": "B", "fromKm": 1.4, "toKm": 3, "minLevel": 9, "maxLevel": 20}],
          "night": 0.9})",
       "mods/world/danger.json: banda 'B' fuera de rango o desordenada"},
      {R"({"bands": [{"name": "Z", "fromKm": 0, "toKm": 1, "minLevel": 1, "maxLevel": 501}],
          "night": 0.9})",
       "mods/world/danger.json: banda 'Z' fuera de rango o desordenada"},
      {R"({"bands": [{"name": "Y", "fromKm": 0, "toKm": 1, "minLevel": 0, "maxLevel": 5}]})",
       "mods/world/danger.json: banda 'Y' fuera de rango o desordenada"},
      {R"({"bands": [{"name": "H", "fromKm": 0, "toKm": 1, "minLevel": 1, "maxLevel": 1e300}]})",
       "mods/world/danger.json: banda 'H' fuera de rango o desordenada"},
      {"{\"night\": 0.9,", "mods/world/danger.json: JSON inválido"},
      {"[1, 2]", "mods/world/danger.json: JSON inválido"},
  };
  for (const Case& c : cases) {
    DangerRules r;
    const auto problems = Load(r, c.text);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_EQ(problems[0], c.message);
    EXPECT_EQ(r.bands.size(), 7u);
    EXPECT_EQ(r.night, 0.1f);
  }
  // Levels 1 and 500 are themselves allowed, and a single band is enough; it replaces the seven
  // defaults.
  DangerRules r;
  EXPECT_TRUE(Load(r, R"({"bands": [{"name": "M", "fromKm": 0, "toKm": 1, "minLevel": 1,
                                      "maxLevel": 500}]})")
                  .empty());
  EXPECT_EQ(r.bands.size(), 1u);
}

// A wrong type costs just its own key. Messages come in the loader's order, so biomeBonus precedes
// regional although the text has them the other way round.
TEST(Danger, WrongTypesAreReportedAndKept) {
  DangerRules r;
  const auto problems = Load(r, R"({"regional": "mucho", "biomeBonus": {"swamp": true}, "ranksFar": 3})");
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "mods/world/danger.json: 'biomeBonus.swamp' debe ser un número; se queda en 0.1");
  EXPECT_EQ(problems[1], "mods/world/danger.json: 'regional' debe ser un número; se queda en 0.08");
  EXPECT_EQ(problems[2], "mods/world/danger.json: 'ranksFar' debe ser un objeto");
  EXPECT_EQ(r.regional, 0.08f);
  EXPECT_EQ(r.biomeBonus[4], 0.1f);
}

TEST(Danger, ZoneDistanceHalvesTheCradle) {
  GenerationSettings half;
  half.zoneDistance = 0.5f;
  const DangerRules rules;
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  gen.settings = &half;
  // 400 blocks out counts as 0.8 zone-kilometres: past the Cradle.
  const float L = BandLevel(rules, 0.8f);
  EXPECT_GT(L, 3.0f);
  const DangerWorld w{&gen, 12345, 0, 0, &rules};
  // Unscaled, 400 blocks would be 0.4 km, inside the 0.6 km cradle; dividing by the zone distance
  // of 0.5 gives 0.8.
  EXPECT_GE(DangerByDistance(w, 400, 0), 3);
}

TEST(Danger, ProblemsOfTheModsFileReachTheListAndTheLog) {
  // The process id keeps test runs at the same time out of each other's folders.
  const std::filesystem::path mods =
      std::filesystem::temp_directory_path() / ("gh_danger_" + std::to_string(::getpid())) / "mods";
  std::filesystem::create_directories(mods / "world");
  FILE* f = std::fopen((mods / "world" / "danger.json").string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(R"({"bands": [{"name": "Mala", "fromKm": 3, "toKm": 1, "minLevel": 1, "maxLevel": 2}]})", f);
  std::fclose(f);
  const std::wstring saved = ModsFolderOverride();
  ModsFolderOverride() = Utf8ToWide(mods.string());
  DangerRules rules;
  // The entry already present shows that the loader appends to the list and does not clear it.
  std::vector<std::string> problems{"antes"};
  LoadDangerRules(rules, problems);
  // Restored before the checks below, because a failing ASSERT returns at once and would leave
  // later tests pointing at a deleted folder.
  ModsFolderOverride() = saved;
  std::filesystem::remove_all(mods.parent_path());
  // The message carries this fixed name, not the temporary path the file was read from.
  const std::string expected = "mods/world/danger.json: banda 'Mala' fuera de rango o desordenada";
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[1], expected);
  EXPECT_EQ(rules.bands.size(), 7u);
  bool logged = false;
  for (const std::string& line : RecentLogLines()) logged |= line.find(expected) != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(Danger, ShippedFileHoldsTheDefaults) {
  const std::string path = std::string(GH_SOURCE_DIR) + "/mods/world/danger.json";
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  DangerRules r;
  // Wiped to values that differ from the defaults, so a match at the end can come only from the
  // file; a biome missing there would show as -1.
  r.bands.clear();
  r.night = 0;
  for (float& b : r.biomeBonus) b = -1;
  EXPECT_TRUE(Load(r, text).empty());
  const DangerRules defaults;
  ASSERT_EQ(r.bands.size(), defaults.bands.size());
  for (std::size_t i = 0; i < r.bands.size(); ++i) {
    EXPECT_EQ(r.bands[i].name, defaults.bands[i].name);
    EXPECT_EQ(r.bands[i].fromKm, defaults.bands[i].fromKm);
    EXPECT_EQ(r.bands[i].toKm, defaults.bands[i].toKm);
    EXPECT_EQ(r.bands[i].minLevel, defaults.bands[i].minLevel);
    EXPECT_EQ(r.bands[i].maxLevel, defaults.bands[i].maxLevel);
  }
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r.biomeBonus[i], defaults.biomeBonus[i]);
  EXPECT_EQ(r.night, defaults.night);
}

}  // namespace
}  // namespace game

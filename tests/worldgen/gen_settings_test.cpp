/*
 * Checks how world generation settings are read from JSON, from text and from disk, and when they
 * still count as the default world. Most tests pass a snippet through Load and compare the
 * settings and the problem messages. A bad value is reported and costs only its own key, while
 * text that is not a valid JSON object leaves the settings as they were. IsDefault does not look
 * at every field, so some tests check the others by hand.
 */
#include "worldgen/gen_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "core/paths.h"

namespace game {
namespace {

// Keys missing from the text leave s as it was; the shipped file test relies on this to notice an
// omitted key.
std::vector<std::string> Load(GenerationSettings& s, std::string_view text) {
  std::vector<std::string> problems;
  LoadWorldGenSettingsText(s, text, problems);
  return problems;
}

TEST(GenerationSettings, DefaultsAreDefault) {
  GenerationSettings s;
  EXPECT_TRUE(GenerationSettings::IsDefault(s));
  EXPECT_EQ(s.flatHeight, 70);
  EXPECT_EQ(s.edgeKm, 62.0f);
  EXPECT_EQ(s.islandKm, 1.5f);
}

TEST(GenerationSettings, ReadsEveryKey) {
  GenerationSettings s;
  const auto problems = Load(s, R"({"shape": "island", "edgeKm": 30, "islandKm": 2.5,
      "flatHeight": 90, "zoneDistance": 0.5, "reliefScale": 2, "biomeSize": 3,
      "temperatureShift": -0.25, "humidityShift": 0.5, "caves": false, "villages": false,
      "cities": false, "roads": false, "structures": false, "dungeons": false})");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s.shape, kShapeIsland);
  EXPECT_EQ(s.edgeKm, 30.0f);
  EXPECT_EQ(s.islandKm, 2.5f);
  EXPECT_EQ(s.flatHeight, 90);
  EXPECT_EQ(s.zoneDistance, 0.5f);
  EXPECT_EQ(s.reliefScale, 2.0f);
  EXPECT_EQ(s.biomeSize, 3.0f);
  EXPECT_EQ(s.temperatureShift, -0.25f);
  EXPECT_EQ(s.humidityShift, 0.5f);
  // These switches are on by default, so a single one left unread would make the expression true.
  EXPECT_FALSE(s.caves || s.villages || s.cities || s.roads || s.structures || s.dungeons);
  EXPECT_FALSE(GenerationSettings::IsDefault(s));
}

TEST(GenerationSettings, BadValuesAreReportedAndKept) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Numbers in quotes are not converted, 0 is not taken for false, and shape names are
  // case-sensitive. 170.5 is refused although truncating it would give 170, so the range is
  // checked before the fraction is dropped.
  const Case cases[] = {
      {R"({"edgeKm": 80})", "world/generation.json: 'edgeKm' debe ser un número entre 0.5 y 62; se queda en 62"},
      {R"({"edgeKm": "40"})", "world/generation.json: 'edgeKm' debe ser un número entre 0.5 y 62; se queda en 62"},
      {R"({"flatHeight": 170.5})",
       "world/generation.json: 'flatHeight' debe ser un número entre 20 y 170; se queda en 70"},
      {R"({"shape": "Island"})", "world/generation.json: 'shape' debe ser \"normal\", \"island\" o \"flat\""},
      {R"({"shape": 1})", "world/generation.json: 'shape' debe ser \"normal\", \"island\" o \"flat\""},
      {R"({"caves": 0})", "world/generation.json: 'caves' debe ser true o false"},
      {R"({"roads": "yes"})", "world/generation.json: 'roads' debe ser true o false"},
      {"[]", "world/generation.json:0:0: JSON inválido; el mundo de siempre"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so one case cannot hide or cause a failure in the next.
    GenerationSettings s;
    const auto problems = Load(s, c.text);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_EQ(problems[0], c.message);
    EXPECT_TRUE(GenerationSettings::IsDefault(s)) << c.text;
    // Checked separately because IsDefault ignores flatHeight while the shape is normal.
    EXPECT_EQ(s.flatHeight, 70);
  }
}

TEST(GenerationSettings, BrokenJsonNamesItsPosition) {
  GenerationSettings s;
  const auto problems = Load(s, "{\n  \"edgeKm\": 30,\n  oops\n}");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("world/generation.json:3:", 0), 0u) << problems[0];
  EXPECT_NE(problems[0].find(": JSON inválido; el mundo de siempre"), std::string::npos);
  // edgeKm was well formed and came before the error, yet it is not applied: the text must parse
  // as a whole first.
  EXPECT_EQ(s.edgeKm, 62.0f);
}

TEST(GenerationSettings, FlatHeightTruncates) {
  GenerationSettings s;
  // The fraction is cut off, not rounded, so 70.9 gives 70 and no message.
  EXPECT_TRUE(Load(s, R"({"flatHeight": 70.9})").empty());
  EXPECT_EQ(s.flatHeight, 70);
}

// islandKm and flatHeight matter only to their own shapes, so changing them under the normal shape
// still describes the default world.
TEST(GenerationSettings, IslandAndFlatKnobsAloneStayDefault) {
  GenerationSettings s;
  EXPECT_TRUE(Load(s, R"({"islandKm": 3, "flatHeight": 100})").empty());
  EXPECT_TRUE(GenerationSettings::IsDefault(s));
}

TEST(GenerationSettings, MessagesFollowKeyOrderNotFileOrder) {
  GenerationSettings s;
  // The text starts with dungeons and biomeSize, but messages come in the loader's fixed order,
  // which begins with shape and ends with dungeons.
  const auto problems = Load(s, R"({"dungeons": 1, "biomeSize": 9, "shape": "round", "edgeKm": 0, "zoneDistance": 2})");
  ASSERT_EQ(problems.size(), 5u);
  EXPECT_NE(problems[0].find("'shape'"), std::string::npos);
  EXPECT_NE(problems[1].find("'edgeKm'"), std::string::npos);
  EXPECT_NE(problems[2].find("'zoneDistance'"), std::string::npos);
  EXPECT_NE(problems[3].find("'biomeSize'"), std::string::npos);
  EXPECT_NE(problems[4].find("'dungeons'"), std::string::npos);
}

TEST(GenerationSettings, ShippedFileHoldsTheDefaults) {
  const std::string path = std::string(GH_SOURCE_DIR) + "/mods/world/generation.json";
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  GenerationSettings s;
  s.edgeKm = 1;  // the file must set every key
  s.islandKm = 1;
  s.flatHeight = 21;
  s.caves = false;
  EXPECT_TRUE(Load(s, text).empty());
  EXPECT_TRUE(GenerationSettings::IsDefault(s));
  // IsDefault passes whatever these two hold, so they need checks of their own.
  EXPECT_EQ(s.islandKm, 1.5f);
  EXPECT_EQ(s.flatHeight, 70);
}

TEST(GenerationSettings, FileOnDisk) {
  // The process id in the name keeps simultaneous test runs apart.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gh_worldgen_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "generation.json").string();
  std::vector<std::string> problems;
  GenerationSettings s;
  LoadWorldGenSettings(s, Utf8ToWide(path), problems);  // no file yet: silence
  EXPECT_TRUE(problems.empty());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("{\"shape\": \"flat\", \"flatHeight\": 120, \"edgeKm\": 99}", f);
  std::fclose(f);
  LoadWorldGenSettings(s, Utf8ToWide(path), problems);
  // The refused edgeKm of 99 does not stop the other two keys of the same file from taking effect.
  EXPECT_EQ(s.shape, kShapeFlat);
  EXPECT_EQ(s.flatHeight, 120);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("'edgeKm'"), std::string::npos);
  // A folder where the file should be is not a file.
  problems.clear();
  GenerationSettings t;
  // Opening a folder must count as having no file, so the load stays silent instead of reporting
  // invalid JSON.
  LoadWorldGenSettings(t, Utf8ToWide(dir.string()), problems);
  EXPECT_TRUE(problems.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game

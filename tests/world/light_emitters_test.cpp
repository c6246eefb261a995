/*
 * Runs the light emitter loader on small JSON texts and on the shipped file, then checks the
 * resulting emission table and the exact problem messages. Load fills a table with the defaults,
 * writes the text to a temporary file and loads that over them, so a rejected file shows up as
 * defaults left in place. An accepted list replaces the whole table, even when each of its entries
 * is skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "world/light_emitters.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// -1 means an unknown name. Air has the valid id 0, yet the loader must report it just like an
// unknown block.
int TestBlockId(std::string_view name) {
  if (name == "air") return 0;
  if (name == "lantern") return 59;
  if (name == "crystal") return 26;
  if (name == "stone") return 3;
  return -1;
}

struct Loaded {
  BlockEmission table[256];
  std::vector<std::string> problems;
};

Loaded Load(const std::string& text) {
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  const fs::path p = fs::temp_directory_path() / ("gh_light_" + std::to_string(::getpid()) + ".json");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // loader opens it.
  std::ofstream(p) << text;
  Loaded l;
  DefaultEmission(l.table);
  LoadLightEmitters(Utf8ToWide(p.string()), l.table, l.problems, TestBlockId);
  fs::remove(p);
  return l;
}

TEST(LightEmitters, WholeFileReplacesTheTable) {
  // Colour fractions are cut off, not rounded: 10.9 gives 10. A fractional level is refused
  // instead, as the 7.5 case in Messages shows.
  Loaded l = Load(R"({"emitters": [{"block": "lantern", "level": 12, "color": [10.9, 20.2, 30]}]})");
  EXPECT_TRUE(l.problems.empty());
  EXPECT_EQ(l.table[59].level, 12);
  EXPECT_EQ(l.table[59].red, 10);
  EXPECT_EQ(l.table[59].green, 20);
  EXPECT_EQ(l.table[59].blue, 30);
  EXPECT_EQ(l.table[26].level, 0);  // built-in crystal is gone
  EXPECT_EQ(l.table[26].red, 255);
}

TEST(LightEmitters, Messages) {
  struct Case {
    const char* text;
    std::vector<std::string> problems;
    int lanternLevel;  // -1: the defaults stay
  };
  // Problems must match in number and order. A skipped entry doesn't count as a first appearance:
  // level 0 followed by level 9 gives one message about the level and none about a duplicate.
  const Case cases[] = {
      {R"({"emitters": []})", {}, 0},
      {R"({"emitters": [{"block": "glowstone", "level": 5}]})",
       {"world/light.json: emisor con un bloque que no existe ('glowstone'); se salta"},
       0},
      {R"({"emitters": [{"block": "air", "level": 5}, 7, {"level": 3}]})",
       {"world/light.json: emisor con un bloque que no existe ('air'); se salta",
        "world/light.json: emisor con un bloque que no existe (''); se salta",
        "world/light.json: emisor con un bloque que no existe (''); se salta"},
       0},
      {R"({"emitters": [{"block": "lantern", "level": 0}, {"block": "lantern", "level": 7.5}]})",
       {"world/light.json: 'lantern': 'level' debe ser un entero de 1 a 15; se salta",
        "world/light.json: 'lantern': 'level' debe ser un entero de 1 a 15; se salta"},
       0},
      {R"({"emitters": [{"block": "lantern", "level": 12, "color": [255, 300, 0]}]})",
       {"world/light.json: 'lantern': 'color' debe ser [r, g, b] de 0 a 255; se usa el cálido"},
       12},
      {R"({"emitters": [{"block": "lantern", "level": 5}, {"block": "lantern", "level": 9}]})",
       {"world/light.json: 'lantern' aparece dos veces; vale la última"},
       9},
      {R"({"emitters": [{"block": "lantern", "level": 0}, {"block": "lantern", "level": 9}]})",
       {"world/light.json: 'lantern': 'level' debe ser un entero de 1 a 15; se salta"},
       9},
      {R"([1, 2])", {"world/light.json: falta la lista 'emitters'; se usa la luz por defecto"}, -1},
      {R"({"emitters": {}})", {"world/light.json: falta la lista 'emitters'; se usa la luz por defecto"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Loaded l = Load(c.text);
    EXPECT_EQ(l.problems, c.problems);
    EXPECT_EQ(l.table[59].level, c.lanternLevel < 0 ? 15 : c.lanternLevel);
  }
  // One component out of range drops the whole colour: green becomes the warm default 190, where
  // clamping 300 would have given 255.
  Loaded warm = Load(R"({"emitters": [{"block": "lantern", "level": 12, "color": [255, 300, 0]}]})");
  EXPECT_EQ(warm.table[59].green, 190);
}

TEST(LightEmitters, SyntaxErrorAndMissingFileKeepDefaults) {
  // Six spaces put the x in column 7 of the third line, hence 3:7 with both counted from 1.
  Loaded l = Load("{\n  \"emitters\": [\n      x\n  ]\n}");
  ASSERT_EQ(l.problems.size(), 1u);
  EXPECT_EQ(l.problems[0].rfind("world/light.json:3:7: ", 0), 0u) << l.problems[0];
  EXPECT_NE(l.problems[0].find("; se usa la luz por defecto"), std::string::npos);
  EXPECT_EQ(l.table[59].level, 15);

  Loaded missing;
  DefaultEmission(missing.table);
  // Called directly because Load always creates its file first.
  LoadLightEmitters(L"/nonexistent/gh/light.json", missing.table, missing.problems, TestBlockId);
  ASSERT_EQ(missing.problems.size(), 1u);
  EXPECT_EQ(missing.problems[0], "world/light.json: no se pudo leer; se usa la luz por defecto");
  EXPECT_EQ(missing.table[26].level, 6);
}

TEST(LightEmitters, ShippedFileLoadsCleanly) {
  const fs::path p = fs::path(GH_SOURCE_DIR) / "mods" / "world" / "light.json";
  BlockEmission table[256];
  DefaultEmission(table);
  std::vector<std::string> problems;
  auto lookup = [](std::string_view n) -> int {
    const std::pair<const char*, int> names[] = {{"crystal", 26},        {"campfire", 58},        {"lantern", 59},
                                                 {"sea_lantern", 66},    {"flare", 213},          {"magma_brick", 225},
                                                 {"astral_quartz", 226}, {"adamantine_slab", 227}};
    for (auto [name, id] : names)
      if (n == name) return id;
    return -1;
  };
  LoadLightEmitters(Utf8ToWide(p.string()), table, problems, lookup);
  EXPECT_TRUE(problems.empty());
  BlockEmission defaults[256];
  DefaultEmission(defaults);
  // Since loading replaces the table, a default emitter left out of the shipped file fails here:
  // crystal would have level 0 against 6.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(table[i].level, defaults[i].level) << i;
    EXPECT_EQ(table[i].red, defaults[i].red) << i;
  }
}

}  // namespace
}  // namespace game

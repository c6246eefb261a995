/*
 * Feeds small JSON texts to the dungeon definition parser and compares the fields it fills in, or
 * the reason it gives for a refusal, then loads whole folders. A text must bring an id and known
 * biomes; the other members fall back to defaults when absent. The folder tests write files into a
 * temporary mods folder and read back the sorted list and its problems. Reasons are compared
 * letter for letter, so rewording one in the parser means changing it here too.
 */
#include "structures/dungeon_defs.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_mods.h"
#include "world/blocks.h"

namespace game {
namespace {

// A definition without biomes is refused, so cases about other members add this one to get past
// that check.
constexpr const char* kBiomes = R"("biomes": ["plains"])";

// Callers pass at least one member, since an empty text would leave a comma before the closing
// brace. The id d comes back later as the default name.
std::string File(const std::string& members) { return "{\"id\": \"d\", " + members + "}"; }

TEST(DungeonDefs, RefusedFilesGiveTheirReason) {
  struct Case {
    std::string text;
    const char* reason;
  };
  // Names are matched by case, so Crypt and Plains are unknown. Level and y are refused outside
  // their ranges, unlike the numbers that the next test sees clamped.
  const Case kCases[] = {
      {"[1]", "JSON inválido"},
      {"{\"id\": ", "JSON inválido"},
      {std::string("{") + kBiomes + "}", "falta 'id'"},
      {std::string("{\"id\": \"\", ") + kBiomes + "}", "falta 'id'"},
      {File(std::string("\"style\": \"Crypt\", ") + kBiomes), "'style' es crypt, mine o sunken"},
      {File(std::string("\"flood\": \"todo\", ") + kBiomes), "'flood' es none, arena o all"},
      {File(std::string("\"y\": 5, ") + kBiomes), "'y' debe estar entre 8 y 60"},
      {File(std::string("\"y\": 61, ") + kBiomes), "'y' debe estar entre 8 y 60"},
      {File(std::string("\"level\": 0, ") + kBiomes), "'level' debe estar entre 1 y 500"},
      {File(std::string("\"level\": 501, ") + kBiomes), "'level' debe estar entre 1 y 500"},
      {File(std::string("\"km\": [1], ") + kBiomes), "'km' debe ser [mín, máx]"},
      {File(std::string("\"km\": [1, \"2\"], ") + kBiomes), "'km' debe ser [mín, máx]"},
      {File("\"biomes\": []"), "falta 'biomes'"},
      {File("\"biomes\": \"plains\""), "falta 'biomes'"},
      {File("\"level\": 3"), "falta 'biomes'"},
      {File("\"biomes\": [\"Plains\"]"), "bioma desconocido en 'biomes'"},
      {File("\"biomes\": [2]"), "bioma desconocido en 'biomes'"},
      {File(std::string(kBiomes) + ", \"theme\": {\"wall\": \"stone\", \"light\": \"antorcha\"}"),
       "theme.light: bloque desconocido 'antorcha'"},
  };
  for (const Case& c : kCases) {
    DungeonDef d;
    std::string reason;
    EXPECT_FALSE(ParseDungeonDef(c.text, d, reason)) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
  }
}

// Fractions are cut off before the range check: y 60.5 becomes 60 and loads, though 60.5 itself is
// above the limit. Floors are held to 1 to 5, rooms to 2 to 14 and weight to 0 to 1000, so 9
// floors become 5 and 1 room becomes 2.
TEST(DungeonDefs, NumbersAreTruncatedAndClamped) {
  struct Case {
    const char* members;
    int32_t level, floors, rooms, weight, y;
  };
  const Case kCases[] = {
      {"", 1, 1, 6, 10, 0},
      {"\"floors\": 9, \"rooms\": 1, \"weight\": 5000", 1, 5, 2, 1000, 0},
      {"\"floors\": 0, \"rooms\": 15, \"weight\": -3", 1, 1, 14, 0, 0},
      {"\"weight\": 2.9, \"level\": 1.9", 1, 1, 6, 2, 0},
      {"\"y\": 60.5, \"level\": 500", 500, 1, 6, 10, 60},
      {"\"y\": 8, \"rooms\": 14.99", 1, 1, 14, 10, 8},
      {"\"level\": \"7\", \"floors\": \"3\"", 1, 1, 6, 10, 0},  // strings count as absent
  };
  for (const Case& c : kCases) {
    DungeonDef d;
    std::string reason;
    const std::string text = File(std::string(c.members) + (c.members[0] ? ", " : "") + kBiomes);
    ASSERT_TRUE(ParseDungeonDef(text, d, reason)) << text << ": " << reason;
    EXPECT_EQ(d.level, c.level) << text;
    EXPECT_EQ(d.floors, c.floors) << text;
    EXPECT_EQ(d.rooms, c.rooms) << text;
    EXPECT_EQ(d.weight, c.weight) << text;
    EXPECT_EQ(d.y, c.y) << text;
  }
}

// Flood follows the style unless it is given: sunken floods all, mine and crypt nothing, and an
// explicit arena wins over sunken. A style that is not a string counts as absent and leaves crypt.
TEST(DungeonDefs, StyleFloodNameAndZone) {
  struct Case {
    const char* members;
    DungeonStyle style;
    DungeonFlood flood;
  };
  const Case kCases[] = {
      {"\"style\": \"sunken\"", DungeonStyle::Sunken, DungeonFlood::All},
      {"\"style\": \"mine\"", DungeonStyle::Mine, DungeonFlood::None},
      {"\"style\": 3", DungeonStyle::Crypt, DungeonFlood::None},
      {"\"style\": \"sunken\", \"flood\": \"arena\"", DungeonStyle::Sunken, DungeonFlood::Arena},
      {"\"flood\": \"all\"", DungeonStyle::Crypt, DungeonFlood::All},
  };
  for (const Case& c : kCases) {
    DungeonDef d;
    std::string reason;
    ASSERT_TRUE(ParseDungeonDef(File(std::string(c.members) + ", " + kBiomes), d, reason)) << reason;
    EXPECT_EQ(d.style, c.style) << c.members;
    EXPECT_EQ(d.flood, c.flood) << c.members;
  }
  DungeonDef d;
  std::string reason;
  ASSERT_TRUE(ParseDungeonDef(
      R"({"id": "x", "name": "Cripta", "faction": "undead", "boss": "rey", "km": [3, 1],
          "biomes": ["plains", "desert", "plains", "worlds_edge"]})",
      d, reason));
  EXPECT_EQ(d.name, "Cripta");
  EXPECT_EQ(d.faction, "undead");
  EXPECT_EQ(d.boss, "rey");
  EXPECT_EQ(d.kmMin, 3.0f);  // loads, but no zone distance lies in [3, 1)
  EXPECT_EQ(d.kmMax, 1.0f);
  // Plains is listed twice and still sets one bit: four names give the three bits 2, 9 and 39.
  EXPECT_EQ(d.biomes, (uint64_t{1} << 2) | (uint64_t{1} << 9) | (uint64_t{1} << 39));
  // The same d is parsed into again, so nothing of the first file may stay behind: the name falls
  // back to the id and the band to 0 to 1e9.
  ASSERT_TRUE(ParseDungeonDef(File(kBiomes), d, reason));
  EXPECT_EQ(d.name, "d");
  EXPECT_EQ(d.kmMin, 0.0f);
  EXPECT_EQ(d.kmMax, 1e9f);
}

// A wall given alone also sets wallAlt, ceiling and pillar, while the floor stays cobblestone; an
// ore given alone also sets oreAlt. Accent and both ores stay 0 when not named.
TEST(DungeonDefs, ThemeFallbacks) {
  struct Case {
    const char* theme;
    uint8_t wall, wallAlt, floor, ceiling, pillar, light, accent, ore, oreAlt;
  };
  const uint8_t C = block::kCobblestone, S = block::kStone, I = 25;
  const Case kCases[] = {
      {"", C, C, C, C, C, block::kLantern, 0, 0, 0},
      {R"(, "theme": 5)", C, C, C, C, C, block::kLantern, 0, 0, 0},
      {R"(, "theme": {"wall": "stone"})", S, S, C, S, S, block::kLantern, 0, 0, 0},
      {R"(, "theme": {"ore": "iron_ore"})", C, C, C, C, C, block::kLantern, 0, I, I},
      {R"(, "theme": {"wall": ""})", C, C, C, C, C, block::kLantern, 0, 0, 0},
      {R"(, "theme": {"wall": "stone", "wallAlt": "sand", "floor": "gravel", "ceiling": "dirt", "pillar": "wood",
          "light": "sea_lantern", "accent": "glass", "ore": "coal_ore", "oreAlt": "gold_ore"})",
       S, block::kSand, block::kGravel, block::kDirt, block::kWood, block::kSeaLantern, block::kGlass, 24, 96},
  };
  for (const Case& c : kCases) {
    DungeonDef d;
    std::string reason;
    ASSERT_TRUE(ParseDungeonDef(std::string("{\"id\": \"t\", ") + kBiomes + c.theme + "}", d, reason)) << reason;
    const uint8_t got[9] = {d.wall, d.wallAlt, d.floor, d.ceiling, d.pillar, d.light, d.accent, d.ore, d.oreAlt};
    const uint8_t want[9] = {c.wall, c.wallAlt, c.floor, c.ceiling, c.pillar, c.light, c.accent, c.ore, c.oreAlt};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], want[i]) << c.theme << " field " << i;
  }
}

// The file a_first.json holds zeta and ends up last, so the order comes from the ids, not the file
// names. The two alpha files are both kept, in file order, and notes.txt is passed over without a
// problem.
TEST(DungeonDefs, FolderLoadsInIdOrderAndNamesRefusedFiles) {
  TempMods mods;
  mods.Write("dungeons/a_first.json", R"({"id": "zeta", "biomes": ["plains"]})");
  mods.Write("dungeons/b_second.json", R"({"id": "alpha", "biomes": ["plains"]})");
  mods.Write("dungeons/c_twin.json", R"({"id": "alpha", "name": "twin", "biomes": ["plains"]})");
  mods.Write("dungeons/d_prefix.json", R"({"id": "alph", "biomes": ["plains"]})");
  mods.Write("dungeons/e_bad.json", R"({"id": "bad", "level": 0, "biomes": ["plains"]})");
  // The pad alone is 262144 characters, which makes the file too long to be read; it is reported
  // as unreadable, not as bad JSON.
  mods.Write("dungeons/f_big.json",
             R"({"id": "big", "biomes": ["plains"], "pad": ")" + std::string(262144, 'x') + "\"}");
  mods.Write("dungeons/notes.txt", "not a dungeon");
  DungeonTemplates list;
  LoadDungeonDefsFrom(mods.Mods(), list);
  ASSERT_EQ(list.defs.size(), 4u);
  EXPECT_EQ(list.defs[0].id, "alph");
  EXPECT_EQ(list.defs[1].id, "alpha");
  EXPECT_EQ(list.defs[1].name, "alpha");
  EXPECT_EQ(list.defs[2].name, "twin");
  EXPECT_EQ(list.defs[3].id, "zeta");
  ASSERT_EQ(list.problems.size(), 2u);
  EXPECT_EQ(list.problems[0], "mods/dungeons/e_bad.json: 'level' debe estar entre 1 y 500");
  EXPECT_EQ(list.problems[1], "mods/dungeons/f_big.json: no se pudo leer");
}

TEST(DungeonDefs, NoFolderMeansNoDungeons) {
  TempMods mods;
  DungeonTemplates list;
  LoadDungeonDefsFrom(mods.Mods(), list);
  EXPECT_TRUE(list.defs.empty());
  EXPECT_TRUE(list.problems.empty());
  LoadDungeonDefsFrom(L"", list);
  EXPECT_TRUE(list.defs.empty());
}

}  // namespace
}  // namespace game

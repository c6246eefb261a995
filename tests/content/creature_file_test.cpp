/*
 * Feeds small JSON creature files to the parser through the fixture's Parse and compares what
 * comes back: the ok flag, the fatal message, the list of warnings and the filled CreatureType.
 * File wraps the members under test in a record that parses by itself, so a test spells out just
 * the keys it is about. A fatal fault ends the parse, while a warning keeps the definition. Both
 * texts are compared word for word, so a reworded message has to change here too.
 */
#include <gtest/gtest.h>

#include "creature_file_fixture.h"

namespace game {
namespace {

using creature_test::File;
using creature_test::Parse;

// One row of the fatal table: text is the whole file as handed to the parser, error the complete
// message it must end with.
struct FatalCase {
  std::string text;
  std::string error;
};

// Each bad file ends its parse with exactly one message; nothing else is
// said about it.
TEST(CreatureFileTest, FatalFaultsGiveTheirMessage) {
  const std::string badId = "'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)";
  const std::string movement = "'movement' fuera de rango (speed 0-20, width 0.2-3, height 0.2-4)";
  const std::string depths = "'movement.depthMin/depthMax' fuera de rango (0 <= mín <= máx <= 256)";
  const std::string flyShape = "'movement.flyHeight' debe ser [mín, máx] en metros";
  const std::string flyRange = "'movement.flyHeight' fuera de rango (0.1 <= mín <= máx <= 40)";
  const std::string hours = "'spawn.hours' debe ser [desde, hasta] entre 0 y 24";
  const std::string climate = "'spawn.temperature' y 'spawn.humidity' deben ser [mín, máx] entre -1 y 1";
  const std::string spawn = "'spawn' fuera de rango (count 0-64, group 1-16)";
  const std::string anim = "'anim' fuera de rango (flapRate 0.5-40, flapAngle 0.05-1.6)";
  const std::string halo = "'halo' necesita \"color\": \"RRGGBB\", size 0-8 y pulse 0-10";
  const std::string needsAir = "'behavior' flowers y hover necesitan 'movement.type': 'air'";
  // Numbers sit just outside a limit: speed 20.01 fails where 20 passes. Some rows lean on a
  // default: depthMin 9 is bad only because depthMax, left out, stays 8. A spawn count of -0.5
  // shows that the range is checked before the fraction is cut, since cutting first would give an
  // allowed 0. In flyHeight [3, 2] both ends are in range and their order alone is wrong.
  const FatalCase cases[] = {
      {"[1, 2]", "el archivo debe ser un objeto {...}"},
      {"\"beast\"", "el archivo debe ser un objeto {...}"},
      {R"({"parts": []})", badId},
      {R"({"id": "Beast"})", badId},
      {R"({"id": 7})", badId},
      {R"({"id": ""})", badId},
      {"{\"id\": \"" + std::string(49, 'a') + "\"}", badId},
      {File(R"("style": "dragon")"), "'style' debe ser biped, quadruped, hopper, flyer, insect o swim"},
      {File(R"("voxelSize": 0.6)"), "'voxelSize' debe estar entre 0.02 y 0.5"},
      {File(R"("voxelSize": 0.019)"), "'voxelSize' debe estar entre 0.02 y 0.5"},
      {File(R"("movement": {"speed": 0})"), movement},
      {File(R"("movement": {"speed": -1})"), movement},
      {File(R"("movement": {"speed": 20.01})"), movement},
      {File(R"("movement": {"width": 0.19})"), movement},
      {File(R"("movement": {"width": 3.5})"), movement},
      {File(R"("movement": {"height": 0.1})"), movement},
      {File(R"("movement": {"height": 4.01})"), movement},
      {File(R"("movement": {"floatDepth": 0.96})"), "'movement.floatDepth' debe estar entre 0.2 y 0.95"},
      {File(R"("movement": {"type": "space"})"), "'movement.type' debe ser ground, air o water"},
      {File(R"("movement": {"depthMin": 9})"), depths},
      {File(R"("movement": {"depthMin": -1})"), depths},
      {File(R"("movement": {"depthMax": 257})"), depths},
      {File(R"("movement": {"flyHeight": [0.05, 2]})"), flyRange},
      {File(R"("movement": {"flyHeight": [3, 2]})"), flyRange},
      {File(R"("movement": {"flyHeight": [1, 41]})"), flyRange},
      {File(R"("movement": {"flyHeight": [1]})"), flyShape},
      {File(R"("movement": {"flyHeight": [1, "2"]})"), flyShape},
      {File(R"("movement": {"flyHeight": 2})"), flyShape},
      {File(R"("temper": "angry")"), "'temper' debe ser passive, defensive o hostile"},
      {File(R"("effects": 3)"), "'effects' debe ser una lista [{...}]"},
      {File(R"("tags": "undead")"), "'tags' debe ser una lista de etiquetas"},
      {File(R"("tags": ["undead", ""])"), "cada etiqueta de 'tags' es un texto"},
      {File(R"("tags": [3])"), "cada etiqueta de 'tags' es un texto"},
      {File(R"("behavior": "fly")"), "'behavior' debe ser wander, flowers, trail o hover"},
      {File(R"("behavior": "hover")"), needsAir},
      {File(R"("movement": {"type": "water"}, "behavior": "flowers")"), needsAir},
      {File(R"("spawn": {"count": 65})"), spawn},
      {File(R"("spawn": {"count": -0.5})"), spawn},
      {File(R"("spawn": {"group": 0})"), spawn},
      {File(R"("spawn": {"group": 17})"), spawn},
      {File(R"("spawn": {"hours": [1]})"), hours},
      {File(R"("spawn": {"hours": [-1, 3]})"), hours},
      {File(R"("spawn": {"hours": [3, 24.5]})"), hours},
      {File(R"("spawn": {"biomes": []})"), "'spawn.biomes' debe ser una lista de biomas"},
      {File(R"("spawn": {"biomes": "desert"})"), "'spawn.biomes' debe ser una lista de biomas"},
      {File(R"("spawn": {"biomes": ["desert", "Desert"]})"),
       "'spawn.biomes': bioma desconocido (ocean, beach, plains, forest, swamp, mountains, snowy, river, savanna, "
       "desert, jungle)"},
      {File(R"("spawn": {"caves": []})"), "'spawn.caves' debe ser una lista de estratos"},
      {File(R"("spawn": {"caves": ["lava"]})"),
       "'spawn.caves': estrato desconocido (limestone, fault, geode, glacial, fungal, magma, void)"},
      {File(R"("spawn": {"temperature": [0.5, 0.2]})"), climate},
      {File(R"("spawn": {"humidity": [-2, 0]})"), climate},
      {File(R"("spawn": {"humidity": [0, 1, 1]})"), climate},
      {File(R"("drawDistance": 3.9)"), "'drawDistance' debe estar entre 4 y 256"},
      {File(R"("drawDistance": 257)"), "'drawDistance' debe estar entre 4 y 256"},
      {File(R"("anim": {"flapRate": 0.4})"), anim},
      {File(R"("anim": {"flapAngle": 1.7})"), anim},
      {File(R"("halo": {"size": 1})"), halo},
      {File(R"("halo": {"color": "#ff8800", "size": 0})"), halo},
      {File(R"("halo": {"color": "#ff8800", "size": 8.5})"), halo},
      {File(R"("halo": {"color": "#ff8800", "pulse": 10.5})"), halo},
      {File(R"("halo": {"color": "ff880"})"), halo},
      {File(R"("halo": {"color": "#ff88001"})"), halo},
      {File(R"("halo": {"color": "ff88zz"})"), halo},
      {File(R"("halo": "#ff8800")"), halo},
  };
  for (const FatalCase& c : cases) {
    const creature_test::Parsed p = Parse(c.text);
    EXPECT_FALSE(p.ok) << c.text;
    EXPECT_EQ(p.error, c.error) << c.text;
    EXPECT_TRUE(p.problems.empty()) << c.text;
  }
}

// Pins the value each field takes when its key is absent. Files that leave keys out depend on
// these numbers, so changing one changes creatures whose files say nothing about it. File("")
// still supplies the id beast and one body part, without which a parse is fatal.
TEST(CreatureFileTest, ARecordThatSaysNothingKeepsEveryDefault) {
  const creature_test::Parsed p = Parse(File(""));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.problems.empty());
  const CreatureType& t = p.type;
  EXPECT_EQ(t.id, "beast");
  EXPECT_EQ(t.name, "beast");
  EXPECT_EQ(t.description, "");
  EXPECT_EQ(t.style, 0);
  // EXPECT_EQ compares floats exactly, so the f suffix matters: the double 0.1 is not equal to
  // 0.1f.
  EXPECT_EQ(t.voxelSize, 0.1f);
  EXPECT_EQ(t.speed, 3.0f);
  EXPECT_EQ(t.width, 0.8f);
  EXPECT_EQ(t.height, 0.9f);
  EXPECT_EQ(t.movementType, 0);
  EXPECT_EQ(t.behavior, 0);
  EXPECT_EQ(t.temper, 0);
  EXPECT_EQ(t.swimmer, 0);
  EXPECT_EQ(t.floatDepth, 0.7f);
  EXPECT_EQ(t.depthMin, 1.0f);
  EXPECT_EQ(t.depthMax, 8.0f);
  EXPECT_EQ(t.flyHeightMin, 0.8f);
  EXPECT_EQ(t.flyHeightMax, 2.5f);
  EXPECT_EQ(t.spawnCount, 2);
  EXPECT_EQ(t.spawnGroup, 1);
  EXPECT_EQ(t.spawnHourFrom, 0.0f);
  EXPECT_EQ(t.spawnHourTo, 24.0f);
  // No biome list means a mask with all 64 bits set, also those above bit 39, the last one the
  // name table below uses. 0 would mean no biome at all.
  EXPECT_EQ(t.spawnBiomes, ~uint64_t{0});
  EXPECT_EQ(t.spawnCaves, 0);
  EXPECT_EQ(t.temperatureMin, -1.0f);
  EXPECT_EQ(t.temperatureMax, 1.0f);
  EXPECT_EQ(t.humidityMin, -1.0f);
  EXPECT_EQ(t.humidityMax, 1.0f);
  EXPECT_EQ(t.drawDistance, 64.0f);
  EXPECT_EQ(t.flapRate, 8.0f);
  EXPECT_EQ(t.flapAngle, 1.0f);
  EXPECT_EQ(t.haloColor, 0u);
  EXPECT_EQ(t.haloSize, 0.0f);
  EXPECT_EQ(t.haloPulse, 0.5f);
  EXPECT_EQ(t.bossLeap, 1);
  EXPECT_EQ(t.bossDemolish, 1);
  EXPECT_TRUE(t.bossMinions.empty());
  EXPECT_EQ(t.factionId, "");
  EXPECT_EQ(t.factionRole, 0);
  EXPECT_EQ(t.factionPose, 0);
  // 65535, the largest 16-bit value, marks a missing model. 0 cannot do it, because 0 is a real
  // id: the body part at the end of this test has it. tameFoodItem uses the same mark, as item 0
  // is real too.
  EXPECT_EQ(t.rightHandModel, 65535);
  EXPECT_EQ(t.leftHandModel, 65535);
  EXPECT_EQ(t.rangedKind, 0);
  EXPECT_EQ(t.rangedRange, 0.0f);
  EXPECT_EQ(t.projectileModel, 65535);
  EXPECT_EQ(t.stats.health, 30.0f);
  EXPECT_EQ(t.stats.armor, 0.0f);
  EXPECT_EQ(t.stats.damage, 5.0f);
  EXPECT_EQ(t.stats.regen, 0.0f);
  EXPECT_EQ(t.stats.level, 1);
  EXPECT_TRUE(t.loot.empty());
  EXPECT_TRUE(t.tags.empty());
  EXPECT_TRUE(t.effects.empty());
  EXPECT_EQ(t.isBoss, 0);
  EXPECT_EQ(t.bossScale, 1.5f);
  EXPECT_EQ(t.bossRadius, 48.0f);
  EXPECT_EQ(t.tameable, 0);
  EXPECT_EQ(t.tameFoodItem, 65535);
  EXPECT_EQ(t.tameBites, 1);
  EXPECT_EQ(t.mountSpeed, 1.8f);
  EXPECT_EQ(t.isUnique, 0);
  EXPECT_EQ(t.uniqueHourFrom, -1.0f);
  EXPECT_EQ(t.uniqueYMin, -1000000000.0f);
  EXPECT_EQ(t.uniqueYMax, 1000000000.0f);
  EXPECT_EQ(t.uniqueChance, 0.15f);
  EXPECT_EQ(t.uniqueTriggerCount, 1);
  EXPECT_EQ(t.uniqueTriggerMinutes, 5.0f);
  EXPECT_EQ(t.uniqueTriggerOnly, 1);
  EXPECT_TRUE(t.appearance.empty());
  ASSERT_EQ(t.parts.size(), 1u);
  // Slot 0 is the body and holds the index of its part. Empty slots hold -1, since 0 is a valid
  // part index.
  EXPECT_EQ(t.partOfBone[0], 0);
  for (uint32_t slot = 1; slot < kRigSlotCount; ++slot) EXPECT_EQ(t.partOfBone[slot], -1) << slot;
  // One row of models per look, and in each row one model per part. Without variants there is just
  // the base look, here the body alone.
  ASSERT_EQ(t.variantModels.size(), 1u);
  EXPECT_EQ(t.variantModels[0], std::vector<uint16_t>{0});
}

// Keys of the wrong JSON kind read as absent; object groups of the wrong
// kind read as empty objects and so take every member's default.
TEST(CreatureFileTest, WrongKindsFallBackToDefaults) {
  // None of these keys is reported. The leniency is not general: halo, effects and tags of the
  // wrong kind are fatal in the table above, and so is a biome list given as text.
  const creature_test::Parsed p = Parse(File(
      R"("name": 4, "style": 3, "voxelSize": "big", "temper": true, "movement": [1], "spawn": 3, "anim": "x",
         "drawDistance": "far", "behavior": 2)"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.name, "beast");
  EXPECT_EQ(p.type.style, 0);
  EXPECT_EQ(p.type.voxelSize, 0.1f);
  EXPECT_EQ(p.type.temper, 0);
  EXPECT_EQ(p.type.speed, 3.0f);
  EXPECT_EQ(p.type.spawnCount, 2);
  EXPECT_EQ(p.type.spawnBiomes, ~uint64_t{0});
  EXPECT_EQ(p.type.flapRate, 8.0f);
  EXPECT_EQ(p.type.drawDistance, 64.0f);
}

// The accepted side of the limits in the fatal table. The ranges are closed, so speed 20, width
// 0.2 and flyHeight [0.1, 40] must pass; a check turned from <= into < would fail here and not
// there. The type has to be air, or hover would be refused.
TEST(CreatureFileTest, GoodValuesAreStoredAtTheirEdges) {
  const creature_test::Parsed p = Parse(File(R"(
      "name": "Jabalí", "description": "Gruñe.", "style": "quadruped", "voxelSize": 0.5,
      "movement": {"speed": 20, "width": 0.2, "height": 4, "swimmer": true, "floatDepth": 0.95, "type": "air",
                   "depthMin": 0, "depthMax": 256, "flyHeight": [0.1, 40]},
      "temper": "hostile", "tags": ["beast", "boar"], "behavior": "hover",
      "spawn": {"count": 2.9, "group": 16, "hours": [20, 4], "temperature": [-1, -0.5], "humidity": [0.25, 1]},
      "drawDistance": 256, "anim": {"flapRate": 40, "flapAngle": 0.05},
      "halo": {"color": "#ff8800"},
      "effects": [{"on": "hit", "type": "burn", "value": 1, "seconds": 2}])"));
  ASSERT_TRUE(p.ok) << p.error;
  const CreatureType& t = p.type;
  EXPECT_EQ(t.name, "Jabalí");
  EXPECT_EQ(t.description, "Gruñe.");
  EXPECT_EQ(t.style, static_cast<uint8_t>(CreatureStyle::Quadruped));
  EXPECT_EQ(t.voxelSize, 0.5f);
  EXPECT_EQ(t.speed, 20.0f);
  EXPECT_EQ(t.width, 0.2f);
  EXPECT_EQ(t.height, 4.0f);
  EXPECT_EQ(t.swimmer, 1);
  EXPECT_EQ(t.floatDepth, 0.95f);
  EXPECT_EQ(t.movementType, static_cast<uint8_t>(MovementType::Air));
  EXPECT_EQ(t.depthMin, 0.0f);
  EXPECT_EQ(t.depthMax, 256.0f);
  EXPECT_EQ(t.flyHeightMin, 0.1f);
  EXPECT_EQ(t.flyHeightMax, 40.0f);
  EXPECT_EQ(t.temper, static_cast<uint8_t>(CreatureTemper::Hostile));
  EXPECT_EQ(t.tags, (std::vector<std::string>{"beast", "boar"}));
  EXPECT_EQ(t.behavior, static_cast<uint8_t>(CreatureBehavior::Hover));
  // 2.9 loses its fraction and is stored as 2; it is neither rounded to 3 nor refused.
  EXPECT_EQ(t.spawnCount, 2);
  EXPECT_EQ(t.spawnGroup, 16);
  // Hours may run past midnight, so 20 to 4 is kept as written. Temperature and flyHeight, by
  // contrast, are fatal when the first value is the larger.
  EXPECT_EQ(t.spawnHourFrom, 20.0f);
  EXPECT_EQ(t.spawnHourTo, 4.0f);
  EXPECT_EQ(t.temperatureMin, -1.0f);
  EXPECT_EQ(t.temperatureMax, -0.5f);
  EXPECT_EQ(t.humidityMin, 0.25f);
  EXPECT_EQ(t.humidityMax, 1.0f);
  EXPECT_EQ(t.drawDistance, 256.0f);
  EXPECT_EQ(t.flapRate, 40.0f);
  EXPECT_EQ(t.flapAngle, 0.05f);
  // Packed with red in the highest of the three bytes, so the number reads like the text #ff8800.
  EXPECT_EQ(t.haloColor, 0xFF8800u);
  // A halo that gives no size gets 0.5, while a file with no halo has size 0. An explicit size of
  // 0 is fatal, so the two cases stay apart.
  EXPECT_EQ(t.haloSize, 0.5f);
  EXPECT_EQ(t.haloPulse, 0.5f);
  ASSERT_EQ(t.effects.size(), 1u);
  EXPECT_EQ(t.effects[0].kind, static_cast<uint8_t>(EffectKind::Burn));
}

TEST(CreatureFileTest, WithoutMovementNoMovementCheckRuns) {
  // The flying range stays 0.8 to 2.5 and a trailing walker needs no air.
  const creature_test::Parsed p = Parse(File(R"("behavior": "trail")"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.flyHeightMin, 0.8f);
  EXPECT_EQ(p.type.flyHeightMax, 2.5f);
  EXPECT_EQ(p.type.behavior, static_cast<uint8_t>(CreatureBehavior::Trail));
}

// Shows how the two lists act on each other. With neither list the biome mask is full. Once caves
// is given without biomes, the biome mask drops to 0, so a file that wants both has to name both.
// The bit number is the name's place in its table: magma is the sixth stratum, so bit 5, value 32.
TEST(CreatureFileTest, SpawnMasksOfBiomesAndCaves) {
  struct Case {
    std::string spawn;
    uint64_t biomes;
    uint8_t caves;
  };
  // Naming ocean twice sets the same bit again and changes nothing, so the expected mask is bit 0
  // plus bit 39. Limestone and void give 1 + 64 = 65. A count of 0 leaves both masks as they would
  // be without it.
  const Case cases[] = {
      {R"({"caves": ["magma"]})", 0, 1u << 5},
      {R"({"caves": ["magma"], "biomes": ["desert"]})", uint64_t{1} << 9, 1u << 5},
      {R"({"biomes": ["ocean", "worlds_edge", "ocean"]})", 1u | (uint64_t{1} << 39), 0},
      {R"({"caves": ["limestone", "void"]})", 0, 1u | (1u << 6)},
      {R"({"count": 0})", ~uint64_t{0}, 0},
  };
  for (const Case& c : cases) {
    const creature_test::Parsed p = Parse(File("\"spawn\": " + c.spawn));
    ASSERT_TRUE(p.ok) << c.spawn << " " << p.error;
    EXPECT_EQ(p.type.spawnBiomes, c.biomes) << c.spawn;
    EXPECT_EQ(p.type.spawnCaves, c.caves) << c.spawn;
  }
}

// Every biome of the world's table is a spawning name, at its own bit.
TEST(CreatureFileTest, EveryBiomeNameSetsItsOwnBit) {
  // The position in this list is the bit number, so its order is part of the test: moving or
  // inserting a name shifts the masks of those after it. The mask has room for 64 names.
  const char* names[40] = {"ocean",
                           "beach",
                           "plains",
                           "forest",
                           "swamp",
                           "mountains",
                           "snowy",
                           "river",
                           "savanna",
                           "desert",
                           "jungle",
                           "flower_meadow",
                           "autumn_grove",
                           "pine_taiga",
                           "clay_canyon",
                           "bamboo_sanctuary",
                           "windy_steppe",
                           "mangrove_bayou",
                           "deep_ocean",
                           "fungal_canopy",
                           "blue_glacier",
                           "volcanic_ridge",
                           "darkwood_mire",
                           "mystic_oasis",
                           "cloud_highlands",
                           "toxic_bog",
                           "ash_wasteland",
                           "primordial_forest",
                           "permafrost_wastes",
                           "crystal_spire_forest",
                           "abyssal_trench",
                           "shadowblight",
                           "celestial_glade",
                           "infernal_core",
                           "void_tear_wastes",
                           "thunder_spire_peaks",
                           "titans_graveyard",
                           "floating_sky_islands",
                           "glass_desert",
                           "worlds_edge"};
  for (int b = 0; b < 40; ++b) {
    const creature_test::Parsed p = Parse(File(std::string(R"("spawn": {"biomes": [")") + names[b] + "\"]}"));
    ASSERT_TRUE(p.ok) << names[b];
    // The 1 must be 64 bits wide before the shift; a 32-bit int cannot be shifted by 39.
    EXPECT_EQ(p.type.spawnBiomes, uint64_t{1} << b) << names[b];
  }
}

// The rule these cases draw: one optional #, then exactly six hex digits in either case, and
// nothing after them.
TEST(CreatureFileTest, HexColours) {
  struct Case {
    const char* text;
    bool ok;
    uint8_t r, g, b;
  };
  // ff8800 becomes 255, 136, 0 because 0x88 is 8 * 16 + 8 = 136. 0xff88 has the right length but
  // fails on its x, and a trailing blank makes a seventh character.
  const Case cases[] = {{"#ff8800", true, 255, 136, 0}, {"A0b1C2", true, 0xA0, 0xB1, 0xC2},
                        {"#000000", true, 0, 0, 0},     {"", false, 0, 0, 0},
                        {"#", false, 0, 0, 0},          {"##ff8800", false, 0, 0, 0},
                        {"ff880", false, 0, 0, 0},      {"ff8800 ", false, 0, 0, 0},
                        {"gg0000", false, 0, 0, 0},     {"0xff88", false, 0, 0, 0}};
  for (const Case& c : cases) {
    // Filled with 7 so that a write shows up; no accepted case expects a 7 in any byte.
    uint8_t rgba[4] = {7, 7, 7, 7};
    EXPECT_EQ(ParseHexColour(c.text, rgba), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(rgba[0], c.r) << c.text;
      EXPECT_EQ(rgba[1], c.g) << c.text;
      EXPECT_EQ(rgba[2], c.b) << c.text;
      EXPECT_EQ(rgba[3], 255) << c.text;
    } else {
      // A refused text leaves this byte as the caller set it.
      EXPECT_EQ(rgba[0], 7) << c.text;
    }
  }
}

// Warnings keep the definition: they begin with the type's id and the bad
// entry or value is left out or keeps its default.
TEST(CreatureFileTest, StatsAndLootWarnings) {
  // One row: the members given to File, the warnings in the order they are raised, and the loot
  // that remains. A loot entry in braces is item index, min, max, chance.
  struct Case {
    std::string members;
    std::vector<std::string> warnings;
    std::vector<CreatureLootEntry> loot;
  };
  // In the first row max 1 is below min 3: the entry stays, with a warning, and max is raised to
  // 3. An unknown item or a non-object drops the entry. A bad value keeps its default: min 1.5,
  // max 1000 and chance 2 give 1, 1 and 1.0 with three warnings. With min 999 and no max, max
  // follows to 999 and nothing is said. The fixture's item indices are raw_meat 0, bone 1, feather
  // 2, apple 3.
  const Case cases[] = {
      {R"("loot": [{"item": "bone", "min": 3, "max": 1}])",
       {"beast: loot[0]: 'max' no puede ser menor que 'min'"},
       {{1, 3, 3, 1.0f}}},
      {R"("loot": [{"item": "ghost"}, {"item": "feather", "max": 2, "chance": 0.5}])",
       {"beast: loot[0]: el objeto 'ghost' no existe"},
       {{2, 1, 2, 0.5f}}},
      {R"("loot": [{"min": 1}])", {"beast: loot[0]: el objeto '' no existe"}, {}},
      {R"("loot": [3, {"item": "raw_meat"}])", {"beast: loot[0] debe ser un objeto"}, {{0, 1, 1, 1.0f}}},
      {R"("loot": {"item": "bone"})",
       {"beast: 'loot' debe ser una lista [{\"item\": ..., \"min\": ..., \"max\": ..., \"chance\": ...}]"},
       {}},
      {R"("loot": [{"item": "bone", "min": 1.5, "max": 1000, "chance": 2}])",
       {"beast: loot[0]: 'min' debe ser un entero entre 0 y 999",
        "beast: loot[0]: 'max' debe ser un entero entre 0 y 999",
        "beast: loot[0]: 'chance' debe ser un número entre 0 y 1"},
       {{1, 1, 1, 1.0f}}},
      {R"("loot": [{"item": "bone", "min": 0, "max": 0, "chance": 0}])", {}, {{1, 0, 0, 0.0f}}},
      {R"("loot": [{"item": "apple", "min": 999}])", {}, {{3, 999, 999, 1.0f}}},
      {R"("stats": {"health": 0, "level": 2.5, "damage": 12})",
       {"beast: 'health' debe ser un número entre 1 y 1000000", "beast: 'level' debe ser un entero entre 1 y 500"},
       {}},
  };
  for (const Case& c : cases) {
    const creature_test::Parsed p = Parse(File(c.members));
    ASSERT_TRUE(p.ok) << c.members << " " << p.error;
    EXPECT_EQ(p.problems, c.warnings) << c.members;
    ASSERT_EQ(p.type.loot.size(), c.loot.size()) << c.members;
    for (std::size_t i = 0; i < c.loot.size(); ++i) {
      EXPECT_EQ(p.type.loot[i].item, c.loot[i].item) << c.members;
      EXPECT_EQ(p.type.loot[i].minCount, c.loot[i].minCount) << c.members;
      EXPECT_EQ(p.type.loot[i].maxCount, c.loot[i].maxCount) << c.members;
      EXPECT_EQ(p.type.loot[i].chance, c.loot[i].chance) << c.members;
    }
  }
  const creature_test::Parsed stats = Parse(File(R"("stats": {"health": 0, "level": 2.5, "damage": 12})"));
  EXPECT_EQ(stats.type.stats.health, 30.0f);
  // 2.5 is refused as a level, not cut to 2 as a spawn count would be.
  EXPECT_EQ(stats.type.stats.level, 1);
  EXPECT_EQ(stats.type.stats.damage, 12.0f);
}

// A race body is read without the item registry: its loot is not looked at.
TEST(CreatureFileTest, WithoutItemsLootIsNotRead) {
  creature_test::FakeModels models;
  const creature_test::Parsed p = creature_test::ParseText(File(R"("loot": [{"item": "ghost"}, 4])"), models, nullptr);
  ASSERT_TRUE(p.ok) << p.error;
  // With a registry this loot would give two warnings, one for ghost and one for the 4; the null
  // registry silences both.
  EXPECT_TRUE(p.problems.empty());
  EXPECT_TRUE(p.type.loot.empty());
}

// Warnings are said as they are met, so a file that fails later still
// leaves them on the list.
TEST(CreatureFileTest, WarningsBeforeAFatalFaultStay) {
  // The temper is read before the stats: its fault comes first and alone.
  const creature_test::Parsed p = Parse(File(R"("stats": {"armor": -1}, "temper": "mild")"));
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "'temper' debe ser passive, defensive o hostile");
  // The bad armor would have added a warning, but the parse ended before reaching it, although
  // stats is written first in the file. The reading order is the parser's, not the file's.
  EXPECT_TRUE(p.problems.empty());
  const creature_test::Parsed q = Parse(File(R"("stats": {"armor": -1}, "drawDistance": 1)"));
  EXPECT_FALSE(q.ok);
  EXPECT_EQ(q.error, "'drawDistance' debe estar entre 4 y 256");
  // Stats are read before drawDistance, so the warning is already on the list when the parse
  // fails.
  EXPECT_EQ(q.problems, std::vector<std::string>{"beast: 'armor' debe ser un número entre 0 y 1000000"});
}

// An exact, case-sensitive match over a list that may hold doubles: the lowest index wins, so bear
// gives 1 and not 2, and -1 means not found.
TEST(CreatureFileTest, FindCreatureTypeIndexTakesTheFirst) {
  std::vector<CreatureType> list;
  EXPECT_EQ(FindCreatureTypeIndex(list, "wolf"), -1);
  EXPECT_EQ(FindCreatureTypeIndex(list, ""), -1);
  list.resize(3);
  list[0].id = "wolf";
  list[1].id = "bear";
  list[2].id = "bear";
  EXPECT_EQ(FindCreatureTypeIndex(list, "wolf"), 0);
  EXPECT_EQ(FindCreatureTypeIndex(list, "bear"), 1);
  EXPECT_EQ(FindCreatureTypeIndex(list, "wol"), -1);
  EXPECT_EQ(FindCreatureTypeIndex(list, "wolfs"), -1);
  EXPECT_EQ(FindCreatureTypeIndex(list, "Wolf"), -1);
}

}  // namespace
}  // namespace game

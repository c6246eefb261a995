/*
 * Feeds small JSON files to the loaders of the player rules and checks both the resulting values
 * and the exact problem messages. The fixture writes each text to one temporary file, and the
 * loaders append what they object to into a shared list. In general a bad value falls back to its
 * default and is reported while its valid neighbours are kept. The last test loads the rules in
 * the mods folder, in the order their dependencies require.
 */
#include "player/player_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "player/inventory.h"
#include "player_items.h"
#include "world/block_names.h"

namespace {

using namespace testitems;

struct RuleFile : ::testing::Test {
  TempFolder t;
  std::vector<std::string> problems;
  // Overwrites the same file on each call and clears the problem list, so a check after a load
  // sees only that load's messages. Used as an argument, it finishes before the loader starts. A
  // load that does not go through it adds to the messages already there.
  std::wstring Put(const std::string& text) {
    const std::wstring path = t / L"regla.json";
    EXPECT_TRUE(game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr));
    problems.clear();
    return path;
  }
};

TEST_F(RuleFile, Vitals) {
  game::VitalsRules v;
  // A missing file is accepted silently and leaves the defaults.
  game::LoadVitals(t / L"nada.json", v, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(v.mana, 100);
  // Zero is below the range and "50" is text, not a number; both give the same message. It names
  // player/vitals.json although the file on disk has another name, because the label does not come
  // from the path.
  for (const char* bad : {"0", "\"50\""}) {
    game::LoadVitals(Put(std::string(R"({"mana": )") + bad + "}"), v, problems);
    EXPECT_EQ(v.mana, 100);
    EXPECT_EQ(problems, std::vector<std::string>{"player/vitals.json: 'mana' debe estar entre 1 y 100000; se usa el "
                                                 "valor por defecto"});
  }
  game::LoadVitals(Put(R"({"mana": 100000, "drownFraction": 0.02})"), v, problems);
  EXPECT_EQ(v.mana, 100000);
  EXPECT_FLOAT_EQ(v.drownFraction, 0.02f);
  game::LoadVitals(Put("[]"), v, problems);
  EXPECT_EQ(problems, std::vector<std::string>{"player/vitals.json:0:0: se esperaba un objeto"});
  // The earlier load had set 100000, so this shows that a refused file brings back the defaults
  // instead of keeping old values.
  EXPECT_EQ(v.mana, 100);
}

TEST_F(RuleFile, Pets) {
  game::PetRules p;
  game::LoadPetRules(Put(R"({"xpShare": 2, "feedRadius": 0.5, "growthPer50": 0.02})"), p, problems);
  // The xpShare of 2 is replaced by its default 0.5, while the feedRadius of 0.5 next to it is the
  // value from the file.
  EXPECT_EQ(p.xpShare, 0.5f);
  EXPECT_EQ(p.feedRadius, 0.5f);
  EXPECT_EQ(problems, std::vector<std::string>{
                          "player/pets.json: 'xpShare' debe estar entre 0 y 1; se usa el valor por defecto"});
}

TEST_F(RuleFile, StartingKit) {
  const game::ItemRegistry items = Registry();
  auto inv = std::make_unique<game::Inventory>();
  game::LoadStartingKit(t / L"nada.json", items, *inv, problems);
  // Unlike the vitals, a starting kit that cannot be read is reported.
  EXPECT_EQ(problems, std::vector<std::string>{"player/starting_kit.json: no se pudo leer"});
  EXPECT_TRUE(inv->slots[0].IsEmpty());
  game::LoadStartingKit(Put(R"({"items": [{"id": "stone", "count": 2.9}, {"id": "gem"}, {"id": "ore", "count": 0.5},
      {"id": "ore", "count": 10000}, {"id": "dragon"}, 5, {"id": "sword", "count": 1}]})"),
                        items, *inv, problems);
  // The count 2.9 is cut down to 2 and a missing count means 1. Refused entries leave no gap, so
  // the sword lands in slot 2 right after the gem.
  EXPECT_EQ(inv->slots[0].count, 2);
  EXPECT_EQ(inv->slots[1].id, kGem);
  EXPECT_EQ(inv->slots[1].count, 1);
  EXPECT_EQ(inv->slots[2].id, kSword);
  const std::vector<std::string> want = {
      "player/starting_kit.json: cantidad fuera de rango para 'ore'",
      "player/starting_kit.json: cantidad fuera de rango para 'ore'",
      "player/starting_kit.json: objeto desconocido 'dragon'",
      "player/starting_kit.json: objeto desconocido ''",
  };
  // Messages come in file order. The bare 5 is not an object and so reads as an item with an empty
  // id.
  EXPECT_EQ(problems, want);
  game::LoadStartingKit(Put("{\"items\": 3}"), items, *inv, problems);
  EXPECT_EQ(problems, std::vector<std::string>{"player/starting_kit.json: falta la lista 'items'"});
  game::LoadStartingKit(Put("{\n  \"items\": [,]}"), items, *inv, problems);
  ASSERT_EQ(problems.size(), 1u);
  // DigitShape hides the digits of the line and column, so the test pins the form of the message
  // but not the position; rfind with position 0 tests for a prefix.
  EXPECT_EQ(DigitShape(problems[0]).rfind("player/starting_kit.json:#:#: ", 0), 0u) << problems[0];
}

TEST_F(RuleFile, Pouch) {
  game::ItemRegistry items = Registry();
  // Whether an item counts as ore is derived through the block: block 40 has a mining grade and
  // drops kOre, so kOre is accepted. Block 41 drops kStone but has no grade, so kStone is not.
  items.blockDrops[40] = kOre;  // a graded block drops ore
  items.blockDrops[41] = kStone;
  game::MiningRules mining;
  mining.grades[40] = 2;
  std::vector<bool> bits = game::LoadPouch(t / L"nada.json", items, mining, problems);
  // One bit per registered item is needed before the lookups below may index by id.
  ASSERT_EQ(bits.size(), items.Count());
  EXPECT_TRUE(bits[kOre]);
  EXPECT_FALSE(bits[kStone]);
  bits = game::LoadPouch(Put(R"({"ores": false})"), items, mining, problems);
  for (bool b : bits) EXPECT_FALSE(b);
  // The extra list works on its own with the ores switched off; an unknown name in it is reported
  // and skipped.
  bits = game::LoadPouch(Put(R"({"ores": false, "extra": ["gem", "dust"]})"), items, mining, problems);
  EXPECT_TRUE(bits[kGem]);
  EXPECT_FALSE(bits[kOre]);
  EXPECT_EQ(problems, std::vector<std::string>{"equipment/pouch.json: objeto desconocido 'dust'"});
  bits = game::LoadPouch(Put(R"({"ores": false,)"), items, mining, problems);
  EXPECT_TRUE(bits[kOre]);  // a broken file still takes what graded blocks drop
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("equipment/pouch.json: ", 0), 0u);
}

TEST_F(RuleFile, Movement) {
  game::SwimmingRules s;
  game::ClimbingRules c;
  std::wstring path = Put(R"({"swimming": {"speed": 40, "drag": 0}, "climbing": {"fall": 0.1}})");
  // Two readers share one file, each taking its own object, and both add to the same problem list,
  // swimming first.
  game::ReadSwimming(path, s, problems);
  game::ReadClimbing(path, c, problems);
  EXPECT_EQ(s.speed, 4.5f);
  // Zero is a valid drag and must not be taken for a missing value.
  EXPECT_EQ(s.drag, 0);
  EXPECT_EQ(c.fall, 2.5f);
  // These two readers label their messages with the path they were given, unlike the fixed names
  // used by the other loaders.
  const std::string label = t.native + "/regla.json";
  const std::vector<std::string> want = {label + ": 'speed' debe estar entre 0.5 y 30; se usa 4.5",
                                         label + ": 'fall' debe estar entre 0.5 y 30; se usa 2.5"};
  EXPECT_EQ(problems, want);
  path = Put(R"({"swimming": 3, "climbing": []})");
  game::ReadSwimming(path, s, problems);
  game::ReadClimbing(path, c, problems);
  const std::vector<std::string> want2 = {label + ": 'swimming' debe ser un objeto; nado por defecto",
                                          label + ": 'climbing' debe ser un objeto; escaleras por defecto"};
  EXPECT_EQ(problems, want2);
  // An unreadable file is told once, by the swimming reader.
  path = Put("{");
  game::ReadSwimming(path, s, problems);
  game::ReadClimbing(path, c, problems);
  // The climbing reader adds nothing here, so the count stays at one.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("; nado por defecto"), std::string::npos);
}

TEST_F(RuleFile, Thermals) {
  game::ThermalRules th;
  game::LoadThermals(Put(R"({"radius": 20, "sources": [
      {"block": "campfire", "lift": 100}, {"block": "campfire", "lift": 5}, {"block": "water"}, {"block": "air"},
      {"block": "lava_lamp"}, 3, {"block": "magma", "height": 1}]})"),
                     th, problems);
  EXPECT_EQ(th.radius, 4);
  // Of the seven entries only the first campfire and magma remain. The second campfire is dropped
  // although its lift of 5 is valid, so the first keeps the default 12 that replaced its 100.
  ASSERT_EQ(th.sources.size(), 2u);
  EXPECT_EQ(th.sources[0].lift, 12);
  EXPECT_EQ(th.sources[1].height, 48);
  // Water and air get the same message as a name that does not exist, and the bare 3 reads as an
  // empty name.
  const std::vector<std::string> want = {
      "player/thermals.json: 'radius' debe estar entre 0 y 16; se usa el valor por defecto",
      "player/thermals.json: 'campfire': 'lift' debe estar entre 0.5 y 60; se usa el valor por defecto",
      "player/thermals.json: 'campfire' aparece dos veces; vale la primera",
      "player/thermals.json: fuente con un bloque que no existe ('water'); se salta",
      "player/thermals.json: fuente con un bloque que no existe ('air'); se salta",
      "player/thermals.json: fuente con un bloque que no existe ('lava_lamp'); se salta",
      "player/thermals.json: fuente con un bloque que no existe (''); se salta",
      "player/thermals.json: 'magma': 'height' debe estar entre 2 y 192; se usa el valor por defecto",
  };
  EXPECT_EQ(problems, want);
  game::LoadThermals(Put(R"({"sources": 5})"), th, problems);
  EXPECT_EQ(problems, std::vector<std::string>{"player/thermals.json: 'sources' debe ser una lista"});
}

// The files the game ships load with no problem, and a new hero gets a
// first-hour kit.
TEST(ShippedPlayerRules, LoadClean) {
  const std::wstring mods = game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  auto content = std::make_unique<game::ItemContent>();
  std::vector<std::string> loading;
  // Problems from items and mining go to a separate list, which is not checked here; the test
  // judges only the player rules and the kit.
  game::LoadItemContent(mods, *content, loading);
  game::MiningRules mining;
  game::LoadMiningRules(mods + L"\\world\\mining.json", mining, loading);
  std::vector<std::string> problems;
  game::PlayerRules rules;
  // Needs the items and mining rules loaded before it, since the pouch is worked out from what
  // graded blocks drop.
  game::LoadPlayerRules(mods, content->items, mining, rules, problems);
  auto inv = std::make_unique<game::Inventory>();
  game::LoadStartingKit(game::StartingKitPath(mods), content->items, *inv, problems);
  // The streamed problems[0] is evaluated only when the check fails, that is, when the list has an
  // entry.
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(rules.thermals.sources.size(), 2u);
  uint8_t magma = 0;
  ASSERT_TRUE(game::BlockIdFromName("magma", magma));
  EXPECT_EQ(rules.thermals.sources[1].block, magma);
  int tools = 0, food = 0, blocks = 0;
  for (const game::ItemStack& s : inv->slots) {
    if (s.IsEmpty()) continue;
    const game::ItemDef* def = content->items.Get(s.id);
    // Tools and food are counted per stack by adding a bool, while blocks add up the items in each
    // stack.
    tools += def->IsTool();
    food += def->hasFood;
    blocks += def->placesBlock != 0 ? s.count : 0;
  }
  EXPECT_GE(tools, 2);
  EXPECT_GE(food, 1);
  EXPECT_GE(blocks, 64);
  uint32_t pouchItems = 0;
  for (bool b : rules.pouchAccepted) pouchItems += b;
  EXPECT_GT(pouchItems, 10u);
}

}  // namespace

/*
 * Checks how equipment sets are loaded from JSON and how worn pieces are counted towards a set.
 * The loading test writes one sets.json after another into a temporary folder and compares the
 * whole problem list, so both the texts and their order are fixed. The counting test builds its
 * registry and inventory in memory and reads no file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/items/equipment_sets.h"
#include "items_fixture.h"

namespace {

TEST(EquipmentSets, FileMessages) {
  ItemsTempFolder dir;
  // The two sets put in beforehand show that loading a missing file empties the list and reports
  // nothing.
  std::vector<game::EquipmentSet> sets(2);
  data::ProblemList problems;
  game::LoadEquipmentSets(dir.Wide("equipment/sets.json"), sets, problems);
  EXPECT_TRUE(sets.empty());
  EXPECT_TRUE(problems.empty());
  dir.Write("equipment/sets.json", R"({"set":[]})");
  game::LoadEquipmentSets(dir.Wide("equipment/sets.json"), sets, problems);
  EXPECT_EQ(problems, std::vector<std::string>{"equipment/sets.json: se esperaba {\"sets\": [ ... ]}"});
  problems.clear();
  dir.Write("equipment/sets.json", R"({"sets":[
    {"id":"iron","bonus":{"armor":5}},
    {"id":"iron","bonus":{}},
    3,
    {"id":"a","pieces":4.5,"bonus":{}},
    {"id":"b","pieces":10,"bonus":{}},
    {"id":"c"},
    {"id":"d","bonus":{"wings":1}},
    {"id":"e","bonus":{"glideFall":1}},
    {"id":"f","bonus":{"blockMove":1.0,"effects":[{"type":"x"}]},"effects":[{"type":"thorns","value":2}],"name":"Fénix","pieces":2},
    {"id":"g","bonus":{},"effects":[{"type":"boom"}]}
  ]})");
  game::LoadEquipmentSets(dir.Wide("equipment/sets.json"), sets, problems);
  const std::string p = "equipment/sets.json: conjunto '";
  const std::vector<std::string> expected = {
      p + "iron': el id está repetido; se ignora",
      p + "': falta 'id'; se ignora",
      p + "a': 'pieces' debe ser un entero de 2 a 9; se ignora",
      p + "b': 'pieces' debe ser un entero de 2 a 9; se ignora",
      p + "c': falta 'bonus' {...}; se ignora",
      p + "d': 'bonus.wings' no existe; se ignora",
      p + "e': un conjunto no planea ni bloquea; se ignora",
      p + "g': el efecto 'boom' no existe (bleed, burn, poison, stun, slow, knockback, lifesteal, bonusVs, "
          "armorPierce, thorns, guardRanged); se ignora",
  };
  EXPECT_EQ(problems, expected);
  // Of the ten entries only the first iron and f survive. In f a blockMove of 1.0 passes, and the
  // effects list inside its bonus gives neither a message nor an effect.
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "iron");
  // iron names no pieces, so 4 is the default.
  EXPECT_EQ(sets[0].pieces, 4);
  EXPECT_EQ(sets[0].bonus.armor, 5.0f);
  EXPECT_EQ(sets[1].name, "Fénix");
  EXPECT_EQ(sets[1].bonusEffects.size(), 1u);
}

TEST(EquipmentSets, CountsPiecesInTheirOwnPositions) {
  game::ItemRegistry reg;
  auto add = [&reg](const char* id, uint8_t slot, const char* set) {
    game::ItemDef d;
    d.id = id;
    d.equipSlot = slot;
    d.setId = set;
    reg.Add(std::move(d));
  };
  // The wear calls below use the order of these calls as item ids, from helm 0 to cap 3, so a new
  // item belongs at the end.
  add("helm", 1, "iron");
  add("chest", 2, "iron");
  add("ring", 5, "iron");
  add("cap", 1, "");
  auto inv = std::make_unique<game::Inventory>();
  auto wear = [&inv](int pos, uint16_t id) {
    inv->equipment[pos].id = id;
    inv->equipment[pos].count = 1;
  };
  wear(0, 1);  // a chest piece in the helmet position
  wear(1, 1);
  wear(5, 2);
  wear(6, 2);
  // Positions 1, 5 and 6 count: the same ring item worn in two ring positions counts twice.
  EXPECT_EQ(game::CountEquippedSetPieces(*inv, reg, "iron"), 3u);
  wear(0, 3);
  EXPECT_EQ(game::CountEquippedSetPieces(*inv, reg, ""), 1u);
  // A count of 0 makes the position empty even though its id stays, which leaves the two rings.
  inv->equipment[1].count = 0;
  EXPECT_EQ(game::CountEquippedSetPieces(*inv, reg, "iron"), 2u);
}

}  // namespace

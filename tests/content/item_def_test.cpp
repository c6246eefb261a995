/*
 * Checks ParseItemDef, which turns one JSON object into an ItemDef or refuses it with a message in
 * Spanish. The first test runs a table of small definitions and compares the result and the exact
 * message text, so rewording a message means changing its row too. The second parses valid items
 * and reads back the defaults, the roundings and the numbers stored for names. ParseOrDie supplies
 * the parsed JSON in both, so what is tested is the reading of the item and not the JSON syntax.
 */
#include <gtest/gtest.h>

#include "content/items/item_def.h"
#include "items_fixture.h"

namespace {

using game::ItemDef;

// One row of the table: the JSON text of an item and the exact message expected for it.
struct ItemCase {
  const char* json;
  const char* message;  // empty: accepted
};

TEST(ItemDefinition, BadValuesGiveTheirMessages) {
  // A refused row has to meet only the rule it is about, so the rest of it must be good enough to
  // get that far: a bad id, for example, is reported without the 'a' prefix the other messages
  // carry. That is why the row with chain 257 has an empty fastOn and the bow with impactDamage -1
  // names the known spell meteor. When adding a row, fill in whatever is checked earlier, or
  // another message will come first.
  const ItemCase cases[] = {
      {R"([1])", "cada objeto debe ser un {...}"},
      {R"({"id":5})", "'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)"},
      {R"({"id":"Pick"})", "'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)"},
      {R"({"id":"a","category":"food"})", "'a': categoría desconocida"},
      {R"({"id":"a","color":"rainbow"})", "'a': 'color' debe nombrar un bloque"},
      {R"({"id":"a","maxStack":0})", "'a': 'maxStack' debe estar entre 1 y 999"},
      {R"({"id":"a","maxStack":1000})", "'a': 'maxStack' debe estar entre 1 y 999"},
      {R"({"id":"a","maxStack":"12"})", ""},
      {R"({"id":"a","placesBlock":"water"})", "'a': 'placesBlock' no es un bloque colocable"},
      {R"({"id":"a","placesBlock":"air"})", "'a': 'placesBlock' no es un bloque colocable"},
      {R"({"id":"a","placesBlock":3})", "'a': 'placesBlock' no es un bloque colocable"},
      {R"({"id":"a","placesBlock":"planks"})", ""},
      {R"({"id":"a","model":""})", "'a': 'model' debe ser un nombre como \"weapons/rifle\""},
      {R"({"id":"a","grip":[1,2]})", "'a': 'grip' debe ser [x, y, z] en vóxeles del modelo"},
      {R"({"id":"a","tip":[1,2,65]})", "'a': 'tip' debe ser [x, y, z] en vóxeles del modelo"},
      {R"({"id":"a","tool":{}})", "'a': 'tool.mineInterval' debe estar entre 0.05 y 5"},
      {R"({"id":"a","tool":7})", "'a': 'tool.mineInterval' debe estar entre 0.05 y 5"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"grade":2.5}})", "'a': 'tool.grade' debe ser un entero de 0 a 6"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"grade":"2"}})", "'a': 'tool.grade' debe ser un entero de 0 a 6"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"fastOn":"stone"}})",
       "'a': 'tool.fastOn' debe ser una lista de bloques"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"fastOn":["rock"]}})",
       "'a': 'tool.fastOn' nombra un bloque que no existe"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"fastOn":[],"slowFactor":11}})",
       "'a': 'tool.slowFactor' debe estar entre 1 y 10"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"area":2}})", "'a': 'tool.area' debe ser 1, 3 o 5"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"area":3}})",
       "'a': 'tool.area' necesita 'fastOn' (los bloques que rompe en área)"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"chain":257,"fastOn":[]}})",
       "'a': 'tool.chain' debe ser un entero de 0 a 256 (bloques de más)"},
      {R"({"id":"a","tool":{"mineInterval":0.3,"chain":4}})",
       "'a': 'tool.chain' necesita 'fastOn' (los bloques que sigue)"},
      {R"({"id":"a","weapon":{}})", "'a': 'weapon.type' debe ser hitscan, rocket, staff, melee o bow"},
      {R"({"id":"a","weapon":{"type":"melee","reach":9}})",
       "'a': 'weapon.reach' va de 0.5 a 8 y 'weapon.arc' de 5 a 360"},
      {R"({"id":"a","weapon":{"type":"melee","arc":4}})",
       "'a': 'weapon.reach' va de 0.5 a 8 y 'weapon.arc' de 5 a 360"},
      {R"({"id":"a","weapon":{"type":"bow","gravity":61}})", "'a': 'weapon.gravity' debe estar entre 0 y 60"},
      {R"({"id":"a","weapon":{"type":"bow","impactSpell":"boom"}})",
       "'a': hechizo desconocido en 'weapon.impactSpell'"},
      {R"({"id":"a","weapon":{"type":"bow","impactSpell":"meteor","impactDamage":-1}})",
       "'a': 'weapon.impactDamage' debe estar entre 0 y 1000000"},
      {R"({"id":"a","weapon":{"type":"melee","style":"stab"}})", "'a': 'weapon.style' debe ser slash, heavy o thrust"},
      {R"({"id":"a","weapon":{"type":"staff"}})", "'a': hechizo desconocido en 'weapon.primary' o 'weapon.secondary'"},
      {R"({"id":"a","weapon":{"type":"staff","primary":"fireball","secondary":"nope"}})",
       "'a': hechizo desconocido en 'weapon.primary' o 'weapon.secondary'"},
      {R"({"id":"a","weapon":{"type":"melee","cooldown":0.01}})", "'a': parámetros de arma fuera de rango"},
      {R"({"id":"a","weapon":{"type":"staff","primary":"fireball","manaCost":10001}})",
       "'a': 'weapon.manaCost' y 'weapon.secondaryManaCost' deben estar entre 0 y 10000"},
      {R"({"id":"a","weapon":{"type":"melee","manaCost":5}})", "'a': sólo un bastón gasta maná ('weapon.manaCost')"},
      {R"({"id":"a","food":[]})", "'a': 'food' debe ser un {...}"},
      {R"({"id":"a","food":{"heal":1,"seconds":8000}})", "'a': 'food.seconds' fuera de rango"},
      {R"({"id":"a","food":{"stats":[]}})", "'a': 'food.stats' debe ser un {...}"},
      {R"({"id":"a","food":{"stats":{"armor":-1},"seconds":5}})",
       "'a': 'food.stats.armor' debe estar entre 0 y 100000"},
      {R"({"id":"a","food":{"stats":{"armor":1}}})", "'a': 'food.stats' necesita 'seconds'"},
      {R"({"id":"a","food":{"permanent":{}}})", "'a': 'food.permanent' debe ser un {...} con alguna estadística"},
      {R"({"id":"a","food":{"permanent":{"wings":1}}})", "'a': 'food.permanent.wings' no existe"},
      {R"({"id":"a","food":{"effects":[{"type":"x"}],"seconds":5}})",
       "'a': 'food.effects': el efecto 'x' no existe (bleed, burn, poison, stun, slow, knockback, lifesteal, bonusVs, "
       "armorPierce, thorns, guardRanged)"},
      {R"({"id":"a","food":{"effects":[]}})", "'a': 'food.effects' necesita 'seconds'"},
      {R"({"id":"a","rod":{}})",
       "'a': 'rod' fuera de rango (tension 1-100000, window 0,1-10, lure 0-5, treasure 0-1, castSpeed 0,1-10)"},
      {R"({"id":"a","rod":1})", "'a': 'rod' debe ser un {...}"},
      {R"({"id":"a","bait":{"bite":6}})", "'a': 'bait.bite' debe estar entre 0 y 5"},
      {R"({"id":"a","bait":3})", "'a': 'bait.bite' debe estar entre 0 y 5"},
      {R"({"id":"a","plants":"Wheat"})", "'a': 'plants' debe ser el id de un cultivo"},
      {R"({"id":"a","vehicle":1})", "'a': 'vehicle' debe ser el id de una barca o vagoneta de mods/vehicles"},
      {R"({"id":"a","till":2})", "'a': 'till' debe ser 1, 3 o 5"},
      {R"({"id":"a","category":"equipment"})", "'a': la categoría 'equipment' y el bloque 'equip' van juntos"},
      {R"({"id":"a","equip":{"slot":"helmet"}})", "'a': la categoría 'equipment' y el bloque 'equip' van juntos"},
      {R"({"id":"a","category":"block","equip":{"slot":"helmet"}})",
       "'a': la categoría 'equipment' y el bloque 'equip' van juntos"},
      {R"({"id":"a","category":"equipment","equip":3})", "'a': 'equip' debe ser un {...}"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"hat"}})",
       "'a': 'equip.slot' debe ser helmet, chest, legs, boots, amulet, ring, wings u offhand"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"wings"}})",
       "'a': las alas necesitan 'glideFall' y 'glideSpeed' (o 'hangGlider' si es un ala delta)"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"helmet","glideFall":2}})",
       "'a': sólo las alas planean ('glideFall', 'glideSpeed')"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"helmet","hangGlider":{}}})",
       "'a': el ala delta ('hangGlider') va en la ranura de alas"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"wings","hangGlider":{},"glideSpeed":1}})",
       "'a': un ala delta no lleva 'glideFall' ni 'glideSpeed' (vuela con 'hangGlider')"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"wings","hangGlider":[]}})",
       "'a': 'equip.hangGlider' debe ser un {...}"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"wings","hangGlider":{"lift":2}}})",
       "'a': 'equip.hangGlider.lift' no existe (ratio, speed, maxSpeed, stamina)"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"wings","hangGlider":{"ratio":21}}})",
       "'a': 'equip.hangGlider.ratio' debe estar entre 1 y 20"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"wings","hangGlider":{"speed":40,"maxSpeed":30}}})",
       "'a': 'equip.hangGlider.maxSpeed' no puede ser menor que 'speed'"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"wings","hangGlider":{"speed":40,"maxSpeed":50}}})", ""},
      {R"({"id":"a","category":"equipment","equip":{"slot":"ring","set":"Bad-Set"}})",
       "'a': 'equip.set' debe ser un id (minúsculas, cifras y _)"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"ring","luck":1}})", "'a': 'equip.luck' no existe"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"ring","armor":-2}})",
       "'a': 'equip.armor' debe estar entre 0 y 100000"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"ring","block":0.5}})",
       "'a': sólo la mano secundaria bloquea ('block')"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"belt"},"backpack":20})",
       "'a': una mochila ('backpack') va en la ranura 'back'"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"back"},"backpack":20.5})",
       "'a': 'backpack' debe ser un número de huecos entre 1 y 54"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"belt"},"pouch":27})", ""},
      {R"({"id":"a","category":"equipment","equip":{"slot":"belt"},"pouch":28})",
       "'a': 'pouch' debe ser un número de huecos entre 1 y 27"},
      {R"({"id":"a","category":"equipment","equip":{"slot":"back"},"pouch":2})",
       "'a': una bolsa ('pouch') va en la ranura 'belt'"},
      {R"({"id":"a","effects":[]})", "'a': sólo las armas y el equipo tienen 'effects'"},
      {R"({"id":"a","weapon":{"type":"melee"},"effects":{}})", "'a': 'effects' debe ser una lista [{...}]"},
  };
  for (const ItemCase& c : cases) {
    // A fresh definition and message for each row, so that nothing a former row stored or reported
    // can be taken for the result of this one.
    ItemDef def;
    std::string message;
    const bool ok = game::ParseItemDef(ParseOrDie(c.json), def, message);
    // EXPECT rather than ASSERT keeps the loop going after a wrong row, so one run lists all rows
    // that differ. The JSON and the message received are printed, because the rows have no names.
    EXPECT_EQ(ok, c.message[0] == '\0') << c.json << " -> " << message;
    // The message is compared only after a refusal. What it holds after an accepted item is not
    // fixed by this test.
    if (!ok) {
      // The left side is a std::string, so this compares the texts and not two pointers. Accents
      // and quotes have to match too.
      EXPECT_EQ(message, c.message) << c.json;
    }
  }
}

TEST(ItemDefinition, DefaultsAndStoredValues) {
  ItemDef def;
  std::string message;
  // ASSERT stops the test when an item is refused, since the values read afterwards would say
  // nothing about the parser's defaults.
  ASSERT_TRUE(game::ParseItemDef(ParseOrDie(R"({"id":"pebble"})"), def, message));
  // Only the id was given, so the name falls back to it. The three values below are the defaults
  // for the other fields.
  EXPECT_EQ(def.name, "pebble");
  EXPECT_EQ(def.category, 0);
  EXPECT_EQ(def.maxStack, 99);
  EXPECT_EQ(def.color, 3);

  ItemDef stack;
  ASSERT_TRUE(game::ParseItemDef(ParseOrDie(R"({"id":"a","maxStack":12.7})"), stack, message));
  // The fraction is cut off, not rounded: 12.7 becomes 12, where rounding would give 13. Other
  // whole-number fields are stricter: the table above refuses a tool grade of 2.5 and a backpack
  // of 20.5.
  EXPECT_EQ(stack.maxStack, 12);

  ItemDef tool;
  ASSERT_TRUE(game::ParseItemDef(ParseOrDie(R"({"id":"a","tool":{"mineInterval":0.3,"area":3,"fastOn":[],"grade":2}})"),
                                 tool, message));
  // The list is empty but present, and presence is what the flag records. It also lets area 3
  // through, which is refused when fastOn is left out altogether.
  EXPECT_TRUE(tool.hasFastOn);
  // Not given in the JSON, so this is the default. It lies inside the range of 1 to 10 that a
  // given value has to keep.
  EXPECT_EQ(tool.slowFactor, 2.5f);
  EXPECT_EQ(tool.area, 3);
  EXPECT_EQ(tool.grade, 2);

  ItemDef shield;
  // An item for the off hand may have an 'equip' block and still be of category 'block', while the
  // table refuses the same pairing for a helmet.
  ASSERT_TRUE(game::ParseItemDef(
      ParseOrDie(R"({"id":"a","category":"block","maxStack":64,"equip":{"slot":"offhand","block":0.4}})"), shield,
      message));
  // The stack size is kept because the category is not 'equipment'; compare the helmet below.
  EXPECT_EQ(shield.maxStack, 64);
  // The slot is stored as its place in the list that the slot message names, counted from 0:
  // helmet is 0, wings 6 and offhand 7. Changing that order would change the stored numbers.
  EXPECT_EQ(shield.equipSlot, 7);
  // Only 'block' was given, so 120 is the arc that a blocking item gets by default.
  EXPECT_EQ(shield.equipStats.blockArc, 120.0f);

  ItemDef helm;
  ASSERT_TRUE(game::ParseItemDef(
      ParseOrDie(R"({"id":"a","category":"equipment","maxStack":50,"equip":{"slot":"helmet","armor":3,"set":"iron"}})"),
      helm, message));
  // Equipment does not stack: the 50 asked for is a valid size and raises no error, but it is
  // replaced by 1.
  EXPECT_EQ(helm.maxStack, 1);
  EXPECT_EQ(helm.setId, "iron");
  EXPECT_EQ(helm.equipStats.armor, 3.0f);

  ItemDef staff;
  ASSERT_TRUE(game::ParseItemDef(
      ParseOrDie(R"({"id":"a","weapon":{"type":"staff","primary":"grave_hands","secondary":"fireball","manaCost":4}})"),
      staff, message));
  // Staff stands third in the list of weapon types in the error message, here counted from 1,
  // unlike the equipment slots, which start at 0.
  EXPECT_EQ(staff.weaponType, 3);
  // Spell names are turned into ids while parsing, so the definition holds numbers and a wrong
  // name is reported at once instead of at the first cast.
  EXPECT_EQ(staff.primarySpell, 23);
  EXPECT_EQ(staff.secondarySpell, 1);
  EXPECT_EQ(game::SpellIdFromName(""), 0);
  // The lookup minds upper and lower case: "fireball" gave 1 just above, while "Fireball" gives 0,
  // the answer for a name that is not known. Callers have to treat 0 as no spell.
  EXPECT_EQ(game::SpellIdFromName("Fireball"), 0);
}

}  // namespace

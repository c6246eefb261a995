/*
 * Checks how the unique, tame, boss and boss_abilities blocks of a creature's JSON become fields
 * of a CreatureType. Most tests wrap a fragment of JSON members with File, pass it to Parse and
 * inspect the result: the ok flag, the fatal error text, the list of problems and the filled type.
 * A table covers faults that reject the file, later tests cover stored values, defaults and
 * reading order, and the last one calls the range readers directly. Error texts are compared
 * whole, so rewording a parser message means changing it here too.
 */
#include <gtest/gtest.h>

#include "creature_file_fixture.h"

namespace game {
namespace {

using creature_test::File;
using creature_test::Parse;

// One row of the table: a JSON fragment and the exact error it must produce. The fields are
// std::string because some rows build over-long values by concatenation, such as a title of 65
// characters.
struct CreatureRolesFatalCase {
  std::string members;
  std::string error;
};

// The rows sit just outside the limits where they can: 65 characters for a title capped at 64, 97
// for speech capped at 96, five phases where four are allowed, 1.01 for a chance that may reach 1.
// For a phase's 'below' both ends are excluded, so 0 and 1 fail alike, and a repeated 0.5 fails
// because thresholds must strictly fall. The accepted side of several of these limits is pinned by
// the value tests further down.
TEST(CreatureRolesTest, FatalFaultsOfUniqueTameAndBoss) {
  // Some rows also fix which check wins. A unique with an unknown 'level' and no 'biomes' reports
  // the unknown key, so key names are checked before required members. A wrong type often shares
  // the message of a missing or out-of-range value: 'food' given as 3 reads as missing, and
  // 'bites' given as "two" reads as out of range, while 2.5 has its own message about integers.
  // Faults inside a mount or a phase carry the prefix 'montura: ' or 'fase: ' before the block's
  // name.
  const CreatureRolesFatalCase cases[] = {
      // unique
      {R"("unique": 3)", "'unique' debe ser un objeto {...}"},
      {R"("unique": {})", "'unique' necesita 'biomes' (dónde aparece)"},
      {R"("unique": {"biomes": []})", "'unique' necesita 'biomes' (dónde aparece)"},
      {R"("unique": {"biomes": "forest"})", "'unique' necesita 'biomes' (dónde aparece)"},
      {R"("unique": {"biomes": ["forest"], "level": 3})", "'unique.level' no existe"},
      {R"("unique": {"level": 3})", "'unique.level' no existe"},
      {R"("unique": {"biomes": ["Forest"]})", "'unique.biomes': cada bioma es un id en minúsculas"},
      {R"("unique": {"biomes": ["forest2"]})", "'unique.biomes': cada bioma es un id en minúsculas"},
      {R"("unique": {"biomes": [""]})", "'unique.biomes': cada bioma es un id en minúsculas"},
      {R"("unique": {"biomes": [")" + std::string(33, 'a') + "\"]}",
       "'unique.biomes': cada bioma es un id en minúsculas"},
      {R"("unique": {"biomes": ["forest"], "hours": [22, 30]})", "'unique.hours' fuera de rango"},
      {R"("unique": {"biomes": ["forest"], "hours": [22]})", "'unique.hours' debe ser [desde, hasta]"},
      {R"("unique": {"biomes": ["forest"], "hours": "night"})", "'unique.hours' debe ser [desde, hasta]"},
      {R"("unique": {"biomes": ["forest"], "y": [-513, 0]})", "'unique.y' fuera de rango"},
      {R"("unique": {"biomes": ["forest"], "y": [40, 10]})", "'unique.y': la mínima es mayor que la máxima"},
      {R"("unique": {"biomes": ["forest"], "weather": "snowy"})", "'unique.weather' debe ser any, wet o dry"},
      {R"("unique": {"biomes": ["forest"], "chance": 0})", "'unique.chance' debe estar entre 0 y 1"},
      {R"("unique": {"biomes": ["forest"], "chance": 1.01})", "'unique.chance' debe estar entre 0 y 1"},
      {R"("unique": {"biomes": ["forest"], "trigger": []})", "'unique.trigger' debe ser un objeto {...}"},
      {R"("unique": {"biomes": ["forest"], "trigger": {}})",
       "'unique.trigger.on' debe ser break, throw, explode o altar"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "Break"}})",
       "'unique.trigger.on' debe ser break, throw, explode o altar"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "altar"}})", "'unique.trigger' de altar necesita 'what'"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "break", "what": []}})",
       "'unique.trigger' de break necesita 'what'"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "throw", "what": "gem"}})",
       "'unique.trigger.what' debe ser una lista de ids"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "throw", "what": ["gem", 3]}})",
       "'unique.trigger.what': cada uno es un id en minúsculas"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "explode", "count": 0}})",
       "'unique.trigger.count' de 1 a 1000"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "explode", "count": 1001}})",
       "'unique.trigger.count' de 1 a 1000"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "explode", "minutes": 0}})",
       "'unique.trigger.minutes' de 0 a 1440"},
      {R"("unique": {"biomes": ["forest"], "trigger": {"on": "explode", "minutes": 1441}})",
       "'unique.trigger.minutes' de 0 a 1440"},
      // tame
      {R"("tame": "raw_meat")", "'tame' debe ser un objeto {...}"},
      {R"("tame": {"food": "raw_meat", "saddle": true})", "'tame.saddle' no existe"},
      {R"("tame": {})", "'tame' necesita 'food' (el objeto que la doma)"},
      {R"("tame": {"food": ""})", "'tame' necesita 'food' (el objeto que la doma)"},
      {R"("tame": {"food": 3})", "'tame' necesita 'food' (el objeto que la doma)"},
      {R"("tame": {"food": "cake"})", "'tame.food': el objeto 'cake' no existe"},
      {R"("tame": {"food": "raw_meat", "bites": 2.5})", "'tame.bites' debe ser un entero de 1 a 10"},
      {R"("tame": {"food": "raw_meat", "bites": 11})", "'tame.bites' debe estar entre 1 y 10"},
      {R"("tame": {"food": "raw_meat", "bites": "two"})", "'tame.bites' debe estar entre 1 y 10"},
      {R"("tame": {"food": "raw_meat", "mount": true})", "'tame.mount' debe ser un objeto {...}"},
      {R"("tame": {"food": "raw_meat", "mount": {"wings": 1}})", "'tame.mount.wings' no existe"},
      {R"("tame": {"food": "raw_meat", "mount": {"speed": 6}})", "montura: 'tame.speed' debe estar entre 0.5 y 5"},
      {R"("tame": {"food": "raw_meat", "mount": {"jump": 3.5}})", "montura: 'tame.jump' debe estar entre 0.5 y 3"},
      {R"("tame": {"food": "raw_meat", "mount": {"seat": 0.2}})", "montura: 'tame.seat' debe estar entre 0.3 y 5"},
      // boss
      {R"("boss": true)", "'boss' debe ser un objeto {...}"},
      {R"("boss": {"name": "x"})", "'boss.name' no existe"},
      {R"("boss": {"title": ")" + std::string(65, 'x') + "\"}", "'boss.title' es demasiado largo (64 como mucho)"},
      {R"("boss": {"scale": 0.4})", "'boss.scale' debe estar entre 0.5 y 6"},
      {R"("boss": {"radius": 300})", "'boss.radius' debe estar entre 8 y 256"},
      {R"("boss": {"phases": {}})", "'boss.phases' debe ser una lista [{...}]"},
      {R"("boss": {"phases": [{"below": 0.9}, {"below": 0.8}, {"below": 0.7}, {"below": 0.6}, {"below": 0.5}]})",
       "'boss.phases' admite como mucho 4 fases"},
      {R"("boss": {"phases": [3]})", "cada fase es un {...}"},
      {R"("boss": {"phases": [{"below": 0.5, "heal": 1}]})", "'boss.phases.heal' no existe"},
      {R"("boss": {"phases": [{"damage": 2}]})",
       "cada fase necesita 'below' entre 0 y 1 (la parte de la vida que la activa)"},
      {R"("boss": {"phases": [{"below": 1}]})",
       "cada fase necesita 'below' entre 0 y 1 (la parte de la vida que la activa)"},
      {R"("boss": {"phases": [{"below": 0}]})",
       "cada fase necesita 'below' entre 0 y 1 (la parte de la vida que la activa)"},
      {R"("boss": {"phases": [{"below": "half"}]})",
       "cada fase necesita 'below' entre 0 y 1 (la parte de la vida que la activa)"},
      {R"("boss": {"phases": [{"below": 0.75}, {"below": 0.5}, {"below": 0.5}]})",
       "'boss.phases': cada 'below' debe ser menor que el anterior"},
      {R"("boss": {"phases": [{"below": 0.5, "damage": 0}]})", "fase: 'boss.damage' debe estar entre 0.1 y 10"},
      {R"("boss": {"phases": [{"below": 0.5, "armor": 11}]})", "fase: 'boss.armor' debe estar entre 0.1 y 10"},
      {R"("boss": {"phases": [{"below": 0.5, "speed": 0.1}]})", "fase: 'boss.speed' debe estar entre 0.2 y 4"},
      {R"("boss": {"phases": [{"below": 0.5, "say": ")" + std::string(97, 'y') + "\"}]}",
       "'boss.phases.say' es demasiado largo (96 como mucho)"},
      {R"("boss": {"phases": [{"below": 0.5, "effects": "burn"}]})", "fase: 'effects' debe ser una lista [{...}]"},
  };
  for (const CreatureRolesFatalCase& c : cases) {
    // Each row gets a fresh parse, so one fault cannot leak into the next. The fragment is
    // repeated in the failure messages because the line number alone would not tell which row
    // broke.
    const creature_test::Parsed p = Parse(File(c.members));
    EXPECT_FALSE(p.ok) << c.members;
    EXPECT_EQ(p.error, c.error) << c.members;
    // A fatal fault is reported through error alone. The problems list is for faults that let
    // parsing go on, such as the unknown loot item in OrderAgainstTheirNeighbours.
    EXPECT_TRUE(p.problems.empty()) << c.members;
  }
}

// Hours may run past midnight, so [22, 3] is accepted, whereas a 'y' range with its minimum above
// its maximum is fatal. Biome ids are checked for form but not for existence, which is why
// made_up_place is stored. An unknown key inside 'trigger' is tolerated, unlike one directly
// inside 'unique'.
TEST(CreatureRolesTest, UniqueBlockStoresItsValues) {
  const creature_test::Parsed p = Parse(File(R"("unique": {"biomes": ["forest", "made_up_place"], "hours": [22, 3],
      "y": [-512, 512], "weather": "wet", "chance": 1, "cosmic": true,
      "trigger": {"on": "throw", "what": ["gold_coin"], "count": 3.7, "minutes": 1440, "only": false, "extra": 1}})"));
  ASSERT_TRUE(p.ok) << p.error;
  const CreatureType& t = p.type;
  EXPECT_EQ(t.isUnique, 1);
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // between the two strings; braces do not protect it. The one-element list further down has no
  // comma and needs none.
  EXPECT_EQ(t.uniqueBiomes, (std::vector<std::string>{"forest", "made_up_place"}));
  EXPECT_EQ(t.uniqueHourFrom, 22.0f);
  EXPECT_EQ(t.uniqueHourTo, 3.0f);
  EXPECT_EQ(t.uniqueYMin, -512.0f);
  EXPECT_EQ(t.uniqueYMax, 512.0f);
  // The type keeps enum values as plain uint8_t, so the expected enumerator is cast before
  // comparing.
  EXPECT_EQ(t.uniqueWeather, static_cast<uint8_t>(UniqueWeather::Wet));
  EXPECT_EQ(t.uniqueChance, 1.0f);
  EXPECT_EQ(t.uniqueCosmic, 1);
  EXPECT_EQ(t.uniqueTrigger, static_cast<uint8_t>(UniqueTriggerKind::Throw));
  EXPECT_EQ(t.uniqueTriggerWhat, std::vector<std::string>{"gold_coin"});
  // The fraction is dropped, not rounded: 3.7 is stored as 3.
  EXPECT_EQ(t.uniqueTriggerCount, 3);
  EXPECT_EQ(t.uniqueTriggerMinutes, 1440.0f);
  EXPECT_EQ(t.uniqueTriggerOnly, 0);

  // The least a unique needs; an explosion needs nothing to name.
  const creature_test::Parsed q =
      Parse(File(R"("unique": {"biomes": ["swamp"], "trigger": {"on": "explode"}}, "top_level_extra": 1)"));
  ASSERT_TRUE(q.ok) << q.error;
  // Without 'hours' both ends stay at -1, a value outside the hours of a day, so an absent window
  // can be told from one starting at 0.
  EXPECT_EQ(q.type.uniqueHourFrom, -1.0f);
  EXPECT_EQ(q.type.uniqueHourTo, -1.0f);
  EXPECT_EQ(q.type.uniqueYMin, -1000000000.0f);
  // Exact float comparison works here because both sides are the float nearest to 0.15. A default
  // computed by arithmetic could differ in the last bit.
  EXPECT_EQ(q.type.uniqueChance, 0.15f);
  EXPECT_EQ(q.type.uniqueWeather, 0);
  EXPECT_EQ(q.type.uniqueTrigger, static_cast<uint8_t>(UniqueTriggerKind::Explode));
  EXPECT_TRUE(q.type.uniqueTriggerWhat.empty());
  EXPECT_EQ(q.type.uniqueTriggerCount, 1);
  EXPECT_EQ(q.type.uniqueTriggerMinutes, 5.0f);
  EXPECT_EQ(q.type.uniqueTriggerOnly, 1);
  // The unique block leaves the wild spawns to the spawn and faction
  // blocks: a modder's unique without either roams in twos like any type.
  EXPECT_EQ(t.spawnCount, 2);
  EXPECT_EQ(q.type.spawnCount, 2);
  const creature_test::Parsed home =
      Parse(File(R"("unique": {"biomes": ["swamp"], "trigger": {"on": "explode"}}, "spawn": {"count": 0})"));
  ASSERT_TRUE(home.ok) << home.error;
  EXPECT_EQ(home.type.spawnCount, 0);
}

// The first file uses values on their limits, which are inclusive: 10 bites, speed 5, jump 0.5 and
// seat 0.3. The other two separate an empty mount block from an absent one.
TEST(CreatureRolesTest, TameBlockStoresItsValues) {
  const creature_test::Parsed p =
      Parse(File(R"("tame": {"food": "apple", "bites": 10, "mount": {"speed": 5, "jump": 0.5, "seat": 0.3}})"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.tameable, 1);
  EXPECT_EQ(p.type.tameFood, "apple");
  // With an item registry available the food name is also resolved to an index, and a name it
  // lacks is fatal, as the 'cake' row of the table shows.
  EXPECT_EQ(p.type.tameFoodItem, 3);
  EXPECT_EQ(p.type.tameBites, 10);
  EXPECT_EQ(p.type.mountable, 1);
  EXPECT_EQ(p.type.mountSpeed, 5.0f);
  EXPECT_EQ(p.type.mountJump, 0.5f);
  EXPECT_EQ(p.type.mountSeat, 0.3f);

  const creature_test::Parsed q = Parse(File(R"("tame": {"food": "bone", "mount": {}})"));
  ASSERT_TRUE(q.ok) << q.error;
  EXPECT_EQ(q.type.tameBites, 1);
  // The presence of 'mount' is what makes the creature rideable. An empty object is enough and
  // leaves speed, jump and seat at their defaults.
  EXPECT_EQ(q.type.mountable, 1);
  EXPECT_EQ(q.type.mountSpeed, 1.8f);
  EXPECT_EQ(q.type.mountJump, 1.0f);
  EXPECT_EQ(q.type.mountSeat, 1.0f);

  const creature_test::Parsed r = Parse(File(R"("tame": {"food": "bone"})"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.type.tameable, 1);
  EXPECT_EQ(r.type.mountable, 0);
}

// A race body names its food as text only: no item registry is at hand.
TEST(CreatureRolesTest, RaceTameFoodStaysText) {
  creature_test::FakeModels models;
  // The null third argument stands in for the missing registry, so the name cannot be looked up
  // and must not be rejected either.
  const creature_test::Parsed p =
      creature_test::ParseText(File(R"("tame": {"food": "anything_at_all"})"), models, nullptr);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.tameable, 1);
  EXPECT_EQ(p.type.tameFood, "anything_at_all");
  // The index stays at 65535, the largest 16-bit value, because nothing resolved the name. Code
  // that uses the index must allow for this.
  EXPECT_EQ(p.type.tameFoodItem, 65535);
}

// Scale 6, radius 8, armor 10 and speed 0.2 lie on their limits and must be accepted. The two
// phases also set different members, so each shows what the other leaves out.
TEST(CreatureRolesTest, BossBlockStoresItsPhases) {
  const creature_test::Parsed p = Parse(File(R"("boss": {"title": "Rey de la Ciénaga", "scale": 6, "radius": 8,
      "phases": [{"below": 0.75, "damage": 1.5, "say": "¡Basta!"},
                 {"below": 0.3, "armor": 10, "speed": 0.2,
                  "effects": [{"on": "hit", "type": "stun", "seconds": 1}]}]})"));
  ASSERT_TRUE(p.ok) << p.error;
  const CreatureType& t = p.type;
  EXPECT_EQ(t.isBoss, 1);
  EXPECT_EQ(t.bossTitle, "Rey de la Ciénaga");
  EXPECT_EQ(t.bossScale, 6.0f);
  EXPECT_EQ(t.bossRadius, 8.0f);
  // This must be an ASSERT: the lines below index both phases, and carrying on with a shorter list
  // would read past its end.
  ASSERT_EQ(t.bossPhases.size(), 2u);
  EXPECT_EQ(t.bossPhases[0].below, 0.75f);
  EXPECT_EQ(t.bossPhases[0].damage, 1.5f);
  // A multiplier that a phase omits is 1, not the value of an earlier phase. The second phase's
  // armor of 10 likewise leaves this one untouched.
  EXPECT_EQ(t.bossPhases[0].armor, 1.0f);
  EXPECT_EQ(t.bossPhases[0].speed, 1.0f);
  EXPECT_EQ(t.bossPhases[0].say, "¡Basta!");
  EXPECT_TRUE(t.bossPhases[0].effects.empty());
  EXPECT_EQ(t.bossPhases[1].below, 0.3f);
  EXPECT_EQ(t.bossPhases[1].armor, 10.0f);
  EXPECT_EQ(t.bossPhases[1].speed, 0.2f);
  ASSERT_EQ(t.bossPhases[1].effects.size(), 1u);
  EXPECT_EQ(t.bossPhases[1].effects[0].kind, static_cast<uint8_t>(EffectKind::Stun));

  // Exactly 64 bytes of title and 96 of speech are still allowed.
  const creature_test::Parsed q =
      Parse(File(R"("boss": {"title": ")" + std::string(64, 't') + R"(", "phases": [{"below": 0.999, "say": ")" +
                 std::string(96, 's') + "\"}]}"));
  // The threshold 0.999 also shows that a value just under the excluded 1 is valid.
  ASSERT_TRUE(q.ok) << q.error;
  EXPECT_EQ(q.type.bossPhases.size(), 1u);
}

// A boss block leaves the wild spawns to the file's spawn block: without
// one a boss roams in twos like any creature, and a boss that must keep to
// its dungeon says so with a count of 0.
TEST(CreatureRolesTest, ABossTakesItsWildSpawnsFromItsSpawnBlock) {
  struct Case {
    // Text appended right after the boss block, so a non-empty value must begin with its own comma
    // to keep the JSON valid.
    const char* spawn;
    int32_t count;
  };
  // An absent spawn block and an empty one must give the same count of 2; only an explicit count
  // changes it.
  const Case cases[] = {
      {"", 2},
      {R"(, "spawn": {})", 2},
      {R"(, "spawn": {"count": 0})", 0},
      {R"(, "spawn": {"count": 1})", 1},
  };
  for (const Case& c : cases) {
    // The std::string around the first literal is needed because two C strings cannot be joined
    // with +.
    const creature_test::Parsed p = Parse(File(std::string(R"("boss": {"radius": 64})") + c.spawn));
    ASSERT_TRUE(p.ok) << c.spawn << ": " << p.error;
    EXPECT_EQ(p.type.isBoss, 1) << c.spawn;
    EXPECT_EQ(p.type.spawnCount, c.count) << c.spawn;
  }
}

// Unlike the other blocks, this one is lenient: unknown keys and wrongly typed values do not
// reject the file.
TEST(CreatureRolesTest, BossAbilities) {
  const creature_test::Parsed p =
      Parse(File(R"("boss_abilities": {"leap": false, "minions": ["a", 3, "b", "c", "d", "e", "f"], "other": 1})"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.bossLeap, 0);
  EXPECT_EQ(p.type.bossDemolish, 1);
  // Non-strings are skipped without using up a place, and the list stops at four names. From a, 3,
  // b, c, d, e, f the 3 is dropped, a to d are kept, and e and f are cut.
  EXPECT_EQ(p.type.bossMinions, (std::vector<std::string>{"a", "b", "c", "d"}));

  const creature_test::Parsed q = Parse(File(R"("boss_abilities": [{"leap": false}])"));
  ASSERT_TRUE(q.ok) << q.error;
  // A list in place of the object is ignored as a whole, so the 'leap' inside it has no effect and
  // the default of 1 remains.
  EXPECT_EQ(q.type.bossLeap, 1);
  EXPECT_TRUE(q.type.bossMinions.empty());

  const creature_test::Parsed r = Parse(File(R"("boss_abilities": {"demolish": false, "minions": "x"})"));
  ASSERT_TRUE(r.ok) << r.error;
  // One bad member does not spoil its neighbours: 'demolish' is applied although 'minions' is a
  // string and yields an empty list.
  EXPECT_EQ(r.type.bossDemolish, 0);
  EXPECT_TRUE(r.type.bossMinions.empty());
}

// The three blocks are read after the loot and before the effects.
TEST(CreatureRolesTest, OrderAgainstTheirNeighbours) {
  // Each file holds several faults, and the one reported shows which block was read first.
  // Together the four parses fix the order loot, unique, tame, boss, effects. The later files list
  // their blocks with boss first, so the result depends on the parser's order and not on the order
  // in the text.
  const creature_test::Parsed p = Parse(File(R"("loot": [{"item": "ghost"}], "unique": {}, "effects": 3)"));
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "'unique' necesita 'biomes' (dónde aparece)");
  // The loot problem was recorded before the fatal error and survives it, so a failed parse can
  // still carry problems.
  EXPECT_EQ(p.problems, std::vector<std::string>{"beast: loot[0]: el objeto 'ghost' no existe"});
  const creature_test::Parsed q = Parse(File(R"("boss": {"scale": 0}, "tame": {}, "unique": {})"));
  EXPECT_EQ(q.error, "'unique' necesita 'biomes' (dónde aparece)");
  const creature_test::Parsed r = Parse(File(R"("boss": {"scale": 0}, "tame": {})"));
  EXPECT_EQ(r.error, "'tame' necesita 'food' (el objeto que la doma)");
  const creature_test::Parsed s = Parse(File(R"("boss": {"scale": 0}, "effects": 3)"));
  EXPECT_EQ(s.error, "'boss.scale' debe estar entre 0.5 y 6");
}

// Calls the readers without a creature file, to pin what they do to their output arguments. An
// absent key counts as success and leaves the output alone, which lets a caller's preset value act
// as the default.
TEST(CreatureRolesTest, RangeReadersDirectly) {
  data::JsonValue obj;
  data::JsonError e;
  ASSERT_TRUE(data::ParseJson(R"({"a": 0.25, "b": [1, 2], "c": "x"})", obj, e));
  // A starting value outside the 0 to 1 range used below, so an unwanted write would show up.
  float v = 9.0f;
  std::string error;
  EXPECT_TRUE(CheckBossNumber(obj, "missing", v, error, 0, 1));
  EXPECT_EQ(v, 9.0f);
  // With minimum and maximum both 0.25, only an inclusive comparison at both ends can accept 0.25.
  EXPECT_TRUE(CheckBossNumber(obj, "a", v, error, 0.25, 0.25));
  EXPECT_EQ(v, 0.25f);
  EXPECT_FALSE(ReadTameNumber(obj, "c", v, error, 0, 1));
  EXPECT_EQ(error, "'tame.c' debe estar entre 0 y 1");
  // A failed read keeps the previous value, here the 0.25 stored by the call before it.
  EXPECT_EQ(v, 0.25f);
  float from = 5.0f, to = 6.0f;
  EXPECT_TRUE(ReadUniqueRange(obj, "missing", from, to, error, 0, 1));
  EXPECT_EQ(from, 5.0f);
  // The pair is [1, 2] against limits 0 to 1: the first number fits and the second does not.
  // Neither output may change, so both numbers have to be checked before either is written.
  EXPECT_FALSE(ReadUniqueRange(obj, "b", from, to, error, 0, 1));
  EXPECT_EQ(error, "'unique.b' fuera de rango");
  EXPECT_EQ(from, 5.0f);
  EXPECT_EQ(to, 6.0f);
  // The same pair passes once the limits are 1 to 2, since both ends are inclusive.
  EXPECT_TRUE(ReadUniqueRange(obj, "b", from, to, error, 1, 2));
  EXPECT_EQ(from, 1.0f);
  EXPECT_EQ(to, 2.0f);
}

}  // namespace
}  // namespace game

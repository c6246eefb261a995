// The horde files and spawning: horde/rules.json taken whole or not at all,
// horde files accepted or rejected whole, the shipped hordes, spawns and
// the ids that hits and queries go by.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/creature_defs/creature_type.h"
#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "creatures/creature_system.h"
#include "test_world.h"

namespace {

using namespace game;

// Feeds JSON text and files to the horde loaders, then spawns hordes and looks their units up by
// id. Parsing yields rules or hordes plus a list of problem messages, which the tests compare word
// for word. Hordes name their troops by creature id and keep the index into the type list, so the
// types have to exist before the hordes are parsed. The spawning tests skip the files and fill a
// HordeSystem by hand, whose units are then reached through ids that carry both a list position
// and a spawn counter. The last test takes those ids through CreatureSystem and HitCreature.
std::vector<std::string> Rules(const std::string& text, HordeRules& rules) {
  std::vector<std::string> problems;
  ParseHordeRules(text, rules, problems);
  return problems;
}

TEST(HordeRules, AMissingFileKeepsTheDefaultsAndSaysSo) {
  HordeRules rules;
  // Differs from the default of 4000, so finding 123 afterwards shows that a failed read leaves
  // the rules as they were instead of resetting them.
  rules.maxUnits = 123;
  std::vector<std::string> problems;
  LoadHordeRules(L"/nonexistent/horde/rules.json", rules, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "horde/rules.json: no se pudo leer");
  EXPECT_EQ(rules.maxUnits, 123u);
}

TEST(HordeRules, OneBadValueKeepsEveryRuleButAllAreReported) {
  struct Case {
    const char* text;
    std::vector<std::string> problems;
  };
  // Some cases pair a good value with a bad one, such as maxUnits 500 beside reach 9, to show that
  // the good one is dropped too. Others sit just past a limit: 129 against 128, 4001 against 4000,
  // 32.5 against 32.
  const Case cases[] = {
      {R"({"maxUnits": 20000})", {"horde/rules.json: 'maxUnits' debe ser un número entre 1 y 16000"}},
      {R"({"maxUnits": 500, "reach": 9})", {"horde/rules.json: 'reach' debe ser un número entre 0.5 y 8"}},
      {R"({"speedJitter": "mucho", "fieldRadius": 129})",
       {"horde/rules.json: 'speedJitter' debe ser un número entre 0 y 0.9",
        "horde/rules.json: 'fieldRadius' debe ser un número entre 8 y 128"}},
      {R"({"countByLevel": [[10, 50], [5, 60]], "maxUnits": 10})",
       {"horde/rules.json: 'countByLevel' debe ser [[nivel, unidades], ...] con niveles 1-500 en orden creciente y "
        "entre 1 y 4000 unidades"}},
      {R"({"countByLevel": [[1, 20, 3]]})",
       {"horde/rules.json: 'countByLevel' debe ser [[nivel, unidades], ...] con niveles 1-500 en orden creciente y "
        "entre 1 y 4000 unidades"}},
      {R"({"countByLevel": [[1, 4001]]})",
       {"horde/rules.json: 'countByLevel' debe ser [[nivel, unidades], ...] con niveles 1-500 en orden creciente y "
        "entre 1 y 4000 unidades"}},
      {R"({"spawnClearance": 32.5})", {"horde/rules.json: 'spawnClearance' debe ser un número entre 0 y 32"}},
  };
  for (const Case& c : cases) {
    HordeRules rules;
    rules.reach = 2.5f;  // not the default: the file must not reset it either
    EXPECT_EQ(Rules(c.text, rules), c.problems) << c.text;
    // The default, which must survive even the case whose own maxUnits of 500 is in range.
    EXPECT_EQ(rules.maxUnits, 4000u) << c.text;
    EXPECT_EQ(rules.reach, 2.5f) << c.text;
    EXPECT_EQ(rules.countByLevel.size(), 2u) << c.text;
  }
}

TEST(HordeRules, AValidFileReplacesEveryRule) {
  HordeRules rules;
  const auto problems = Rules(R"({"countByLevel": [[1, 20]], "maxUnits": 70000.9, "fieldRadius": 20.7,
      "seekDistance": 2.9, "reach": 8, "farStep": 0})",
                              rules);
  // 70000 is out of range: the file is refused.
  EXPECT_EQ(problems.size(), 1u);
  // The default again: 20.7 was acceptable by itself, but the refused maxUnits in the same text
  // kept it out.
  EXPECT_EQ(rules.fieldRadius, 48);
  EXPECT_TRUE(Rules(R"({"countByLevel": [[1, 20]], "maxUnits": 16000, "fieldRadius": 20.7,
      "seekDistance": 2.9, "reach": 8, "farStep": 0})",
                    rules)
                  .empty());
  ASSERT_EQ(rules.countByLevel.size(), 1u);
  EXPECT_EQ(rules.countByLevel[0].level, 1);
  EXPECT_EQ(rules.countByLevel[0].units, 20.0f);
  EXPECT_EQ(rules.maxUnits, 16000u);
  // Whole-number rules drop the fraction and do not round: 20.7 gives 20, and 2.9 below gives 2.
  EXPECT_EQ(rules.fieldRadius, 20);
  EXPECT_EQ(rules.seekDistance, 2);
  // The upper limit itself is accepted, as with the 16000 units above.
  EXPECT_EQ(rules.reach, 8.0f);
  EXPECT_EQ(rules.farStep, 0.0f);
  EXPECT_EQ(rules.windup, 0.35f);  // absent keys take the defaults
}

TEST(HordeRules, BrokenJsonNamesThePlace) {
  HordeRules rules;
  const auto problems = Rules("{\n  \"reach\": ,\n}", rules);
  ASSERT_EQ(problems.size(), 1u);
  // The stray comma stands on the second line of the text. Searching with rfind from position 0
  // matches only at the start, so the column and wording after the line number are left open.
  EXPECT_EQ(problems[0].rfind("horde/rules.json:2:", 0), 0u) << problems[0];
}

// The order of the ids matters: a type's place in the returned list is the typeIndex that horde
// units refer to.
std::vector<CreatureType> Types(std::initializer_list<const char*> ids) {
  std::vector<CreatureType> types;
  for (const char* id : ids) {
    CreatureType t;
    t.id = id;
    t.width = 0.6f;
    t.height = 1.8f;
    t.speed = 3.0f;
    types.push_back(t);
  }
  return types;
}

TEST(HordeFiles, EachFileIsTakenOrRefusedWhole) {
  const auto types = Types({"zombie", "skeleton_archer"});
  struct Case {
    const char* text;
    const char* problem;  // null: accepted
  };
  // Only the first case is accepted, and the checks on accepted files below are written for its
  // contents. An empty 'units' list and an absent one give the same message.
  const Case cases[] = {
      {R"({"id": "undead", "units": [{"mob": "zombie"}, {"mob": "skeleton_archer", "fromLevel": 12.9}]})", nullptr},
      {R"({"name": "Sin id", "units": [{"mob": "zombie"}]})", "horde/hordes/x.json: falta 'id'"},
      {R"({"id": "a", "units": []})", "horde/hordes/x.json: falta la lista 'units'"},
      {R"({"id": "a"})", "horde/hordes/x.json: falta la lista 'units'"},
      {R"({"id": "a", "units": [{"mob": "zombie"}, {"mob": "ghost"}]})",
       "horde/hordes/x.json: tropa desconocida 'ghost' (tiene que estar en mods/factions o mods/mobs)"},
      {R"({"id": "a", "units": [{"mob": "zombie", "weight": 0}]})",
       "horde/hordes/x.json: 'weight' debe ser un número entre 0.001 y 1e+06"},
      {R"({"id": "a", "units": [{"mob": "zombie", "fromLevel": 501}]})",
       "horde/hordes/x.json: 'fromLevel' debe ser un número entre 1 y 500"},
      {R"({"id": "a", "countScale": 25, "units": [{"mob": "zombie"}]})",
       "horde/hordes/x.json: 'countScale' debe ser un número entre 0.01 y 20"},
      {R"([1, 2])", "horde/hordes/x.json:0:0: se esperaba un objeto"},
  };
  for (const Case& c : cases) {
    std::vector<Horde> hordes;
    std::vector<std::string> problems;
    const bool ok = ParseHordeFile(c.text, "horde/hordes/x.json", types, hordes, problems);
    if (c.problem == nullptr) {
      EXPECT_TRUE(ok) << c.text;
      // The message is evaluated only when the check fails, so problems[0] is not read from an
      // empty list.
      EXPECT_TRUE(problems.empty()) << problems[0];
      ASSERT_EQ(hordes.size(), 1u);
      EXPECT_EQ(hordes[0].name, "undead");  // the name defaults to the id
      ASSERT_EQ(hordes[0].units.size(), 2u);
      EXPECT_EQ(hordes[0].units[1].typeIndex, 1u);
      // The fraction of 12.9 is cut off, as in the rules file.
      EXPECT_EQ(hordes[0].units[1].fromLevel, 12);
      EXPECT_EQ(hordes[0].units[0].weight, 1.0f);
    } else {
      EXPECT_FALSE(ok) << c.text;
      // In the 'ghost' case a valid zombie entry comes first, and it must not leave half a horde
      // behind.
      EXPECT_TRUE(hordes.empty()) << c.text;
      ASSERT_EQ(problems.size(), 1u) << c.text;
      EXPECT_EQ(problems[0], c.problem);
    }
  }
}

TEST(HordeFiles, ALongFileNameIsNeverCutShort) {
  const auto types = Types({"zombie"});
  // Long enough to overrun a message buffer of 256 characters; the whole text is compared below,
  // so a cut anywhere would show.
  const std::string prefix = "horde/hordes/" + std::string(300, 'h') + ".json";
  std::vector<Horde> hordes;
  std::vector<std::string> problems;
  ParseHordeFile(R"({"id": "a", "units": [{"mob": "zombie", "weight": -1}]})", prefix, types, hordes, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], prefix + ": 'weight' debe ser un número entre 0.001 y 1e+06");
}

// A folder of its own for each test process, named by the process id so that parallel runs do not
// mix files. It is deleted with the object, so two of these must not be alive at once in one
// process: they would share the folder, and the first to go would empty it for the other.
struct TempFolder {
  std::filesystem::path root;
  TempFolder() {
    root = std::filesystem::temp_directory_path() / ("hordes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
  }
  ~TempFolder() { std::filesystem::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader reads it.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }
};

TEST(HordeFiles, TheFirstFileByNameWinsARepeatedId) {
  TempFolder tmp;
  // Written before a.json on purpose, so that the order of creation and the order by name
  // disagree.
  tmp.Write("b.json", R"({"id": "undead", "name": "Segunda", "units": [{"mob": "zombie"}]})");
  tmp.Write("a.json", R"({"id": "undead", "name": "Primera", "units": [{"mob": "zombie"}]})");
  tmp.Write("c.json", R"({"id": "undead2", "units": [{"mob": "zombie"}]})");
  std::vector<Horde> hordes;
  std::vector<std::string> problems;
  LoadHordes(Utf8ToWide(tmp.root.string()), Types({"zombie"}), hordes, problems);
  ASSERT_EQ(hordes.size(), 2u);
  EXPECT_EQ(hordes[0].name, "Primera");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "horde/hordes/b.json: horda 'undead' repetida");
  HordeSystem hs;
  hs.hordes = hordes;
  EXPECT_EQ(hs.FindHorde("undead2"), 1);
  // Ids are compared with their case, and -1 stands for not found.
  EXPECT_EQ(hs.FindHorde("Undead2"), -1);
}

// Every shipped horde loads against the shipped creature ids, and the
// rules file is valid.
TEST(HordeFiles, ShippedHordesAndRulesLoadClean) {
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  std::vector<CreatureType> types;
  for (const wchar_t* folder : {L"\\mobs", L"\\factions"}) {
    for (const std::wstring& path : ListFiles(mods + folder, L"*.json")) {
      std::string text;
      data::JsonValue root;
      data::JsonError error;
      ASSERT_TRUE(ReadFileText(path, text) && data::ParseJson(text, root, error));
      CreatureType t;
      // The id is enough here, because horde files name their troops by it; the other fields keep
      // their defaults.
      t.id = std::string(root.GetString("id", ""));
      types.push_back(t);
    }
  }
  std::vector<Horde> hordes;
  std::vector<std::string> problems;
  HordeRules rules;
  // Neither the default nor the expected value, so the 4000 checked below shows that the load
  // really replaced the rules.
  rules.maxUnits = 1;
  LoadHordeRules(mods + L"\\horde\\rules.json", rules, problems);
  LoadHordes(mods + L"\\horde\\hordes", types, hordes, problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(rules.maxUnits, 4000u);
  std::set<std::string> ids;
  for (const Horde& h : hordes) ids.insert(h.id);
  for (const char* faction : {"undead", "cultists", "lizardfolk", "kobolds", "goblins"})
    EXPECT_TRUE(ids.count(faction)) << faction;
  // A deep room brings other troops than a shallow one.
  for (const Horde& h : hordes) {
    // Shallow holds the troops available by level 5, deep all of them. Being sets, they count a
    // troop listed twice once, so a larger deep set means that at least one troop appears only
    // later.
    std::set<std::string> shallow, deep;
    for (const HordeUnitDef& u : h.units) {
      if (u.fromLevel <= 5) shallow.insert(u.mob);
      deep.insert(u.mob);
    }
    EXPECT_FALSE(shallow.empty()) << h.id;
    EXPECT_GT(deep.size(), shallow.size()) << h.id;
  }
}

// --- Spawning.

struct HordeFixture {
  // The horde units below refer to these by position: zombie 0, skeleton_archer 1, ogre_boss 2.
  std::vector<CreatureType> types = Types({"zombie", "skeleton_archer", "ogre_boss"});
  std::unique_ptr<World> world = creature_test::MakeWorld();
  CombatRules combat;
  HordeSystem hs;
  HordeFixture() {
    types[1].rangedKind = 1;
    types[1].rangedRange = 16.0f;
    types[2].isBoss = 1;
    types[2].bossScale = 2.0f;
    types[2].stats.level = 20;
    Horde h;
    h.id = "undead";
    // Each entry gives the troop, its type index, its weight and its first level. Below level 10
    // only zombies come; from then on they outweigh archers three to one.
    h.units = {{"zombie", 0, 3.0f, 1}, {"skeleton_archer", 1, 1.0f, 10}};
    hs.hordes.push_back(h);
    Horde b;
    b.id = "boss:ogre_boss";
    b.units = {{"ogre_boss", 2, 1.0f, 1}};
    hs.hordes.push_back(b);
  }
  // The default player stands 21 blocks from the spawn centre, well outside the radius of 8, so
  // keeping clear of the player does not thin out these spawns.
  uint32_t Spawn(int32_t horde, int32_t level, uint32_t count, float radius = 8.0f,
                 Vector3 player = {0.5f, 65.0f, -20.5f}) {
    return hs.SpawnHorde(*world, types, &combat, Vector3{0.5f, 65.0f, 0.5f}, player, horde, level, count, 7, radius);
  }
};

TEST(HordeSpawn, UnitsStandOnTheGroundFacingThePlayer) {
  HordeFixture f;
  EXPECT_EQ(f.Spawn(0, 1, 40), 40u);
  EXPECT_EQ(f.hs.liveUnits, 40u);
  EXPECT_EQ(f.hs.gridValid, 0);
  // An id has three parts: the top bit, which makes it negative, 15 bits of spawn counter, and the
  // unit's list position in the low 16 bits.
  const uint32_t spawnBits = static_cast<uint32_t>(f.hs.units[0].id) & 0x7FFF0000u;
  for (size_t i = 0; i < f.hs.units.size(); ++i) {
    const HordeUnit& u = f.hs.units[i];
    EXPECT_EQ(u.position.y, 65.0f);
    EXPECT_LE(std::hypot(u.position.x - 0.5f, u.position.z - 0.5f), 8.0f + 1e-4f);
    EXPECT_EQ(u.typeIndex, 0);  // the archers come from level 10
    EXPECT_EQ(u.tag, 7u);
    EXPECT_LT(u.id, 0);
    EXPECT_EQ(static_cast<uint32_t>(u.id) & 0xFFFFu, i);
    EXPECT_EQ(static_cast<uint32_t>(u.id) & 0x7FFF0000u, spawnBits);
    // The x difference goes first into atan2, so a yaw of 0 looks along +z.
    EXPECT_NEAR(u.yaw, std::atan2(0.5f - u.position.x, -20.5f - u.position.z), 1e-5f);
    // The type's speed of 3 varies by up to 15 percent either way, from 2.55 to 3.45.
    EXPECT_GE(u.speed, 3.0f * 0.85f - 1e-5f);
    EXPECT_LE(u.speed, 3.0f * 1.15f + 1e-5f);
    EXPECT_TRUE(u.scale == 1.0f || u.scale == 1.12f);
  }
  // The next spawn's ids carry the next counter.
  EXPECT_EQ(f.Spawn(0, 1, 1), 1u);
  EXPECT_EQ(static_cast<uint32_t>(f.hs.units.back().id) & 0x7FFF0000u, spawnBits + 0x10000u);
}

TEST(HordeSpawn, LevelsChooseTheTroopsAndBossesTheirOwnStats) {
  HordeFixture f;
  EXPECT_EQ(f.Spawn(0, 10, 200), 200u);
  int archers = 0;
  for (const HordeUnit& u : f.hs.units) {
    if (u.typeIndex != 1) continue;
    ++archers;
    EXPECT_EQ(u.range, 16.0f);
    EXPECT_EQ(u.stats.level, 10);
  }
  // Weight 1 against 3: about a quarter.
  EXPECT_GT(archers, 25);
  // Around 50 of the 200 are expected; the bounds are wide because the draw is random.
  EXPECT_LT(archers, 80);
  HordeFixture g;
  EXPECT_EQ(g.Spawn(1, 3, 1), 1u);
  EXPECT_EQ(g.hs.units[0].scale, 2.0f);
  // The spawn asked for level 3, but a boss keeps the level of its own type.
  EXPECT_EQ(g.hs.units[0].stats.level, 20);
  EXPECT_EQ(g.hs.units[0].stats.rank, 4);
  // The type's width of 0.6 times the boss scale of 2.
  EXPECT_FLOAT_EQ(g.hs.units[0].width, 1.2f);
}

TEST(HordeSpawn, NothingComesOfImpossibleSpawns) {
  HordeFixture f;
  EXPECT_EQ(f.Spawn(2, 1, 10), 0u);   // no such horde
  EXPECT_EQ(f.Spawn(-1, 1, 10), 0u);  // no such horde
  // With the zombies now starting at 5 and the archers at 10, level 4 has no troop left to choose
  // from.
  f.hs.hordes[0].units[0].fromLevel = 5;
  EXPECT_EQ(f.Spawn(0, 4, 10), 0u);  // every troop comes from a higher level
  EXPECT_EQ(f.hs.spawnCounter, 0u);
  EXPECT_EQ(f.Spawn(0, 20, 0), 0u);  // a count of 0 still counts a spawn
  EXPECT_EQ(f.hs.spawnCounter, 1u);
  // A full list without a free record.
  f.hs.maxUnits = 5;
  EXPECT_EQ(f.Spawn(0, 20, 10), 5u);
  EXPECT_EQ(f.Spawn(0, 20, 10), 0u);
  // A freed record is reused, under a new id.
  const int32_t old = f.hs.units[2].id;
  // Frees the record but leaves it in the list, so the other units keep their positions and ids.
  // That is why the live count drops to 4 while the list stays at 5.
  f.hs.RemoveUnit(f.hs.units[2]);
  EXPECT_EQ(f.hs.liveUnits, 4u);
  EXPECT_EQ(f.Spawn(0, 20, 10), 1u);
  EXPECT_NE(f.hs.units[2].id, old);
  EXPECT_EQ(f.hs.units.size(), 5u);
  Vector3 c;
  // The old id still points at position 2, now taken by another unit; only its older spawn counter
  // tells the two apart.
  EXPECT_FALSE(f.hs.CenterOf(old, c));
  EXPECT_TRUE(f.hs.CenterOf(f.hs.units[2].id, c));
}

TEST(HordeSpawn, NewUnitsKeepClearOfThePlayer) {
  HordeFixture f;
  // Radius 5 and clearance 5: at least 3 blocks (0.6 x 5) from the player,
  // who stands at the centre.
  const Vector3 centre{0.5f, 65.0f, 0.5f};
  // Fewer than 300 is acceptable, since the clear zone takes up part of the circle; the lower
  // bound only ensures a real crowd to check.
  EXPECT_GT(f.hs.SpawnHorde(*f.world, f.types, &f.combat, centre, centre, 0, 1, 300, 0, 5.0f), 100u);
  for (const HordeUnit& u : f.hs.units) {
    if (u.removed) continue;
    EXPECT_GE(std::hypot(u.position.x - 0.5f, u.position.z - 0.5f), 3.0f - 1e-4f);
  }
}

TEST(HordeSpawn, AheadOfThePointAlongTheDirection) {
  HordeFixture f;
  // The last two arguments are a direction along +x and not a distance: the units gather around x
  // = 26.5, which is 26 blocks ahead of the starting 0.5.
  const uint32_t n = f.hs.SpawnAhead(*f.world, f.types, &f.combat, Vector3{0.5f, 65.0f, 0.5f}, 0, 1, 20, 3.0f, 0.0f);
  EXPECT_EQ(n, 20u);
  for (const HordeUnit& u : f.hs.units)
    EXPECT_LE(std::hypot(u.position.x - 26.5f, u.position.z - 0.5f), f.hs.spawnSpread + 1e-3f);
}

TEST(HordeSpawn, NoFloorNoUnit) {
  HordeFixture f;
  // Beyond the loaded columns there is nothing to stand on.
  const Vector3 far{500.5f, 65.0f, 500.5f};
  EXPECT_EQ(f.hs.SpawnHorde(*f.world, f.types, &f.combat, far, Vector3{}, 0, 1, 10, 0, 4.0f), 0u);
}

// --- What hits and queries see.

TEST(HordeTargets, HitsFindLiveUnitsOnlyByTheirExactId) {
  HordeFixture f;
  CreatureSystem cs;
  cs.types = &f.types;
  // A copy, so the units spawned next live in cs.hordes and the fixture's own system stays empty.
  cs.hordes = f.hs;
  ASSERT_EQ(cs.hordes.SpawnHorde(*f.world, f.types, &f.combat, Vector3{0.5f, 65.0f, 0.5f}, Vector3{0.5f, 65.0f, -20.5f},
                                 0, 1, 3, 0, 6.0f),
            3u);
  // Copied by value, because the id and position are still needed after the kill has freed the
  // record.
  const HordeUnit u = cs.hordes.units[1];
  Vector3 c;
  ASSERT_TRUE(cs.CenterOf(u.id, c));
  EXPECT_EQ(c.y, u.position.y + 0.5f * u.height);
  EXPECT_EQ(cs.TypeIndexOf(u.id), 0u);
  ASSERT_NE(cs.CombatStatsOf(u.id), nullptr);
  // The same list position with the spawn counter one higher, as a later unit in that record would
  // have.
  const int32_t stale = static_cast<int32_t>(static_cast<uint32_t>(u.id) + 0x10000u);
  // 70000 does not fit in 16 bits: it spills 1 into the counter and leaves position 4464, far past
  // the three units.
  const int32_t outOfRange = static_cast<int32_t>(0x80000000u | 70000u);
  for (int32_t bad : {stale, outOfRange, 1, 0}) {
    EXPECT_FALSE(cs.CenterOf(bad, c)) << bad;
    EXPECT_EQ(cs.CombatStatsOf(bad), nullptr) << bad;
    EXPECT_EQ(cs.TypeIndexOf(bad), kNoCreatureType) << bad;
  }
  // The radius query reaches the unit's box, not only its feet.
  std::vector<int32_t> ids;
  // The point lies half a block beyond the side of the box, just within the radius of 0.51. For an
  // unscaled unit of width 0.6 the feet are 0.8 away sideways, so a test against them alone would
  // miss.
  cs.CollectInRadius(Vector3{u.position.x + 0.5f * u.width + 0.5f, u.position.y + 1.0f, u.position.z}, ids, 0.51f);
  EXPECT_NE(std::find(ids.begin(), ids.end(), u.id), ids.end());
  // A killing blow frees the record.
  HitContext hit;
  hit.creatures = &cs;
  hit.types = &f.types;
  const HitResult r = HitCreature(hit, static_cast<uint32_t>(u.id), 1e6f, 1, DamageKind::True, Vector3{});
  EXPECT_TRUE(r.killed);
  EXPECT_EQ(cs.hordes.liveUnits, 2u);
  EXPECT_TRUE(cs.hordes.units[1].removed);
  EXPECT_FALSE(cs.CenterOf(u.id, c));
  // A survivor is pushed away from the blow.
  const HordeUnit& v = cs.hordes.units[0];
  // The blow comes from one block on the -x side, so the push has to go towards +x.
  HitCreature(hit, static_cast<uint32_t>(v.id), 1.0f, 1, DamageKind::True,
              Vector3{v.position.x - 1.0f, v.position.y, v.position.z});
  EXPECT_GT(cs.hordes.units[0].knockback.x, 0.0f);
}

}  // namespace

// Unique creatures: the rules file, the Crimson nights, the rest after a
// defeat, trigger counting, the ambient pick, the Cosmic Storm's slots, and
// waking one at a place as a creature or as the unit of its boss horde.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/creature_defs/creature_type.h"
#include "content/items/item_registry.h"
#include "core/paths.h"
#include "creatures/creature_system.h"
#include "creatures/uniques.h"
#include "test_world.h"

namespace {

using namespace game;

// Holds a rules text on disk for as long as the object lives. The name depends only on the process
// id, so two of these alive at once in one process would share, and overwrite, the same file.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::string& text) {
    path = std::filesystem::temp_directory_path() / ("uniques_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the path.
    std::ofstream(path) << text;
  }
  ~TempFile() { std::filesystem::remove(path); }
  std::wstring Wide() const { return Utf8ToWide(path.string()); }
};

// Builds a registry holding only ids. Items are numbered in the order they are added, which the
// index checks on crimsonDoubleLoot rely on: the first id is 0, the second 1.
ItemRegistry Items(std::initializer_list<const char*> ids) {
  ItemRegistry items;
  for (const char* id : ids) {
    ItemDef d;
    d.id = id;
    items.Add(std::move(d));
  }
  return items;
}

// Runs the real loader on a text and hands back only the problems of that load. The rules are the
// caller's, so one object can go through several loads and show what each resets.
std::vector<std::string> LoadRules(const std::string& text, UniqueRules& rules, const ItemRegistry& items) {
  TempFile file(text);
  std::vector<std::string> problems;
  LoadUniqueRules(file.Wide(), items, rules, problems);
  return problems;
}

TEST(UniqueRules, AMissingFileKeepsTheDefaultsSilently) {
  UniqueRules rules;
  // A value unlike the default, so the check for 20 below proves that the load resets the rules
  // instead of leaving them untouched.
  rules.checkSeconds = 3;
  std::vector<std::string> problems;
  LoadUniqueRules(L"/nonexistent/world/uniques.json", ItemRegistry{}, rules, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(rules.checkSeconds, 20.0f);
  EXPECT_EQ(rules.crimsonEvery, 8);
  EXPECT_FLOAT_EQ(rules.triggerRadius, 64.0f);
}

TEST(UniqueRules, BadKeysKeepTheirDefaultsAndTheOthersStillApply) {
  const ItemRegistry items = Items({"ruby", "emerald"});
  UniqueRules rules;
  auto problems = LoadRules("[1, 2]", rules, items);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "world/uniques.json:1:1: se esperaba un objeto");

  // Two values fall below their ranges (0.5 under 1, 0.1 under 0.25) and two are accepted, so one
  // load shows that a rejected key does not stop the others.
  problems =
      LoadRules(R"({"checkSeconds": 0.5, "respawnDays": 3, "crimsonEvery": 5.9, "cosmicHours": 0.1})", rules, items);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "world/uniques.json: 'checkSeconds' debe estar entre 1 y 3600; se usa el valor por defecto");
  EXPECT_EQ(problems[1], "world/uniques.json: 'cosmicHours' debe estar entre 0.25 y 24; se usa el valor por defecto");
  EXPECT_FLOAT_EQ(rules.checkSeconds, 20.0f);
  EXPECT_FLOAT_EQ(rules.respawnDays, 3.0f);
  EXPECT_EQ(rules.crimsonEvery, 5) << "integer keys drop their fraction";
  EXPECT_FLOAT_EQ(rules.cosmicHours, 2.0f);

  // An unknown id and an entry that is not even a string give the same message, once each, and
  // neither reaches the list.
  problems = LoadRules(R"({"crimsonDoubleLoot": ["diamante", 7]})", rules, items);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "world/uniques.json: 'crimsonDoubleLoot' nombra un objeto que no existe; se ignora");
  EXPECT_EQ(problems[1], problems[0]);
  EXPECT_TRUE(rules.crimsonDoubleLoot.empty());

  problems = LoadRules(R"({"crimsonDoubleLoot": ["emerald", "ruby"]})", rules, items);
  EXPECT_TRUE(problems.empty());
  // The list holds registry indices in the order of the file: emerald was registered second, so it
  // comes first here as 1.
  EXPECT_EQ(rules.crimsonDoubleLoot, (std::vector<uint16_t>{1, 0}));

  // Text cut off in the middle of a value. Only the start of the message is compared, so the
  // column and the parser's wording are left open.
  problems = LoadRules("{\"checkSeconds\": ", rules, items);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("world/uniques.json:1:", 0), 0u) << problems[0];
}

TEST(CrimsonNights, TheNightsOfTheEighthDaysWithTheHoursAfterMidnight) {
  struct Case {
    uint32_t day;
    float hour, from, to;
    bool crimson;
  };
  // With a period of 8 the nights of days 7, 15 and 23 are crimson. An hour before `to` counts for
  // the night of the day before, so day 8 at 5.99 is still night 7. That holds for a window within
  // one day too: with 22-23, 22.5 on day 8 belongs to night 7, and on day 7 to night 6. Day 0 at
  // 3:00 has no night before it and must not wrap round to a crimson one, and equal hours make an
  // empty window.
  const Case cases[] = {
      {7, 20.0f, 19, 6, true},   {8, 5.99f, 19, 6, true},  {8, 6.0f, 19, 6, false},  {7, 18.99f, 19, 6, false},
      {0, 3.0f, 19, 6, false},   {15, 19.0f, 19, 6, true}, {8, 22.5f, 22, 23, true}, {7, 22.5f, 22, 23, false},
      {7, 20.0f, 20, 20, false}, {23, 23.0f, 19, 6, true}, {6, 23.0f, 19, 6, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CrimsonNightOf(c.day, c.hour, c.from, c.to, 8).crimson, c.crimson)
        << "day " << c.day << " at " << c.hour << " (night " << c.from << "-" << c.to << ")";
  }
  EXPECT_EQ(CrimsonNightOf(8, 3.0f, 19, 6, 8).night, 7u);
  EXPECT_EQ(CrimsonNightOf(8, 20.0f, 19, 6, 8).night, 8u);
}

// The defeat is on day 10 and the rest is 7 days, so day 17 is the first free day. Night 15 is
// crimson and later than the defeat, so it opens a gap from 19:00 on day 15 to 6:00 on day 16,
// after which the ordinary rest applies again.
TEST(UniqueRest, ADefeatKeepsItAwayUntilItsDaysOrALaterCrimsonNight) {
  std::vector<UniqueDefeat> defeats;
  RecordUniqueDefeat(defeats, "wyrm", 2, -1, 10);
  auto may = [&](uint32_t day, float hour, int32_t cx = 2) {
    return ScheduleWindowTest(defeats, "wyrm", cx, -1, day, 8, hour, 7.0f, 6.0f, 19.0f);
  };
  EXPECT_FALSE(may(16, 12.0f));
  EXPECT_TRUE(may(17, 0.0f));
  EXPECT_FALSE(may(15, 18.9f));
  EXPECT_TRUE(may(15, 19.0f)) << "the Crimson night that begins on day 15";
  EXPECT_TRUE(may(16, 5.9f));
  EXPECT_FALSE(may(16, 6.0f));
  EXPECT_TRUE(may(12, 12.0f, 3)) << "another region cell";
  EXPECT_TRUE(ScheduleWindowTest(defeats, "ogre", 2, -1, 12, 8, 12.0f, 7.0f, 6.0f, 19.0f));
  EXPECT_TRUE(ScheduleWindowTest(defeats, "wyrm", 2, -1, 10, 8, 12.0f, 0.0f, 6.0f, 19.0f)) << "no rest at all";

  // The same unique and cell replace the earlier record, so the rest now runs from day 15. The
  // hours after midnight on day 16 still belong to night 15, which is not later than the defeat.
  RecordUniqueDefeat(defeats, "wyrm", 2, -1, 15);
  ASSERT_EQ(defeats.size(), 1u) << "one record per unique and cell";
  EXPECT_FALSE(may(15, 20.0f)) << "a defeat during a Crimson night is not let back by the same night";
  EXPECT_FALSE(may(16, 3.0f));
  RecordUniqueDefeat(defeats, "wyrm", 5, 5, 1);
  EXPECT_EQ(defeats.size(), 2u);
}

// Truncating toward zero would put -0.5 in cell 0 together with the positive side, and -2049 in
// cell -2. Rounding down gives -1 and -3, while 2048, an exact multiple, opens cell 2.
TEST(UniqueRest, RegionCellsRoundDown) {
  EXPECT_EQ(GridCellOf(-0.5f, 1023.9f, 1024).x, -1);
  EXPECT_EQ(GridCellOf(-0.5f, 1023.9f, 1024).z, 0);
  EXPECT_EQ(GridCellOf(2048.0f, -2049.0f, 1024).x, 2);
  EXPECT_EQ(GridCellOf(2048.0f, -2049.0f, 1024).z, -3);
}

// The least a type needs for these tests; the other fields keep their defaults and each test sets
// the ones it studies. The "El " name is what the wake and rage messages are compared with.
CreatureType Unique(const char* id, std::vector<std::string> biomes) {
  CreatureType t;
  t.id = id;
  t.name = std::string("El ") + id;
  t.isUnique = 1;
  t.isBoss = 1;
  t.uniqueBiomes = std::move(biomes);
  t.width = 1.0f;
  t.height = 2.0f;
  return t;
}

// Four types, one for each outcome: some names resolve, no names resolve, no names are needed, and
// no trigger at all. Break names are looked up among blocks and altar names among items, as the
// two warning texts show.
TEST(UniqueTriggers, NamesThatResolveToNothingAreLeftOutAndAllFailingDisableTheTrigger) {
  const ItemRegistry items = Items({"gold_coin"});
  std::vector<CreatureType> types;
  types.push_back(Unique("golem", {"plains"}));
  types[0].uniqueTrigger = static_cast<uint8_t>(UniqueTriggerKind::Break);
  types[0].uniqueTriggerWhat = {"stone", "piedra_falsa"};
  types[0].uniqueTriggerCount = 3;
  types[0].uniqueTriggerMinutes = 2;
  types.push_back(Unique("ghost", {"plains"}));
  types[1].uniqueTrigger = static_cast<uint8_t>(UniqueTriggerKind::Altar);
  types[1].uniqueTriggerWhat = {"nada", "tampoco"};
  types.push_back(Unique("bomber", {"plains"}));
  types[2].uniqueTrigger = static_cast<uint8_t>(UniqueTriggerKind::Explode);
  types.push_back(Unique("sleeper", {"plains"}));  // no trigger
  UniqueTriggerSet set;
  std::vector<std::string> warnings;
  ResolveUniqueTriggers(set, types, items, warnings);
  ASSERT_EQ(set.triggers.size(), 2u);
  EXPECT_EQ(set.triggers[0].uniqueId, "golem");
  EXPECT_EQ(set.triggers[0].what.size(), 1u);
  EXPECT_EQ(set.triggers[0].required, 3u);
  // The type gives the window in minutes and the resolved trigger keeps it in seconds: 2 * 60.
  EXPECT_DOUBLE_EQ(set.triggers[0].windowSeconds, 120.0);
  EXPECT_EQ(set.triggers[1].uniqueId, "bomber");
  EXPECT_TRUE(set.triggers[1].what.empty()) << "an explosion needs no names";
  const std::vector<std::string> expected = {"mobs/golem.json: 'unique.trigger.what': no hay bloque 'piedra_falsa'",
                                             "mobs/ghost.json: 'unique.trigger.what': no hay objeto 'nada'",
                                             "mobs/ghost.json: 'unique.trigger.what': no hay objeto 'tampoco'"};
  EXPECT_EQ(warnings, expected);

  // The disabled altar counts nothing, whatever is offered.
  TriggerQuery q;
  // The biome fits the ghost, so the zero status below comes from its missing trigger and not from
  // a wrong place.
  q.biome = "plains";
  q.baseBiome = "plains";
  const UniqueRules rules;
  EXPECT_EQ(CountUniqueTrigger(set, 4, 0, q, rules, 0.0).status, 0);
}

// The statuses seen here are 0 for an event that matches no trigger, 1 for one counted, 2 for a
// unique still at rest and 3 for the event that completes the count.
TEST(UniqueTriggers, ThreeEventsInTheWindowWakeAtTheThirdAndOldOnesAreForgotten) {
  UniqueTriggerSet set;
  UniqueTrigger t;
  t.typeIndex = 4;
  t.uniqueId = "golem";
  t.biomes = {"mountains"};
  t.kind = 1;
  t.what = {7};
  t.required = 3;
  t.windowSeconds = 300;
  set.triggers.push_back(t);
  const UniqueRules rules;
  TriggerQuery q;
  // The trigger lists only "mountains", so the site matches through its base biome although its
  // own biome is not listed.
  q.biome = "pine_taiga";
  q.baseBiome = "mountains";
  q.day = 3;
  q.hour = 12;

  EXPECT_EQ(CountUniqueTrigger(set, 1, 8, q, rules, 0.0).status, 0) << "another block";
  q.baseBiome = "plains";
  EXPECT_EQ(CountUniqueTrigger(set, 1, 7, q, rules, 0.0).status, 0) << "another biome";
  q.baseBiome = "mountains";

  TriggerResult r = CountUniqueTrigger(set, 1, 7, q, rules, 0.0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.typeIndex, 4);
  EXPECT_EQ(r.count, 1u);
  EXPECT_EQ(r.required, 3u);
  r = CountUniqueTrigger(set, 1, 7, q, rules, 301.0);  // the first is forgotten
  EXPECT_EQ(r.count, 1u);
  r = CountUniqueTrigger(set, 1, 7, q, rules, 400.0);
  EXPECT_EQ(r.count, 2u);
  // The window is 300 seconds with its edge included: at 601 the event of 301 is exactly 300 old
  // and still counts, so 301, 400 and 601 make three. Waking empties the list, so the next count
  // starts from nothing.
  r = CountUniqueTrigger(set, 1, 7, q, rules, 601.0);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.count, 3u);
  EXPECT_TRUE(set.triggers[0].eventTimes.empty());

  // A defeat on day 2, with the query on day 3, is still within the default rest. The result names
  // the unique all the same, so a caller can tell it from an event that matched nothing.
  RecordUniqueDefeat(set.defeats, "golem", 0, 0, 2);
  r = CountUniqueTrigger(set, 1, 7, q, rules, 700.0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.typeIndex, 4);
  EXPECT_EQ(r.count, 0u);
  EXPECT_TRUE(set.triggers[0].eventTimes.empty()) << "a held-back unique counts nothing";
}

// Each type fails or passes for its own reason: the stag has hours, the titan needs the storm, the
// hermit comes by trigger only, the toad has a trigger but may also come by itself, the nomad has
// no biome, and the last is a stag that is not unique. The result list is replaced on each call.
TEST(AmbientUniques, TheWindowsTheTriggersAndTheStorm) {
  std::vector<CreatureType> types;
  types.push_back(Unique("stag", {"forest"}));
  types[0].uniqueHourFrom = 22;
  types[0].uniqueHourTo = 4;
  types.push_back(Unique("titan", {"forest"}));
  types[1].uniqueCosmic = 1;
  types[1].uniqueWeather = static_cast<uint8_t>(UniqueWeather::Dry);
  types[1].uniqueYMin = 100;
  types.push_back(Unique("hermit", {"plains", "forest"}));
  types[2].uniqueTrigger = 4;
  types[2].uniqueTriggerOnly = 1;
  types.push_back(Unique("toad", {"forest"}));
  types[3].uniqueWeather = static_cast<uint8_t>(UniqueWeather::Wet);
  types[3].uniqueTrigger = 1;
  types[3].uniqueTriggerOnly = 0;
  types.push_back(Unique("nomad", {}));
  types.push_back(types[0]);
  types[5].isUnique = 0;
  const UniqueRules rules;
  UniqueSiteQuery q;
  q.biome = "forest";
  q.baseBiome = "forest";
  q.hour = 23;
  q.wet = true;
  q.y = 70;
  std::vector<uint32_t> found;
  CollectAmbientUniques(types, q, {}, rules, found);
  EXPECT_EQ(found, (std::vector<uint32_t>{0, 3}));
  q.hour = 4;  // the window is [22, 4)
  q.wet = false;
  CollectAmbientUniques(types, q, {}, rules, found);
  EXPECT_TRUE(found.empty());
  // The site is at y 70, below the titan's minimum of 100, and it is found even so. The stag stays
  // out because hour 4 is already past its window.
  q.cosmic = true;
  CollectAmbientUniques(types, q, {}, rules, found);
  EXPECT_EQ(found, (std::vector<uint32_t>{1})) << "a titan skips its windows during the storm";
  CollectAmbientUniques(types, q, {UniqueDefeat{"titan", 0, 0, 0}}, rules, found);
  EXPECT_TRUE(found.empty()) << "but not its rest";

  bool storm = false;
  std::vector<float> draws;
  // Hands out the prepared numbers in order. Taking one from an empty list is undefined, so each
  // case must supply as many as the pick consumes.
  auto draw = [&draws]() {
    const float r = draws.front();
    draws.erase(draws.begin());
    return r;
  };
  // No numbers are prepared: with a storm and a cosmic candidate the titan must be chosen without
  // a draw.
  EXPECT_EQ(PickAmbientUnique(types, {0, 1, 3}, true, rules, draw, storm), 1);
  EXPECT_TRUE(storm);
  types[0].uniqueChance = 0.5f;
  // The first number selects the candidate and the second is held against its chance. 0.4 of two
  // candidates is 0.8, so index 0; then 0.49 is under 0.5 and passes, while 0.5 itself fails in
  // the next case.
  draws = {0.4f, 0.49f};
  EXPECT_EQ(PickAmbientUnique(types, {0, 3}, false, rules, draw, storm), 0);
  EXPECT_FALSE(storm);
  draws = {0.4f, 0.5f};
  EXPECT_EQ(PickAmbientUnique(types, {0, 3}, false, rules, draw, storm), -1);
  draws = {0.99f, 0.0f};
  types[3].uniqueChance = 0.0f;
  EXPECT_EQ(PickAmbientUnique(types, {0, 3}, true, rules, draw, storm), -1) << "no titan: the roll as usual";
}

// Slots of 2 hours give 12 a day. The roll is compared at the start of each slot and 1.99 hours
// later, just before the next one begins.
TEST(CosmicStorm, TheRollHoldsThroughEachSlotOfADay) {
  for (uint32_t day : {0u, 3u, 41u}) {
    for (int slot = 0; slot < 12; ++slot) {
      const float r = CosmicSlotRoll(day, 2.0f * static_cast<float>(slot), 2.0f);
      EXPECT_EQ(CosmicSlotRoll(day, 2.0f * static_cast<float>(slot) + 1.99f, 2.0f), r);
      EXPECT_GE(r, 0.0f);
      EXPECT_LT(r, 1.0f);
    }
  }
  // The hash by hand for day 1, 00:00: k = 1000.
  uint32_t x = 1000u * 0x9E3779B1u;
  x = (x ^ (x >> 15)) * 0x85EBCA77u;
  x = (x ^ (x >> 13)) * 0xC2B2AE3Du;
  x ^= x >> 16;
  // The low 24 bits over 2^24 fit a float exactly and stay below 1. Hour 0.5 lies in slot 0, the
  // slot that k = 1000 stands for on day 1.
  EXPECT_FLOAT_EQ(CosmicSlotRoll(1, 0.5f, 2.0f), static_cast<float>(x & 0xFFFFFF) / 16777216.0f);

  UniqueRules rules;
  // A roll below 1 always passes a chance of 1, so only the other conditions decide: 0.31 passes
  // where 0.3 does not, and 110 where 109 does not. A chance of 0 lets no roll through.
  rules.cosmicChance = 1.0f;
  EXPECT_TRUE(CosmicStormHolds(rules, 0.31f, 110, 4, 3.0f));
  EXPECT_FALSE(CosmicStormHolds(rules, 0.3f, 110, 4, 3.0f)) << "dry";
  EXPECT_FALSE(CosmicStormHolds(rules, 0.9f, 109, 4, 3.0f)) << "too safe";
  rules.cosmicChance = 0.0f;
  EXPECT_FALSE(CosmicStormHolds(rules, 0.9f, 300, 4, 3.0f));
}

// A little world with a boss horde per unique, as the session builds them.
struct SpawnFixture {
  std::unique_ptr<World> world = creature_test::MakeWorld();
  std::vector<CreatureType> types;
  CreatureSystem cs;
  UniqueRules rules;
  std::vector<std::string> messages;
  // Holds pointers into this same fixture, and the danger function captures `this`, so a fixture
  // must stay where it was built and not be copied or moved.
  UniqueSpawnContext context;
  int32_t danger = 1;

  SpawnFixture() {
    types.push_back(Unique("ogre", {"plains"}));
    types[0].stats.level = 30;
    types[0].bossScale = 1.6f;
    types.push_back(Unique("harpy", {"plains"}));
    types[1].movementType = static_cast<uint8_t>(MovementType::Air);
    types[1].stats.level = 4;
    types.push_back(Unique("hermit", {"plains"}));  // no boss horde
    cs.types = &types;
    // Reads the member at the time of the call, so a test can change `danger` between two spawns.
    cs.terrain.danger = [this](const Vector3&, bool) { return danger; };
    // Only the first two types get a horde. The ogre is woken through its own; the harpy flies and
    // so has no use for one; the hermit is left without to test the refusal.
    for (uint32_t i = 0; i < 2; ++i) {
      Horde h;
      h.id = "boss:" + types[i].id;
      h.units.push_back(HordeUnitDef{types[i].id, i, 1.0f, 1});
      cs.hordes.hordes.push_back(h);
    }
    context.types = &types;
    context.creatures = &cs;
    context.world = world.get();
    context.combat = &cs.Rules();
    context.rules = &rules;
    context.messages = &messages;
  }
  // A unique may live as a creature or as a horde unit, so both lists are searched, creatures
  // first. It returns the first live match, which is why tests clear the creatures before spawning
  // the same type again; 0 means none is alive.
  int32_t LevelOfType(uint32_t type) {
    for (const Creature& c : cs.creatures)
      if (!c.removed && c.typeIndex == type) return c.stats.level;
    for (const HordeUnit& u : cs.hordes.units)
      if (!u.removed && u.typeIndex == static_cast<int32_t>(type)) return u.stats.level;
    return 0;
  }
};

TEST(UniqueSpawns, TheSiteLevelNeverPassesTheSheetAndTheFlyerIsACreature) {
  SpawnFixture f;
  f.danger = 12;
  const Vector3 at{3.5f, 65.0f, 7.2f};
  // The same hash of the whole block coordinates (3, 7) that the spawn is expected to use. It
  // comes to 1 here, so the level checked below is 12 + 1 = 13, well under the sheet's 100.
  const int32_t jitter = static_cast<int32_t>(((3u * 73856093u) ^ (7u * 19349663u)) % 5u);
  f.types[1].stats.level = 100;
  ASSERT_TRUE(SpawnUniqueAtSite(f.context, 1, at));
  EXPECT_EQ(f.LevelOfType(1), 12 + jitter) << "the danger of the site and its jitter";
  EXPECT_EQ(f.cs.creatures.size(), 1u) << "a flyer is a creature";
  f.cs.creatures.clear();
  f.types[1].stats.level = 4;
  ASSERT_TRUE(SpawnUniqueAtSite(f.context, 1, at));
  EXPECT_EQ(f.LevelOfType(1), 4) << "never above its own sheet";
  ASSERT_TRUE(SpawnUniqueAtSite(f.context, 0, at));
  EXPECT_EQ(f.cs.hordes.liveUnits, 1u) << "a ground unique is its boss horde's unit";
  EXPECT_EQ(f.LevelOfType(0), 30) << "which keeps its sheet's level";
  EXPECT_FALSE(SpawnUniqueAtSite(f.context, 2, at)) << "no boss horde: nothing comes";
  // Index 9 is past the three types and must be refused, not read.
  EXPECT_FALSE(SpawnUniqueAtSite(f.context, 9, at));
  EXPECT_TRUE(f.messages.empty());
}

TEST(UniqueSpawns, TheCrimsonMoonEnragesOnlyUpToItsLevel) {
  SpawnFixture f;
  f.context.crimsonMoon = true;
  f.danger = 1;
  f.types[1].stats.level = 100;
  const Vector3 at{0.0f, 65.0f, 0.0f};  // jitter 0
  ASSERT_TRUE(SpawnUniqueAtSite(f.context, 1, at));
  // One and a half times level 1 is 1.5, whose fraction is dropped, so the message comes although
  // the level does not change.
  EXPECT_EQ(f.LevelOfType(1), 1);
  ASSERT_TRUE(f.messages.empty() == false);
  EXPECT_EQ(f.messages.back(), "El harpy está enfurecido por la Luna Carmesí");
  f.cs.creatures.clear();
  f.messages.clear();
  f.danger = 80;
  ASSERT_TRUE(SpawnUniqueAtSite(f.context, 1, at));
  // The sheet's level caps the site's level before the rage and not after it: 80 is under 100, and
  // the raised 120 may pass it.
  EXPECT_EQ(f.LevelOfType(1), 120) << "1.5 times its level, at rank 4";
  f.cs.creatures.clear();
  f.messages.clear();
  f.danger = 111;
  f.types[1].stats.level = 200;
  ASSERT_TRUE(SpawnUniqueAtSite(f.context, 1, at));
  EXPECT_EQ(f.LevelOfType(1), 111);
  EXPECT_TRUE(f.messages.empty()) << "above crimsonBoostMaxLevel nothing is enraged";
}

// Both triggers need a single event and list no names, so every status below comes from the
// conditions around the wake. Kind 2 is subject to the first ten minutes and kind 4 is not.
TEST(UniqueWakes, GraceReachAndOneUniqueAtATime) {
  SpawnFixture f;
  UniqueTriggerSet set;
  UniqueTrigger t;
  t.typeIndex = 1;
  t.uniqueId = "harpy";
  t.biomes = {"plains"};
  t.kind = 2;
  t.required = 1;
  set.triggers.push_back(t);
  t.kind = 4;
  set.triggers.push_back(t);
  UniqueWakeContext c;
  // The context is copied, but it holds pointers, so messages and creatures still end up in the
  // fixture.
  c.spawn = f.context;
  c.set = &set;
  c.player = Vector3{0, 65, 0};
  c.playSeconds = 599.0;
  const Vector3 at{10, 65, 0};
  EXPECT_EQ(WakeUniqueAtSite(c, 2, 0, at).status, 0) << "within the first ten minutes";
  TriggerResult r = WakeUniqueAtSite(c, 4, 0, at);
  EXPECT_EQ(r.status, 3) << "an offering at an altar is not held back";
  EXPECT_TRUE(c.woke);
  ASSERT_FALSE(f.messages.empty());
  EXPECT_EQ(f.messages.back(), "¡El harpy despierta!");

  c.playSeconds = 600.0;
  c.uniqueFightRunning = true;
  EXPECT_EQ(WakeUniqueAtSite(c, 2, 0, at).status, 0);
  c.uniqueFightRunning = false;
  // The default reach is 64 blocks. The player at 65 is too far, and a remote player at 63 is
  // enough on its own.
  c.player = Vector3{75, 65, 0};  // 65 blocks away
  EXPECT_EQ(WakeUniqueAtSite(c, 2, 0, at).status, 0);
  c.remotePlayers.push_back(Vector3{10, 65, 63});  // a peer 63 away
  EXPECT_EQ(WakeUniqueAtSite(c, 2, 0, at).status, 3);
  // A guest wakes nothing, not even by an altar offering, which passed the early grace above; the
  // type index stays -1.
  c.lanGuest = true;
  EXPECT_EQ(WakeUniqueAtSite(c, 2, 0, at).status, 0);
  EXPECT_EQ(WakeUniqueAtSite(c, 4, 0, at).typeIndex, -1);
}

}  // namespace

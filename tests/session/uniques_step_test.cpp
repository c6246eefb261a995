// Uniques and incursions in the session: an incursion scaled by the
// players around its boss, its weather, marker and reliquary, the fury
// shower of a boss below a quarter of its health, nothing of it on a LAN
// guest; none inside the Cradle of a new world and the first boss just past
// it, in the shipped content, whose first blows a new hero lives through and
// who retires when the hero he killed comes back far away; a unique woken on its own after the grace minutes, an
// offering at an altar, and a defeat remembered for world.json.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../core/temp_folder.h"
#include "app/keymap.h"
#include "app/shell.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "hand_fixture.h"
#include "persist/world_info.h"
#include "persist/world_save.h"
#include "saving_session.h"
#include "session/events/chat_input.h"
#include "session/frame/frame_loop.h"
#include "session/start/session_start.h"
#include "session/support/chat_commands.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_hero.h"
#include "shipped_creatures.h"
#include "world/light.h"
#include "worldgen/danger.h"

namespace game {
namespace {

using test::HandRig;

CreatureType Boss(const char* id, const char* name) {
  CreatureType t;
  t.id = id;
  t.name = name;
  t.width = 1.0f;
  t.height = 2.0f;
  t.isBoss = 1;
  return t;
}

bool Shows(const SessionState& s, const std::string& text) {
  for (const HudMessage& m : s.hudMessages)
    if (m.text == text) return true;
  return false;
}

struct IncursionRig : HandRig {
  uint16_t trophy = 0;
  IncursionRig() {
    defs.creatureTypes.push_back(Boss("troll_prueba", "Trol de prueba"));
    trophy = AddItem("trofeo");
    S().creatures.types = &defs.creatureTypes;
    S().time.simDtF = 1.0f;
    S().time.frameDtF = 1.0f;
    SessionIncursions& inc = S().uniques.incursions;
    inc.rules.chance = 1.0f;
    inc.rules.distanceMin = inc.rules.distanceMax = 20.0f;
    IncursionBoss b;
    b.boss = "troll_prueba";
    inc.rules.bosses.push_back(b);
    inc.group.groupHealth = 0.5f;
    inc.group.groupHealthMax = 2.0f;
    inc.group.relicSlots = 0;
    inc.rewards["troll_prueba"] = {trophy};
    inc.state.timer = 0.5f;
    S().sky.weather.mode = 1;
  }
  // Three peers right beside the hero.
  void FourPlayers() {
    for (uint8_t slot = 1; slot <= 3; ++slot)
      S().peerPositions.push_back(PeerPosition{slot, S().hero.body.position + Vector3{1.0f * slot, 0.0f, 0.0f}});
  }
  const Creature* TheBoss() {
    const int32_t id = S().uniques.incursions.state.bossId;
    return id != 0 ? S().creatures.FindCreature(id) : nullptr;
  }
};

TEST(SessionIncursions, FourPlayersDoubleTheBossAndItsFallOpensTheReliquary) {
  IncursionRig rig;
  SessionState& s = rig.S();
  ASSERT_GT(SampleSkyLight(*s.world.world, 16.5f, 66.6f, 16.5f), 12) << "the hero stands under the open sky";
  rig.FourPlayers();
  RunIncursions(s);
  const Creature* boss = rig.TheBoss();
  ASSERT_NE(boss, nullptr) << "the roll came and the boss stands 20 blocks away";
  const CombatStats plain = ScaleCreatureStats(boss->stats.level, 4, s.creatures.Rules(), 30, 0, 5, 0);
  EXPECT_FLOAT_EQ(boss->stats.maxHealth, 2.0f * plain.maxHealth) << "1 + 3 x 0.5, held at 2";
  EXPECT_FLOAT_EQ(boss->stats.health, boss->stats.maxHealth);
  EXPECT_TRUE(Shows(s, "¡Trol de prueba ha despertado!"));
  EXPECT_EQ(s.sky.weather.mode, 2) << "steady rain while it runs";
  ASSERT_EQ(s.saving.map.markers.size(), 1u);
  EXPECT_EQ(s.saving.map.markers[0].label, "Trol de prueba (incursión)");
  EXPECT_GT(s.uniques.incursions.rumble, 0.0f);

  const int32_t id = boss->id;
  s.creatures.ReactToHit(id, boss->body.position, true, true);
  RunIncursions(s);
  EXPECT_EQ(s.uniques.incursions.state.bossId, 0);
  EXPECT_TRUE(Shows(s, "¡Trol de prueba ha caído! El relicario de la incursión se abre"));
  uint32_t trophies = 0;
  for (const GroundItem& g : s.groundItems.items)
    if (g.id == rig.trophy) ++trophies;
  EXPECT_EQ(trophies, 4u) << "one reward for each player near the boss";
  EXPECT_EQ(s.sky.weather.mode, 1) << "the weather comes back";
  EXPECT_TRUE(s.saving.map.markers.empty());
}

TEST(SessionIncursions, AloneTheBossKeepsItsHealthAndATamedOrLostBossGivesNothing) {
  IncursionRig rig;
  SessionState& s = rig.S();
  RunIncursions(s);
  Creature* boss = s.creatures.FindCreature(s.uniques.incursions.state.bossId);
  ASSERT_NE(boss, nullptr);
  const CombatStats plain = ScaleCreatureStats(boss->stats.level, 4, s.creatures.Rules(), 30, 0, 5, 0);
  EXPECT_FLOAT_EQ(boss->stats.maxHealth, plain.maxHealth);
  boss->removed = 1;  // taken away without being killed
  RunIncursions(s);
  EXPECT_TRUE(Shows(s, "Trol de prueba se ha retirado"));
  EXPECT_TRUE(s.groundItems.items.empty()) << "no reliquary without a kill";
  EXPECT_EQ(s.sky.weather.mode, 1);
}

TEST(SessionIncursions, ABossBelowAQuarterCallsOneShowerDown) {
  IncursionRig rig;
  SessionState& s = rig.S();
  RunIncursions(s);
  Creature* boss = s.creatures.FindCreature(s.uniques.incursions.state.bossId);
  ASSERT_NE(boss, nullptr);
  boss->stats.health = 0.26f * boss->stats.maxHealth;
  RunIncursions(s);
  EXPECT_EQ(s.debris.shower.bossId, 0);
  boss->stats.health = 0.24f * boss->stats.maxHealth;
  RunIncursions(s);
  EXPECT_EQ(s.debris.shower.bossId, boss->id);
  EXPECT_FLOAT_EQ(s.debris.shower.timeLeft, s.debris.meteorRules.furySeconds);
  EXPECT_TRUE(Shows(s, "¡La furia del jefe hace llover fuego!"));
  s.debris.shower.timeLeft = 0.0f;
  RunIncursions(s);
  EXPECT_FLOAT_EQ(s.debris.shower.timeLeft, 0.0f) << "once per boss";
}

TEST(SessionIncursions, NothingOnAGuestNorUnderARoof) {
  IncursionRig rig;
  SessionState& s = rig.S();
  s.flags.isLanGuest = true;
  for (int i = 0; i < 5; ++i) RunIncursions(s);
  EXPECT_TRUE(s.creatures.creatures.empty());
  EXPECT_FLOAT_EQ(s.uniques.incursions.state.timer, 0.5f) << "the guest's timer never runs";
  s.flags.isLanGuest = false;
  s.hero.body.position.y = 40.0f;  // deep in the stone
  RunIncursions(s);
  EXPECT_TRUE(s.creatures.creatures.empty());
  EXPECT_FLOAT_EQ(s.uniques.incursions.state.timer, 480.0f) << "the roll was used up";
}

struct UniqueRig : HandRig {
  UniqueRig() {
    CreatureType harpy = Boss("arpia_prueba", "Arpía de prueba");
    harpy.isUnique = 1;
    harpy.uniqueBiomes = {"plains"};
    harpy.uniqueChance = 1.0f;
    harpy.movementType = static_cast<uint8_t>(MovementType::Air);
    defs.creatureTypes.push_back(harpy);
    S().creatures.types = &defs.creatureTypes;
    Horde h;
    h.id = "boss:arpia_prueba";
    S().creatures.hordes.hordes.push_back(h);
    StartUniques(S());
  }
};

// A new world of the given seed in a player's folders, played alone as the
// game starts it after the menus, with the shipped creatures.
struct SeedWorldPlay {
  TempFolder base;
  Shell shell;
  CreatureDefs defs;
  SessionRig rig{false};

  explicit SeedWorldPlay(uint32_t seed) {
    WorldInfo info;
    info.name = "Primera noche";
    info.seed = seed;
    info.generatorVersion = kCurrentGeneratorVersion;
    std::wstring world;
    std::string error;
    EXPECT_TRUE(CreateWorld(SavesFolder(base.wide), info, world, error)) << error;
    shell.baseFolder = base.wide;
    shell.modsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    data::ProblemList problems;
    test::LoadShippedCreatures(test::ShippedItems().items, defs, problems);
    rig.app.shell = &shell;
    rig.app.itemContent = const_cast<ItemContent*>(&test::ShippedItems());
    rig.app.creatureDefs = &defs;
    rig.start.worldPath = world;
  }
  SessionState& S() { return *rig.state; }
  // False when the session could not be set up or the hero never landed.
  bool Start() {
    SetUpSession(S());
    if (S().flags.loadCancelled) return false;
    PrepareFrameLoop(S());
    for (int i = 0; i < 30; ++i)
      if (!rig.Frame()) return false;
    return S().hero.body.onGround;
  }
};

// The session's own incursion update alone, a second at a time, as many
// seconds as asked or until an incursion starts; the seconds it took.
int32_t IncursionSeconds(SessionState& s, int32_t seconds) {
  s.time.simDtF = s.time.frameDtF = 1.0f;
  for (int32_t t = 1; t <= seconds; ++t) {
    RunIncursions(s);
    if (s.uniques.incursions.state.bossId != 0) return t;
  }
  return seconds;
}

// The incursions as a session starts them: the first roll two minutes in,
// the random state at its seed.
void FreshIncursions(SessionState& s) { s.uniques.incursions.state = IncursionState{}; }

// The share of the ring 45 to 70 blocks around a place, where an incursion
// puts its boss, that is loaded dry land.
float DryRingAround(const World& world, const Vector3& at) {
  int32_t dry = 0, samples = 0;
  for (int32_t step = 0; step < 36; ++step) {
    const float a = 0.174533f * static_cast<float>(step);
    for (float d = 45.0f; d <= 70.0f; d += 5.0f, ++samples) {
      const int32_t x = static_cast<int32_t>(std::floor(at.x + d * std::cos(a)));
      const int32_t z = static_cast<int32_t>(std::floor(at.z + d * std::sin(a)));
      if (world.FindColumn(x, z)) dry += !IsWaterCell(world.GetBlock(x, world.SurfaceHeight(x, z), z));
    }
  }
  return static_cast<float>(dry) / static_cast<float>(samples);
}

// A place just past the Cradle of each shipped seed where the danger by day
// lies in the first incursion boss's levels, under the open sky, with dry
// land around for the boss to come out on: the first such place met going
// out from the spawn point along eight headings.
struct PastTheCradle {
  uint32_t seed;
  float x, z;
};
constexpr PastTheCradle kPastTheCradle[] = {{777u, -331.5f, 460.5f}, {123456u, -679.5f, 272.5f}};

// Takes the hero there; a failure says which condition the place lost.
void GoJustPastTheCradle(SessionState& s, const PastTheCradle& place) {
  TeleportContext to = TeleportContextFor(s);
  TeleportPlayer(to, true, Vector3{place.x, 192.0f, place.z});
  const IncursionBoss& first = s.uniques.incursions.rules.bosses.front();
  const Vector3& hero = s.hero.body.position;
  const Vector3 spawn = s.world.world->spawn;
  const DangerBand* band = DangerBandAt(nullptr, spawn.x, spawn.z, hero.x, hero.z);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->name, "Tierras del hogar");
  const int32_t danger = s.creatures.terrain.Danger(hero, false);
  EXPECT_GE(danger, first.levelFrom);
  EXPECT_LE(danger, first.levelTo);
  EXPECT_GT(SampleSkyLight(*s.world.world, hero.x, hero.y + 1.6f, hero.z), 12) << "under the open sky";
  EXPECT_GT(DryRingAround(*s.world.world, hero), 0.75f) << "dry land around";
}

// Each shipped seed: a new hero who works by the spawn point under the open
// sky meets no incursion in an hour, for no boss fits a danger level the
// Cradle can have (checked on a grid of it at the lowest depth a pit can
// reach); just past the Cradle, where the danger reaches the first boss,
// the roll ten minutes in brings him. A game whose incursions stopped
// altogether fails the second half.
TEST(SessionIncursions, NoneComesInsideTheCradleAndTheFirstBossComesRightPastIt) {
  for (const PastTheCradle& place : kPastTheCradle) {
    SCOPED_TRACE(place.seed);
    SeedWorldPlay play(place.seed);
    ASSERT_TRUE(play.Start());
    SessionState& s = play.S();
    ASSERT_FALSE(s.uniques.incursions.rules.bosses.empty()) << "world/incursions.json was read";
    const Vector3 spawn = s.world.world->spawn;
    const Vector3 hero = s.hero.body.position;
    const DangerBand* band = DangerBandAt(nullptr, spawn.x, spawn.z, hero.x, hero.z);
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->name, "La Cuna");
    ASSERT_GT(SampleSkyLight(*s.world.world, hero.x, hero.y + 1.6f, hero.z), 12) << "under the open sky";

    int32_t highest = 0;
    const float radius = 1000.0f * band->toKm - 1.0f;
    for (float dz = -radius; dz <= radius; dz += 25.0f)
      for (float dx = -radius; dx <= radius; dx += 25.0f)
        if (dx * dx + dz * dz <= radius * radius)
          highest = std::max(highest, s.creatures.terrain.Danger(Vector3{spawn.x + dx, 1.0f, spawn.z + dz}, false));
    for (const IncursionBoss& b : s.uniques.incursions.rules.bosses)
      EXPECT_GT(b.levelFrom, highest) << b.boss << " fits a pit in the Cradle";

    FreshIncursions(s);
    EXPECT_EQ(IncursionSeconds(s, 3600), 3600);
    EXPECT_EQ(s.uniques.incursions.state.bossId, 0) << "an incursion came within the Cradle";

    GoJustPastTheCradle(s, place);
    FreshIncursions(s);
    EXPECT_EQ(IncursionSeconds(s, 3600), 600) << "the first roll fails, the second brings him";
    EXPECT_EQ(s.uniques.incursions.state.bossName, "Rey esqueleto");
    EXPECT_GE(s.uniques.incursions.state.level, s.uniques.incursions.rules.bosses.front().levelFrom);
  }
}

// The first incursion a new hero can meet, in whole frames of the real
// session with the shipped rules and creatures: just past the Cradle of
// seed 777, the Rey esqueleto comes out at dusk some fifty blocks away. A
// level-2 hero at full health who does not run lives through its first two
// blows, so a hero caught unawares has the time to turn and flee. Killed
// by the king at last and brought back at the spawn point, hundreds of
// blocks away, he sees the king retire in the first frame of his new life:
// the incursion does not follow him home.
TEST(SessionIncursions, TheFirstBossLeavesANewHeroTwoBlowsAndRetiresWhenHeComesBackFarAway) {
  SeedWorldPlay play(kPastTheCradle[0].seed);
  ASSERT_TRUE(play.Start());
  SessionState& s = play.S();
  GoJustPastTheCradle(s, kPastTheCradle[0]);
  s.experience.level = 2;
  BuildHeroStats(s);
  CombatStats& hero = s.heroStats.derived.combat;
  ASSERT_FLOAT_EQ(hero.health, hero.maxHealth);
  s.clock.hours = 20.0f;  // night falls

  FreshIncursions(s);
  ASSERT_EQ(IncursionSeconds(s, 600), 600);
  IncursionState& incursion = s.uniques.incursions.state;
  ASSERT_NE(incursion.bossId, 0) << "no incursion came";
  EXPECT_EQ(incursion.bossName, "Rey esqueleto");
  const CombatStats* king = s.creatures.CombatStatsOf(incursion.bossId);
  ASSERT_NE(king, nullptr);
  EXPECT_EQ(king->level, incursion.level);
  const int32_t kingId = incursion.bossId;
  const std::string retired = incursion.bossName + " se ha retirado";

  // The hero stands where he is until two blows have fallen on him.
  const uint32_t blowsBefore = s.heroVitals.blowsLanded;
  std::string taken;  // what each frame's blows took, for the message
  float before = hero.health;
  for (int frame = 0; frame < 60 * 90 && s.heroVitals.blowsLanded < blowsBefore + 2 && !s.flags.dead; ++frame) {
    ASSERT_TRUE(play.rig.Frame());
    if (hero.health < before) taken += std::to_string(before - hero.health) + " ";
    before = hero.health;
  }
  ASSERT_GE(s.heroVitals.blowsLanded, blowsBefore + 1) << "the incursion never reached the hero";
  EXPECT_FALSE(s.flags.dead) << "blows of " << taken << "on " << hero.maxHealth << " health";
  EXPECT_GE(s.heroVitals.blowsLanded, blowsBefore + 2) << "blows of " << taken;
  EXPECT_GT(hero.health, 0.0f) << "blows of " << taken;

  // The king stands beside the hero on his last breath.
  Creature* boss = s.creatures.FindCreature(kingId);
  ASSERT_NE(boss, nullptr);
  hero.health = 1.0f;
  boss->body.position = s.hero.body.position + Vector3{1.5f, 0.0f, 0.0f};
  for (int frame = 0; frame < 60 * 20 && !s.flags.dead; ++frame) ASSERT_TRUE(play.rig.Frame());
  ASSERT_TRUE(s.flags.dead) << "the boss never struck";
  ASSERT_EQ(incursion.bossId, kingId) << "the incursion runs on over the dead hero";

  // Enter on the death screen once it takes a choice.
  for (int frame = 0; frame < 60 * 3; ++frame) ASSERT_TRUE(play.rig.Frame());
  ASSERT_TRUE(s.flags.dead);
  play.rig.presses.push_back(kKeyEnter);
  ASSERT_TRUE(play.rig.Frame());
  ASSERT_FALSE(s.flags.dead) << "the hero came back";
  const Vector3 spawn = s.world.world->spawn;
  const Vector3& at = s.hero.body.position;
  EXPECT_LT(std::hypot(at.x - spawn.x, at.z - spawn.z), 16.0f) << "at the spawn point";
  EXPECT_EQ(incursion.bossId, 0);
  EXPECT_TRUE(Shows(s, retired));
}

TEST(SessionUniques, TheAmbientCheckWaitsForTheGraceMinutesAndAFightWithAUnique) {
  UniqueRig rig;
  SessionState& s = rig.S();
  s.uniques.rules.checkSeconds = 1.0f;
  s.time.sessionSeconds = 599.0;
  for (int i = 0; i < 120; ++i) StepUniques(s);
  EXPECT_TRUE(s.creatures.creatures.empty()) << "the first ten minutes are quiet";
  s.time.sessionSeconds = 600.0;
  s.bosses.tracker.fights.push_back(BossFight{});  // a fight against the unique type 0
  for (int i = 0; i < 120; ++i) StepUniques(s);
  EXPECT_TRUE(s.creatures.creatures.empty());
  s.bosses.tracker.fights.clear();
  s.uniques.checkTimer = 0.0f;
  for (int i = 0; i < 62; ++i) StepUniques(s);  // one check a second
  ASSERT_EQ(s.creatures.creatures.size(), 1u);
  EXPECT_EQ(s.creatures.creatures[0].typeIndex, 0u);
  s.flags.isLanGuest = true;
  s.creatures.creatures.clear();
  for (int i = 0; i < 120; ++i) StepUniques(s);
  EXPECT_TRUE(s.creatures.creatures.empty()) << "a guest wakes nothing";
}

// The Cosmic Storm is checked once a second; the sky's void storm follows it.
TEST(SessionUniques, TheCosmicStormDarkensTheSkyWhileItLasts) {
  UniqueRig rig;
  SessionState& s = rig.S();
  s.uniques.rules.cosmicMinDanger = 0;
  s.uniques.rules.cosmicChance = 1.0f;
  s.sky.weather.wetness = 1.0f;
  for (int i = 0; i < 61; ++i) StepUniques(s);
  EXPECT_TRUE(s.uniques.cosmicStorm);
  EXPECT_TRUE(s.sky.weather.voidStorm);
  EXPECT_TRUE(Shows(s, "Se desata una Tormenta Cósmica del Vacío: los titanes despiertan"));
  s.sky.weather.wetness = 0.0f;
  for (int i = 0; i < 61; ++i) StepUniques(s);
  EXPECT_FALSE(s.uniques.cosmicStorm);
  EXPECT_FALSE(s.sky.weather.voidStorm);
}

TEST(SessionUniques, AnOfferingCostsOneItemOnlyWhenAUniqueAnswers) {
  UniqueRig rig;
  SessionState& s = rig.S();
  const uint16_t coin = rig.AddItem("moneda");
  const uint16_t stone = rig.AddItem("piedra");
  s.app.creatureDefs->creatureTypes[0].uniqueTrigger = static_cast<uint8_t>(UniqueTriggerKind::Altar);
  s.app.creatureDefs->creatureTypes[0].uniqueTriggerWhat = {"moneda"};
  StartUniques(s);
  ASSERT_EQ(s.uniques.tracker.triggers.size(), 1u);
  const Vector3 altar{18.5f, 66.0f, 16.5f};
  rig.Hold(stone, 3);
  s.use.later.offerAtAltar(s, Vector3i{18, 65, 16}, altar);
  EXPECT_EQ(s.inventory.slots[s.inventory.selectedSlot].count, 3);
  EXPECT_TRUE(Shows(s, "El altar no acepta esa ofrenda aquí (o ya hay un único cerca)"));
  rig.Hold(coin, 3);
  s.use.later.offerAtAltar(s, Vector3i{18, 65, 16}, altar);
  EXPECT_EQ(s.inventory.slots[s.inventory.selectedSlot].count, 2) << "within the grace minutes all the same";
  EXPECT_TRUE(Shows(s, "¡Arpía de prueba despierta!"));
  ASSERT_EQ(s.creatures.creatures.size(), 1u);

  float days = 0.0f;
  EXPECT_TRUE(RecordUniqueFall(s, 0, altar, days));
  EXPECT_FLOAT_EQ(days, 7.0f);
  ASSERT_EQ(s.uniques.tracker.defeats.size(), 1u);
  EXPECT_EQ(s.uniques.tracker.defeats[0].id, "arpia_prueba");
  s.use.later.offerAtAltar(s, Vector3i{18, 65, 16}, altar);
  EXPECT_EQ(s.inventory.slots[s.inventory.selectedSlot].count, 2);
  EXPECT_TRUE(Shows(s, "El altar no responde: Arpía de prueba cayó hace poco por aquí"));
}

}  // namespace
}  // namespace game

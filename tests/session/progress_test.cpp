// The frame's kills, pick-ups and discoveries turned into experience,
// statistics, HUD messages and pick-up notes.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "hand_fixture.h"
#include "session/combat/progress.h"
#include "structures/settlements.h"
#include "structures/templates.h"
#include "world/terrain_names.h"
#include "worldgen/generator_source.h"

namespace game {
namespace {

using test::HandRig;

// Puts kills, picked items and hero positions into a hand-built session, calls RunProgress and
// checks the experience, counters, contracts, messages, notes and LAN reports that come out.
// AddType registers a creature type and returns its index, which the kill entries carry.
// RunProgress empties the lists it has read, so each call pays for what was added since the last
// one. The discovery tests use GeneratedRig, which adds real terrain, and set the discovery timer
// to 0 when they want another look at once.
uint32_t AddType(HandRig& rig, const std::string& id, bool unique = false, bool boss = false) {
  CreatureType t;
  t.id = id;
  // One type has a name that differs from its id, so a message can be seen to use the name.
  t.name = id == "lobo" ? "Lobo" : id;
  t.isUnique = unique ? 1 : 0;
  t.isBoss = boss ? 1 : 0;
  rig.defs.creatureTypes.push_back(std::move(t));
  return static_cast<uint32_t>(rig.defs.creatureTypes.size() - 1);
}

int CountMessages(const SessionState& s, const std::string& prefix) {
  int n = 0;
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // counts messages that begin with the prefix.
  for (const HudMessage& m : s.hudMessages) n += m.text.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST(Progress, KillsPayExperienceByLevelRankAndDifference) {
  struct Case {
    int32_t killLevel;
    uint8_t rank;
    int32_t heroLevel;
    uint64_t xp;
  };
  // 12 per level of the target, the rank's factor, 5 % per level of
  // difference within 0.1 .. 2.
  const Case cases[] = {
      {1, 0, 1, 12},    // even fight
      {1, 1, 1, 24},    // a veteran pays twice
      {0, 0, 1, 11},    // level 0 pays as level 1 but one level further below
      {-3, 0, 1, 10},   // and further still
      {11, 0, 1, 198},  // ten above: 1.5
      {40, 0, 1, 960},  // capped at 2
      {7, 0, 6, 88},    // round(12 * 7 * 1.05)
      {1, 9, 1, 12},    // an unknown rank counts as a normal one
      {1, 0, 400, 1},   // worth 1.2 but capped at 0.1: rounds to 1
  };
  // Three traces. Level 11 against 1: 12 * 11 = 132, ten levels give 1.5, so 198. Level 40 against
  // 1: 480, and 1 + 39 * 0.05 = 2.95 is cut to 2, so 960. Level -3 against 1: the base counts as
  // level 1 but the difference is the true -4, so 12 * 0.8 = 9.6 rounds to 10.
  for (const Case& c : cases) {
    // A new rig for each case, so the experience starts from nothing and equals this one kill's
    // pay.
    HandRig rig;
    // The last case has a hero of level 400, who must stay below the highest level to earn
    // anything comparable.
    rig.defs.progression.maxLevel = 500;
    rig.defs.progression.base = 1e9;  // no level-up in the way
    rig.S().experience.level = c.heroLevel;
    rig.S().combat.killList.push_back({7, AddType(rig, "lobo"), c.killLevel, c.rank, Vector3{}});
    RunProgress(rig.S());
    EXPECT_EQ(rig.S().experience.xp, c.xp) << c.killLevel << " " << int(c.rank) << " " << c.heroLevel;
    EXPECT_TRUE(rig.S().combat.killList.empty());
  }
}

TEST(Progress, AKillWorthLessThanHalfAPointStillGivesOne) {
  HandRig rig;
  // 1 per level at a factor of 0.1 gives 0.1, which rounds to 0, so the 1 expected below can only
  // come from the minimum. The 1.2 in the table above reaches 1 by rounding alone and does not
  // show this.
  rig.defs.progression.perLevelOfTarget = 1.0;
  rig.defs.progression.levelDiffMin = 0.1f;
  rig.S().experience.level = 300;
  rig.S().combat.killList.push_back({7, AddType(rig, "lobo"), 1, 0, Vector3{}});  // 0.1 before rounding
  RunProgress(rig.S());
  EXPECT_EQ(rig.S().experience.xp, 1u);
}

TEST(Progress, KillsAreCountedAndSharedKillsPayToo) {
  HandRig rig;
  const uint32_t wolf = AddType(rig, "lobo");
  const uint32_t king = AddType(rig, "rey", true, true);
  SessionState& s = rig.S();
  s.combat.killList.push_back({1, wolf, 1, 0, Vector3{}});
  s.combat.killList.push_back({2, 999, 1, 0, Vector3{}});  // unknown type: experience only
  s.combat.sharedKillList.push_back({3, wolf, 1, 0, Vector3{}});
  s.combat.sharedKillList.push_back({4, king, 1, 0, Vector3{}});
  RunProgress(s);
  EXPECT_EQ(CounterValue(s.counters, "kill", "lobo"), 2u);
  EXPECT_EQ(CounterValue(s.counters, "kill", "rey"), 1u);
  EXPECT_EQ(CounterValue(s.counters, "unique", "rey"), 1u);
  EXPECT_EQ(CounterValue(s.counters, "boss", "rey"), 1u);
  EXPECT_EQ(CounterValue(s.counters, "unique", "lobo"), 0u);
  // Four kills of level 1 by a hero of level 1, 12 each: the shared ones and the unknown type pay
  // in full, and being a unique or a boss adds nothing without a rank.
  EXPECT_EQ(s.experience.totalEarned, 48u);
  EXPECT_TRUE(s.combat.sharedKillList.empty());
  EXPECT_TRUE(s.combat.killList.empty());
}

TEST(Progress, AUniqueFulfilsEveryOpenContractWithOneMessage) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint32_t king = AddType(rig, "rey", true);
  // The kill at level 5 meets one contract above its level, one below, one already done and one
  // for another creature. An open contract takes the lower of the two levels, 9 becoming 5 and 2
  // staying 2; the finished one keeps its 9.
  s.saving.player.bounties = {{"rey", 9, 1, false}, {"rey", 2, 1, false}, {"rey", 9, 1, true}, {"otro", 9, 1, false}};
  s.combat.killList.push_back({1, king, 5, 0, Vector3{}});
  RunProgress(s);
  const std::vector<PlayerBounty>& b = s.saving.player.bounties;
  EXPECT_TRUE(b[0].done);
  EXPECT_EQ(b[0].level, 5);
  EXPECT_TRUE(b[1].done);
  EXPECT_EQ(b[1].level, 2);
  EXPECT_EQ(b[2].level, 9);
  EXPECT_FALSE(b[3].done);
  EXPECT_EQ(CountMessages(s, "Contrato cumplido: rey. Cóbralo en un tablón de cacerías"), 1);
  // Nobody keeps the uniques in this session: no return is promised.
  EXPECT_EQ(CountMessages(s, "¡Has derrotado a "), 0);
}

TEST(Progress, AUniqueKeptByItsSystemAnnouncesItsReturn) {
  HandRig rig;
  SessionState& s = rig.S();
  s.uniques.started = true;  // as StartUniques leaves them
  // The days are announced as a whole number, so 6.6 reads as 7.
  s.uniques.rules.respawnDays = 6.6f;
  s.combat.killList.push_back({1, AddType(rig, "lobo", true), 5, 0, Vector3{}});
  RunProgress(s);
  EXPECT_EQ(CountMessages(s, "¡Has derrotado a Lobo! Volverá en 7 días o con la Luna Carmesí"), 1);
}

TEST(Progress, AHostSendsEachKillTwice) {
  struct Host : LanStep {
    std::vector<std::vector<uint8_t>> sent;
    bool IsHost() const override { return true; }
    uint8_t OwnSlot() const override { return 0; }
    void SendToPeers(const std::vector<uint8_t>& m) override { sent.push_back(m); }
  } host;
  HandRig rig;
  SessionState& s = rig.S();
  s.lanStep = &host;
  // The values are picked to show in the bytes: an id whose four bytes all differ reveals their
  // order, and level 900 lies above the 500 a report can carry.
  s.combat.killList.push_back({0x01020304u, AddType(rig, "lobo"), 900, 3, Vector3{1.5f, -2.0f, 3.0f}});
  s.combat.sharedKillList.push_back({5, 0, 1, 0, Vector3{}});  // a peer's: not sent again
  RunProgress(s);
  ASSERT_EQ(host.sent.size(), 2u);
  // The two sendings are the same bytes, not two different reports of one kill.
  EXPECT_EQ(host.sent[0], host.sent[1]);
  const std::vector<uint8_t>& m = host.sent[0];
  ASSERT_EQ(m.size(), kKillReportBytes);
  EXPECT_EQ(std::string(m.begin(), m.begin() + 4), "GLMH");
  EXPECT_EQ(m[4], 45);
  EXPECT_EQ(m[5], 0);
  EXPECT_EQ(m[6], 3);
  // The shift binds tighter than the bitwise or, so this joins a low byte and a high byte, lowest
  // first. The id follows the same order: 0x01020304 has 0x04 at 11 and 0x01 at 14.
  EXPECT_EQ(m[7] | m[8] << 8, 0);     // type index
  EXPECT_EQ(m[9] | m[10] << 8, 500);  // level clamped
  EXPECT_EQ(m[11], 0x04);
  EXPECT_EQ(m[14], 0x01);
  float x = 0, y = 0, z = 0;
  // Copied out byte by byte because offset 15 is not aligned for a float.
  std::memcpy(&x, &m[15], 4);
  std::memcpy(&y, &m[19], 4);
  std::memcpy(&z, &m[23], 4);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.0f);
  EXPECT_EQ(z, 3.0f);
  EXPECT_EQ(EncodeKillReport({1, 2, -4, 0, Vector3{}}, 3)[9], 1);  // a level below 1 goes out as 1
}

TEST(Progress, PickUpNotesMergeAndKeepFive) {
  std::vector<PickupNote> notes;
  AddPickupNote(notes, 1, 2, 0);
  AddPickupNote(notes, 1, 3, 0);  // joins: same item and rarity, 2.5 s left
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].count, 5u);
  AddPickupNote(notes, 1, 1, 2);  // another rarity: a note of its own
  EXPECT_EQ(notes.size(), 2u);
  // Both notes go from 2.5 s to 1.2 s, so the next pick-up of the same item and rarity starts a
  // third note.
  AgePickupNotes(notes, 1.3f);  // 1.2 s left: too old to join
  AddPickupNote(notes, 1, 1, 2);
  EXPECT_EQ(notes.size(), 3u);
  AddPickupNote(notes, 4, 1, 0);
  AddPickupNote(notes, 5, 1, 0);
  ASSERT_EQ(notes.size(), 5u);
  AddPickupNote(notes, 6, 1, 0);  // the sixth pushes out the oldest
  ASSERT_EQ(notes.size(), 5u);
  // The note pushed out was the first, of rarity 0, which leaves the older of the two rarity 2
  // notes in front.
  EXPECT_EQ(notes[0].rarity, 2);
  EXPECT_EQ(notes[4].id, 6);
  // That front note had 1.2 s left and goes. The later note of the same item had its full 2.5 s
  // and keeps 1.3, which tells the two apart in the check below.
  AgePickupNotes(notes, 1.2f);  // the older one reaches 0 and goes
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].rarity, 2);
  EXPECT_FLOAT_EQ(notes[0].seconds, 1.3f);
}

TEST(Progress, PickUpsAreCountedAsObtainedAndUnknownOnesOnlyNoted) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint16_t stone = rig.AddItem("piedra");
  s.pickedList.push_back({stone, 3, 0});
  s.pickedList.push_back({stone, 2, 0});
  // No item has the id 777: it gets its note on the screen, but there is no name to count it
  // under.
  s.pickedList.push_back({777, 1, 0});
  RunProgress(s);
  EXPECT_EQ(CounterValue(s.counters, "obtain", "piedra"), 5u);
  ASSERT_EQ(s.pickupNotes.size(), 2u);
  EXPECT_EQ(s.pickupNotes[0].count, 5u);
  EXPECT_EQ(s.pickupNotes[1].id, 777);
  EXPECT_TRUE(s.pickedList.empty());
}

TEST(Progress, CityPlotsShareOneKey) {
  struct Case {
    int64_t id, key;
  };
  // A negative id is rounded down to a multiple of 0x100, away from zero: -0x1201 and -0x12FF both
  // give -0x1300, while -0x1301 already belongs to -0x1400. Ids from 0 upwards are their own key.
  const Case cases[] = {{-0x1201, -0x1300}, {-0x12FF, -0x1300}, {-0x1300, -0x1300}, {-0x1301, -0x1400}, {0, 0},
                        {0x12FF, 0x12FF}};
  for (const Case& c : cases) EXPECT_EQ(DiscoveryKeyOf(c.id), c.key) << c.id;
}

// A generated world with one kind of lone building everywhere it fits.
struct GeneratedRig : HandRig {
  // The generator is given pointers to the registry and the settings, so they are members of the
  // rig and not locals of its constructor.
  StructureRegistry registry;
  GenerationSettings settings;
  GeneratedRig() {
    state->world.world = std::make_unique<World>(77u, MakeTerrainSourceFactory(), 1);
    StructureTemplate t;
    t.id = "torre_vigia";
    t.name = "Torre vigía";
    t.faction = "exploradores";
    t.sizeX = t.sizeZ = 5;
    t.sizeY = 6;
    t.floorY = 1;
    // One entry per cell of the box: 5 * 5 * 6 = 150. It has to follow the three sizes.
    t.voxels.assign(150, 0);
    t.biomeMask = 0x7FF;
    t.maxSlope = 40;
    registry.templates.push_back(t);
    // With villages and cities off, the lone tower is the one thing left to discover besides
    // biomes.
    settings.villages = false;
    settings.cities = false;
    TerrainGenerator& gen = *WorldTerrainGenerator(*state->world.world);
    gen.structures = &registry;
    gen.settings = &settings;
    gen.cradleRadius = 0.0f;
  }
};

TEST(Progress, TheFirstLookFindsTheBiomeOnceAndAnnouncesNoBand) {
  GeneratedRig rig;
  SessionState& s = rig.S();
  s.time.simDtF = 1.0f / 60.0f;
  s.hero.body.position = Vector3{0.5f, 300.0f, 0.5f};  // far above anything built
  RunProgress(s);
  ASSERT_FALSE(s.progress.currentBiomeName.empty());
  EXPECT_FLOAT_EQ(s.progress.discoveryTimer, 0.5f);
  // The first look switches the band announcements on but says nothing of the band the hero is
  // already in, which is why a single message is expected.
  EXPECT_TRUE(s.progress.announceBands);
  ASSERT_EQ(s.hudMessages.size(), 1u);
  EXPECT_EQ(s.hudMessages[0].text, "Nuevo bioma: " + s.progress.currentBiomeName + "  +50 EXP");
  EXPECT_EQ(s.experience.totalEarned, 50u);
  EXPECT_EQ(std::popcount(s.saving.discoveredBiomes), 1);
  // Not again before half a second has passed, and not again after.
  RunProgress(s);
  EXPECT_EQ(s.hudMessages.size(), 1u);
  // The look does run this time; what keeps it silent is the biome's bit, already set.
  s.progress.discoveryTimer = 0.0f;
  RunProgress(s);
  EXPECT_EQ(s.hudMessages.size(), 1u);
  // The dead look at nothing.
  s.saving.discoveredBiomes = 0;
  // The bit was cleared and the timer has run out, so a living hero would find the biome again
  // here.
  s.progress.discoveryTimer = 0.0f;
  s.flags.dead = true;
  RunProgress(s);
  EXPECT_EQ(s.saving.discoveredBiomes, 0u);
}

TEST(Progress, ABuildingIsDiscoveredOnceWithinTheRadius) {
  GeneratedRig rig;
  SessionState& s = rig.S();
  std::vector<SettlementPlacement> near;
  StructuresInArea(*WorldTerrainGenerator(*s.world.world), 0, 0, 1200, near);
  if (near.empty()) GTEST_SKIP() << "no building fits around the origin of this seed";
  const SettlementPlacement p = near[0];
  // With all biome bits set no biome is new, so any message or experience below comes from the
  // building.
  s.saving.discoveredBiomes = ~uint64_t{0};  // only the building speaks
  s.time.simDtF = 1.0f / 60.0f;
  // 9 blocks beside its footprint: out of reach.
  s.hero.body.position = Vector3{static_cast<float>(p.x - 9), static_cast<float>(p.y), static_cast<float>(p.z)};
  RunProgress(s);
  EXPECT_TRUE(s.hudMessages.empty());
  // 8 blocks from the footprint is still within reach and 9 is not, so the limit itself counts.
  // The timer has to be cleared too, since the look that found nothing started it again.
  s.hero.body.position.x = static_cast<float>(p.x - 8);
  s.progress.discoveryTimer = 0.0f;
  RunProgress(s);
  ASSERT_EQ(s.hudMessages.size(), 1u);
  EXPECT_EQ(s.hudMessages[0].text, "Descubierto: Torre vigía  +30 EXP");
  ASSERT_EQ(s.saving.player.discovered.size(), 1u);
  EXPECT_EQ(s.saving.player.discovered[0], static_cast<uint64_t>(p.id));
  ASSERT_EQ(s.saving.map.markers.size(), 1u);
  EXPECT_EQ(s.saving.map.markers[0].kind, 1);
  EXPECT_EQ(s.saving.map.markers[0].label, "Torre vigía");
  // The marker stands at the middle of the footprint: with a width of 5 the whole-number half is
  // 2, so x is p.x + 2.
  EXPECT_EQ(s.saving.map.markers[0].x, p.x + p.sizeX / 2);
  EXPECT_TRUE(s.saving.map.markers[0].flag);
  s.progress.discoveryTimer = 0.0f;
  RunProgress(s);
  EXPECT_EQ(s.hudMessages.size(), 1u);
  // 25 blocks above it is too high.
  s.saving.player.discovered.clear();
  // Sideways he is still within reach and the building is no longer in the discovered list, so the
  // height alone keeps it from being found.
  s.hero.body.position.y = static_cast<float>(p.y + 25);
  s.progress.discoveryTimer = 0.0f;
  RunProgress(s);
  EXPECT_TRUE(s.saving.player.discovered.empty());
}

}  // namespace
}  // namespace game

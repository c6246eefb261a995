// The developer's keys: what each one changes with "Modo desarrollador" on,
// and that without it (or as a LAN guest) only the camera key works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/items/equipment_sets.h"
#include "creatures/companion.h"
#include "hand_fixture.h"
#include "player/hero_stats.h"
#include "session/actions/developer_keys.h"
#include "session/frame/key_actions.h"
#include "session/world/companion_step.h"
#include "session/world/vitals_hero.h"

namespace {

using namespace game;
using game::test::HandRig;

// These are Windows virtual-key codes, used as indexes into the window's key arrays; a letter key
// is the code of its capital, so 'v' in place of 'V' would mark a different entry.
constexpr uint8_t kF3 = 114, kF6 = 117, kF7 = 118, kF8 = 119, kF9 = 120;
constexpr uint8_t kShift = 16, kCtrl = 17;
constexpr uint8_t kV = 'V', kF = 'F', kC = 'C', kB = 'B', kL = 'L', kY = 'Y', kG = 'G';

// Plays one key stroke through a single pass of RunKeyActions. A held of 0 means no modifier. The
// modifier is let go here, but the pressed mark is left to the pass itself: the race test runs a
// second pass and expects no second race change.
void Press(HandRig& rig, uint8_t key, uint8_t held = 0) {
  if (held != 0) rig.window.keyDown[held] = 1;
  rig.window.keyPressed[key] = 1;
  RunKeyActions(rig.S());
  if (held != 0) rig.window.keyDown[held] = 0;
}

// Stands in for the LAN connection with the guest's role and nothing behind it, so a session that
// points to it differs from a developer's session by the role alone.
struct GuestDoor : SessionLanDoor {
  LanRole Role() const override { return LanRole::Guest; }
  void Leave() override {}
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return false; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return "Invitado"; }
};

ItemStack KeysStack(uint16_t id, uint8_t level) {
  ItemStack st;
  st.id = id;
  st.count = 1;
  st.level = level;
  return st;
}

// The name repeats the id, so a notice that prints the name can be compared with the plain id, as
// in "No hay agua cerca para kraken".
CreatureType Kind(const std::string& id, MovementType movement, bool boss) {
  CreatureType t;
  t.id = id;
  t.name = id;
  t.movementType = static_cast<uint8_t>(movement);
  t.isBoss = boss ? 1 : 0;
  return t;
}

// typeIndex is a position in the rig's creatureTypes, not an id, so both lists must be changed
// together.
Horde HordeOf(const std::string& id, uint32_t typeIndex) {
  Horde h;
  h.id = id;
  h.name = id;
  h.units.push_back(HordeUnitDef{id, typeIndex, 1.0f, 1});
  return h;
}

// A developer's session with one regular horde of walkers and three boss
// kinds: one that walks, one that flies and one that swims.
struct DevRig : HandRig {
  DevRig() {
    settings.settings.devMode = true;
    std::vector<CreatureType>& types = defs.creatureTypes;
    // The order matters: the hordes below point to these kinds as 0 to 3. Moving the ogre from
    // place 1 would make "boss:ogre" bring another creature.
    types = {Kind("goblin", MovementType::Ground, false), Kind("ogre", MovementType::Ground, true),
             Kind("wyvern", MovementType::Air, true), Kind("kraken", MovementType::Water, true)};
    HordeSystem& hs = S().creatures.hordes;
    hs.hordes = {HordeOf("goblins", 0), HordeOf("boss:ogre", 1), HordeOf("boss:wyvern", 2), HordeOf("boss:kraken", 3)};
  }
  // An item worn at that equipment position.
  uint16_t AddWorn(const std::string& id, uint32_t position) {
    ItemDef def;
    def.id = id;
    def.name = id;
    def.equipSlot = kPositionSlots[position];
    return content.items.Add(std::move(def));
  }
  size_t LiveCreatures() {
    size_t n = 0;
    // Removed creatures can still sit in the list, so its size would count too many. Horde units
    // are kept apart and counted by liveUnits, which is why the ogre doesn't show up here.
    for (const Creature& c : S().creatures.creatures) n += c.removed ? 0 : 1;
    return n;
  }
};

TEST(DeveloperKeys, BossKeyBringsEachBossKindInTurnAndShiftRetiresTheHordesOnly) {
  DevRig rig;
  SessionState& s = rig.S();
  Press(rig, kF3);  // the ogre walks: a one-unit horde ahead
  EXPECT_EQ(s.creatures.hordes.liveUnits, 1u);
  Press(rig, kF3);  // the wyvern flies: one creature at the hero
  EXPECT_EQ(rig.LiveCreatures(), 1u);
  Press(rig, kF3);  // the kraken finds no water on the meadow
  ASSERT_FALSE(s.hudMessages.empty());
  EXPECT_EQ(s.hudMessages.back().text, "No hay agua cerca para kraken");
  // The cycle moves on even when nothing could be placed, so a kind without water doesn't hold up
  // the ones after it.
  EXPECT_EQ(s.developerKeys.bossCycle, 3u);

  Press(rig, kF3, kShift);
  EXPECT_EQ(s.hudMessages.back().text, "Jefes retirados");
  EXPECT_EQ(s.creatures.hordes.liveUnits, 0u);
  EXPECT_EQ(rig.LiveCreatures(), 1u);  // the wyvern stays
  EXPECT_EQ(s.developerKeys.bossCycle, 3u);
}

TEST(DeveloperKeys, BossKeyWithoutBossKindsNeverTurnsTheCycle) {
  DevRig rig;
  SessionState& s = rig.S();
  // The creature kinds keep their boss marks; only the hordes are cut. The notice therefore
  // depends on the horde list, and the second press shows that the cycle stays at 0 however often
  // the key is used.
  s.creatures.hordes.hordes.resize(1);  // the goblins alone
  for (int i = 0; i < 2; ++i) {
    Press(rig, kF3);
    ASSERT_FALSE(s.hudMessages.empty());
    EXPECT_EQ(s.hudMessages.back().text, "No hay jefes: ninguna especie lleva un bloque \"boss\"");
    EXPECT_EQ(s.developerKeys.bossCycle, 0u);
  }
  EXPECT_EQ(s.creatures.hordes.liveUnits, 0u);
}

// Ctrl sizes the horde for level 300 (20 units at 1 to 600 at 500: 367.5
// at 300, rounded up) while its units keep the level where the hero stands.
TEST(DeveloperKeys, HordeKeyWithCtrlSpawnsTheCountOfLevelThreeHundred) {
  struct Case {
    uint8_t held;
    uint32_t units;
    const char* text;
  };
  const Case kCases[] = {
      {0, 20, "Horda: goblins, nivel 1, +20 (20 en pie)"},
      {kCtrl, 368, "Horda: goblins, nivel 1 (tamaño de nivel 300), +368 (368 en pie)"},
  };
  for (const Case& c : kCases) {
    // A new rig for each case starts with no units standing, so the number added and the number
    // standing in the text must be equal.
    DevRig rig;
    SessionState& s = rig.S();
    Press(rig, kF9, c.held);
    EXPECT_EQ(s.statusText, c.text);
    EXPECT_EQ(s.creatures.hordes.liveUnits, c.units);
    EXPECT_EQ(s.developerKeys.hordeCycle, 1u);
    for (const HordeUnit& u : s.creatures.hordes.units) EXPECT_TRUE(u.removed || u.stats.level == 1);
    Press(rig, kF9, kShift);
    EXPECT_EQ(s.statusText, "Horda retirada");
    EXPECT_EQ(s.creatures.hordes.liveUnits, 0u);
    EXPECT_FLOAT_EQ(s.statusTimer, 3.5f);
  }
}

TEST(DeveloperKeys, UpgradeKeyFollowsTheGlowLevelOfTheWornGear) {
  struct Case {
    uint8_t from, to;
  };
  // 7, 9, 11, 13, 15 and 20 are the steps. A level below them goes to 7, and 20 or more returns to
  // 0. 19 lies between two steps and goes to 7, not up to 20.
  const Case kCases[] = {{15, 20}, {20, 0}, {3, 7}, {0, 7}, {7, 9}, {9, 11}, {11, 13}, {13, 15}, {19, 7}, {25, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(NextDeveloperUpgrade(c.from), c.to) << int{c.from};
    DevRig rig;
    SessionState& s = rig.S();
    const uint16_t helmet = rig.AddWorn("iron_helmet", 0);
    const uint16_t sword = rig.AddItem("sword");
    s.inventory.equipment[0] = KeysStack(helmet, c.from);
    rig.Hold(sword);
    // The held sword starts at a level of its own to show that the worn gear leads: with a helmet
    // at 7 both end at 9, whereas a sword stepped from its own 1 would end at 7.
    s.inventory.slots[s.inventory.selectedSlot].level = 1;
    s.inventory.slots[5] = KeysStack(sword, 4);  // not in the hand: left alone
    // The stats must be built after the gear is put on, because the glow level is a derived value;
    // the assertion below makes sure that the key starts from the level in the table.
    BuildHeroStats(s);
    ASSERT_EQ(s.heroStats.derived.equipment.maxLevel, c.from);
    Press(rig, kF7);
    EXPECT_EQ(s.inventory.equipment[0].level, c.to);
    EXPECT_EQ(s.inventory.slots[s.inventory.selectedSlot].level, c.to);
    EXPECT_EQ(s.inventory.slots[5].level, 4);
    // No second BuildHeroStats is called here: the key itself has to bring the derived level up to
    // date.
    EXPECT_EQ(s.heroStats.derived.equipment.maxLevel, c.to);
    EXPECT_EQ(s.statusText, "Mejora Varnhold: ¡Equipo y arma ajustados a +" + std::to_string(c.to) + "!");
  }
}

// With nothing worn the held weapon carries the cycle on.
TEST(DeveloperKeys, UpgradeKeyCyclesTheHeldItemOfABareHero) {
  DevRig rig;
  SessionState& s = rig.S();
  rig.Hold(rig.AddItem("sword"));
  BuildHeroStats(s);
  // Each press starts from the level the last one left. The closing 0 and 7 show that the cycle
  // wraps and begins again.
  for (uint8_t expected : {7, 9, 11, 13, 15, 20, 0, 7}) {
    Press(rig, kF7);
    EXPECT_EQ(s.inventory.slots[s.inventory.selectedSlot].level, expected);
  }
}

TEST(DeveloperKeys, DragonSetKeyWearsTheKnownPiecesAtFifteenAndKeepsWhatWasWorn) {
  DevRig rig;
  SessionState& s = rig.S();
  const uint16_t old = rig.AddItem("iron_helmet");
  const uint16_t boots = rig.AddItem("leather_boots");
  const uint16_t helmet = rig.AddItem("dragon_helmet");
  const uint16_t chest = rig.AddItem("dragon_chest");
  const uint16_t wings = rig.AddItem("archangel_wings");
  // No dragon boots and no dragon shield in these mods.
  s.inventory.equipment[0] = KeysStack(old, 3);
  s.inventory.equipment[3] = KeysStack(boots, 0);
  // The second press finds the set already worn. It must change nothing more, and above all must
  // not put another iron helmet into the bag.
  for (int press = 0; press < 2; ++press) {
    Press(rig, kF8);
    EXPECT_EQ(s.statusText, "¡Set del Dragón, Escudo y Alas del Arcángel +15 equipados!");
    EXPECT_FLOAT_EQ(s.statusTimer, 4.0f);
  }
  struct Worn {
    uint32_t position;
    uint16_t id;
    uint8_t level;
  };
  // Positions 3 and 8 have no dragon piece to receive, so the leather boots stay on at level 0 and
  // the empty place stays empty.
  const Worn kWorn[] = {{0, helmet, 15}, {1, chest, 15}, {3, boots, 0}, {7, wings, 15}, {8, kNoItem, 0}};
  for (const Worn& w : kWorn) {
    const ItemStack& st = s.inventory.equipment[w.position];
    EXPECT_EQ(st.id, w.id) << w.position;
    EXPECT_EQ(st.level, w.level) << w.position;
    if (w.id != kNoItem) {
      EXPECT_EQ(st.count, 1) << w.position;
    }
  }
  // The iron helmet went into the bag once, as it was.
  uint32_t found = 0;
  // A helmet with the wrong count or level adds 100 instead of 1, so a total of 1 proves both that
  // there is a single stack and that it is unchanged.
  for (const ItemStack& st : s.inventory.slots)
    if (st.id == old) found += (st.count == 1 && st.level == 3) ? 1 : 100;
  EXPECT_EQ(found, 1u);
}

TEST(DeveloperKeys, RaceAndWeatherKeysCycleAndShowTheirNotices) {
  DevRig rig;
  SessionState& s = rig.S();
  rig.defs.raceTypes = {Kind("human", MovementType::Ground, false), Kind("dwarf", MovementType::Ground, false)};
  rig.defs.raceTypes[1].name = "Enano";
  s.time.frameDtF = 0.25f;
  Press(rig, kC);
  EXPECT_EQ(s.saving.raceIndex, 1u);
  EXPECT_EQ(s.hud.header.raceTitle, "Raza: Enano   [C] cambiar");
  EXPECT_FLOAT_EQ(s.hud.header.raceTimer, 3.25f);
  // A pass without a new key press only runs the notice down by one frame of 0.25: 3.25 becomes
  // 3.0.
  RunKeyActions(s);
  EXPECT_FLOAT_EQ(s.hud.header.raceTimer, 3.0f);
  // With two races the step after index 1 wraps to 0.
  Press(rig, kC);
  EXPECT_EQ(s.saving.raceIndex, 0u);

  s.sky.weather.mode = 6;
  Press(rig, kL);
  EXPECT_EQ(s.sky.weather.mode, 7);
  EXPECT_EQ(s.hud.header.weatherName, "lluvia acida");
  EXPECT_FLOAT_EQ(s.hud.header.weatherTimer, 2.0f);  // set to 2.5 - dt, then counted down
  Press(rig, kL);
  EXPECT_EQ(s.sky.weather.mode, 0);  // back to the natural cycle
  EXPECT_EQ(s.hud.header.weatherName, "automatico");
}

TEST(DeveloperKeys, FlightClockAndCompanionKeys) {
  DevRig rig;
  SessionState& s = rig.S();
  s.hero.body.velocity = Vector3{1.0f, -3.0f, 2.0f};
  Press(rig, kF);
  EXPECT_TRUE(s.hero.freeFlight);
  EXPECT_EQ(s.hero.body.velocity.y, 0.0f);
  Press(rig, kF);
  EXPECT_FALSE(s.hero.freeFlight);
  // The key adds two hours and wraps at midnight: 23 + 2 = 25 becomes 1.
  s.clock.hours = 23.0f;
  Press(rig, kY);
  EXPECT_FLOAT_EQ(s.clock.hours, 1.0f);
  Press(rig, kG);
  EXPECT_TRUE(s.clock.stopped);
  // This sets the companion up but leaves it inactive; waking it is left to the key.
  StartCompanion(s);
  Press(rig, kF6);
  EXPECT_TRUE(s.companion.agent.active);
  EXPECT_EQ(s.statusText, "LPC: ¡Zovaru ha despertado! Observa sus decisiones autonomas.");
}

// Without the developer mode, and for a guest of a LAN game, every
// developer key is dead; the camera key still switches the view.
TEST(DeveloperKeys, OnlyTheCameraKeyWorksOutsideTheDeveloperMode) {
  // The first round turns the developer mode off. The second leaves it on and makes the session a
  // guest's, so there the role alone has to block the keys.
  for (int guest = 0; guest < 2; ++guest) {
    DevRig rig;
    SessionState& s = rig.S();
    GuestDoor door;
    if (guest != 0)
      s.events.lan = &door;
    else
      rig.settings.settings.devMode = false;
    // A second race, a dragon helmet and legs at +15 give the race, set and upgrade keys something
    // to change; without them the checks below would pass even if those keys worked.
    rig.defs.raceTypes = {Kind("human", MovementType::Ground, false), Kind("dwarf", MovementType::Ground, false)};
    const uint16_t helmet = rig.AddItem("dragon_helmet");
    s.inventory.equipment[2] = KeysStack(rig.AddItem("iron_legs"), 15);
    StartCompanion(s);
    const float hours = s.clock.hours;
    for (uint8_t key : {kF3, kF6, kF7, kF8, kF9, kF, kC, kB, kL, kY, kG}) Press(rig, key);
    Press(rig, kF9, kCtrl);
    Press(rig, kF3, kShift);
    EXPECT_TRUE(s.statusText.empty());
    EXPECT_TRUE(s.hudMessages.empty());
    EXPECT_FALSE(s.hero.freeFlight);
    EXPECT_FALSE(s.clock.stopped);
    EXPECT_EQ(s.clock.hours, hours);
    EXPECT_EQ(s.sky.weather.mode, 0);
    EXPECT_EQ(s.saving.raceIndex, 0u);
    EXPECT_FALSE(s.companion.agent.active);
    EXPECT_EQ(s.inventory.equipment[2].level, 15);
    EXPECT_NE(s.inventory.equipment[0].id, helmet);
    EXPECT_EQ(s.creatures.hordes.liveUnits, 0u);
    EXPECT_EQ(s.developerKeys.bossCycle + s.developerKeys.hordeCycle, 0u);

    Press(rig, kV);
    EXPECT_TRUE(s.view.thirdPerson);
    EXPECT_FLOAT_EQ(s.view.cameraDistance, 6.5f);
    Press(rig, kV);
    EXPECT_FALSE(s.view.thirdPerson);
    EXPECT_FLOAT_EQ(s.view.cameraDistance, 0.0f);
    // The door lives only for this round and is destroyed before the rig, so the session must let
    // go of it first. The checks above are EXPECTs, which never leave the test early and so always
    // reach this line.
    s.events.lan = nullptr;
  }
}

}  // namespace

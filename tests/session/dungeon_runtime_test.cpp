// The dungeon runtime of the session on a small dungeon standing on the flat
// test world: rooms fill with defenders when they seal, open when the last
// one falls, the jailer drops the arena's key, the key opens the boss door
// whole, a fallen arena fills its crypt (only when its boss was slain), a
// broken vault fills its chest, and the HUD names where the hero stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../structures/dungeon_test_plan.h"
#include "hand_fixture.h"
#include "lan_share_fixture.h"
#include "shipped_creatures.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "player/counters.h"
#include "structures/dungeon_defs.h"
#include "structures/settlements.h"
#include "structures/templates.h"
#include "session/actions/block_placing.h"
#include "session/use/furniture_use.h"
#include "session/world/chest_sites.h"
#include "session/world/dungeon_runtime.h"
#include "world/blocks.h"

namespace game {
namespace {

using test::kFloor;

uint32_t CountOf(const ContainerItems& items, uint16_t id) {
  uint32_t n = 0;
  for (const ItemStack& st : items)
    if (!st.IsEmpty() && st.id == id) n += st.count;
  return n;
}

struct DungeonRig : test::HandRig {
  std::shared_ptr<const DungeonPlan> plan = test::TestPlan();
  uint16_t key = 0, coin = 0, gem = 0;

  DungeonRig() {
    SessionState& s = S();
    s.dungeons.tracker.plansInRange = [this](int32_t, int32_t, int32_t, DungeonPlanList& out) { out.push_back(plan); };
    key = AddItem("dungeon_key");
    coin = AddItem("silver_coin");
    gem = AddItem("ruby");
    s.dungeons.cryptLoot = {LevelTier{100, {LootEntry{coin, 2, 2, 1.0f}}}};
    s.dungeons.chestLoot.exclusive["cripta_de_prueba"] = {LootEntry{gem, 1, 1, 1.0f}};
    defs.creatureTypes = {Type("esqueleto", 0.0f), Type("arquero", 12.0f), Type("rey_de_prueba", 0.0f)};
    defs.creatureTypes[2].isBoss = 1;
    defs.creatureTypes[2].bossScale = 1.4f;
    HordeSystem& hs = s.creatures.hordes;
    hs.roomCap = 3.0f;
    hs.hordes = {HordeOf("undead", {0}), HordeOf("archers", {1}), HordeOf("boss:rey_de_prueba", {2}),
                 HordeOf("empty", {})};
    s.time.frameDtF = 1.0f / 60.0f;
    s.hero.body.position = Vector3{4.5f, kFloor, 4.5f};
  }

  static CreatureType Type(const std::string& id, float ranged) {
    CreatureType t;
    t.id = id;
    t.name = id;
    t.width = 0.7f;
    t.height = 1.8f;
    t.rangedKind = ranged > 0.0f ? 1 : 0;
    t.rangedRange = ranged;
    return t;
  }
  static Horde HordeOf(const std::string& id, const std::vector<uint32_t>& types) {
    Horde h;
    h.id = id;
    h.name = id;
    for (uint32_t t : types) h.units.push_back(HordeUnitDef{"", t, 1.0f, 1});
    return h;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) RunDungeons(S());
  }
  void StandAt(float x, float z) { S().hero.body.position = Vector3{x, kFloor, z}; }
  std::vector<HordeUnit*> Group(uint32_t tag) {
    std::vector<HordeUnit*> out;
    for (HordeUnit& u : S().creatures.hordes.units)
      if (!u.removed && u.tag == tag) out.push_back(&u);
    return out;
  }
  void Kill(HordeUnit& u) {
    u.stats.health = 0.0f;
    S().creatures.hordes.RemoveUnit(u);
  }
  int Bars(const DungeonDoorway& d) {
    Vector3i cells[12];
    DoorwayCells(d, cells);
    return static_cast<int>(std::count_if(std::begin(cells), std::end(cells), [&](const Vector3i& c) {
      return W().GetBlock(c.x, c.y, c.z) == block::kIronBars;
    }));
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const HudMessage& m : state->hudMessages) out.push_back(m.text);
    return out;
  }
  bool Said(const std::string& text) const {
    const std::vector<std::string> m = Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }
  void Fill(const DungeonDoorway& d, uint8_t b) {
    Vector3i cells[12];
    DoorwayCells(d, cells);
    for (const Vector3i& c : cells) W().EditBlock(c.x, c.y, c.z, b, device);
  }
};

TEST(DungeonRuntime, DefenderCountsFollowTheCurveTheCapAndTheEscortShare) {
  struct Case {
    float units;  // the curve's flat count
    float cap;
    bool arena;
    float escort;
    uint32_t asked;
  };
  const Case kCases[] = {
      {40.0f, 30.0f, false, 0.5f, 30}, {9.0f, 30.0f, true, 0.5f, 5},  {10.0f, 2.9f, false, 0.5f, 2},
      {10.0f, 0.0f, false, 0.5f, 1},   {0.2f, 30.0f, false, 0.5f, 1}, {9.0f, 30.0f, true, 0.0f, 0},
  };
  for (const Case& c : kCases) {
    HordeSystem hs;
    hs.countByLevel = {{1, c.units}, {500, c.units}};
    hs.roomCap = c.cap;
    hs.bossEscort = c.escort;
    Horde h;
    EXPECT_EQ(DungeonDefenderCount(hs, h, 7, c.arena), c.asked) << c.units << " " << c.cap;
  }
}

TEST(DungeonRuntime, AChamberFightsUntilItsLastDefenderFalls) {
  DungeonRig rig;
  SessionState& s = rig.S();
  rig.Frames(1);
  EXPECT_EQ(DungeonHudLine(s), "Cripta de prueba · Atrio · Nv 5");
  rig.StandAt(2.0f, 22.0f);
  rig.Frames(1);
  EXPECT_EQ(DungeonHudLine(s), "Cripta de prueba · Sala 3 · Nv 5");
  ASSERT_EQ(s.dungeons.encounters.size(), 1u);
  const uint32_t group = s.dungeons.encounters[0].groupId;
  EXPECT_EQ(group, 1u);
  std::vector<HordeUnit*> defenders = rig.Group(group);
  ASSERT_EQ(defenders.size(), 3u) << "the room cap";
  EXPECT_EQ(rig.Bars(rig.plan->doorways[1]), 12);
  EXPECT_TRUE(rig.Said("Cripta de prueba: ¡caen las rejas!"));
  // The key room's jailer: elite and larger.
  ASSERT_EQ(s.dungeons.keyHolders.size(), 1u);
  EXPECT_TRUE(rig.Said("Cripta de prueba: el carcelero lleva la llave de la arena"));
  HordeUnit* jailer = s.creatures.hordes.FindUnit(s.dungeons.keyHolders[0].unitId);
  ASSERT_NE(jailer, nullptr);
  EXPECT_FLOAT_EQ(jailer->scale, 1.3f);
  EXPECT_FLOAT_EQ(jailer->height, 1.8f * 1.3f);

  // Two fall: the bars stay.
  for (HordeUnit* u : defenders)
    if (u != jailer) rig.Kill(*u);
  rig.Frames(1);
  EXPECT_EQ(s.dungeons.encounters.size(), 1u);
  EXPECT_EQ(rig.Bars(rig.plan->doorways[1]), 12);
  // The jailer walks off a little, then falls: his key lies where he stood.
  jailer->position.x += 1.0f;
  rig.Frames(1);
  const Vector3 last = s.dungeons.keyHolders.at(0).centre;
  rig.Kill(*jailer);
  rig.Frames(1);
  EXPECT_TRUE(s.dungeons.encounters.empty());
  EXPECT_TRUE(s.dungeons.keyHolders.empty());
  EXPECT_EQ(rig.Bars(rig.plan->doorways[1]), 0);
  EXPECT_TRUE(rig.Said("Sala despejada: se levantan las rejas"));
  EXPECT_TRUE(rig.Said("El carcelero suelta la Llave de calavera"));
  EXPECT_EQ(StatisticValue(s.counters, "dungeon", "room"), 1u);
  ASSERT_EQ(s.groundItems.items.size(), 1u);
  EXPECT_EQ(s.groundItems.items[0].id, rig.key);
  EXPECT_NEAR(s.groundItems.items[0].position.x, last.x, 0.5f);
  EXPECT_EQ(s.dungeons.tracker.cleared.at(rig.plan->cellKey), (std::vector<uint16_t>{3}));
}

// A host's guests are kept out of a sealed room as the host is: the bars
// that fall go to them as bars, and the bars that lift as air, so a guest's
// world that takes what the host sent has the doorway the host has.
TEST(DungeonRuntime, BarsThatFallAndLiftAreTheSameInAGuestsWorld) {
  DungeonRig rig;
  SessionState& s = rig.S();
  test::LanShareRig lan;  // the host's LAN game, a guest's socket in slot 2
  s.lanStep = &lan.game.step;
  test::OtherMachine guest(lan, test::MakeFlatWorld(1));
  const DungeonDoorway& door = rig.plan->doorways[1];
  Vector3i cells[12];
  DoorwayCells(door, cells);
  auto sameDoorway = [&](const char* when) {
    EXPECT_FALSE(guest.TakeSent().empty()) << when;
    for (const Vector3i& c : cells)
      EXPECT_EQ(guest.W().GetBlock(c.x, c.y, c.z), rig.W().GetBlock(c.x, c.y, c.z))
          << when << " at " << c.x << " " << c.y << " " << c.z;
  };

  rig.StandAt(2.0f, 22.0f);
  rig.Frames(1);
  ASSERT_EQ(rig.Bars(door), 12);
  sameDoorway("sealed");
  for (HordeUnit* u : rig.Group(s.dungeons.encounters.at(0).groupId)) rig.Kill(*u);
  rig.Frames(1);
  ASSERT_EQ(rig.Bars(door), 0);
  sameDoorway("cleared");
}

TEST(DungeonRuntime, AJailerAmongArchersIsTheFirstArcherAndOneThatDespawnsStillDropsTheKey) {
  DungeonRig rig;
  SessionState& s = rig.S();
  auto def = test::TestDef();
  def.faction = "archers";
  auto plan = test::TestPlan();
  plan->def = &def;
  rig.plan = plan;
  rig.StandAt(2.0f, 22.0f);
  rig.Frames(1);
  ASSERT_EQ(s.dungeons.keyHolders.size(), 1u);
  const std::vector<HordeUnit*> group = rig.Group(1);
  ASSERT_FALSE(group.empty());
  EXPECT_EQ(s.dungeons.keyHolders[0].unitId, group[0]->id);
  s.creatures.hordes.RemoveUnit(*group[0]);  // gone, not slain
  rig.Frames(1);
  EXPECT_TRUE(s.dungeons.keyHolders.empty());
  EXPECT_EQ(s.groundItems.items.size(), 1u);
}

TEST(DungeonRuntime, RoomsWithoutDefendersOpenInTheSameFrame) {
  for (const char* faction : {"empty", "ninguna"}) {
    DungeonRig rig;
    SessionState& s = rig.S();
    auto def = test::TestDef();
    def.faction = faction;
    auto plan = test::TestPlan();
    plan->def = &def;
    rig.plan = plan;
    rig.StandAt(2.0f, 22.0f);
    rig.Frames(1);
    EXPECT_TRUE(s.dungeons.encounters.empty()) << faction;
    EXPECT_EQ(rig.Bars(plan->doorways[1]), 0) << faction;
    EXPECT_EQ(s.dungeons.tracker.cleared.at(plan->cellKey), (std::vector<uint16_t>{3}));
    EXPECT_EQ(rig.Said("Cripta de prueba: no hay horda 'ninguna' en mods/horde/hordes"),
              std::string(faction) == "ninguna");
  }
}

TEST(DungeonRuntime, TheSkullKeyOpensTheBossDoorWholeAndIsSpent) {
  DungeonRig rig;
  SessionState& s = rig.S();
  const DungeonDoorway& locked = rig.plan->doorways[4];
  rig.Fill(locked, block::kLockedGate);
  rig.Frames(1);  // the dungeon is tracked
  // The hero stands in the corridor before the door and looks at it (-z).
  rig.StandAt(32.5f, 27.5f);
  s.view.eyePosition = Vector3{32.5f, kFloor + 1.6f, 27.5f};
  s.view.camera.SetPosition(s.view.eyePosition);
  s.view.camera.yaw = std::numbers::pi_v<float>;
  s.view.camera.pitch = 0.0f;
  rig.Hold(rig.key, 2);
  ASSERT_TRUE(OpenSkullGate(s));
  Vector3i cells[12];
  DoorwayCells(locked, cells);
  for (const Vector3i& c : cells) EXPECT_EQ(rig.W().GetBlock(c.x, c.y, c.z), block::kAir);
  EXPECT_EQ(s.inventory.slots[0].count, 1u);
  EXPECT_EQ(StatisticValue(s.counters, "dungeon", "unlock"), 1u);
  EXPECT_TRUE(rig.Said("La reja de calavera se deshace: la arena está abierta"));
}

struct ArenaRig : DungeonRig {
  ArenaRig() {
    // The crypt's three chests, as the stamper leaves them.
    for (int32_t x : {52, 54, 56}) W().EditBlock(x, kFloor, 7, block::kChest, device);
    Fill(plan->doorways[3], block::kIronBars);
    Fill(plan->doorways[4], block::kLockedGate);
    S().creatures.hordes.bossEscort = 0.5f;
    StandAt(32.0f, 20.0f);
    Frames(1);
  }
  const DungeonEncounter& Fight() { return S().dungeons.encounters.at(0); }
  HordeUnit* Boss() { return S().creatures.hordes.FindUnit(Fight().bossUnit); }
};

TEST(DungeonRuntime, AFallenArenaOpensItsCryptAndFillsItsChests) {
  ArenaRig rig;
  SessionState& s = rig.S();
  ASSERT_EQ(s.dungeons.encounters.size(), 1u);
  EXPECT_EQ(rig.Fight().arena, 1);
  ASSERT_NE(rig.Boss(), nullptr) << "a walking boss comes from its own horde";
  EXPECT_FLOAT_EQ(rig.Boss()->scale, 1.4f);
  EXPECT_EQ(rig.Group(rig.Fight().groupId).size(), 3u) << "the boss and two escorts (ceil of 3 x 0.5)";
  EXPECT_TRUE(rig.Said("Cripta de prueba: ¡la arena se cierra!"));
  EXPECT_EQ(rig.Bars(rig.plan->doorways[2]), 12);
  for (HordeUnit* u : rig.Group(rig.Fight().groupId)) rig.Kill(*u);
  rig.Frames(1);
  EXPECT_TRUE(s.dungeons.encounters.empty());
  EXPECT_EQ(rig.Bars(rig.plan->doorways[2]), 0);
  EXPECT_EQ(rig.Bars(rig.plan->doorways[3]), 0) << "the crypt's bars lift";
  EXPECT_TRUE(rig.Said("¡Cripta de prueba vencida! Se abre la cripta con 3 cofres"));
  EXPECT_EQ(StatisticValue(s.counters, "dungeon", "crypt"), 1u);
  EXPECT_EQ(s.experience.totalEarned, 100u);
  for (int32_t x : {52, 54, 56}) {
    const ContainerItems* items = World::ContainerItemsAt(rig.W().placed.objects, x, kFloor, 7);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(CountOf(*items, rig.coin), 2u);
    EXPECT_EQ(CountOf(*items, rig.gem), 1u) << "the dungeon's own list";
  }
  // Filled once.
  EXPECT_EQ(FillCryptChests(s, *rig.plan, 5), 0u);
}

TEST(DungeonRuntime, AnArenaWonFromOutsideTheDungeonNamesNoChests) {
  ArenaRig rig;
  for (HordeUnit* u : rig.Group(rig.Fight().groupId)) rig.Kill(*u);
  rig.StandAt(4.5f, 50.0f);
  rig.Frames(1);
  EXPECT_TRUE(rig.S().dungeons.encounters.empty());
  EXPECT_TRUE(rig.Said("¡Cripta de prueba vencida! Se abre la cripta"));
  EXPECT_EQ(World::ContainerItemsAt(rig.W().placed.objects, 52, kFloor, 7), nullptr);
}

TEST(DungeonRuntime, ABossThatIsTakenAwayLeavesTheArenaWithoutAPrize) {
  ArenaRig rig;
  SessionState& s = rig.S();
  const uint32_t group = rig.Fight().groupId;
  s.creatures.hordes.RemoveUnit(*rig.Boss());  // taken, with his health
  rig.Frames(1);
  ASSERT_EQ(s.dungeons.encounters.size(), 1u) << "the escort still fights";
  for (HordeUnit* u : rig.Group(group)) rig.Kill(*u);
  rig.Frames(1);
  EXPECT_TRUE(s.dungeons.encounters.empty());
  EXPECT_EQ(rig.Bars(rig.plan->doorways[2]), 0) << "the arena opens";
  EXPECT_EQ(rig.Bars(rig.plan->doorways[3]), 12) << "the crypt stays shut";
  EXPECT_TRUE(rig.Said("Cripta de prueba: el jefe se ha ido; la arena se abre sin botín"));
  EXPECT_EQ(StatisticValue(s.counters, "dungeon", "crypt"), 0u);
  EXPECT_EQ(s.experience.totalEarned, 0u);
  EXPECT_EQ(s.dungeons.tracker.cleared.count(rig.plan->cellKey), 0u);
  // Back in, the arena closes again for a boss to be beaten.
  rig.StandAt(30.0f, 12.0f);
  rig.Frames(1);
  EXPECT_EQ(s.dungeons.encounters.size(), 1u);
}

TEST(DungeonRuntime, ABrokenVaultFillsItsChestOnce) {
  DungeonRig rig;
  SessionState& s = rig.S();
  const DungeonVault& v = rig.plan->vaults[0];
  rig.W().EditBlock(v.spotX, v.spotY, v.spotZ, block::kChest, rig.device);
  for (const PathCell& c : v.opening) rig.W().EditBlock(c.x, c.y, c.z, block::kCrackedWall, rig.device);
  rig.StandAt(45.0f, 22.0f);
  rig.Frames(1);
  EXPECT_EQ(s.dungeons.tracker.cleared.count(rig.plan->cellKey), 0u) << "the wall is whole";
  rig.W().EditBlock(v.opening[4].x, v.opening[4].y, v.opening[4].z, block::kAir, rig.device);
  rig.Frames(30);
  EXPECT_FALSE(rig.Said("Cripta de prueba: ¡una cámara secreta!")) << "within a second, not before";
  rig.Frames(31);
  EXPECT_TRUE(rig.Said("Cripta de prueba: ¡una cámara secreta!"));
  EXPECT_EQ(s.dungeons.tracker.cleared.at(rig.plan->cellKey), (std::vector<uint16_t>{kVaultIdBit | 0}));
  const ContainerItems* items = World::ContainerItemsAt(rig.W().placed.objects, v.spotX, v.spotY, v.spotZ);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(CountOf(*items, rig.coin), 2u);
  rig.Frames(120);
  EXPECT_EQ(StatisticValue(s.counters, "dungeon", "secret"), 1u);
}

TEST(DungeonRuntime, ClearedRoomsGoIntoTheWorldDescriptionAndComeBack) {
  DungeonRig rig;
  SessionState& s = rig.S();
  s.world.info.dungeonsCleared = {{rig.plan->cellKey, {3, kVaultIdBit | 0}}};
  RestoreClearedRooms(s);
  rig.StandAt(2.0f, 22.0f);
  rig.Frames(1);
  EXPECT_TRUE(s.dungeons.encounters.empty()) << "a cleared room never seals";
  EXPECT_EQ(s.dungeons.tracker.cleared.at(rig.plan->cellKey), (std::vector<uint16_t>{3, kVaultIdBit | 0}));
}

TEST(DungeonRuntime, ChestsOfDungeonRoomsRollTheDungeonRoomTableAndTheDungeonsOwnListOnce) {
  DungeonRig rig;
  SessionState& s = rig.S();
  s.dungeons.chestLoot.tables["dungeon_room"] = {LevelTier{100, {LootEntry{rig.gem, 3, 3, 1.0f}}}};
  rig.Frames(1);  // the dungeon is tracked
  const DungeonVault& v = rig.plan->vaults[0];
  struct Case {
    Vector3i cell;
    bool filled;
  };
  // A corridor and the open ground take the default table, which these
  // rules lack: such chests stay empty.
  const Case kCases[] = {
      {{4, kFloor, 25}, true},               // the chamber
      {{2, kFloor, 2}, true},                // the entrance
      {{52, kFloor, 7}, false},              // the crypt waits for its fight
      {{v.spotX, v.spotY, v.spotZ}, false},  // the vault for its wall
      {{15, kFloor, 15}, false},             // a corridor
      {{-20, kFloor, -20}, false},           // outside any dungeon
  };
  ChestLootContext loot = ChestLootOf(s);  // the session's own, as a chest opened in play reads it
  for (const Case& c : kCases) {
    rig.W().EditBlock(c.cell.x, c.cell.y, c.cell.z, block::kChest, rig.device);
    rig.W().edits.log.columns.clear();  // as generated, not placed by a player
    EXPECT_EQ(FillChestLootOnce(loot, c.cell), c.filled ? 2u : 0u) << c.cell.x << " " << c.cell.z;
    EXPECT_EQ(FillChestLootOnce(loot, c.cell), 0u) << "once";
    if (!c.filled) continue;
    const ContainerItems& items = ContainerAt(rig.W().placed.objects, c.cell.x, c.cell.y, c.cell.z);
    EXPECT_EQ(CountOf(items, rig.gem), 4u) << "three from the table, one from the dungeon's own list";
  }
}

// A sword from a chest comes out with its rarity rolled, as one found in
// play: a dungeon room's chest the hero opens and a fallen arena's crypt
// both hold it at the rarest rarity when every roll succeeds; the coins
// beside it, which take no rarity, stay plain.
TEST(DungeonRuntime, EquipmentFoundInChestsComesOutWithItsRarity) {
  DungeonRig rig;
  SessionState& s = rig.S();
  ItemDef sword;
  sword.id = "espada_de_cofre";
  sword.name = sword.id;
  sword.weaponType = static_cast<uint8_t>(WeaponType::Melee);
  const uint16_t blade = rig.Items().Add(std::move(sword));
  RarityRules& rarity = rig.content.rarity;
  for (const char* id : {"comun", "rara", "epica"}) {
    RarityDef r;
    r.id = id;
    r.chance = 1.0f;
    rarity.rarities.push_back(r);
  }
  rarity.maxChance = 1.0f;
  const std::vector<LootEntry> loot = {LootEntry{blade, 1, 1, 1.0f}, LootEntry{rig.coin, 2, 2, 1.0f}};
  s.dungeons.chestLoot.tables["dungeon_room"] = {LevelTier{100, loot}};
  s.dungeons.cryptLoot = {LevelTier{100, loot}};
  rig.Frames(1);  // the dungeon is tracked
  auto rarityOf = [&](const ContainerItems& items, uint16_t id) {
    for (const ItemStack& st : items)
      if (!st.IsEmpty() && st.id == id) return static_cast<int>(st.rarity);
    return -1;
  };
  const Vector3i chamber{4, kFloor, 25};
  rig.W().EditBlock(chamber.x, chamber.y, chamber.z, block::kChest, rig.device);
  rig.W().edits.log.columns.clear();  // as generated, not placed by a player
  OpenChest(s, chamber);
  ASSERT_TRUE(s.inventoryScreen.container.open);
  const ContainerItems& room = ContainerAt(rig.W().placed.objects, chamber.x, chamber.y, chamber.z);
  EXPECT_EQ(rarityOf(room, blade), 2) << "the room's chest";
  EXPECT_EQ(rarityOf(room, rig.coin), 0);

  for (int32_t x : {52, 54, 56}) rig.W().EditBlock(x, kFloor, 7, block::kChest, rig.device);
  ASSERT_EQ(FillCryptChests(s, *rig.plan, 5), 3u);
  for (int32_t x : {52, 54, 56}) {
    const ContainerItems* crypt = World::ContainerItemsAt(rig.W().placed.objects, x, kFloor, 7);
    ASSERT_NE(crypt, nullptr);
    EXPECT_EQ(rarityOf(*crypt, blade), 2) << "the crypt's chest at x " << x;
    EXPECT_EQ(rarityOf(*crypt, rig.coin), 0);
  }
}

// Outside the dungeons a chest takes its building's table, else its
// building's faction's, else the default; outside every building the
// underwater table under water. The level is the danger of the column.
TEST(DungeonRuntime, SettlementChestsTakeTheirBuildingsTableOrTheirFactions) {
  DungeonRig rig;
  SessionState& s = rig.S();
  ChestLootRules& rules = s.dungeons.chestLoot;
  const uint16_t bread = rig.AddItem("bread"), rope = rig.AddItem("rope"), bone = rig.AddItem("bone"),
                 shell = rig.AddItem("shell"), low = rig.AddItem("stick");
  rules.tables["village"] = {LevelTier{100, {LootEntry{bread, 1, 1, 1.0f}}}};
  rules.tables["camp"] = {LevelTier{100, {LootEntry{rope, 1, 1, 1.0f}}}};
  rules.tables["ruin"] = {LevelTier{5, {LootEntry{low, 1, 1, 1.0f}}}, LevelTier{100, {LootEntry{bone, 1, 1, 1.0f}}}};
  rules.tables["shipwreck"] = {LevelTier{100, {LootEntry{shell, 1, 1, 1.0f}}}};
  rules.structures["granja"] = "village";
  rules.factions["bandidos"] = "camp";
  static StructureTemplate farm, hut, ruin;
  farm.id = "granja";
  farm.faction = "bandidos";  // the building's own table comes first
  hut.id = "choza";
  hut.faction = "bandidos";
  ruin.id = "ruina";
  std::vector<SettlementPlacement> placed(3);
  const StructureTemplate* templates[3] = {&farm, &hut, &ruin};
  for (int i = 0; i < 3; ++i) {
    placed[static_cast<size_t>(i)].tmpl = templates[i];
    placed[static_cast<size_t>(i)].x = -30 + 20 * i;
    placed[static_cast<size_t>(i)].z = -30;
    placed[static_cast<size_t>(i)].sizeX = 10;
    placed[static_cast<size_t>(i)].sizeZ = 6;
  }
  s.creatures.sites.structuresNear = [&placed](int32_t, int32_t, int32_t, std::vector<SettlementPlacement>& out) {
    out.insert(out.end(), placed.begin(), placed.end());
  };
  s.creatures.terrain.distanceDanger = [](int32_t, int32_t) { return 7; };
  struct Case {
    Vector3i cell;
    bool water;
    uint16_t item;
  };
  const Case kCases[] = {
      {{-30, kFloor, -30}, false, bread},  // the farm's first corner
      {{-21, kFloor, -25}, false, bread},  // its last
      {{-20, kFloor, -25}, false, bone},   // just past it: open ground
      {{-5, kFloor, -29}, true, rope},     // the hut: its faction's table, water or not
      {{15, kFloor, -28}, false, bone},    // the ruin: the default table, level 7 past the first tier
      {{40, kFloor, -10}, true, shell},    // open water
  };
  for (const Case& c : kCases) {
    rig.W().EditBlock(c.cell.x, c.cell.y, c.cell.z, block::kChest, rig.device);
    rig.W().EditBlock(c.cell.x, c.cell.y + 1, c.cell.z, c.water ? block::kWater : block::kAir, rig.device);
    rig.W().edits.log.columns.clear();
    // Opened by the hero as in play: the panel shows the chest just filled.
    OpenChest(s, c.cell);
    EXPECT_TRUE(s.inventoryScreen.container.open) << c.cell.x << " " << c.cell.z;
    s.inventoryScreen.container.open = false;
    const ContainerItems& items = ContainerAt(rig.W().placed.objects, c.cell.x, c.cell.y, c.cell.z);
    EXPECT_EQ(CountOf(items, c.item), 1u) << c.cell.x << " " << c.cell.z;
  }
}

// What the runtime reads of the shipped mods: the crypt's loot tiers, each
// dungeon's own list, the key the jailer drops and a boss type for every
// arena (its boss bar and its "boss:" horde).
TEST(DungeonRuntime, ShippedDungeonContentLoadsWithoutMessages) {
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  ItemContent items;
  data::ProblemList problems;
  LoadItemContent(mods, items, problems);
  CreatureDefs defs;
  test::LoadShippedCreatures(items.items, defs, problems);
  problems.clear();
  TierList tiers;
  ChestLootRules chests;
  LoadDungeonLoot(tiers, mods + L"\\world\\dungeon_loot.json", items.items, problems);
  LoadChestLoot(chests, mods + L"\\world\\chest_loot.json", items.items, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_FALSE(tiers.empty());
  EXPECT_NE(items.items.FindById("dungeon_key"), kNoItemIndex);
  DungeonTemplates dungeons;
  LoadDungeonDefsFrom(mods, dungeons);
  ASSERT_FALSE(dungeons.defs.empty());
  for (const DungeonDef& d : dungeons.defs) {
    EXPECT_EQ(chests.exclusive.count(d.id), 1u) << d.id;
    const int32_t t = FindCreatureTypeIndex(defs.creatureTypes, d.boss);
    ASSERT_GE(t, 0) << d.boss;
    EXPECT_EQ(defs.creatureTypes[static_cast<size_t>(t)].isBoss, 1) << d.boss;
  }
}

}  // namespace
}  // namespace game

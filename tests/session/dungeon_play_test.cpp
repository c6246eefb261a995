// A scripted hero plays a small dungeon in a real session on the shipped
// content and a saved world: he walks into the key chamber (the bars fall
// and undead come), fells them (the bars lift, the jailer's key drops),
// picks the key up and opens the boss door with it, clears the arena of its
// skeleton king (the crypt's chests fill), and after the session was saved
// and started again the cleared rooms stay cleared.
//
// The dungeon is the small test plan raised on a stone platform high above
// the spawn, so that the real frames, hordes, boss, pick-ups and saves run
// on it without walking to a generated one.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "../structures/dungeon_test_plan.h"
#include "content/creature_defs/creature_content.h"
#include "core/files.h"
#include "player/counters.h"
#include "saving_session.h"
#include "shipped_creatures.h"
#include "session/world/dungeon_runtime.h"
#include "structures/dungeon_defs.h"
#include "world/blocks.h"

namespace game {
namespace {

using test::SaveFolder;
using test::SavingSession;
using test::ShippedItems;

constexpr int32_t kPlatformY = 170;  // the rooms' floor: above any terrain

// The test plan around the column (x, z), its rooms on the platform.
std::shared_ptr<const DungeonPlan> PlanAround(int32_t x, int32_t z) {
  auto plan = test::TestPlan();
  plan->def = &test::DawnCrypt();
  test::ShiftPlan(*plan, x - 30, kPlatformY - test::kFloor, z - 16);
  return plan;
}

struct DungeonSession : SavingSession {
  std::shared_ptr<const DungeonPlan> plan;

  explicit DungeonSession(const SaveFolder& folder) : SavingSession(folder) {
    rig.app.creatureDefs = &test::ShippedCreatureDefs();
  }
  // As Start, with the dungeon in place of the generator's before the
  // first frame: around (x, z), or over the hero when `aroundHero`.
  void StartAt(bool aroundHero, int32_t x, int32_t z) {
    SessionState& s = State();
    SetUpSession(s);
    ASSERT_FALSE(s.flags.loadCancelled);
    if (aroundHero) {
      x = static_cast<int32_t>(std::floor(s.hero.body.position.x));
      z = static_cast<int32_t>(std::floor(s.hero.body.position.z));
    }
    plan = PlanAround(x, z);
    s.dungeons.tracker.plansInRange = [this](int32_t, int32_t, int32_t, DungeonPlanList& out) { out.push_back(plan); };
    PrepareFrameLoop(s);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Frame());
  }
  void Edit(int32_t x, int32_t y, int32_t z, uint8_t b) { TheWorld().EditBlock(x, y, z, b, rig.device); }
  void FillDoor(const DungeonDoorway& d, uint8_t b) {
    Vector3i cells[12];
    DoorwayCells(d, cells);
    for (const Vector3i& c : cells) Edit(c.x, c.y, c.z, b);
  }
  int Count(const DungeonDoorway& d, uint8_t b) {
    Vector3i cells[12];
    DoorwayCells(d, cells);
    int n = 0;
    for (const Vector3i& c : cells) n += TheWorld().GetBlock(c.x, c.y, c.z) == b ? 1 : 0;
    return n;
  }
  // Stone under every room and under the corridor before the boss door;
  // the crypt's chests and bars and the boss door's skull gate.
  void Build() {
    const int32_t y = kPlatformY - 1;
    for (const DungeonRoom& r : plan->rooms)
      for (int32_t z = r.z0 - 1; z <= r.z1; ++z)
        for (int32_t x = r.x0 - 1; x <= r.x1; ++x) Edit(x, y, z, block::kStone);
    const DungeonDoorway& locked = plan->doorways[4];
    for (int32_t z = locked.z; z <= locked.z + 6; ++z)
      for (int32_t x = locked.x - 2; x <= locked.x + 2; ++x) Edit(x, y, z, block::kStone);
    const DungeonRoom& crypt = plan->rooms[2];
    for (int32_t dx : {2, 4, 6}) Edit(crypt.x0 + dx, kPlatformY, crypt.z1 - 2, block::kChest);
    FillDoor(plan->doorways[3], block::kIronBars);
    FillDoor(locked, block::kLockedGate);
  }
  void Teleport(float x, float z) {
    MotionBody& b = State().hero.body;
    b.position = Vector3{x, static_cast<float>(kPlatformY), z};
    b.velocity = Vector3{};
  }
  // The room-relative point (x, z) of the unshifted test plan.
  float X(float x) const { return x + static_cast<float>(plan->rooms[0].x0); }
  float Z(float z) const { return z + static_cast<float>(plan->rooms[0].z0); }
  // Every defender of the group falls, as if struck down.
  void Fell(uint32_t group) {
    HordeSystem& hs = State().creatures.hordes;
    for (HordeUnit& u : hs.units) {
      if (u.removed || u.tag != group) continue;
      u.stats.health = 0.0f;
      hs.RemoveUnit(u);
    }
  }
  uint32_t Held(uint16_t id) const {
    uint32_t n = 0;
    for (const ItemStack& st : rig.state->inventory.slots)
      if (st.id == id) n += st.count;
    return n;
  }
  bool Said(const std::string& text) const {
    for (const HudMessage& m : rig.state->hudMessages)
      if (m.text == text) return true;
    return false;
  }
};

TEST(DungeonPlay, AHeroClearsAChamberOpensTheBossDoorAndWinsTheCrypt) {
  SaveFolder folder;
  int32_t x0 = 0, z0 = 0;
  uint64_t cellKey = 0;
  {
    DungeonSession first(folder);
    first.StartAt(true, 0, 0);  // the dungeon stands over the hero's spawn
    SessionState& s = first.State();
    x0 = first.plan->rooms[0].x0 + 30;
    z0 = first.plan->rooms[0].z0 + 16;
    cellKey = first.plan->cellKey;
    first.Build();
    const uint16_t key = static_cast<uint16_t>(ShippedItems().items.FindById("dungeon_key"));

    // Into the key chamber: the bars fall and the undead come.
    first.Teleport(first.X(2.5f), first.Z(22.5f));
    ASSERT_TRUE(first.rig.Frame());
    ASSERT_EQ(s.dungeons.encounters.size(), 1u);
    const uint32_t chamberGroup = s.dungeons.encounters[0].groupId;
    EXPECT_EQ(first.Count(first.plan->doorways[1], block::kIronBars), 12);
    EXPECT_EQ(DungeonHudLine(s), "Cripta del Alba · Sala 3 · Nv 5");
    ASSERT_EQ(s.dungeons.keyHolders.size(), 1u);
    EXPECT_GT(s.creatures.hordes.liveUnits, 0u);

    // He fells them: the bars lift and the jailer's key lies on the floor.
    first.Fell(chamberGroup);
    ASSERT_TRUE(first.rig.Frame());
    EXPECT_TRUE(s.dungeons.encounters.empty());
    EXPECT_EQ(first.Count(first.plan->doorways[1], block::kIronBars), 0);
    EXPECT_EQ(StatisticValue(s.counters, "dungeon", "room"), 1u);
    Vector3 keyAt;
    bool dropped = false;
    for (const GroundItem& g : s.groundItems.items)
      if (g.id == key) {
        keyAt = g.position;
        dropped = true;
      }
    ASSERT_TRUE(dropped);

    // He takes the key.
    for (int i = 0; i < 240 && first.Held(key) == 0; ++i) {
      first.Teleport(keyAt.x, keyAt.z);
      ASSERT_TRUE(first.rig.Frame());
    }
    ASSERT_EQ(first.Held(key), 1u);
    for (uint32_t slot = 0; slot < 9; ++slot)
      if (s.inventory.slots[slot].id == key) s.inventory.selectedSlot = slot;
    ASSERT_EQ(s.inventory.slots[s.inventory.selectedSlot].id, key) << "the key went into the hotbar";

    // Before the boss door he looks at it and uses the key.
    const DungeonDoorway& locked = first.plan->doorways[4];
    first.Teleport(static_cast<float>(locked.x) + 0.5f, static_cast<float>(locked.z) + 3.5f);
    s.view.camera.yaw = std::numbers::pi_v<float>;
    s.view.camera.pitch = 0.0f;
    ASSERT_TRUE(first.rig.Frame());
    first.rig.window.rightDown = true;
    ASSERT_TRUE(first.rig.Frame());
    first.rig.window.rightDown = false;
    EXPECT_EQ(first.Count(locked, block::kLockedGate), 0);
    EXPECT_EQ(first.Held(key), 0u);
    EXPECT_EQ(StatisticValue(s.counters, "dungeon", "unlock"), 1u);

    // Into the arena: it closes on the skeleton king and his escort.
    first.Teleport(static_cast<float>(locked.x) + 0.5f, static_cast<float>(locked.z) - 6.0f);
    ASSERT_TRUE(first.rig.Frame());
    ASSERT_EQ(s.dungeons.encounters.size(), 1u);
    const DungeonEncounter arena = s.dungeons.encounters[0];
    EXPECT_EQ(arena.arena, 1);
    const HordeUnit* king = s.creatures.hordes.FindUnit(arena.bossUnit);
    ASSERT_NE(king, nullptr);
    EXPECT_FLOAT_EQ(king->scale, 1.4f) << "the boss's own scale";
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(first.rig.Frame());
    bool barShows = false;
    for (const BossFight& f : s.bosses.tracker.fights) barShows |= f.creatureId == arena.bossUnit;
    EXPECT_TRUE(barShows) << "the boss fight is tracked, so its bar shows";

    // The king and his escort fall: the crypt opens with its chests full.
    first.Fell(arena.groupId);
    ASSERT_TRUE(first.rig.Frame());
    EXPECT_TRUE(s.dungeons.encounters.empty());
    EXPECT_TRUE(first.Said("¡Cripta del Alba vencida! Se abre la cripta con 3 cofres"));
    EXPECT_EQ(first.Count(first.plan->doorways[3], block::kIronBars), 0);
    const DungeonRoom& crypt = first.plan->rooms[2];
    const ContainerItems* chest =
        World::ContainerItemsAt(first.TheWorld().placed.objects, crypt.x0 + 2, kPlatformY, crypt.z1 - 2);
    ASSERT_NE(chest, nullptr);
    bool any = false;
    for (const ItemStack& st : *chest) any |= !st.IsEmpty();
    EXPECT_TRUE(any) << "the shipped crypt loot";
    first.Close();
  }
  // world.json keeps the cleared rooms of the dungeon.
  std::string text;
  ASSERT_TRUE(ReadFileText(folder.world + L"\\world.json", text));
  EXPECT_NE(text.find("\"0000000100000002\""), std::string::npos) << text;

  DungeonSession second(folder);
  second.StartAt(false, x0, z0);  // the platform was saved with the world's edits
  SessionState& s = second.State();
  ASSERT_EQ(s.dungeons.tracker.cleared.count(cellKey), 1u);
  EXPECT_EQ(s.dungeons.tracker.cleared.at(cellKey), (std::vector<uint16_t>{3, 1}));
  second.Teleport(second.X(2.5f), second.Z(22.5f));
  ASSERT_TRUE(second.rig.Frame());
  second.Teleport(second.X(32.0f), second.Z(12.0f));
  ASSERT_TRUE(second.rig.Frame());
  EXPECT_TRUE(s.dungeons.encounters.empty()) << "cleared rooms never seal again";
  EXPECT_EQ(second.Count(second.plan->doorways[1], block::kIronBars), 0);
  second.Close();
}

}  // namespace
}  // namespace game

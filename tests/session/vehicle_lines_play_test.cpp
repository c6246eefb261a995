// A scripted hero with the shipped vehicles, through the whole frame loop:
// the balloon and the coach take their fares in copper (or say what the
// ride costs and leave him standing), and a drill cart pushed into rock
// breaks it, hands him the stone, lays track from the rails in his bag,
// and without rails says so no more than once every three seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/shell.h"
#include "economy/money.h"
#include "models/model_registry.h"
#include "session/vehicles/riding.h"
#include "../world/world_fixture.h"
#include "lan_share_fixture.h"
#include "shipped_play.h"
#include "vehicles/drill.h"
#include "vehicles/vehicle_net.h"
#include "world/grid_only_device.h"

namespace game {
namespace vehicle_lines_play_test {

constexpr uint8_t kR = 82, kW = 87;

// The shipped play session with the mods folder and models the vehicle
// definitions come from.
struct VehiclePlay {
  test::ShippedPlay play;
  Shell shell;
  ModelRegistry models;
  bool Start() {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    shell.modsFolder = mods;
    models.modelsFolder = mods + L"\\models";
    play.rig.app.shell = &shell;
    play.rig.app.models = &models;
    return play.Start();
  }
};

uint32_t CountOf(const SessionState& s, const ItemRegistry& items, const char* id) {
  const uint32_t item = items.FindById(id);
  uint32_t n = 0;
  for (const ItemStack& st : s.inventory.slots)
    if (st.id == item) n += st.count;
  return n;
}

void Give(SessionState& s, const ItemRegistry& items, const char* id, uint16_t count) {
  for (ItemStack& st : s.inventory.slots) {
    if (!st.IsEmpty()) continue;
    st.id = static_cast<uint16_t>(items.FindById(id));
    st.count = count;
    return;
  }
  FAIL() << "no free slot for " << id;
}

void TakeAll(SessionState& s, const ItemRegistry& items, const char* id) {
  const uint32_t item = items.FindById(id);
  for (ItemStack& st : s.inventory.slots)
    if (st.id == item) st = ItemStack{};
}

bool Says(const SessionState& s, const std::string& text) {
  for (const HudMessage& m : s.hudMessages)
    if (m.text == text) return true;
  return false;
}

// A line vehicle standing beside the hero at its stop.
uint32_t LineVehicleBeside(SessionState& s, const char* def) {
  SessionVehicles& v = s.vehicles;
  const int32_t index = v.system.FindDef(def);
  if (index < 0) return 0;
  const Vector3& at = s.hero.body.position;
  const uint32_t id = v.system.Spawn(static_cast<uint32_t>(index), Vector3{at.x + 1.0f, at.y, at.z}, nullptr, 0.0f);
  if (id != 0) v.system.Find(id)->npcDriven = 1;
  return id;
}

TEST(VehicleLinesPlay, TheBalloonAndTheCoachTakeTheirFares) {
  struct Case {
    const char* def;
    uint64_t money;
    bool boards;
    const char* says;
    uint64_t left;
  };
  const Case kCases[] = {
      {"goblin_balloon", 50, true, "Pagas 40 de cobre. ", 10},
      {"goblin_balloon", 39, false, "El pasaje cuesta 40 de cobre", 39},
      {"carriage", 15, true, "Pagas 15 de cobre. ", 0},
      {"carriage", 14, false, "El pasaje cuesta 15 de cobre", 14},
  };
  for (const Case& c : kCases) {
    VehiclePlay vp;
    ASSERT_TRUE(vp.Start());
    test::ShippedPlay& play = vp.play;
    SessionState& s = *play.rig.state;
    const ItemRegistry& items = play.items.items;
    const uint64_t before = CountMoney(s.inventory, s.priceBook);
    ASSERT_TRUE(TryPay(s.inventory, before, s.priceBook, items));
    ReceiveMoney(s.inventory, c.money, s.priceBook, items);
    ASSERT_EQ(CountMoney(s.inventory, s.priceBook), c.money) << c.def;
    const uint32_t id = LineVehicleBeside(s, c.def);
    ASSERT_NE(id, 0u) << c.def;
    // At its stop: the balloon moored at a well, the coach at a post.
    s.vehicles.balloon.moored = 1;
    s.vehicles.carriage.stopped = 1;
    s.hudMessages.clear();
    play.rig.presses.push_back(kR);
    ASSERT_TRUE(play.rig.Frame());
    EXPECT_EQ(s.vehicles.riding, c.boards ? id : 0u) << c.def << " " << c.money;
    EXPECT_EQ(CountMoney(s.inventory, s.priceBook), c.left) << c.def << " " << c.money;
    bool said = false;
    for (const HudMessage& m : s.hudMessages) said = said || m.text.rfind(c.says, 0) == 0;
    EXPECT_TRUE(said) << c.def << " " << c.money << ": " << (s.hudMessages.empty() ? "" : s.hudMessages.back().text);
    if (c.boards) {
      EXPECT_GE(s.vehicles.seat, 1u) << "a passenger: the line's own crew holds the reins";
    }
  }
}

TEST(VehicleLinesPlay, TheLineWaitsAtItsStop) {
  VehiclePlay vp;
  ASSERT_TRUE(vp.Start());
  test::ShippedPlay& play = vp.play;
  SessionState& s = *play.rig.state;
  const ItemRegistry& items = play.items.items;
  ReceiveMoney(s.inventory, 100, s.priceBook, items);
  const uint64_t money = CountMoney(s.inventory, s.priceBook);
  const uint32_t id = LineVehicleBeside(s, "goblin_balloon");
  ASSERT_NE(id, 0u);
  s.vehicles.balloon.moored = 0;
  s.hudMessages.clear();
  play.rig.presses.push_back(kR);
  ASSERT_TRUE(play.rig.Frame());
  EXPECT_EQ(s.vehicles.riding, 0u);
  EXPECT_EQ(CountMoney(s.inventory, s.priceBook), money) << "nothing paid for a balloon under way";
  EXPECT_TRUE(Says(s, "Sube cuando esté amarrado"));
}

// A rail line along +x ending against a rock face three blocks thick and
// two high, on a stone floor, beside the hero.
struct DrillSite {
  int32_t x0, y, z;
  int32_t face() const { return x0 + 4; }
};

DrillSite BuildDrillSite(World& world, const Vector3& hero) {
  GridOnlyDevice device;
  DrillSite site;
  site.y = static_cast<int32_t>(std::floor(hero.y));
  site.z = static_cast<int32_t>(std::floor(hero.z)) + 2;
  site.x0 = static_cast<int32_t>(std::floor(hero.x)) - 2;
  for (int32_t x = site.x0 - 1; x <= site.x0 + 12; ++x) {
    for (int32_t dz = -1; dz <= 1; ++dz) {
      world.EditBlock(x, site.y - 1, site.z + dz, block::kStone, device);
      for (int32_t up = 0; up <= 3; ++up) world.EditBlock(x, site.y + up, site.z + dz, block::kAir, device);
    }
    const bool rock = x >= site.face() && x < site.face() + 3;
    world.EditBlock(x, site.y, site.z, x < site.face() ? block::kRail : rock ? block::kStone : block::kAir, device);
    if (rock) world.EditBlock(x, site.y + 1, site.z, block::kStone, device);
  }
  return site;
}

// A drill cart on the site's line, the hero at its controls with two rails
// in his bag and facing the rock; 0 when the cart could not be put there.
uint32_t DriveDrillCart(SessionState& s, const ItemRegistry& items, const DrillSite& site) {
  SessionVehicles& v = s.vehicles;
  const int32_t def = v.system.FindDef("drill_cart");
  if (def < 0) return 0;
  const uint32_t cart = SpawnVehicleAndAnnounceAt(
      v.system, *s.world.world, v.net, static_cast<uint32_t>(def),
      Vector3{static_cast<float>(site.x0) + 1.5f, static_cast<float>(site.y), static_cast<float>(site.z) + 0.5f},
      1.5708f);
  if (cart == 0 || !v.system.Find(cart)->onRail) return 0;
  BoardVehicle(s, cart, 0);
  if (v.riding != cart) return 0;
  TakeAll(s, items, "rail");
  Give(s, items, "rail", 2);
  s.view.camera.yaw = 1.5708f;
  s.view.camera.pitch = 0.0f;
  return cart;
}

TEST(VehicleLinesPlay, ADrillCartTunnelsLaysItsRailsAndSaysWhenItHasNone) {
  VehiclePlay vp;
  ASSERT_TRUE(vp.Start());
  test::ShippedPlay& play = vp.play;
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;
  const ItemRegistry& items = play.items.items;
  const DrillSite site = BuildDrillSite(*s.world.world, rig.Body().position);
  SessionVehicles& v = s.vehicles;
  const uint32_t stone = CountOf(s, items, "stone");
  const uint32_t cart = DriveDrillCart(s, items, site);
  ASSERT_NE(cart, 0u);

  // Two rails: two cells of rock broken and laid with track, then no more.
  rig.window.keyDown[kW] = 1;
  World& world = *s.world.world;
  uint32_t refusals = 0;
  const std::string noRails = kDrillNoRailsMessage;
  int frames = 0;
  for (; frames < 1200 && CountOf(s, items, "rail") > 0; ++frames) ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(CountOf(s, items, "rail"), 0u) << "the drill used up the rails in the bag";
  EXPECT_EQ(world.GetBlock(site.face(), site.y, site.z), block::kRail);
  EXPECT_EQ(world.GetBlock(site.face(), site.y + 1, site.z), block::kAir);
  EXPECT_EQ(world.GetBlock(site.face() + 1, site.y, site.z), block::kRail);
  EXPECT_EQ(world.GetBlock(site.face() + 1, site.y + 1, site.z), block::kAir);
  EXPECT_GT(CountOf(s, items, "stone"), stone) << "the broken stone goes into the bag";

  // Ten seconds on with no rails: the rock breaks, the track stops, and the
  // message comes at most once every three seconds.
  for (int i = 0; i < 600; ++i) {
    s.hudMessages.clear();
    ASSERT_TRUE(rig.Frame());
    refusals += Says(s, noRails) ? 1u : 0u;
  }
  rig.window.keyDown[kW] = 0;
  EXPECT_EQ(world.GetBlock(site.face() + 2, site.y, site.z), block::kAir) << "the last rock broken, no rail on it";
  EXPECT_EQ(world.GetBlock(site.face() + 2, site.y + 1, site.z), block::kAir);
  EXPECT_GE(refusals, 1u);
  EXPECT_LE(refusals, 4u);
  EXPECT_EQ(v.riding, cart) << "still aboard";
  const Vehicle& drill = *v.system.Find(cart);
  EXPECT_TRUE(drill.onRail);
  EXPECT_EQ(drill.railCell[0], site.face() + 1) << "at the end of the track it laid";
}

// The tunnel a drill cart digs and the rails it lays are the same in the
// other players' worlds: a guest's copy of the site that takes what the
// driver's machine sent ends with the driver's cells.
TEST(VehicleLinesPlay, ADrillCartsTunnelAndRailsReachTheOtherPlayers) {
  VehiclePlay vp;
  ASSERT_TRUE(vp.Start());
  test::ShippedPlay& play = vp.play;
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;
  test::LanShareRig lan;  // this machine hosts; a guest's socket in slot 2
  s.lanStep = &lan.game.step;
  const ItemRegistry& items = play.items.items;
  const DrillSite site = BuildDrillSite(*s.world.world, rig.Body().position);
  test::OtherMachine guest(lan, test::MakeFlatWorld(0));
  for (int32_t x = site.x0 - 1; x <= site.x0 + 12; x += 4)
    for (int32_t z = site.z - 1; z <= site.z + 1; ++z) guest.W().EnsureColumn(x >> 5, z >> 5);
  BuildDrillSite(guest.W(), rig.Body().position);
  ASSERT_NE(DriveDrillCart(s, items, site), 0u);
  rig.window.keyDown[kW] = 1;
  for (int frames = 0; frames < 1200 && CountOf(s, items, "rail") > 0; ++frames) ASSERT_TRUE(rig.Frame());
  rig.window.keyDown[kW] = 0;
  ASSERT_EQ(s.world.world->GetBlock(site.face() + 1, site.y, site.z), block::kRail) << "the drill laid its rails";

  EXPECT_FALSE(guest.TakeSent().empty());
  for (int32_t x = site.face(); x < site.face() + 3; ++x)
    for (int32_t y = site.y; y <= site.y + 1; ++y)
      EXPECT_EQ(guest.W().GetBlock(x, y, site.z), s.world.world->GetBlock(x, y, site.z)) << x << " " << y;
}

}  // namespace vehicle_lines_play_test
}  // namespace game

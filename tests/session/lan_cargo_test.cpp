// A cargo cart's hold shared over the LAN: which holds exist on the host
// and where their holders must stay, and a host and two guests over real
// loopback sockets filling one hold, forging it, restoring a saved cargo
// and taking a cart away while its hold is in use.

#include "session/lan/lan_cargo.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../vehicles/vehicle_test_world.h"
#include "hand_fixture.h"
#include "net/lan_fixture.h"
#include "persist/world_transfer.h"
#include "session/lan/lan_frame.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "session/use/furniture_use.h"
#include "vehicles/vehicle_net.h"
#include "world/blocks.h"
#include "world/keys.h"

namespace game {
namespace {

constexpr int32_t kRailY = 65;
constexpr int32_t kRailZ = 16;
const Vector3 kCartSpot{12.5f, 65.0f, 16.5f};

VehicleDef CargoCart() {
  VehicleDef d = vehicle_test::Cart();
  d.id = "cargo_cart";
  d.name = "Vagoneta de carga";
  d.seats.clear();
  d.seatStands.clear();
  d.hasCargo = 1;
  return d;
}

// One machine: a flat world with a rail along x at z 16, a cargo cart
// (definition 0) and a plain minecart (1), and a gem item.
struct CargoPlayer {
  test::HandRig rig;
  uint16_t gem = rig.AddItem("gema");
  CargoPlayer() {
    for (int32_t x = 8; x <= 20; ++x) rig.W().EditBlock(x, kRailY, kRailZ, block::kRail, rig.device);
    S().vehicles.system.defs = {CargoCart(), vehicle_test::Cart()};
    S().hero.body.position = Vector3{12.5f, 65.0f, 18.5f};
  }
  SessionState& S() { return rig.S(); }
  LanSession& Net() { return S().lanGame->net; }
  ContainerItems* Hold(uint32_t netId) {
    const Vector3i c = HoldCellOf(netId);
    return World::ContainerItemsAt(rig.W().placed.objects, c.x, c.y, c.z);
  }
  uint32_t InHold(uint32_t netId) {
    uint32_t n = 0;
    if (const ContainerItems* h = Hold(netId))
      for (const ItemStack& s : *h) n += s.id == gem ? s.count : 0u;
    return n;
  }
  uint32_t InBag() {
    uint32_t n = 0;
    for (const ItemStack& s : S().inventory.slots) n += s.id == gem ? s.count : 0u;
    return n;
  }
  uint32_t OnGround() {
    uint32_t n = 0;
    for (const GroundItem& g : S().groundItems.items) n += g.id == gem ? g.count : 0u;
    return n;
  }
  uint32_t VehicleOf(uint32_t netId) {
    for (const auto& [id, record] : S().vehicles.net.records)
      if (record.netId == netId) return id;
    return 0;
  }
  bool Told(const std::string& text) {
    const auto& m = S().hudMessages;
    return std::any_of(m.begin(), m.end(), [&](const HudMessage& h) { return h.text == text; });
  }
  void Frame() {
    S().time.frameDt = 1.0 / 60.0;
    S().time.frameDtF = 1.0f / 60.0f;
    ExchangeLanTraffic(S());
  }
};

struct CargoGame {
  CargoPlayer host, ana, beto;
  CargoGame() {
    for (CargoPlayer* p : {&host, &ana, &beto}) MakeLanGame(p->S());
    test::Host(host.Net());
    test::Join(ana.Net(), test::HostAddress(host.Net()), "Ana");
    EXPECT_TRUE(Until([&] { return test::Connected(ana.Net()); }));
    test::Join(beto.Net(), test::HostAddress(host.Net()), "Beto");
    EXPECT_TRUE(Until([&] { return test::Connected(beto.Net()); }));
    EXPECT_TRUE(Until([&] { return host.Net().slots[2].hasPose != 0 && host.Net().slots[1].hasPose != 0; }));
  }
  template <typename Done>
  bool Until(Done&& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      for (CargoPlayer* p : {&host, &ana, &beto}) p->Frame();
      if (done()) return true;
    }
    return false;
  }
  void Frames(int n) {
    Until([] { return false; }, n);
  }
  // A cart placed by one player, seen by all three.
  uint32_t PlaceCart(CargoPlayer& by, uint32_t def = 0) {
    SessionState& s = by.S();
    const uint32_t id =
        SpawnVehicleAndAnnounceAt(s.vehicles.system, *s.world.world, s.vehicles.net, def, kCartSpot, 1.5708f);
    EXPECT_NE(id, 0u);
    const uint32_t netId = s.vehicles.net.records.at(id).netId;
    EXPECT_TRUE(Until([&] { return host.VehicleOf(netId) && ana.VehicleOf(netId) && beto.VehicleOf(netId); }));
    return netId;
  }
  bool OpenHold(CargoPlayer& p, uint32_t netId) {
    OpenVehicleHold(p.S(), HoldCellOf(netId), "Vagoneta de carga");
    return Until([&] { return p.S().inventoryScreen.container.open; }, 120);
  }
  void CloseHold(CargoPlayer& p) {
    p.S().inventoryScreen.container.open = false;
    Until([&] { return host.S().lanGame->containers.users.empty(); }, 240);
  }
  uint32_t Total(uint32_t netId) {
    return host.InHold(netId) + host.OnGround() + host.InBag() + ana.InBag() + beto.InBag();
  }
};

TEST(LanCargo, AHoldCellIsMadeFromTheNetworkIdAndBack) {
  struct Case {
    Vector3i cell;
    bool hold;
    uint32_t netId;
  };
  const Case kCases[] = {
      {{5, 60000, 1}, true, 0x01000005u}, {{0xFFFFFF, 60000, 255}, true, 0xFFFFFFFFu}, {{5, 64, 1}, false, 0},
      {{-1, 60000, 1}, false, 0},         {{0x1000000, 60000, 1}, false, 0},           {{5, 60000, 256}, false, 0},
      {{5, 60000, -1}, false, 0},
  };
  for (const Case& c : kCases) {
    uint32_t netId = 0;
    EXPECT_EQ(HoldNetIdOf(c.cell, netId), c.hold) << c.cell.x << "," << c.cell.z;
    if (!c.hold) continue;
    EXPECT_EQ(netId, c.netId);
    EXPECT_EQ(HoldCellOf(netId), c.cell);
    EXPECT_EQ(MakeCellKey(c.cell.x, c.cell.y, c.cell.z), VehicleHoldKey(netId));
  }
}

TEST(LanCargo, OnTheHostAHoldExistsWhileItsCargoVehicleDoes) {
  CargoPlayer p;
  SessionState& s = p.S();
  World& world = p.rig.W();
  VehicleNetState& net = s.vehicles.net;
  const uint32_t cargo = SpawnVehicleAndAnnounceAt(s.vehicles.system, world, net, 0, kCartSpot, 0.0f);
  const uint32_t plain = SpawnVehicleAndAnnounceAt(s.vehicles.system, world, net, 1, Vector3{15.5f, 65, 16.5f}, 0.0f);
  ASSERT_NE(cargo, 0u);
  ASSERT_NE(plain, 0u);
  const uint32_t cargoNet = net.records.at(cargo).netId, plainNet = net.records.at(plain).netId;
  LanContainerSync sync;
  ObjectIndex& objects = world.placed.objects;
  auto slots = [&](const Vector3i& c) { return HoldSlotsAt(s.vehicles, sync, objects, c); };
  EXPECT_EQ(slots(HoldCellOf(cargoNet)), 27u) << "nothing stored yet";
  ContainerWithSlotsAt(objects, HoldCellOf(cargoNet).x, kVehicleHoldY, HoldCellOf(cargoNet).z, 30);
  EXPECT_EQ(slots(HoldCellOf(cargoNet)), 30u);
  EXPECT_EQ(slots(HoldCellOf(plainNet)), 0u) << "a minecart has no hold";
  EXPECT_EQ(slots(HoldCellOf(0x05000077u)), 0u) << "no such vehicle";
  EXPECT_EQ(slots(Vector3i{12, 65, 16}), 0u) << "a rail is no hold";

  // Gone while a guest held it: what is stored stays usable until it falls.
  const Vector3i left = HoldCellOf(0x03000009u);
  ContainerWithSlotsAt(objects, left.x, left.y, left.z, 27);
  EXPECT_EQ(slots(left), 0u);
  sync.holdsLeft[MakeCellKey(left.x, left.y, left.z)] = HoldLeftBehind{3, Vector3{1, 2, 3}, 0.0f};
  EXPECT_EQ(slots(left), 27u);

  // Where each holder must stay: the vehicle, or where it stood.
  sync.users[VehicleHoldKey(cargoNet)] = 2;
  sync.users[MakeCellKey(left.x, left.y, left.z)] = 3;
  sync.users[VehicleHoldKey(0x05000077u)] = 4;
  const HoldPlaces places = HeldHoldPlaces(s.vehicles, sync);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places.at(VehicleHoldKey(cargoNet)).x, s.vehicles.system.Find(cargo)->position.x);
  EXPECT_EQ(places.at(MakeCellKey(left.x, left.y, left.z)).z, 3.0f);
}

TEST(LanCargo, AGuestJoiningLaterGetsTheHoldsWithTheWorld) {
  CargoPlayer p;
  const Vector3i cell = HoldCellOf(0x01000003u);
  ContainerItems& hold = ContainerWithSlotsAt(p.rig.W().placed.objects, cell.x, cell.y, cell.z, 27);
  hold[4] = test::StackOf(p.gem, 9);
  const std::vector<uint8_t> blob =
      BuildWorldTransfer(3, p.rig.W().edits.log, p.rig.W().placed.objects, p.rig.Items(), {}, {}, 12.0f);
  ReceivedWorld received;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(ApplyReceivedWorld(blob, p.rig.Items(), p.rig.content.furniture, {}, received, warnings, error)) << error;
  const ContainerItems* arrived = World::ContainerItemsAt(received.objects, cell.x, cell.y, cell.z);
  ASSERT_NE(arrived, nullptr);
  ASSERT_GT(arrived->size(), 4u);
  EXPECT_EQ((*arrived)[4].id, p.gem);
  EXPECT_EQ((*arrived)[4].count, 9);
}

TEST(LanCargo, TheHostForgetsAHoldersClaimPastTheReachOfTheVehicleOrWithoutIt) {
  LanContainerSync sync;
  bool present[lan::kSlots] = {true, true, true, true, true, true, true, true};
  Vector3 feet[lan::kSlots] = {};
  const Vector3 cart{100.0f, 65.0f, 100.0f};
  feet[1] = Vector3{100.0f + 11.4f, 65.0f, 100.0f};
  feet[2] = Vector3{100.0f, 65.0f, 100.0f - 11.6f};
  feet[3] = Vector3{0.0f, 65.0f, 0.0f};
  feet[4] = cart;
  const uint64_t near = VehicleHoldKey(0x01000001u), far = VehicleHoldKey(0x01000002u),
                 gone = VehicleHoldKey(0x01000003u), own = VehicleHoldKey(0x01000004u);
  sync.users = {{near, 1}, {far, 2}, {gone, 4}, {own, 0}};
  const HoldPlaces places = {{near, cart}, {far, cart}};
  ForgetFarContainerUsers(sync, 0, present, feet, &places);
  EXPECT_EQ(sync.users.count(near), 1u);
  EXPECT_EQ(sync.users.count(far), 0u) << "11.6 from the cart";
  EXPECT_EQ(sync.users.count(gone), 0u) << "its vehicle is gone";
  EXPECT_EQ(sync.users.count(own), 1u) << "the host's own claim";
}

TEST(LanCargoPlay, AGuestFillsAHoldTheOthersSeeItAndAForgedHoldIsSentBack) {
  CargoGame g;
  const uint32_t netId = g.PlaceCart(g.host);
  g.ana.S().inventory.slots[5] = test::StackOf(g.ana.gem, 10);
  g.beto.S().inventory.slots[2] = test::StackOf(g.beto.gem, 1);
  const uint32_t total = g.Total(netId);
  ASSERT_EQ(total, 11u);

  // Ana opens the hold: the host has no stored hold yet and still grants it.
  ASSERT_TRUE(g.OpenHold(g.ana, netId));
  EXPECT_EQ(g.host.S().lanGame->containers.users.at(VehicleHoldKey(netId)), 1);
  // Beto and the host are refused while she holds it.
  OpenVehicleHold(g.beto.S(), HoldCellOf(netId), "Vagoneta de carga");
  ASSERT_TRUE(g.Until([&] { return g.beto.Told(kContainerInUse); }));
  EXPECT_FALSE(g.beto.S().inventoryScreen.container.open);

  // Ana puts her ten gems in: the host's and Beto's hold show them.
  (*g.ana.Hold(netId))[3] = g.ana.S().inventory.slots[5];
  g.ana.S().inventory.slots[5].Clear();
  ASSERT_TRUE(g.Until([&] { return g.host.InHold(netId) == 10 && g.beto.InHold(netId) == 10; }));
  EXPECT_EQ(g.Total(netId), total);

  // Beto writes his own hold over hers without holding it: the host keeps
  // its own and sends it back to him.
  ContainerItems& forged = *g.beto.Hold(netId);
  forged[0] = test::StackOf(g.beto.gem, 64);
  QueueContainerMessage(g.beto.rig.W(), g.beto.Net(), HoldCellOf(netId));
  ASSERT_TRUE(g.Until([&] { return g.beto.InHold(netId) == 10; }));
  EXPECT_EQ(g.host.InHold(netId), 10u);
  EXPECT_EQ(g.ana.InHold(netId), 10u);

  // A hold of a vehicle that does not exist is refused outright.
  const Vector3i none = HoldCellOf(0x03000042u);
  OpenVehicleHold(g.beto.S(), none, "Nada");
  g.beto.S().hudMessages.clear();
  ASSERT_TRUE(g.Until([&] { return g.beto.Told(kContainerInUse); }));
  EXPECT_FALSE(g.beto.S().inventoryScreen.container.open);
  EXPECT_EQ(g.host.S().lanGame->containers.users.count(MakeCellKey(none.x, none.y, none.z)), 0u);

  // Ana lets go; Beto takes four out and puts his one in: every machine
  // agrees and the total over hold and bags stays.
  g.CloseHold(g.ana);
  ASSERT_TRUE(g.OpenHold(g.beto, netId));
  ContainerItems& hold = *g.beto.Hold(netId);
  hold[3].count = 6;
  hold[7] = g.beto.S().inventory.slots[2];
  g.beto.S().inventory.slots[2] = test::StackOf(g.beto.gem, 4);
  ASSERT_TRUE(g.Until([&] { return g.host.InHold(netId) == 7 && g.ana.InHold(netId) == 7; }));
  EXPECT_EQ(g.beto.InHold(netId), 7u);
  EXPECT_EQ(g.Total(netId), total);
}

TEST(LanCargoPlay, ASavedCargoComesBackUnderItsCartAndReachesTheGuests) {
  CargoGame g;
  BoatRecord saved;
  saved.type = "cargo_cart";
  saved.x = kCartSpot.x, saved.y = kCartSpot.y, saved.z = kCartSpot.z;
  saved.cargo.resize(27);
  saved.cargo[0] = test::StackOf(g.host.gem, 12);
  saved.cargo[26] = test::StackOf(g.host.gem, 3);
  SessionState& s = g.host.S();
  const uint32_t id = SpawnVehicleAndAnnounce(s.vehicles.system, *s.world.world, s.vehicles.net, 0, saved);
  ASSERT_NE(id, 0u);
  const uint32_t netId = s.vehicles.net.records.at(id).netId;
  EXPECT_EQ(g.host.InHold(netId), 15u);
  ASSERT_TRUE(g.Until([&] { return g.ana.InHold(netId) == 15 && g.beto.InHold(netId) == 15; }));
  EXPECT_NE(g.ana.VehicleOf(netId), 0u);
  EXPECT_EQ((*g.beto.Hold(netId))[26].count, 3);
}

TEST(LanCargoPlay, ACartTakenAwayWhileItsHoldIsInUseDropsWhatItHoldsOnceAndLosesNothing) {
  CargoGame g;
  // Beto's cart; Ana fills its hold.
  const uint32_t netId = g.PlaceCart(g.beto);
  g.ana.S().inventory.slots[0] = test::StackOf(g.ana.gem, 10);
  const uint32_t total = g.Total(netId);
  ASSERT_TRUE(g.OpenHold(g.ana, netId));
  (*g.ana.Hold(netId))[0] = test::StackOf(g.ana.gem, 5);
  g.ana.S().inventory.slots[0].count = 5;
  ASSERT_TRUE(g.Until([&] { return g.host.InHold(netId) == 5 && g.beto.InHold(netId) == 5; }));

  // Beto takes his cart away as if his copy of the hold were still empty,
  // and Ana puts three more in before she hears of it: the host has taken
  // the cart away when her change arrives.
  SessionState& b = g.beto.S();
  const uint32_t cart = g.beto.VehicleOf(netId);
  b.world.world->placed.objects.containers.erase(VehicleHoldKey(netId));
  b.vehicles.net.records.erase(cart);
  b.vehicles.system.Remove(cart);
  g.beto.Frame();
  for (int i = 0; i < 600 && g.host.VehicleOf(netId) != 0; ++i) g.host.Frame();
  ASSERT_EQ(g.host.VehicleOf(netId), 0u);
  ASSERT_NE(g.ana.VehicleOf(netId), 0u) << "she has not heard yet";
  (*g.ana.Hold(netId))[1] = test::StackOf(g.ana.gem, 3);
  g.ana.S().inventory.slots[0].count = 2;

  // The cart goes everywhere; Ana's panel closes; her eight gems fall where
  // the cart stood, once, and every machine sees them on the ground.
  ASSERT_TRUE(g.Until([&] { return g.host.VehicleOf(netId) == 0 && g.ana.VehicleOf(netId) == 0; }));
  EXPECT_FALSE(g.ana.S().inventoryScreen.container.open);
  ASSERT_TRUE(g.Until([&] { return g.host.OnGround() == 8 && g.ana.OnGround() == 8 && g.beto.OnGround() == 8; }));
  EXPECT_EQ(g.host.Hold(netId), nullptr);
  EXPECT_EQ(g.ana.Hold(netId), nullptr);
  EXPECT_TRUE(g.host.S().lanGame->containers.users.empty());
  EXPECT_TRUE(g.host.S().lanGame->containers.holdsLeft.empty());
  g.Frames(120);
  EXPECT_EQ(g.host.OnGround(), 8u);
  EXPECT_EQ(g.Total(netId), total);
  for (const GroundItem& item : g.host.S().groundItems.items) {
    EXPECT_NEAR(item.position.x, kCartSpot.x, 2.0f);
    EXPECT_NEAR(item.position.z, kCartSpot.z, 2.0f);
  }
}

TEST(LanCargoPlay, TheHostCannotTakeAwayACartWhoseHoldAGuestUses) {
  CargoGame g;
  const uint32_t netId = g.PlaceCart(g.host);
  const uint32_t cart = g.host.VehicleOf(netId);
  EXPECT_FALSE(HoldUsedByOther(g.host.S(), cart));
  ASSERT_TRUE(g.OpenHold(g.ana, netId));
  EXPECT_TRUE(HoldUsedByOther(g.host.S(), cart));
  EXPECT_FALSE(HoldUsedByOther(g.ana.S(), g.ana.VehicleOf(netId))) << "a guest does not know";
  g.CloseHold(g.ana);
  EXPECT_FALSE(HoldUsedByOther(g.host.S(), cart));
}

}  // namespace
}  // namespace game

// Vehicles saved with the world: network ids and holds, what a save
// collects, boats.json there and back, and the records that a game cannot
// place, which are kept and written back unchanged.
#include <gtest/gtest.h>

#include <cmath>

#include "content/items/item_content.h"
#include "core/paths.h"
#include "structures/temp_mods.h"
#include "vehicle_test_world.h"
#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_saves.h"
#include "world/keys.h"
#include "shipped_items.h"

namespace vehicle_saves_test {

using namespace game;

// Stacks are built, written and read against this one registry, so an item number means the same
// thing before and after boats.json.
const ItemRegistry& ShippedItems() { return test::ShippedItems().items; }

// Turns a text id into the registry's number, narrowed to 16 bits without a check, so id must name
// a shipped item. The level stays at its default, and a test that needs another sets it
// afterwards.
ItemStack Stack(const char* id, uint16_t count) {
  ItemStack s;
  s.id = static_cast<uint16_t>(ShippedItems().FindById(id));
  s.count = count;
  return s;
}

// The tests spawn by position in defs: 0 is the boat, 1 the cart, 2 the balloon. A new definition
// belongs at the end, or those literal indices change meaning. The balloon is the boat with
// another id and the airship flag.
VehicleSystem Fleet() {
  VehicleSystem s;
  s.defs.push_back(vehicle_test::RowBoat());
  s.defs.push_back(vehicle_test::Cart());
  VehicleDef balloon = vehicle_test::RowBoat();
  balloon.id = "goblin_balloon";
  balloon.isAirship = 1;
  s.defs.push_back(balloon);
  return s;
}

// The rail runs from x 2 to 40 at height 64, directly on ground of height 63, along z 8. It
// crosses from column 0 into column 1, so the worlds below load both.
vehicle_test::BlockMap Rails() {
  vehicle_test::BlockMap m;
  vehicle_test::RailAlongX(m, 2, 40, 64, 8);
  return m;
}

TEST(VehicleNet, NetworkIdsCarryTheMakersTag) {
  auto world = vehicle_test::MakeWorld(Rails(), 63, 0, 0, 1, 0);
  VehicleSystem s = Fleet();
  VehicleNetState net;
  const uint32_t a = SpawnVehicleAndAnnounceAt(s, *world, net, 0, {20, 64, 20}, 0);
  const uint32_t b = SpawnVehicleAndAnnounceAt(s, *world, net, 1, {10.5f, 64, 8.5f}, 0);
  // A cart needs a rail where it is put. The refused spawn returns 0, leaves no record and uses up
  // no number: the next vehicle below still gets 3.
  EXPECT_EQ(SpawnVehicleAndAnnounceAt(s, *world, net, 1, {10.5f, 64, 30.5f}, 0), 0u) << "no rail there";
  // The top byte holds the maker's tag and the low 24 bits a running number, so machines with
  // different tags can number their vehicles without clashing.
  EXPECT_EQ(net.records.at(a).netId, 0x01000001u) << "alone: tag 1";
  EXPECT_EQ(net.records.at(b).netId, 0x01000002u);
  EXPECT_EQ(net.records.at(b).driver, kNoDriver);
  EXPECT_EQ(net.records.at(b).pitch, 128);
  EXPECT_EQ(net.records.size(), 2u);
  net.inSession = 1;
  net.mySlot = 3;
  // Joining a session changes the tag from here on, while the running number goes on from 2 to 3.
  const uint32_t c = SpawnVehicleAndAnnounceAt(s, *world, net, 0, {22, 64, 20}, 0);
  EXPECT_EQ(net.records.at(c).netId, 0x04000003u) << "slot 3 in a LAN game: tag 4";
  EXPECT_EQ(net.records.at(c).owner, 3);
  // A hold is addressed like a block cell: x is the running number, z the tag, and y is fixed at
  // 60000, far above the terrain's top height of 191, so it cannot share a key with a chest in the
  // world.
  EXPECT_EQ(VehicleHoldKey(0x04000003u), MakeCellKey(3, 60000, 4));
  // The same key by its bits. Shifting by 40 pushes the tag's bit out of the 64, which leaves the
  // number 3 in the top 24 bits; the tag 4 sits in bits 16 to 39, and 0xEA60 is 60000 in the low
  // 16.
  EXPECT_EQ(VehicleHoldKey(0x04000003u), (uint64_t{0x04000003u} << 40) | (uint64_t{4} << 16) | 0xEA60u);
}

TEST(VehicleSaves, BoatsAndCartsWithCargoGoThereAndBack) {
  auto world = vehicle_test::MakeWorld(Rails(), 63, 0, 0, 1, 0);
  VehicleSystem s = Fleet();
  VehicleNetState net;
  ASSERT_NE(SpawnVehicleAndAnnounceAt(s, *world, net, 0, {20.25f, 66.5f, 20.75f}, 0.4f), 0u);
  const uint32_t cart = SpawnVehicleAndAnnounceAt(s, *world, net, 1, {10.5f, 64, 8.5f}, -1.5f);
  const uint32_t balloon = SpawnVehicleAndAnnounceAt(s, *world, net, 2, {0, 140, 0}, 0);
  // Three live vehicles and two waiting records would make five. Only four are collected below,
  // because this one is left out.
  s.Find(balloon)->npcDriven = 1;
  ItemStack gem = Stack("iron_ore", 7);
  gem.level = 2;
  // The empty stack in the middle must survive too: a save that dropped it would move the ore from
  // slot 2 to slot 1.
  const std::vector<ItemStack> cargo = {Stack("coal", 30), ItemStack{}, gem};
  // Cargo lives in the world's container map under the hold key, not in the vehicle, which is why
  // collecting needs the network state and the world as well as the fleet.
  world->placed.objects.containers[VehicleHoldKey(net.records.at(cart).netId)] = cargo;
  SavedVehicles saved;
  saved.keptAside.push_back(BoatRecord{"zeppelin", 1, 2, 3, 0.5f, {Stack("coal", 2)}, "", 0});
  // x 900.5 lies in column 28, outside the loaded columns 0 and 1, so this cart cannot be placed
  // yet.
  saved.pendingCarts.push_back(BoatRecord{"minecart", 900.5f, 64, 8.5f, 0, {}, "", 0});

  std::vector<BoatRecord> records;
  CollectVehicleRecords(s, net, *world, saved, records);
  // The order is fixed: live vehicles in fleet order, then carts still pending, then records kept
  // aside. The indices below depend on it.
  ASSERT_EQ(records.size(), 4u) << "the balloon line's vehicle is never saved";
  EXPECT_EQ(records[0].type, "rowboat");
  EXPECT_FLOAT_EQ(records[0].x, 20.25f);
  EXPECT_FLOAT_EQ(records[0].y, 66.5f);
  EXPECT_FLOAT_EQ(records[0].z, 20.75f);
  EXPECT_FLOAT_EQ(records[0].yaw, 0.4f);
  EXPECT_TRUE(records[0].cargo.empty());
  EXPECT_EQ(records[1].type, "minecart");
  ASSERT_EQ(records[1].cargo.size(), 3u);
  EXPECT_EQ(records[1].cargo[2].level, 2);
  EXPECT_EQ(records[2].type, "minecart") << "a cart still waiting for its column";
  EXPECT_FLOAT_EQ(records[2].x, 900.5f);
  EXPECT_EQ(records[3].type, "zeppelin") << "and the record kept aside, unchanged";

  // Through boats.json.
  TempMods folder;
  folder.Write("world/boats.json", WriteBoatsJson(records, ShippedItems()));
  std::vector<BoatRecord> read;
  std::vector<std::string> problems;
  // Reading does not object to the unknown zeppelin. Vehicle types are checked only when the
  // records are restored.
  ASSERT_EQ(LoadBoatsJson(folder.Mods() + L"\\world", ShippedItems(), read, problems), LoadResult::Loaded);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(read.size(), 4u);
  // Compared with the collected record and not with the -1.5 given to the spawn, since only the
  // trip through the file is measured here.
  EXPECT_FLOAT_EQ(read[1].yaw, records[1].yaw);
  ASSERT_EQ(read[1].cargo.size(), 3u);
  EXPECT_EQ(read[1].cargo[0].id, cargo[0].id);
  EXPECT_EQ(read[1].cargo[0].count, 30);
  EXPECT_TRUE(read[1].cargo[1].IsEmpty());
  EXPECT_EQ(read[1].cargo[2].count, 7);
  EXPECT_EQ(read[1].cargo[2].level, 2);

  // A new game: stale holds go, the boat is placed, carts wait a moment
  // for their column, and the unknown one is set aside with a message.
  auto again = vehicle_test::MakeWorld(Rails(), 63, 0, 0, 1, 0);
  // This is the hold of network id 0x01000005. A new game numbers its vehicles from 1 again, so a
  // hold left behind could end up as the cargo of an unrelated cart with the same number.
  again->placed.objects.containers[MakeCellKey(5, 60000, 1)] = cargo;
  again->placed.objects.containers[MakeCellKey(5, 64, 1)] = cargo;  // a chest stays
  VehicleSystem fresh = Fleet();
  VehicleNetState freshNet;
  SavedVehicles kept;
  problems.clear();
  // Sorts the four records: the boat is spawned, both carts go to pendingCarts, and the zeppelin
  // goes to keptAside with one message. The false says this machine is not a guest.
  RestoreSavedVehicles(read, fresh, *again, freshNet, false, kept, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "Vehículos: 'zeppelin' ya no existe en mods/vehicles; se deja fuera");
  EXPECT_EQ(again->placed.objects.containers.count(MakeCellKey(5, 60000, 1)), 0u);
  EXPECT_EQ(again->placed.objects.containers.count(MakeCellKey(5, 64, 1)), 1u);
  ASSERT_EQ(fresh.vehicles.size(), 1u) << "the boat at once";
  EXPECT_EQ(kept.pendingCarts.size(), 2u);
  PlacePendingCarts(kept, fresh, *again, freshNet, 0.1f);
  ASSERT_EQ(fresh.vehicles.size(), 2u) << "the cart whose column is loaded";
  EXPECT_EQ(kept.pendingCarts.size(), 1u) << "the other one keeps waiting";
  const Vehicle& restored = fresh.vehicles[1];
  EXPECT_EQ(restored.railCell[0], 10);
  uint64_t hold = 0;
  // The cart has a new vehicle id and a new network record, so its hold has to be looked up
  // through these and not taken from the earlier game.
  ASSERT_TRUE(VehicleHoldKeyOf(freshNet, restored.id, hold));
  ASSERT_EQ(again->placed.objects.containers.count(hold), 1u) << "the cargo is back in the cart's hold";
  EXPECT_EQ(again->placed.objects.containers.at(hold)[2].level, 2);
  PlacePendingCarts(kept, fresh, *again, freshNet, 0.1f);
  EXPECT_EQ(kept.pendingCarts.size(), 1u) << "tried again only after half a second";

  // The next save writes all four again.
  CollectVehicleRecords(fresh, freshNet, *again, kept, records);
  // The vector still held the four records of the first save. Four and not eight shows that
  // collecting replaces its contents.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3].type, "zeppelin");
  ASSERT_EQ(records[3].cargo.size(), 1u);
  EXPECT_EQ(records[3].cargo[0].count, 2);
}

// The column is loaded but has no rail, so waiting longer would not help. The cart moves from
// pendingCarts to keptAside with its cargo, and from there into the next save.
TEST(VehicleSaves, ACartWithoutItsRailIsKeptAsideNotLost) {
  auto world = vehicle_test::MakeWorld({}, 63, 0, 0, 1, 0);  // no rails at all
  VehicleSystem s = Fleet();
  VehicleNetState net;
  SavedVehicles saved;
  std::vector<std::string> problems;
  RestoreSavedVehicles({BoatRecord{"minecart", 10.5f, 64, 8.5f, 0, {Stack("coal", 3)}, "", 0}}, s, *world, net, false,
                       saved, problems);
  PlacePendingCarts(saved, s, *world, net, 1.0f);
  EXPECT_TRUE(s.vehicles.empty());
  EXPECT_TRUE(saved.pendingCarts.empty());
  ASSERT_EQ(saved.keptAside.size(), 1u);
  std::vector<BoatRecord> records;
  CollectVehicleRecords(s, net, *world, saved, records);
  ASSERT_EQ(records.size(), 1u) << "the next save writes it back";
  EXPECT_EQ(records[0].cargo[0].count, 3);
}

TEST(VehicleSaves, AGuestKeepsTheHostsHolds) {
  auto world = vehicle_test::MakeWorld({});
  world->placed.objects.containers[MakeCellKey(5, 60000, 1)] = {Stack("coal", 1)};
  VehicleSystem s = Fleet();
  VehicleNetState net;
  SavedVehicles saved;
  std::vector<std::string> problems;
  // With the guest flag set, the hold stays although there are no records to restore. The same
  // call without the flag then clears it, so the flag alone makes the difference.
  RestoreSavedVehicles({}, s, *world, net, true, saved, problems);
  EXPECT_EQ(world->placed.objects.containers.size(), 1u);
  RestoreSavedVehicles({}, s, *world, net, false, saved, problems);
  EXPECT_TRUE(world->placed.objects.containers.empty());
}

}  // namespace vehicle_saves_test

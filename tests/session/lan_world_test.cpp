// The LAN game's share of the shared world: received block changes made,
// refused edits answered with the host's block, a joining guest's world
// blob, and the host's world installed on a guest.

#include "session/lan/lan_world.h"

#include <gtest/gtest.h>

#include "net/lan_fixture.h"
#include "net/world_stream.h"
#include "persist/world_transfer.h"
#include "session/lan/lan_game.h"
#include "world/world_fixture.h"

namespace game {
namespace {

// A plain change: only the cell and its block are set. The tests turn it into another kind of edit
// by filling in a radius, an object or a crop.
lan::EditRecord Change(int32_t x, int32_t y, int32_t z, uint8_t block) {
  lan::EditRecord e;
  e.x = x, e.y = y, e.z = z;
  e.block = block;
  return e;
}

TEST(LanWorld, ReceivedPlainChangesAreMadeAndTheRestWaits) {
  auto world = test::MakeFlatWorld();
  test::RecordingDevice device;
  std::vector<lan::EditRecord> edits = {Change(3, 64, 3, 0), Change(4, 65, 4, block::kStone),
                                        Change(5, 65, 5, 250)};  // no such block
  lan::EditRecord blast = Change(6, 64, 6, 0);
  // Tenths of a block, so 30 is a radius of three blocks.
  blast.radiusTenths = 30;
  lan::EditRecord chair = Change(7, 65, 7, 0);
  chair.objectItem = 12;
  lan::EditRecord crop = Change(8, 65, 8, 0);
  crop.crop = 1;
  edits.push_back(blast);
  edits.push_back(chair);
  edits.push_back(crop);
  // Of six records only the first two count. The unknown block is dropped, and the blast, the
  // chair and the crop are not made here even though each also names a cell and a block.
  EXPECT_EQ(ApplyReceivedBlockChanges(edits, *world, device), 2u);
  EXPECT_EQ(world->GetBlock(3, 64, 3), 0);
  EXPECT_EQ(world->GetBlock(4, 65, 4), block::kStone);
  EXPECT_EQ(world->GetBlock(5, 65, 5), 0);
  // Had the blast been taken for a plain change, its block 0 would have cleared this cell.
  EXPECT_EQ(world->GetBlock(6, 64, 6), test::kGrass);
  // The two changes made lie in the same column, so the log holds one.
  EXPECT_EQ(world->edits.log.columns.size(), 1u);
}

TEST(LanWorld, ARefusedEditIsAnsweredWithTheHostsBlock) {
  auto world = test::MakeFlatWorld();
  LanSession host;
  test::Host(host);
  test::RawUdp guest;
  // The slot is filled in by hand with the address of a bare socket, so the answer can be read as
  // raw bytes without a handshake.
  host.slots[2].inUse = 1;
  host.slots[2].address = LanAddress{LoopbackIp(), guest.port};
  // Slot 2 first, then the cell 10, 64, 10.
  host.inbox.refusedEdits.push_back(lan::RefusedEdit{2, 10, 64, 10});
  AnswerRefusedEdits(host, *world);
  // An answered refusal must leave the queue, or it would be sent again at the next call.
  EXPECT_TRUE(host.inbox.refusedEdits.empty());
  const auto got = guest.Drain();
  ASSERT_EQ(got.size(), 1u);
  // Eleven bytes come before the message and the message takes 19. Within it, byte 4 is the kind
  // and byte 17 the block.
  ASSERT_EQ(got[0].size(), 11u + 19);
  EXPECT_EQ(got[0][11 + 4], lan::kBlockChange);
  // The answer holds the block that stands in the host's world, which lets the guest put back what
  // its refused edit changed.
  EXPECT_EQ(got[0][11 + 17], test::kGrass);
}

TEST(LanWorld, JoiningGuestsGetTheHostsWorldLowestSlotFirstAndAGuestInstallsIt) {
  auto hostWorld = test::MakeFlatWorld();
  test::RecordingDevice device;
  hostWorld->EditBlock(2, 64, 2, block::kStone, device);
  hostWorld->EditBlock(40, 65, -3, block::kWater, device);
  ItemRegistry items;
  FurnitureCatalog furniture;
  std::vector<CropDef> crops(1);
  crops[0].id = "wheat";
  LanSession host, guest;
  test::Host(host);
  test::Join(guest, test::HostAddress(host));
  ASSERT_TRUE(test::TickUntil(host, {&guest}, [&] { return test::Connected(guest); }));
  EXPECT_EQ(GiveWorldToNewGuests(host, *hostWorld, items, crops, 21.5f, 9), 1u);
  // A second call gives nothing: each guest is sent the world once, however often the host asks.
  EXPECT_EQ(GiveWorldToNewGuests(host, *hostWorld, items, crops, 21.5f, 9), 0u);

  // The guest has built no column yet: it takes the host's edits.
  World guestWorld(42u, test::FlatFactory(), 1);
  HostClock clock;
  std::vector<std::string> problems;
  bool installed = false;
  // The world arrives over many ticks, and InstallHostWorld answers false until it is complete.
  // The limit of 600 rounds makes a stalled transfer fail instead of hanging.
  for (int i = 0; i < 600 && !installed; ++i) {
    test::TickHost(host);
    test::TickGuest(guest);
    installed = InstallHostWorld(guest, guestWorld, items, furniture, crops, clock, problems);
  }
  ASSERT_TRUE(installed);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(clock.taken);
  EXPECT_FLOAT_EQ(clock.timeOfDay, 21.5f);
  EXPECT_EQ(clock.day, 9u);
  // Comparing the whole logs also covers the water at 40, 65, -3, which the guest never looks up
  // as a block.
  EXPECT_EQ(EditLogDigest(guestWorld.edits.log), EditLogDigest(hostWorld->edits.log));
  // The column is built only now, after the install, so finding the stone shows that the received
  // edits are applied as columns are made.
  guestWorld.EnsureColumn(0, 0);
  EXPECT_EQ(guestWorld.GetBlock(2, 64, 2), block::kStone);
}

TEST(LanWorld, ADamagedWorldIsReportedAndTheGuestPlaysWithoutIt) {
  LanSession guest;
  guest.role = LanRole::Guest;
  guest.guestState = GuestState::Connected;
  // The total equals the bytes in the buffer, so the stream counts as complete; forty sevens then
  // fail the header check.
  guest.streamTotal = 40;
  guest.streamBuffer.assign(40, 7);
  World world(42u, test::FlatFactory(), 1);
  ItemRegistry items;
  FurnitureCatalog furniture;
  HostClock clock;
  std::vector<std::string> problems;
  // True here means the stream has been dealt with, not that it was good. The guest goes on with
  // an unchanged clock, and the reason is left in problems.
  EXPECT_TRUE(InstallHostWorld(guest, world, items, furniture, {}, clock, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "Red: el mundo recibido no tiene la cabecera esperada; se entra sin lo construido");
  EXPECT_FALSE(clock.taken);
  EXPECT_FALSE(InstallHostWorld(guest, world, items, furniture, {}, clock, problems));  // taken once
}

TEST(LanWorld, TheDoorAnswersFromTheLanSession) {
  LanGame host, guest;
  test::Host(host.net);
  test::Join(guest.net, test::HostAddress(host.net), "Bea");
  ASSERT_TRUE(test::TickUntil(host.net, {&guest.net}, [&] { return guest.GuestConnected(); }));
  // The condition is never met on purpose: these extra ticks give both sides time to exchange the
  // poses that the checks below rely on.
  test::TickUntil(
      host.net, {&guest.net}, [] { return false; }, 10);
  EXPECT_EQ(host.Role(), LanRole::Host);
  EXPECT_EQ(guest.Role(), LanRole::Guest);
  EXPECT_EQ(guest.OwnSlot(), 1u);
  EXPECT_TRUE(host.PeerConnected(1));
  EXPECT_TRUE(guest.PeerConnected(0));  // the host's player, from its poses
  Vector3 feet;
  ASSERT_TRUE(host.PeerFeet(1, feet));
  EXPECT_FLOAT_EQ(feet.x, 4.0f);
  LogJoinsAndLeaves(host);
  EXPECT_EQ(host.seenNames[1], "Bea");
  guest.Leave();
  // One host tick is needed to hear the goodbye; only then can the next LogJoinsAndLeaves see the
  // empty slot and clear the name it remembered.
  test::TickHost(host.net);
  LogJoinsAndLeaves(host);
  EXPECT_EQ(host.seenNames[1], "");
  EXPECT_EQ(guest.StatusText(), "Sin conexion");
}

}  // namespace
}  // namespace game

// Vehicles shared over the LAN: the state's bytes, vehicles placed from
// another player's states, the driver's seat kept by the lower slot,
// removals and their tombstones, the host's checks of what a guest says,
// and the host adopting a vehicle whose owner left.

#include "session/lan/lan_vehicles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../world/world_fixture.h"
#include "core/vector_math.h"
#include "lan_share_fixture.h"
#include "net/net_ids.h"

namespace game {
namespace {

using test::LanShareRig;

// Spawns definition 0 through the announcing path, so the boat also gets a record in
// s.vehicles.net. The id returned is the local one that keys that record; the id other players
// know it by is the record's netId.
uint32_t PlaceBoat(SessionState& s, const Vector3& at, float yaw = 0.0f) {
  return SpawnVehicleAndAnnounceAt(s.vehicles.system, *s.world.world, s.vehicles.net, 0, at, yaw);
}

// Builds a received state by hand. The defaults describe an unclaimed boat resting at height 64,
// told by slot 0, so a test names only what it is about.
lan::EntityState StateOf(uint32_t netId, uint8_t flags = 0, uint8_t slot = 0, Vector3 at = {10, 64, 10}) {
  lan::EntityState e = lan::Make<lan::EntityState>();
  e.netId = netId;
  e.flags = flags;
  e.slot = slot;
  e.x = at.x, e.y = at.y, e.z = at.z;
  // On the scale of a byte from -pi/2 to pi/2, 128 is just about level; a pitch left at zero would
  // stand for the steepest tilt downwards.
  e.pitch = 128;
  return e;
}

// Runs the exchange alone, with no physics, for at least the given time. Summing float steps may
// add one frame, so the tests keep their deadlines well away from the moments they check.
void Frames(LanShareRig& rig, float seconds) {
  for (float t = 0.0f; t < seconds; t += rig.S().time.frameDtF) ExchangeVehicles(rig.S(), rig.game);
}

TEST(LanVehicles, AStateCarriesTheYawAsAByteThePitchAndTheVelocityTimesFiveHundred) {
  struct Case {
    float yaw, pitch, vx;
    uint8_t yawByte, pitchByte;
    int16_t vxWire;
  };
  // Yaw is a fraction of a turn in 256 steps: -1 rad is -40.7 steps, which wraps to 215. Pitch
  // spreads -pi/2 to pi/2 over 0 to 255 and drops the fraction, so level gives 127 and 0.25 rad
  // gives 147. Velocity is multiplied by 500 and held within an int16, so -70 would be -35000 and
  // stops at -32768.
  const Case cases[] = {
      {3 * kPi / 2, 0.0f, 10.0f, 192, 127, 5000},  // a quarter turn short of whole
      {-1.0f, kPi / 2, 60.0f, 215, 255, 30000},    // the fastest boat still fits
      {2 * kPi, -kPi / 2, 70.0f, 0, 0, 32767},     // a whole turn is 0; past 65.5 saturates
      {kPi, -kPi, -70.0f, 128, 0, -32768},         // below the lowest pitch
      {0.1f, 0.25f, 8.0f, 4, 147, 4000},           // 8 no longer saturates
      {NAN, NAN, NAN, 0, 0, 0},                    // not a number: nothing wild
  };
  VehicleSystem system;
  system.defs.push_back(vehicle_test::RowBoat());
  const uint32_t id = system.Spawn(0, Vector3{1, 2, 3}, nullptr, 0.0f);
  for (const Case& c : cases) {
    Vehicle& v = *system.Find(id);
    v.yaw = c.yaw;
    v.pitch = c.pitch;
    v.velocity = Vector3{c.vx, 0, 0};
    const lan::EntityState e = EncodeVehicleState(system, 0x02000005u, id, 0, 3);
    EXPECT_EQ(e.yaw, c.yawByte) << c.yaw;
    EXPECT_EQ(e.pitch, c.pitchByte) << c.pitch;
    // The unary plus hands the macro a promoted copy. EXPECT_EQ takes its arguments by reference,
    // and a reference to a packed field cannot be bound.
    EXPECT_EQ(+e.vx, c.vxWire) << c.vx;
    EXPECT_EQ(e.slot, 0) << "the slot goes only with a claim";
    EXPECT_EQ(+e.netId, 0x02000005u);
  }
  const lan::EntityState claim = EncodeVehicleState(system, 7, id, kVehicleClaimed, 3);
  EXPECT_EQ(claim.slot, 3);
  // No vehicle has local id 99. The encoder must answer with zeros, not with the data of the boat
  // standing at x = 1.
  const lan::EntityState gone = EncodeVehicleState(system, 7, 99, 0, 3);
  EXPECT_EQ(+gone.x, 0.0f);
  EXPECT_EQ(+gone.definition, 0);
}

TEST(LanVehicles, AnUnknownVehicleIsPlacedFacingItsYawByteAndOwnedByTheTopByte) {
  struct Case {
    uint32_t netId;
    uint8_t owner;
  };
  // The top byte is the owner's slot plus one: 0x01 is slot 0 and 0x08 is slot 7. Values outside 1
  // to 8 must still give a usable slot, and 0x00 and 0xFF both end at 7.
  const Case cases[] = {{0x01000001u, 0}, {0x03000009u, 2}, {0x08000001u, 7}, {0x00000004u, 7}, {0xFF000001u, 7}};
  for (const Case& c : cases) {
    LanShareRig rig(1);
    SessionState& s = rig.S();
    lan::EntityState e = StateOf(c.netId);
    // 192 of 256 steps is three quarters of a turn, the 3 * pi / 2 expected below.
    e.yaw = 192;
    e.vx = 30000;
    ASSERT_TRUE(ApplyVehicleState(s, rig.game.vehicles, e, 1).accepted);
    ASSERT_EQ(s.vehicles.net.records.size(), 1u);
    const auto& [id, record] = *s.vehicles.net.records.begin();
    EXPECT_EQ(record.netId, c.netId);
    EXPECT_EQ(record.owner, c.owner) << std::hex << c.netId;
    EXPECT_EQ(record.driver, kNoDriver);
    EXPECT_NEAR(s.vehicles.system.Find(id)->yaw, 3 * kPi / 2, 1e-5f);
    // The velocity is looked at only after an exchange has run on the applied state; 30000 on the
    // wire divided by 500 is 60.
    ExchangeVehicles(s, rig.game);
    EXPECT_NEAR(s.vehicles.system.Find(id)->velocity.x, 60.0f, 1e-4f) << "a boat at full speed arrives at full speed";
  }
  LanShareRig rig(1);
  lan::EntityState unknownKind = StateOf(0x02000001u);
  unknownKind.definition = 4;
  EXPECT_FALSE(ApplyVehicleState(rig.S(), rig.game.vehicles, unknownKind, 1).accepted);
  // Here the kind is left as it was and only the position is infinite. A refusal must come before
  // anything is spawned, which the empty vehicle list confirms for both states.
  lan::EntityState wild = StateOf(0x02000001u, 0, 0, Vector3{INFINITY, 0, 0});
  EXPECT_FALSE(ApplyVehicleState(rig.S(), rig.game.vehicles, wild, 1).accepted);
  EXPECT_TRUE(rig.S().vehicles.system.vehicles.empty());
}

TEST(LanVehicles, OfTwoDriversTheLowerSlotKeepsTheBoat) {
  struct Case {
    uint8_t claimer;
    bool heroPutOff;
  };
  // The hero sits in slot 3. Slots 2 and 1 are lower and take the seat; a claim from 3 itself is
  // no rival, and 5 is higher and loses.
  const Case cases[] = {{2, true}, {1, true}, {3, false}, {5, false}};
  for (const Case& c : cases) {
    LanShareRig rig(3);
    SessionState& s = rig.S();
    s.vehicles.net.inSession = 1;
    s.vehicles.net.mySlot = 3;
    // Spawning on the system directly makes no network record, so the test writes one. Its netId
    // carries the tag of slot 1 while owner and driver are 3, as for a boat made by one player and
    // driven by another.
    const uint32_t id = s.vehicles.system.Spawn(0, Vector3{10, 64, 10}, nullptr, 0.0f);
    VehicleNetRecord record;
    record.netId = 0x02000001u;
    record.owner = record.driver = 3;
    s.vehicles.net.records[id] = record;
    s.vehicles.riding = id;
    s.vehicles.seat = 0;
    const VehicleArrival a =
        ApplyVehicleState(s, rig.game.vehicles, StateOf(record.netId, kVehicleClaimed, c.claimer), 3);
    EXPECT_EQ(a.heroPutOff, c.heroPutOff) << int(c.claimer);
    EXPECT_EQ(s.vehicles.riding, c.heroPutOff ? 0u : id);
    EXPECT_EQ(s.vehicles.net.records[id].driver, c.heroPutOff ? c.claimer : 3);
    // The notice says that another player already has this boat. It must appear only when the hero
    // is put off, not when a rival claim is turned down.
    const bool told = !s.hudMessages.empty() && s.hudMessages.back().text == "Otro jugador lleva ya esta barca";
    EXPECT_EQ(told, c.heroPutOff);
  }
}

TEST(LanVehicles, ARemovalOfAVehicleNeverSeenLeavesATombstoneForThirtySecondsAndIsNotSentAgain) {
  LanShareRig rig;
  SessionState& s = rig.S();
  s.world.world = test::MakeFlatWorld();
  const uint32_t netId = 0x03000004u;
  rig.game.net.inbox.entityStates.push_back(StateOf(netId, kVehicleRemoved, test::kPeerSlot));
  ExchangeVehicles(s, rig.game);
  ASSERT_EQ(rig.game.vehicles.tombstones.count(netId), 1u);
  // The exchange that takes in the removal also ages the tombstone by one frame, so the entry
  // already stands one step below zero.
  EXPECT_EQ(rig.game.vehicles.tombstones[netId], -s.time.frameDtF);
  // Reading what was sent also empties it. Whatever went out in the first exchange is dropped
  // here, and the check below covers only the frames that follow.
  rig.Sent<lan::EntityState>();
  Frames(rig, 29.0f);
  // The tag 3 belongs to slot 2, the sender, so this state would be accepted on its own merits.
  // Only the tombstone, 29 s old, keeps the boat from coming back.
  rig.game.net.inbox.entityStates.push_back(StateOf(netId, 0, 2));
  ExchangeVehicles(s, rig.game);
  EXPECT_TRUE(s.vehicles.system.vehicles.empty()) << "states of a removed vehicle are ignored";
  for (const lan::EntityState& e : rig.Sent<lan::EntityState>()) EXPECT_NE(+e.netId, netId);
  Frames(rig, 1.5f);
  EXPECT_EQ(rig.game.vehicles.tombstones.count(netId), 0u);
  // The same state again, now about 30.5 s after the removal: it places the boat, which shows that
  // the tombstone was all that stopped it.
  rig.game.net.inbox.entityStates.push_back(StateOf(netId, 0, 2));
  ExchangeVehicles(s, rig.game);
  EXPECT_EQ(s.vehicles.system.vehicles.size(), 1u);
}

TEST(LanVehicles, ABoatTakenAwayIsRemovedEverywhereAndItsLaterStatesIgnored) {
  LanShareRig rig;
  SessionState& s = rig.S();
  s.world.world = test::MakeFlatWorld();
  ExchangeVehicles(s, rig.game);  // the first sweep
  const uint32_t id = PlaceBoat(s, Vector3{5, 64, 5});
  ExchangeVehicles(s, rig.game);
  const std::vector<lan::EntityState> placed = rig.Sent<lan::EntityState>();
  ASSERT_EQ(placed.size(), 1u) << "a placed boat is announced at once";
  const uint32_t netId = placed[0].netId;
  EXPECT_EQ(netId, 0x01000001u);
  EXPECT_EQ(placed[0].flags, 0);

  // The hero takes it back, as the mount key does.
  s.vehicles.net.records.erase(id);
  // Both the record and the vehicle are gone and nobody tells the LAN code. The next exchange has
  // to notice the loss by itself, from the boat it announced earlier.
  s.vehicles.system.Remove(id);
  Frames(rig, 7.0f);
  int removals = 0;
  for (const lan::EntityState& e : rig.Sent<lan::EntityState>()) {
    EXPECT_EQ(+e.netId, netId);
    EXPECT_EQ(e.flags, kVehicleRemoved);
    ++removals;
  }
  EXPECT_GE(removals, 3) << "at once, then with each sweep while the tombstone lasts";
  // Sweeps come every two seconds, so 7 s hold the removal sent at once and up to three repeats,
  // four in all. The lower bound leaves room for one sweep fewer.
  EXPECT_LE(removals, 4);
  rig.game.net.inbox.entityStates.push_back(StateOf(netId, 0, 0));
  Frames(rig, 28.0f);
  // This late state arrives some 35 s after the removal, and it too must not bring the boat back.
  rig.game.net.inbox.entityStates.push_back(StateOf(netId, 0, 0));
  ExchangeVehicles(s, rig.game);
  EXPECT_TRUE(s.vehicles.system.vehicles.empty());
}

TEST(LanVehicles, TheHostHearsAGuestOnlyAboutWhatThatGuestMayDo) {
  LanShareRig rig;
  SessionState& s = rig.S();
  s.world.world = test::MakeFlatWorld();
  const uint32_t hostBoat = PlaceBoat(s, Vector3{5, 64, 5});
  const uint32_t hostNet = s.vehicles.net.records[hostBoat].netId;
  ExchangeVehicles(s, rig.game);
  const uint32_t guestNet = 0x03000001u;  // slot 2's tag is 3
  struct Case {
    const char* what;
    lan::EntityState state;
    uint8_t sender;
    bool heard;
  };
  // The order matters, since each case is also played into the session. The third places the
  // guest's boat, the claim by slot 4 makes that slot its owner, and only then is the maker
  // refused and the removal by slot 4 accepted.
  const Case cases[] = {
      {"a new boat under another's tag", StateOf(0x04000001u), 2, false},
      {"a new boat under the host's tag", StateOf(0x01000077u), 2, false},
      {"a new boat under its own tag", StateOf(guestNet), 2, true},
      {"the host's boat moved without a claim", StateOf(hostNet), 2, false},
      {"the host's boat taken away by a guest", StateOf(hostNet, kVehicleRemoved), 2, false},
      {"another guest takes the boat away", StateOf(guestNet, kVehicleRemoved), 4, false},
      {"another guest claims the boat", StateOf(guestNet, kVehicleClaimed, 4), 4, true},
      {"its driver moves it", StateOf(guestNet, kVehicleClaimed, 4), 4, true},
      {"its maker, no longer owner, moves it", StateOf(guestNet), 2, false},
      {"its driver takes it away", StateOf(guestNet, kVehicleRemoved), 4, true},
      // Passed on again for a guest whose copy of the first was lost.
      {"its driver repeats that it is gone", StateOf(guestNet, kVehicleRemoved), 4, true},
  };
  for (const Case& c : cases) {
    // The question is put before the exchange runs, because the exchange changes the very records
    // and tombstones the answer depends on.
    EXPECT_EQ(GuestMayTell(s.vehicles, rig.game.vehicles, c.state, c.sender), c.heard) << c.what;
    lan::EntityState e = c.state;
    // In the inbox the slot names who is speaking. Left at StateOf's default of 0, the state would
    // seem to come from the host.
    e.slot = c.sender;
    rig.game.net.inbox.entityStates.push_back(e);
    ExchangeVehicles(s, rig.game);
  }
  // Refused states went through the exchange as well, so one that took effect all the same would
  // show here as an extra boat or as the host's boat missing.
  EXPECT_EQ(s.vehicles.system.vehicles.size(), 1u) << "only the host's boat is left";
  EXPECT_EQ(s.vehicles.system.vehicles[0].id, hostBoat);
}

TEST(LanVehicles, AGuestPlacesAtMostThirtyTwoVehicles) {
  LanShareRig rig;
  SessionState& s = rig.S();
  s.world.world = test::MakeFlatWorld();
  // All forty wait in the inbox for a single exchange, so the limit has to count the boats placed
  // earlier in that same exchange. The last eight are turned away.
  for (uint32_t n = 1; n <= 40; ++n) {
    lan::EntityState e = StateOf(lan::MakeNetId(n, 3), 0, 2, Vector3{float(n), 64, 0});
    rig.game.net.inbox.entityStates.push_back(e);
  }
  ExchangeVehicles(s, rig.game);
  EXPECT_EQ(VehiclesTagged(s.vehicles, 3), kMaxVehiclesPerPlayer);
  EXPECT_EQ(s.vehicles.system.vehicles.size(), kMaxVehiclesPerPlayer);
  // Passed on to the others: the ones the host took, and no more.
  EXPECT_EQ(rig.Sent<lan::EntityState>().size(), 0u) << "nothing goes back to the sender";
}

TEST(LanVehicles, TheHostAdoptsAVehicleWhoseOwnerLeftAndAnnouncesItEveryTwoSeconds) {
  LanShareRig rig;
  SessionState& s = rig.S();
  s.world.world = test::MakeFlatWorld();
  const uint32_t netId = 0x04000002u;  // slot 3's, which is empty
  lan::EntityState e = StateOf(netId, 0, 3);
  ASSERT_TRUE(ApplyVehicleState(s, rig.game.vehicles, e, 0).accepted);
  // Half a second past the fourth announcement and well short of a fifth at 8 s, so rounding in
  // the frame steps cannot change the count.
  Frames(rig, 6.5f);
  int announced = 0;
  for (const lan::EntityState& sent : rig.Sent<lan::EntityState>()) {
    EXPECT_EQ(+sent.netId, netId);
    EXPECT_EQ(sent.flags, 0);
    ++announced;
  }
  EXPECT_EQ(announced, 4) << "at 0, 2, 4 and 6 s";
  // Adoption changes the owner in the record only. The netId keeps slot 3's tag, so the other
  // players still recognise the same boat.
  EXPECT_EQ(s.vehicles.net.records.begin()->second.owner, 0);
}

TEST(LanVehicles, TheDriverClaimsItsVehicleTenTimesASecond) {
  LanShareRig rig(2);
  SessionState& s = rig.S();
  s.world.world = test::MakeFlatWorld();
  lan::EntityState e = StateOf(0x01000003u);
  ASSERT_TRUE(ApplyVehicleState(s, rig.game.vehicles, e, 2).accepted);
  const uint32_t id = s.vehicles.net.records.begin()->first;
  // The hero is seated by hand and no claim is made here; the exchange must see that he drives and
  // claim the boat itself.
  s.vehicles.riding = id;
  s.vehicles.seat = 0;
  s.vehicles.system.Find(id)->velocity = Vector3{0, 0, 40};
  Frames(rig, 1.0f);
  int claims = 0;
  for (const lan::EntityState& sent : rig.Sent<lan::EntityState>()) {
    EXPECT_EQ(sent.flags, kVehicleClaimed);
    EXPECT_EQ(sent.slot, 2);
    EXPECT_EQ(+sent.vz, 20000);
    ++claims;
  }
  // Ten claims are due in one second; one either way allows for frame steps that do not divide a
  // tenth of a second evenly.
  EXPECT_GE(claims, 9);
  EXPECT_LE(claims, 11);
  // The boat carries the host's tag, yet claiming it makes slot 2 its owner as well as its driver,
  // on the driver's own machine too.
  EXPECT_EQ(s.vehicles.net.records[id].owner, 2);
  EXPECT_EQ(s.vehicles.net.records[id].driver, 2);
}

}  // namespace
}  // namespace game

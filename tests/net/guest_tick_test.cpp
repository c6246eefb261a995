// The guest's tick: what it takes from its host, and only from its host.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "lan_fixture.h"
#include "net/admission.h"
#include "net/lan_senders.h"
#include "net/lan_session.h"
#include "raw_udp.h"

namespace game {
namespace {

using test::RawUdp;

// A guest connected to a raw "host" that the test speaks for.
struct RawGuest {
  RawUdp host;
  LanSession guest;
  RawGuest() {
    test::Join(guest, LanAddress{LoopbackIp(), host.port});
    lan::JoinAccepted a = lan::Make<lan::JoinAccepted>();
    a.version = 16;
    a.seed = 42;
    a.slot = 2;
    Send(&a, sizeof a);
    Tick();
  }
  void Send(const void* p, size_t n) {
    host.Send(static_cast<const uint8_t*>(p), n, test::Loopback(guest.gameSocket.port));
  }
  void Send(const std::vector<uint8_t>& d) { Send(d.data(), d.size()); }
  void Tick(float dt = 1.0f / 60.0f) { test::TickGuest(guest, Vector3{4, 70, 4}, dt); }
};

TEST(GuestTick, TheFirstRequestLeavesAtOnceThenEveryHalfSecond) {
  RawUdp host;
  LanSession guest;
  test::Join(guest, LanAddress{LoopbackIp(), host.port});
  int requests = 0;
  for (int i = 0; i < 61; ++i) {
    test::TickGuest(guest);
    for (const auto& d : host.Drain()) requests += test::IsType(d, lan::kJoinRequest) ? 1 : 0;
    if (i == 0) {
      EXPECT_EQ(requests, 1);
    }
  }
  EXPECT_EQ(requests, 3);  // at 0, 0.5 and 1.0 s
  EXPECT_EQ(std::string(guest.status), "Conectando a 127.0.0.1:" + std::to_string(host.port) + "...");
}

TEST(GuestTick, ConnectedItSendsItsPoseThirtyTimesASecond) {
  RawGuest g;
  ASSERT_EQ(g.guest.guestState, GuestState::Connected);
  EXPECT_EQ(g.guest.mySlot, 2);
  g.host.Drain();
  int poses = 0;
  std::vector<uint8_t> last;
  for (int i = 0; i < 60; ++i) {
    g.Tick(1.0f / 60.0f);
    for (auto& d : g.host.Drain()) {
      if (test::IsType(d, lan::kGuestPose)) ++poses, last = d;
    }
    // Keep it alive.
    const std::vector<uint8_t> alive = test::Message(lan::kReliableAck, 9);
    g.Send(alive);
  }
  EXPECT_GE(poses, 29);
  EXPECT_LE(poses, 31);
  ASSERT_EQ(last.size(), 29u);
  int16_t pitch = 0, yaw = 0;
  std::memcpy(&pitch, last.data() + 21, 2);
  std::memcpy(&yaw, last.data() + 23, 2);
  EXPECT_EQ(pitch, -1250);
  EXPECT_EQ(yaw, 2500);
}

TEST(GuestTick, DatagramsFromTheHostsIpOnAnotherPortAreIgnored) {
  RawGuest g;
  RawUdp impostor;  // the same address, another port
  lan::BlockChange m = lan::Make<lan::BlockChange>();
  m.x = 5;
  impostor.Send(lan::BytesOf(m), sizeof m, test::Loopback(g.guest.gameSocket.port));
  g.Tick();
  EXPECT_TRUE(g.guest.inbox.edits.empty());
  g.Send(&m, sizeof m);
  g.Tick();
  ASSERT_EQ(g.guest.inbox.edits.size(), 1u);
  EXPECT_EQ(g.guest.inbox.edits[0].x, 5);
  EXPECT_EQ(g.guest.editsReceived, 1u);
}

TEST(GuestTick, PlayerPosesFillTheListButNotTheGuestsOwnEntry) {
  RawGuest g;
  std::vector<uint8_t> m = test::Message(lan::kPlayerPoses, 17 + 3 * 21);
  const uint16_t time = 1250;
  std::memcpy(m.data() + 9, &time, 2);
  m[16] = 3;
  const uint8_t slots[3] = {0, 2, 5};
  for (int i = 0; i < 3; ++i) {
    uint8_t* r = m.data() + 17 + 21 * i;
    r[0] = slots[i];
    const float x = 10.0f * (i + 1);
    std::memcpy(r + 6, &x, 4);
  }
  g.Send(m);
  g.Tick();
  EXPECT_EQ(g.guest.players[0].inUse, 1);
  EXPECT_EQ(g.guest.players[2].inUse, 0);
  EXPECT_EQ(g.guest.players[5].inUse, 1);
  EXPECT_FLOAT_EQ(g.guest.players[5].position.x, 30.0f);
  EXPECT_FLOAT_EQ(g.guest.receivedTimeOfDay, 12.5f);
  // Nine records is dropped whole.
  std::vector<uint8_t> nine = test::Message(lan::kPlayerPoses, 17 + 9 * 21);
  nine[16] = 9;
  g.Send(nine);
  g.Tick();
  EXPECT_EQ(g.guest.players[5].inUse, 1);
}

// A guest connected in slot 2 without sockets: the test hands it the host's
// datagrams itself, as the socket loop would.
void ConnectInSlotTwo(LanSession& s) {
  s.role = LanRole::Guest;
  s.guestState = GuestState::Connected;
  s.hostFound = 1;
  s.mySlot = 2;
  s.hostAddress = s.chosenHost = LanAddress{LoopbackIp(), 40000};
}

void Deliver(LanSession& s, const std::vector<uint8_t>& d) {
  lan::HandleClientPacket(s, d.data(), d.size(), s.hostAddress);
}

// Poses at 15:00 of day 7 with one record per slot, the record of slot k
// standing at x = 100 + k.
std::vector<uint8_t> PosesOf(std::initializer_list<uint8_t> slots) {
  std::vector<uint8_t> m = test::Message(lan::kPlayerPoses, 17 + 21 * slots.size());
  const uint16_t time = 1500;
  const uint32_t day = 7;
  std::memcpy(m.data() + 9, &time, 2);
  std::memcpy(m.data() + 11, &day, 4);
  m[16] = static_cast<uint8_t>(slots.size());
  uint8_t* r = m.data() + 17;
  for (uint8_t slot : slots) {
    r[0] = slot;
    const float x = 100.0f + slot;
    std::memcpy(r + 6, &x, 4);
    r += 21;
  }
  return m;
}

std::vector<uint8_t> AcceptanceFor(uint8_t slot) {
  lan::JoinAccepted a = lan::Make<lan::JoinAccepted>();
  a.version = lan::kProtocolVersion;
  a.seed = 42;
  a.slot = slot;
  const uint8_t* p = lan::BytesOf(a);
  return std::vector<uint8_t>(p, p + sizeof a);
}

// A host that names another slot for a guest already in the game hands it
// that slot, and the guest's own slot never shows in its list of the
// others: not at once, not after a datagram it throws away, not after the
// next poses. The first three datagrams are the ones the guest's fuzz
// target found, the first with the host's slot 0 and then for a guest's.
TEST(GuestTick, ASecondAcceptanceNeverListsTheGuestAmongTheOthers) {
  for (const uint8_t newSlot : {uint8_t{0}, uint8_t{5}}) {
    SCOPED_TRACE(static_cast<int>(newSlot));
    LanSession s;
    ConnectInSlotTwo(s);
    Deliver(s, PosesOf({newSlot, 2}));
    ASSERT_EQ(s.players[newSlot].inUse, 1);
    ASSERT_FLOAT_EQ(s.players[newSlot].position.x, 100.0f + newSlot);
    Deliver(s, AcceptanceFor(newSlot));
    EXPECT_EQ(s.guestState, GuestState::Connected);
    EXPECT_EQ(s.mySlot, newSlot);
    EXPECT_EQ(s.players[newSlot].inUse, 0);
    Deliver(s, test::Message(lan::kPlayerPoses, 16));  // one byte short of its head
    EXPECT_EQ(s.players[newSlot].inUse, 0);
    // The next poses list the old slot as somebody else's, never the new one.
    Deliver(s, PosesOf({newSlot, 2}));
    EXPECT_EQ(s.players[newSlot].inUse, 0);
    EXPECT_EQ(s.players[2].inUse, 1);
    EXPECT_FLOAT_EQ(s.players[2].position.x, 102.0f);
  }
}

// A poses datagram the guest refuses leaves everything as the last good one
// left it: the list, the clock, the weather and the silence that tells a
// lost host.
TEST(GuestTick, ARefusedPosesDatagramChangesNothing) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
  cases.emplace_back("short head", test::Message(lan::kPlayerPoses, 16));
  {
    std::vector<uint8_t> nine = test::Message(lan::kPlayerPoses, 17 + 9 * 21);
    nine[16] = 9;
    cases.emplace_back("nine records", nine);
  }
  {
    std::vector<uint8_t> cut = PosesOf({0, 1, 3});
    cut.resize(cut.size() - 1);
    cases.emplace_back("last record cut", cut);
  }
  {
    std::vector<uint8_t> none = PosesOf({});
    none.resize(13);
    cases.emplace_back("no count", none);
  }
  for (const auto& [what, datagram] : cases) {
    LanSession s;
    ConnectInSlotTwo(s);
    Deliver(s, PosesOf({0, 4}));
    s.hostSilence = 3.0f;
    Deliver(s, datagram);
    EXPECT_FLOAT_EQ(s.hostSilence, 3.0f) << what;
    EXPECT_FLOAT_EQ(s.receivedTimeOfDay, 15.0f) << what;
    EXPECT_EQ(s.receivedDayCount, 7u) << what;
    for (uint8_t slot = 0; slot < lan::kSlots; ++slot) {
      const bool listed = slot == 0 || slot == 4;
      EXPECT_EQ(s.players[slot].inUse, listed ? 1 : 0) << what << " slot " << int(slot);
      if (listed) {
        EXPECT_FLOAT_EQ(s.players[slot].position.x, 100.0f + slot) << what;
      }
    }
  }
}

TEST(GuestTick, MessagesBelowTheirLengthAreDropped) {
  RawGuest g;
  struct Case {
    uint8_t type;
    size_t size;
  };
  // One byte short of each type's minimum.
  const Case cases[] = {{lan::kBlockChange, 18},       {lan::kBlockChangeFacing, 19}, {lan::kCropPlanted, 19},
                        {lan::kCropHarvested, 19},     {lan::kContainerContents, 17}, {lan::kStallListing, 6},
                        {lan::kPlayerAppearance, 130}, {lan::kPetState, 20},          {lan::kEntityState, 32},
                        {lan::kSharedObject, 58},      {lan::kUniqueDefeated, 26},    {lan::kPlayerEffect, 52},
                        {lan::kBlockUse, 18},          {lan::kHordeSnapshot, 5},      {lan::kAltarOffering, 24},
                        {lan::kExplosionEffect, 24},   {lan::kPlayerSculpture, 6},    {lan::kChatLine, 156}};
  for (const Case& c : cases) {
    g.Send(test::Message(c.type, c.size));
    g.Tick();
  }
  EXPECT_EQ(g.guest.dropped.count, std::size(cases));  // each one counted for the log
  const LanInboxes& in = g.guest.inbox;
  EXPECT_TRUE(in.edits.empty() && in.containers.empty() && in.stallListings.empty() && in.appearances.empty() &&
              in.petStates.empty() && in.entityStates.empty() && in.sharedObjects.empty() && in.uniqueDefeats.empty() &&
              in.playerEffects.empty() && in.blockUses.empty() && in.hordeUnits.empty() && in.altarOfferings.empty() &&
              in.explosions.empty() && in.sculptures.empty() && in.chatLines.empty());
  // A container with 2 entries but the bytes of one is dropped; n 0 is kept.
  std::vector<uint8_t> two = test::Message(lan::kContainerContents, 18 + 16);
  two[17] = 2;
  g.Send(two);
  std::vector<uint8_t> none = test::Message(lan::kContainerContents, 18);
  g.Send(none);
  g.Tick();
  ASSERT_EQ(g.guest.inbox.containers.size(), 1u);
  EXPECT_TRUE(g.guest.inbox.containers[0].slots.empty());
}

TEST(GuestTick, ASilentHostIsLostAfterEightSeconds) {
  RawGuest g;
  for (int i = 0; i < 79; ++i) g.Tick(0.1f);
  EXPECT_EQ(g.guest.guestState, GuestState::Connected);
  g.Tick(0.11f);
  EXPECT_STREQ(g.guest.status, "Conexion perdida con el host");
  EXPECT_EQ(g.guest.guestState, GuestState::Searching);
  g.Tick();
  EXPECT_STREQ(g.guest.status, "Buscando partidas en la LAN...");
  // It tells the host it left, and asks the chosen host again each second.
  bool left = false;
  int probes = 0;
  for (const auto& d : g.host.Drain()) {
    left = left || test::IsType(d, lan::kLeave);
    if (test::IsType(d, lan::kDiscoveryProbe)) {
      EXPECT_EQ(d.size(), 865u);
      ++probes;
    }
  }
  EXPECT_TRUE(left);
  EXPECT_EQ(probes, 1);
}

TEST(GuestTick, OwnEchoesAndOtherGuestsAnswersAreLeftOut) {
  RawGuest g;  // slot 2
  lan::PlayerEffect e = lan::Make<lan::PlayerEffect>();
  e.slot = 2;
  g.Send(&e, sizeof e);
  lan::BlockUse u = lan::Make<lan::BlockUse>();
  u.slot = 3;
  g.Send(&u, sizeof u);
  lan::GuestHit hit = lan::Make<lan::GuestHit>();
  hit.slot = 4;
  g.Send(&hit, sizeof hit);
  g.Tick();
  EXPECT_TRUE(g.guest.inbox.playerEffects.empty());
  EXPECT_TRUE(g.guest.inbox.blockUses.empty());
  EXPECT_TRUE(g.guest.inbox.guestEvents.empty());
  e.slot = 1, u.slot = 2, hit.slot = 2;
  g.Send(&e, sizeof e);
  g.Send(&u, sizeof u);
  g.Send(&hit, sizeof hit);
  g.Tick();
  EXPECT_EQ(g.guest.inbox.playerEffects.size(), 1u);
  EXPECT_EQ(g.guest.inbox.blockUses.size(), 1u);
  EXPECT_EQ(g.guest.inbox.guestEvents.size(), 1u);
}

TEST(GuestTick, EditsSentCountAlsoWhenTheQueueIsFull) {
  RawGuest g;
  for (size_t i = 0; i < lan::kReliableQueueLimit; ++i) g.guest.hostChannel.resendQueue.emplace_back();
  g.host.Drain();
  lan::SendBlockChange(g.guest, 1, 2, 3, 4);
  lan::SendBlockRemoval(g.guest, 1, 2, 3, 34);
  EXPECT_EQ(g.guest.editsSent, 2u);
  EXPECT_TRUE(g.host.Drain().empty());
  g.guest.hostChannel.resendQueue.clear();
  lan::SendBlockRemoval(g.guest, 1, 2, 3, 34);
  const auto got = g.host.Drain();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 11u + 19);
  EXPECT_EQ(got[0][11 + 17], 0);
  EXPECT_EQ(got[0][11 + 18], 34);
}

TEST(GuestTick, NothingIsSentWithoutARole) {
  LanSession idle;
  lan::SendBlockChange(idle, 1, 2, 3, 4);
  lan::SendPlayerEffectAt(idle, 0, 1, Vector3{}, Vector3{}, Vector3{}, 1, 2);
  EXPECT_EQ(idle.editsSent, 0u);
}

}  // namespace
}  // namespace game

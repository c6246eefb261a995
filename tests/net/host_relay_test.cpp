// The host's tick and relay: what it takes from guests, what it writes in
// and passes on, and what it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "lan_fixture.h"
#include "net/admission.h"
#include "net/guest_checks.h"
#include "net/inbox_records.h"
#include "net/lan_senders.h"
#include "net/lan_session.h"
#include "raw_udp.h"

namespace game {
namespace {

using test::RawUdp;

// A host with raw "guests" admitted in slots 1.. by hand.
struct RawHost {
  LanSession host;
  std::vector<std::unique_ptr<RawUdp>> guests;
  explicit RawHost(int n) {
    test::Host(host);
    for (int i = 0; i < n; ++i) {
      guests.push_back(std::make_unique<RawUdp>());
      LanPeerSlot& slot = host.slots[i + 1];
      slot.inUse = 1;
      slot.address = LanAddress{LoopbackIp(), guests.back()->port};
      CopyNameField(slot.name, ("Invitado" + std::to_string(i + 1)).c_str());
    }
  }
  test::RawEndpoint To() const { return test::Loopback(host.gameSocket.port); }
  void From(int guest, const std::vector<uint8_t>& d) { guests[guest - 1]->Send(d, To()); }
  void Tick(float dt = 0.0f) { test::TickHost(host, dt); }
  // What a guest received, poses and announcements left out.
  std::vector<std::vector<uint8_t>> Got(int guest) {
    std::vector<std::vector<uint8_t>> out;
    for (auto& d : guests[guest - 1]->Drain()) {
      if (!test::IsType(d, lan::kPlayerPoses)) out.push_back(d);
    }
    return out;
  }
  // A pose from `guest` at (x, y, z).
  void Pose(int guest, float x, float y, float z) {
    lan::GuestPose p = lan::Make<lan::GuestPose>();
    p.x = x, p.y = y, p.z = z;
    p.pitch = 5000, p.yaw = -10000;
    p.actionFlags = 0x21;
    p.raceIndex = 3;
    p.heldItem = 17;
    From(guest, std::vector<uint8_t>(lan::BytesOf(p), lan::BytesOf(p) + sizeof p));
  }
};

std::vector<uint8_t> Bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

// The payload inside a reliable wrapper.
std::vector<uint8_t> Inner(const std::vector<uint8_t>& wrapper) {
  return std::vector<uint8_t>(wrapper.begin() + 11, wrapper.end());
}

TEST(HostRelay, AGuestsPoseIsStoredAndAPoseFromAnotherPortIsNot) {
  RawHost h(1);
  h.Pose(1, 10.5f, 70.0f, -3.0f);
  h.Tick();
  const LanPeerSlot& s = h.host.slots[1];
  EXPECT_FLOAT_EQ(s.position.x, 10.5f);
  EXPECT_FLOAT_EQ(s.pitch, 1.0f);
  EXPECT_FLOAT_EQ(s.yaw, -2.0f);
  EXPECT_EQ(s.actionFlags, 0x21);
  EXPECT_EQ(s.raceIndex, 3);
  EXPECT_EQ(s.heldItem, 17);
  EXPECT_EQ(h.host.players[1].inUse, 1);

  RawUdp stranger;  // same ip, another port
  h.Tick(1.0f);
  lan::GuestPose p = lan::Make<lan::GuestPose>();
  p.x = 99;
  stranger.Send(lan::BytesOf(p), sizeof p, h.To());
  h.Tick(0.0f);
  EXPECT_FLOAT_EQ(h.host.slots[1].position.x, 10.5f);
  EXPECT_FLOAT_EQ(h.host.slots[1].silence, 1.0f);
}

TEST(HostRelay, PosesOutsideTheWorldAreNotTaken) {
  RawHost h(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y, z;
  };
  for (const Case& c : {Case{nan, 70, 0}, Case{0, inf, 0}, Case{3e7f, 70, 0}, Case{0, 70, -3e7f}, Case{0, 9000, 0}}) {
    h.Pose(1, c.x, c.y, c.z);
    h.Tick();
    EXPECT_EQ(h.host.slots[1].hasPose, 0);
    EXPECT_FLOAT_EQ(h.host.slots[1].position.x, 0.0f);
  }
}

TEST(HostRelay, ASlotSilentForEightSecondsIsKeptAndFreedOneFrameLater) {
  RawHost h(1);
  for (int i = 0; i < 8; ++i) h.Tick(1.0f);
  EXPECT_EQ(h.host.slots[1].inUse, 1);
  h.Tick(0.001f);
  EXPECT_EQ(h.host.slots[1].inUse, 0);
}

TEST(HostRelay, PosesGoToEveryGuestThirtyTimesASecondWithTheHostsClock) {
  RawHost h(7);
  h.host.timeOfDay = 25.0f;
  h.host.dayCount = 12;
  h.host.weatherByte = 0x45;
  test::TickHost(h.host, 1.0f / 30.0f);
  const auto got = h.guests[0]->Drain();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 17u + 8 * 21);  // the host's own player and seven guests
  uint16_t time = 0;
  std::memcpy(&time, got[0].data() + 9, 2);
  EXPECT_EQ(time, 2400);
  EXPECT_EQ(got[0][15], 0x45);
  EXPECT_EQ(got[0][17], 0);  // slot 0 first
  h.host.dedicated = 1;
  h.host.timeOfDay = -1.0f;
  test::TickHost(h.host, 1.0f / 30.0f);
  const auto second = h.guests[0]->Drain();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].size(), 17u + 7 * 21);
  std::memcpy(&time, second[0].data() + 9, 2);
  EXPECT_EQ(time, 0);
}

TEST(HostRelay, ChatCarriesTheSendersSlotAndNameWhateverItWrote) {
  RawHost h(3);
  lan::ChatLine line = lan::Make<lan::ChatLine>();
  line.slot = 1;
  std::strcpy(line.name, "Impostor");
  std::memset(line.text, 'a', sizeof line.text);  // no terminator
  ReliableChannel guest3;
  const auto& wire = lan::QueueReliable(guest3, lan::BytesOf(line), sizeof line);
  h.From(3, wire);
  h.Tick();
  for (int g : {1, 2}) {
    const auto got = h.Got(g);
    ASSERT_EQ(got.size(), 1u) << g;
    ASSERT_TRUE(test::IsType(got[0], lan::kReliableWrapper));
    const auto inner = Inner(got[0]);
    ASSERT_EQ(inner.size(), 157u);
    EXPECT_EQ(inner[6], 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(inner.data() + 9), "Invitado3");
    EXPECT_EQ(inner[156], 0);
  }
  ASSERT_EQ(h.host.inbox.chatLines.size(), 1u);
  EXPECT_EQ(h.host.inbox.chatLines[0].slot, 3);
  // Guest 3 gets its acknowledgement, not its own line.
  const auto back = h.Got(3);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(test::IsType(back[0], lan::kReliableAck));
}

TEST(HostRelay, SharedDropsNeedTheSendersOwnTag) {
  RawHost h(2);
  lan::SharedObject o = lan::Make<lan::SharedObject>();
  o.action = 0;
  o.id = (3u << 24) | 5;  // slot 2's tag, sent by slot 1
  h.From(1, Bytes(&o, sizeof o));
  h.Tick();
  EXPECT_TRUE(h.host.inbox.sharedObjects.empty());
  EXPECT_TRUE(h.Got(2).empty());
  o.id = (2u << 24) | 5;
  h.From(1, Bytes(&o, sizeof o));
  h.Tick();
  ASSERT_EQ(h.host.inbox.sharedObjects.size(), 1u);
  EXPECT_EQ(h.Got(2).size(), 1u);
}

TEST(HostRelay, StallTradesReachOnlyTheirAddressee) {
  RawHost h(3);
  lan::StallTrade t = lan::Make<lan::StallTrade>();
  t.result = 0;
  t.seller = 0;  // the host's own stall
  t.buyer = 7;   // lies
  h.From(2, Bytes(&t, sizeof t));
  h.Tick();
  ASSERT_EQ(h.host.inbox.stallTrades.size(), 1u);
  EXPECT_EQ(h.host.inbox.stallTrades[0].buyer, 2);
  for (int g : {1, 2, 3}) EXPECT_TRUE(h.Got(g).empty());
  t.seller = 3;
  h.From(2, Bytes(&t, sizeof t));
  h.Tick();
  // To the seller alone, on its reliable link.
  EXPECT_TRUE(h.Got(1).empty());
  const auto toSeller = h.Got(3);
  ASSERT_EQ(toSeller.size(), 1u);
  ASSERT_EQ(toSeller[0].size(), sizeof(lan::ReliableWrapper) + sizeof t);
  EXPECT_EQ(toSeller[0][4], lan::kReliableWrapper);
  EXPECT_EQ(toSeller[0][sizeof(lan::ReliableWrapper) + 4], lan::kStallTrade);
  EXPECT_EQ(toSeller[0][sizeof(lan::ReliableWrapper) + 6], 2);  // the buyer, as the host saw him
  EXPECT_TRUE(h.Got(2).empty());
  t.seller = 6;  // a free slot
  h.From(2, Bytes(&t, sizeof t));
  h.Tick();
  for (int g : {1, 2, 3}) EXPECT_TRUE(h.Got(g).empty());
}

TEST(HostRelay, HitReportsCarryTheSendersSlot) {
  RawHost h(2);
  lan::HitReport r = lan::Make<lan::HitReport>();
  r.slot = 1;
  r.target = 9;
  h.From(2, Bytes(&r, sizeof r));
  h.Tick();
  ASSERT_EQ(h.host.inbox.hitReports.size(), 1u);
  EXPECT_EQ(h.host.inbox.hitReports[0].slot, 2);
  const uint32_t target = h.host.inbox.hitReports[0].target;  // packed: read by value
  EXPECT_EQ(target, 9u);
}

// An edit from a guest, reliably.
void SendEdit(RawHost& h, ReliableChannel& channel, int guest, uint8_t type, int32_t x, int32_t y, int32_t z,
              uint8_t block, uint8_t radius = 0) {
  lan::EditRecord e;
  e.x = x, e.y = y, e.z = z;
  e.block = block;
  e.radiusTenths = radius;
  uint8_t out[24];
  const size_t n = lan::EncodeEdit(e, type, out);
  h.From(guest, lan::QueueReliable(channel, out, n));
}

TEST(HostRelay, EditsNearTheSenderAreRelayedAndFarOnesRefused) {
  RawHost h(2);
  ReliableChannel channel;
  // Before any pose nothing the guest edits is taken.
  SendEdit(h, channel, 1, lan::kBlockChange, 1, 60, 1, 3);
  h.Tick();
  EXPECT_TRUE(h.host.inbox.edits.empty());
  ASSERT_EQ(h.host.inbox.refusedEdits.size(), 1u);
  h.host.inbox.refusedEdits.clear();

  h.Pose(1, 0.0f, 64.0f, 0.0f);
  h.Tick();
  struct Case {
    int32_t x, y, z;
    uint8_t radius;
    bool taken;
    bool corrected;
  };
  const Case cases[] = {
      {10, 60, 10, 0, true, false}, {127, 64, 0, 0, true, false}, {129, 64, 0, 0, false, true},
      {500, 64, 0, 0, false, true}, {0, 191, 0, 0, true, false},  {0, 192, 0, 0, false, false},
      {0, -1, 0, 0, false, false},  {3, 60, 3, 120, true, false}, {3, 60, 3, 121, false, true},
  };
  uint32_t relayed = 0;
  for (const Case& c : cases) {
    h.host.inbox.edits.clear();
    h.host.inbox.refusedEdits.clear();
    SendEdit(h, channel, 1, lan::kBlockChange, c.x, c.y, c.z, 1, c.radius);
    h.Tick();
    EXPECT_EQ(h.host.inbox.edits.size(), c.taken ? 1u : 0u) << c.x << " " << c.y << " " << int(c.radius);
    EXPECT_EQ(h.host.inbox.refusedEdits.size(), c.corrected ? 1u : 0u) << c.x << " " << c.y;
    for (const auto& d : h.Got(2)) {
      if (test::IsType(d, lan::kReliableWrapper)) ++relayed;
    }
    if (c.taken) {
      EXPECT_EQ(h.host.inbox.edits[0].fromSlot, 1);
    }
  }
  EXPECT_EQ(relayed, 4u);
  EXPECT_EQ(h.host.editsReceived, 4u);
}

TEST(HostRelay, ExplosionsAreTenASecondAtMost) {
  RawHost h(1);
  ReliableChannel channel;
  h.Pose(1, 0.0f, 64.0f, 0.0f);
  h.Tick();
  for (int i = 0; i < 15; ++i) SendEdit(h, channel, 1, lan::kBlockChange, i, 60, 0, 0, 30);
  h.Tick();
  EXPECT_EQ(h.host.inbox.edits.size(), 10u);
  EXPECT_EQ(h.host.inbox.refusedEdits.size(), 5u);
  h.host.inbox.edits.clear();
  h.Tick(0.5f);  // five more come back
  for (int i = 0; i < 8; ++i) SendEdit(h, channel, 1, lan::kBlockChange, i, 61, 0, 0, 30);
  h.Tick();
  EXPECT_EQ(h.host.inbox.edits.size(), 5u);
}

TEST(HostRelay, ARefusedEditIsAnsweredWithTheHostsBlock) {
  RawHost h(1);
  lan::SendBlockCorrection(h.host, 1, 500, 64, 0, 7);
  const auto got = h.Got(1);
  ASSERT_EQ(got.size(), 1u);
  const auto inner = Inner(got[0]);
  lan::EditRecord e;
  size_t size = 0;
  ASSERT_TRUE(lan::DecodeEdit(inner.data(), inner.size(), e, size));
  EXPECT_EQ(e.x, 500);
  EXPECT_EQ(e.block, 7);
  EXPECT_EQ(e.radiusTenths, 0);
}

TEST(HostRelay, InboxesStopAtTheirCaps) {
  RawHost h(1);
  lan::BlockUse use = lan::Make<lan::BlockUse>();
  for (size_t i = 0; i < lan::kBlockUsesKept + 20; ++i) {
    lan::HandleHostPacket(h.host, lan::BytesOf(use), sizeof use, h.host.slots[1].address);
  }
  EXPECT_EQ(h.host.inbox.blockUses.size(), lan::kBlockUsesKept);
  lan::StatusEffectReport r = lan::Make<lan::StatusEffectReport>();
  for (size_t i = 0; i < 600; ++i) {
    lan::HandleHostPacket(h.host, lan::BytesOf(r), sizeof r, h.host.slots[1].address);
  }
  EXPECT_EQ(h.host.inbox.statusReports.size(), 512u);
}

TEST(HostRelay, ProbesAreAnsweredOnlyWhenAsLongAsTheAnswer) {
  RawHost h(0);
  RawUdp raw;
  for (size_t size : {5u, 6u, 864u}) {
    raw.Send(test::Message(lan::kDiscoveryProbe, size), h.To());
    h.Tick();
    EXPECT_TRUE(raw.Drain().empty()) << size;
  }
  raw.Send(test::Message(lan::kDiscoveryProbe, 865), h.To());
  h.Tick();
  const auto got = raw.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 865u);
  EXPECT_TRUE(test::IsType(got[0], lan::kServerInfo));
}

TEST(HostRelay, BadDatagramsAreCountedWithTheirSenderAndTheHostGoesOn) {
  RawHost h(1);
  RawUdp stranger;
  std::vector<uint8_t> noMagic = test::Message(lan::kGuestPose, 29);
  noMagic[0] = 'X';
  const std::vector<std::vector<uint8_t>> bad = {
      test::Message(lan::kGuestPose, 1500),  // longer than any datagram of the game
      noMagic,
      test::Message(99, 40),               // a type the game does not know
      test::Message(lan::kGuestPose, 28),  // a pose one byte short
      test::Message(lan::kReliableWrapper, 10),
      std::vector<uint8_t>{'G', 'L', 'M'},
  };
  for (const auto& d : bad) stranger.Send(d, h.To());
  h.Tick();
  EXPECT_EQ(h.host.dropped.count, bad.size());
  EXPECT_EQ(h.host.dropped.lastFrom, (LanAddress{LoopbackIp(), stranger.port}));
  h.Pose(1, 10.5f, 70.0f, -3.0f);
  h.Tick();
  EXPECT_FLOAT_EQ(h.host.slots[1].position.x, 10.5f);
  EXPECT_EQ(h.host.dropped.count, bad.size());
}

// What the network brings at its senders' pace is logged per kind at most
// once every ten seconds, with how many came since the last line: the first
// line at once, the rest counted while the ten seconds run, nothing said
// while nothing comes, and the next after a quiet spell at once again.
TEST(HostRelay, NetworkLinesComeOncePerTenSecondsWithTheirCount) {
  struct Step {
    float dt;
    uint32_t arrived;
    uint32_t line;  // the count the line written now carries, 0 for none
  };
  const Step kSteps[] = {
      {0.016f, 0, 0},  // nothing counted
      {0.016f, 3, 3},  // the first line at once
      {5.0f, 2, 0},    // within ten seconds: waiting
      {4.75f, 1, 0},   // 9.75 s
      {0.25f, 0, 3},   // ten seconds after the last line: the three since
      {9.0f, 0, 0},    // nothing came: nothing said
      {60.0f, 0, 0},   // a quiet minute
      {0.0f, 1, 1},    // after it the next line at once
      {7.5f, 4, 0},    // 7.5 s
      {2.5f, 0, 4},    // exactly ten seconds
  };
  uint32_t count = 0;
  float wait = 0.0f;
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    count += kSteps[i].arrived;
    EXPECT_EQ(TakeNetLogCount(count, wait, kSteps[i].dt), kSteps[i].line) << "step " << i;
  }
  EXPECT_EQ(count, 0u);
}

TEST(HostRelay, NothingReachesAnAddressWithoutASlotBeyondWhatItSent) {
  RawHost h(0);
  RawUdp raw;
  // Every type, at every length from 5 to 80 and the longest: no answer is
  // longer than the datagram that drew it.
  for (int type = 0; type < 256; ++type) {
    for (size_t size : {5u, 6u, 7u, 9u, 11u, 14u, 19u, 20u, 29u, 71u, 80u, 1200u}) {
      raw.Send(test::Message(static_cast<uint8_t>(type), size), h.To());
      h.Tick();
      for (const auto& d : raw.Drain()) EXPECT_LE(d.size(), size) << type << " " << size;
    }
  }
}

}  // namespace
}  // namespace game

// The world blob's stream from a host to a joining guest: its chunks, its
// window and rewinds, the guest's in-order store, and the whole blob
// arriving identical through a lossy proxy.

#include "net/world_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "lan_fixture.h"
#include "net/lan_session.h"
#include "raw_udp.h"

namespace game {
namespace {

using test::RawUdp;

// The seed fixes the whole sequence, so equal arguments give equal bytes and a failure repeats.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::mt19937 r(seed);
  std::vector<uint8_t> b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(r());
  return b;
}

// A host with one raw guest in slot 1.
struct StreamHost {
  LanSession host;
  RawUdp guest;
  StreamHost() {
    test::Host(host);
    // The slot is filled in by hand, with no join handshake, and points at the raw socket's port.
    host.slots[1].inUse = 1;
    host.slots[1].address = LanAddress{LoopbackIp(), guest.port};
  }
  // Drain takes the datagrams off the socket, so a call whose result goes unused throws away the
  // burst sent so far.
  std::vector<std::vector<uint8_t>> Chunks() {
    std::vector<std::vector<uint8_t>> out;
    for (auto& d : guest.Drain()) {
      if (test::IsType(d, lan::kWorldChunk)) out.push_back(d);
    }
    return out;
  }
  void Ack(uint32_t received) {
    lan::WorldChunkAck a = lan::Make<lan::WorldChunkAck>();
    a.received = received;
    guest.Send(lan::BytesOf(a), sizeof a, test::Loopback(host.gameSocket.port));
  }
};

// The offset fills bytes 9 to 12 of the 15-byte header; memcpy avoids an unaligned read.
uint32_t OffsetOf(const std::vector<uint8_t>& chunk) {
  uint32_t v = 0;
  std::memcpy(&v, chunk.data() + 9, 4);
  return v;
}

TEST(WorldStream, BlobsGoOutInChunksOf1100) {
  struct Case {
    size_t size;
    std::vector<size_t> chunks;
  };
  // 2200 bytes end exactly on a chunk border and must not add an empty third chunk; one byte more
  // needs a datagram of its own, 16 bytes long with its header.
  for (const Case& c : {Case{2200, {1100, 1100}}, Case{2201, {1100, 1100, 1}}, Case{1, {1}}}) {
    StreamHost h;
    ASSERT_TRUE(lan::GiveWorldBlob(h.host, 1, Pattern(c.size, 1)));
    test::TickHost(h.host, 0.0f);
    const auto chunks = h.Chunks();
    ASSERT_EQ(chunks.size(), c.chunks.size()) << c.size;
    for (size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].size(), 15 + c.chunks[i]);
  }
  StreamHost h;
  EXPECT_FALSE(lan::GiveWorldBlob(h.host, 1, {}));
  EXPECT_FALSE(lan::GiveWorldBlob(h.host, 2, Pattern(10, 1)));  // a slot not in use
}

TEST(WorldStream, TheWindowStopsAt48ChunksUntilTheRewind) {
  StreamHost h;
  // 200000 bytes need 182 chunks, so the stop after 48 comes from the window and not from the end
  // of the blob. The ticks pass 0 seconds to keep the 0.3 s stall time from running.
  ASSERT_TRUE(lan::GiveWorldBlob(h.host, 1, Pattern(200000, 2)));
  test::TickHost(h.host, 0.0f);
  EXPECT_EQ(h.Chunks().size(), 24u);
  test::TickHost(h.host, 0.0f);
  EXPECT_EQ(h.Chunks().size(), 24u);
  test::TickHost(h.host, 0.0f);
  EXPECT_TRUE(h.Chunks().empty());
  test::TickHost(h.host, 0.31f);  // no progress for 0.3 s: from the start again
  const auto again = h.Chunks();
  ASSERT_EQ(again.size(), 24u);
  EXPECT_EQ(OffsetOf(again[0]), 0u);
}

TEST(WorldStream, ThreeRepeatedAcknowledgementsRewindAtOnceButOnlyOnce) {
  StreamHost h;
  ASSERT_TRUE(lan::GiveWorldBlob(h.host, 1, Pattern(100000, 3)));
  test::TickHost(h.host, 0.0f);
  h.Chunks();
  // This first acknowledgement of 1100 is progress; the three that follow are the repeats, and
  // they send the host back to offset 1100 without waiting for the stall time.
  h.Ack(1100);
  test::TickHost(h.host, 0.0f);
  EXPECT_EQ(h.host.slots[1].ackedOffset, 1100u);
  h.Chunks();
  for (int i = 0; i < 3; ++i) h.Ack(1100);
  test::TickHost(h.host, 0.0f);
  const auto resent = h.Chunks();
  ASSERT_FALSE(resent.empty());
  EXPECT_EQ(OffsetOf(resent[0]), 1100u);
  EXPECT_EQ(h.host.slots[1].rewound, 1);
  for (int i = 0; i < 3; ++i) h.Ack(1100);
  test::TickHost(h.host, 0.0f);
  // The rewind's burst of 24 chunks runs from 1100 up to 27500, so the stream goes on from there.
  // If nothing was sent, at throws and the test fails as well.
  EXPECT_NE(OffsetOf(h.Chunks().at(0)), 1100u);  // no second rewind at the same place
}

// A guest connected to a raw host that the test speaks for.
struct StreamGuest {
  RawUdp host;
  LanSession guest;
  StreamGuest() {
    test::Join(guest, LanAddress{LoopbackIp(), host.port});
    lan::JoinAccepted a = lan::Make<lan::JoinAccepted>();
    a.version = 16;
    a.slot = 1;
    host.Send(lan::BytesOf(a), sizeof a, test::Loopback(guest.gameSocket.port));
    test::TickGuest(guest);
  }
};

uint32_t AckValue(const std::vector<uint8_t>& a) {
  uint32_t v = 0;
  std::memcpy(&v, a.data() + 5, 4);
  return v;
}

TEST(WorldStream, TheGuestStoresInOrderOnlyAndSaysWhatItHas) {
  StreamGuest g;
  ASSERT_TRUE(test::Connected(g.guest));
  const std::vector<uint8_t> blob = Pattern(2300, 4);
  // Sends one chunk of n bytes, ticks the guest once and returns the values it acknowledged. An
  // empty result means the chunk got no answer, while {0} means it was answered but nothing is
  // stored yet.
  auto acks = [&g](const std::vector<uint8_t>& b, uint32_t total, uint32_t offset, uint32_t n) {
    std::vector<uint8_t> d(15 + n);
    lan::WorldChunk head = lan::Make<lan::WorldChunk>();
    head.total = total;
    head.offset = offset;
    head.count = static_cast<uint16_t>(n);
    std::memcpy(d.data(), &head, 15);
    if (offset + n <= b.size()) std::memcpy(d.data() + 15, b.data() + offset, n);
    g.host.Send(d, test::Loopback(g.guest.gameSocket.port));
    test::TickGuest(g.guest, Vector3{}, 0.0f);
    std::vector<uint32_t> out;
    for (auto& a : g.host.Drain()) {
      if (test::IsType(a, lan::kWorldChunkAck)) out.push_back(AckValue(a));
    }
    return out;
  };
  EXPECT_EQ(acks(blob, 2300, 1100, 1100), std::vector<uint32_t>{0});  // past a gap: not stored
  EXPECT_TRUE(acks(blob, 0, 0, 100).empty());                         // total 0: ignored
  EXPECT_TRUE(acks(blob, 2300, 0, 1101).empty());                     // n 1101: ignored
  EXPECT_EQ(acks(blob, 2300, 0, 1100), std::vector<uint32_t>{1100});
  EXPECT_EQ(acks(blob, 9999, 1100, 1100), std::vector<uint32_t>{});  // another blob while this one runs
  EXPECT_EQ(acks(blob, 2300, 1100, 1100), std::vector<uint32_t>{2200});
  EXPECT_EQ(acks(blob, 2300, 2200, 100), std::vector<uint32_t>{2300});
  EXPECT_LE(g.guest.streamBuffer.capacity(), 2300u);
  const std::vector<uint8_t> got = lan::TakeReceivedWorld(g.guest);
  EXPECT_EQ(got, blob);
  EXPECT_EQ(g.guest.streamComplete, 1);
  // The guest still answers after the blob was taken, so a host that missed the last
  // acknowledgement can learn that all 2300 bytes arrived.
  EXPECT_EQ(acks(blob, 2300, 0, 1100), std::vector<uint32_t>{2300});  // a late chunk: the total
}

TEST(WorldStream, AHugeAnnouncedTotalDoesNotTakeItsMemoryAtOnce) {
  StreamGuest g;
  std::vector<uint8_t> d(15 + 10);
  lan::WorldChunk head = lan::Make<lan::WorldChunk>();
  // The header announces 64 MiB but brings 10 bytes. Capacity must follow the bytes received, at
  // most one reserve step ahead, and not the size a datagram claims.
  head.total = 64u << 20;
  head.count = 10;
  std::memcpy(d.data(), &head, 15);
  g.host.Send(d, test::Loopback(g.guest.gameSocket.port));
  test::TickGuest(g.guest, Vector3{}, 0.0f);
  EXPECT_EQ(g.guest.streamBuffer.size(), 10u);
  EXPECT_LE(g.guest.streamBuffer.capacity(), size_t(lan::kStreamReserveStep) + 10);
}

// The whole blob from a host to a guest through a proxy that loses 10 %,
// repeats 5 % and reorders 20 % of the datagrams.
TEST(WorldStream, ABlobArrivesIdenticalThroughALossyProxy) {
  LanSession host, guest;
  test::Host(host);
  test::UdpProxy proxy(host.gameSocket.port);
  proxy.drop = 0.10;
  proxy.duplicate = 0.05;
  proxy.reorder = 0.20;
  test::Join(guest, LanAddress{LoopbackIp(), proxy.front.port});
  // 3145745 bytes make 2860 chunks, the last of 845 bytes, so the window has to move on many times
  // under loss.
  const std::vector<uint8_t> blob = Pattern(3 * 1024 * 1024 + 17, 5);
  bool given = false;
  std::vector<uint8_t> got;
  // got stays empty until the whole blob is there, which ends the loop; the bound of 36000 rounds
  // turns a stuck stream into a failure instead of a hang.
  for (int i = 0; i < 60 * 600 && got.empty(); ++i) {
    test::TickHost(host);
    proxy.Pump();
    test::TickGuest(guest);
    proxy.Pump();
    if (!given && host.slots[1].needsWorld) {
      host.slots[1].needsWorld = 0;
      given = lan::GiveWorldBlob(host, 1, blob);
    }
    got = lan::TakeReceivedWorld(guest);
  }
  ASSERT_TRUE(given);
  EXPECT_EQ(got.size(), blob.size());
  EXPECT_TRUE(got == blob);
}

}  // namespace
}  // namespace game

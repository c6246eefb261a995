// The reliable channel on its own, over a fake link that loses, repeats and
// reorders datagrams, and through the session's senders.

#include "net/reliable_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "lan_fixture.h"
#include "net/lan_session.h"

namespace game {
namespace {

using Datagram = std::vector<uint8_t>;

// A payload: a whole inner message of `size` bytes whose bytes 5..8 number
// it.
Datagram Payload(uint32_t index, size_t size, uint8_t type = lan::kChatLine) {
  // The filler byte follows the index modulo 256, so index 1 gives 7 and index 40 gives 24 (280 -
  // 256). `size` must be at least 5, because the tag and the type byte are written without a
  // check.
  Datagram p(size, static_cast<uint8_t>(index * 7));
  std::memcpy(p.data(), "GLMH", 4);
  p[4] = type;
  // Below 9 bytes the number has no place and is left out; IndexOf then answers 0, which is why
  // the tests number their payloads from 1.
  if (size >= 9) std::memcpy(p.data() + 5, &index, 4);
  return p;
}

uint32_t IndexOf(const uint8_t* p, size_t n) {
  uint32_t index = 0;
  if (n >= 9) std::memcpy(&index, p + 5, 4);
  return index;
}

uint32_t AckOf(const Datagram& d) {
  uint32_t ack = 0;
  // Reads bytes 5 to 8 without a length check, so the caller must already know that the datagram
  // has 9 bytes or more.
  std::memcpy(&ack, d.data() + 5, 4);
  return ack;
}

bool IsAck(const Datagram& d) { return d.size() == 9 && d[4] == lan::kReliableAck; }

// One direction of a fake link: a datagram is lost with `drop`, sent twice
// with `duplicate`, and arrives after 0 to `maxDelay` ticks.
struct FakeLink {
  std::mt19937 random;
  double drop, duplicate;
  int maxDelay;
  std::deque<std::pair<int, Datagram>> inFlight;  // ticks left, datagram

  FakeLink(uint32_t seed, double drop_, double duplicate_, int maxDelay_)
      : random(seed), drop(drop_), duplicate(duplicate_), maxDelay(maxDelay_) {}

  void Send(const uint8_t* d, size_t n) {
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> delay(0, maxDelay);
    // The loss is drawn once per Send, before the copies are made, so a lost datagram has no
    // surviving duplicate.
    if (u(random) < drop) return;
    const int copies = u(random) < duplicate ? 2 : 1;
    // The two copies draw separate delays, so they can arrive ticks apart and on either side of
    // later datagrams.
    for (int i = 0; i < copies; ++i) inFlight.emplace_back(delay(random), Datagram(d, d + n));
  }

  // The datagrams whose time has come, in the order they become due.
  std::vector<Datagram> Arrive() {
    std::vector<Datagram> out;
    // A delay of 0 comes out at the next call and a delay of 6 at the seventh, since six calls
    // count it down first. Erasing from a deque invalidates iterators, so the walk goes on from
    // the one erase returns.
    for (auto it = inFlight.begin(); it != inFlight.end();) {
      if (it->first <= 0) {
        out.push_back(std::move(it->second));
        it = inFlight.erase(it);
      } else {
        --it->first;
        ++it;
      }
    }
    return out;
  }
};

TEST(ReliableChannel, AHundredThousandPayloadsArriveOnceAndInOrderOverALossyLink) {
  ReliableChannel sender, receiver;
  FakeLink forward(1, 0.20, 0.05, 6), backward(2, 0.20, 0.05, 6);
  const uint32_t kPayloads = 100000;
  uint32_t queued = 0, delivered = 0;
  bool inOrder = true;
  size_t largestQueue = 0, largestEarly = 0;
  auto sendForward = [&forward](const uint8_t* d, size_t n) { forward.Send(d, n); };
  auto sendBackward = [&backward](const uint8_t* d, size_t n) { backward.Send(d, n); };
  // The tick limit ends the loop if the channel stalls; the delivered count then falls short and
  // the test fails instead of hanging.
  for (int tick = 0; tick < 200000 && delivered < kPayloads; ++tick) {
    for (int i = 0; i < 200 && queued < kPayloads && lan::HasRoom(sender); ++i, ++queued) {
      // Sizes run from 9 to 308 bytes and start over: payload 1 has 9, payload 300 has 308 and
      // payload 301 has 9 again. The receiving side works out the same size from its own count.
      const Datagram p = Payload(queued + 1, 9 + queued % 300);
      const Datagram& wrapped = lan::QueueReliable(sender, p.data(), p.size());
      // The first send is made here by hand; later copies come from ServicePeer on the sender.
      forward.Send(wrapped.data(), wrapped.size());
    }
    for (const Datagram& d : forward.Arrive()) {
      lan::HandleReliable(receiver, d.data(), d.size(), [&](const uint8_t* p, size_t n) {
        ++delivered;
        inOrder = inOrder && IndexOf(p, n) == delivered && n == 9 + (delivered - 1) % 300;
      });
    }
    // The acknowledgement goes out after this tick's arrivals are handled. With a delay of 0 it is
    // pruned just below, before the sender's resends are considered.
    lan::ServicePeer(receiver, 1.0f / 60.0f, sendBackward);
    for (const Datagram& d : backward.Arrive()) {
      if (IsAck(d)) lan::PruneAcked(sender, AckOf(d));
    }
    // A delay of 6 ticks is 0.1 s, so the slowest round trip takes about 0.2 s, as long as the
    // resend wait. Resends therefore meet late originals as well as lost ones.
    lan::ServicePeer(sender, 1.0f / 60.0f, sendForward);
    largestQueue = std::max(largestQueue, sender.resendQueue.size());
    largestEarly = std::max(largestEarly, receiver.earlyArrivals.size());
  }
  EXPECT_EQ(delivered, kPayloads);
  EXPECT_TRUE(inOrder);
  EXPECT_LE(largestQueue, lan::kReliableQueueLimit);
  EXPECT_LE(largestEarly, lan::kReliableQueueLimit);
  // Numbering starts at 1, so after 100000 deliveries the next number is 100001.
  EXPECT_EQ(receiver.nextExpectedSeq, kPayloads + 1);
}

TEST(ReliableChannel, ALostPayloadHoldsTheLaterOnesUntilItsResendArrives) {
  ReliableChannel sender, receiver;
  std::vector<Datagram> wires;
  for (uint32_t i = 1; i <= 3; ++i) {
    const Datagram p = Payload(i, 12);
    wires.push_back(lan::QueueReliable(sender, p.data(), p.size()));
  }
  std::vector<uint32_t> got;
  auto deliver = [&got](const uint8_t* p, size_t n) { got.push_back(IndexOf(p, n)); };
  std::vector<Datagram> acks;
  auto collect = [&acks](const uint8_t* d, size_t n) { acks.emplace_back(d, d + n); };
  lan::HandleReliable(receiver, wires[0].data(), wires[0].size(), deliver);
  lan::HandleReliable(receiver, wires[2].data(), wires[2].size(), deliver);  // 2 is lost
  // No time has to pass for a pending acknowledgement to be sent, so a step of 0 is enough.
  lan::ServicePeer(receiver, 0.0f, collect);
  ASSERT_EQ(acks.size(), 1u);
  // The number acknowledged is the last one delivered without a gap; 3 has arrived but waits
  // behind the missing 2.
  EXPECT_EQ(AckOf(acks[0]), 1u);
  EXPECT_EQ(got, (std::vector<uint32_t>{1}));
  EXPECT_EQ(receiver.earlyArrivals.count(3), 1u);

  // The sender's resend after 0.2 s fills the gap: 2 and 3 arrive, ack 3.
  std::vector<Datagram> resent;
  lan::ServicePeer(sender, 0.25f, [&resent](const uint8_t* d, size_t n) { resent.emplace_back(d, d + n); });
  // The acknowledgement was collected but not given to the sender, so 1, 2 and 3 are all still
  // queued and come out again.
  ASSERT_EQ(resent.size(), 3u);
  // Handing over number 2 alone must also release the stored 3.
  lan::HandleReliable(receiver, resent[1].data(), resent[1].size(), deliver);
  EXPECT_EQ(got, (std::vector<uint32_t>{1, 2, 3}));
  acks.clear();
  lan::ServicePeer(receiver, 0.0f, collect);
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(AckOf(acks[0]), 3u);

  // A duplicate of a delivered payload is not delivered again but asks for
  // another acknowledgement.
  lan::HandleReliable(receiver, wires[0].data(), wires[0].size(), deliver);
  EXPECT_EQ(got.size(), 3u);
  EXPECT_EQ(receiver.ackPending, 1);
}

TEST(ReliableChannel, MalformedWrappersAreIgnoredAndOtherTypesAcknowledgedButSkipped) {
  ReliableChannel receiver;
  int delivered = 0;
  auto deliver = [&delivered](const uint8_t* p, size_t) { delivered += lan::IsReliableType(p[4]) ? 1 : 0; };
  ReliableChannel sender;
  const Datagram p = Payload(1, 20);
  Datagram wire = lan::QueueReliable(sender, p.data(), p.size());
  Datagram zero = wire;
  // The wrapper puts 11 bytes before the payload, and its bytes 9 and 10 hold the payload's length
  // n.
  zero[9] = zero[10] = 0;  // n = 0
  lan::HandleReliable(receiver, zero.data(), zero.size(), deliver);
  // The whole wrapper has 20 + 11 = 31 bytes; with 30 left, the length it declares no longer fits.
  Datagram cut(wire.begin(), wire.end() - 1);  // n + 11 > length
  lan::HandleReliable(receiver, cut.data(), cut.size(), deliver);
  // Ten bytes end halfway through the length field.
  lan::HandleReliable(receiver, wire.data(), 10, deliver);
  EXPECT_EQ(receiver.ackPending, 0);
  EXPECT_EQ(receiver.nextExpectedSeq, 1u);

  // A second sender starts its own numbering at 1, the number the receiver still expects.
  ReliableChannel other;
  const Datagram inner = Payload(1, 20, 46);
  const Datagram wrapped = lan::QueueReliable(other, inner.data(), inner.size());
  lan::HandleReliable(receiver, wrapped.data(), wrapped.size(), deliver);
  EXPECT_EQ(receiver.ackPending, 1);
  // The number moves on even for a type that is not reliable; otherwise the payloads after it
  // would wait forever.
  EXPECT_EQ(receiver.nextExpectedSeq, 2u);
  EXPECT_EQ(delivered, 0);
}

TEST(ReliableChannel, AtMost64ResendsACallAndAcknowledgementsPruneTheFront) {
  ReliableChannel sender;
  for (uint32_t i = 1; i <= 100; ++i) {
    const Datagram p = Payload(i, 10);
    lan::QueueReliable(sender, p.data(), p.size());
  }
  int sent = 0;
  auto count = [&sent](const uint8_t*, size_t) { ++sent; };
  lan::ServicePeer(sender, 0.25f, count);
  EXPECT_EQ(sent, 64);
  sent = 0;
  // The 64 just sent are waiting again, while the other 100 - 64 = 36 are still due, so they go
  // out with no further time.
  lan::ServicePeer(sender, 0.0f, count);
  EXPECT_EQ(sent, 36);

  ReliableChannel queue;
  // The numbers have a gap on purpose: 5 is not queued, yet acknowledging it must drop 3 and 4 and
  // keep 6.
  for (uint32_t seq : {3u, 4u, 6u}) {
    ResendEntry e;
    e.seq = seq;
    queue.resendQueue.push_back(e);
  }
  lan::PruneAcked(queue, 5);
  ASSERT_EQ(queue.resendQueue.size(), 1u);
  EXPECT_EQ(queue.resendQueue.front().seq, 6u);
}

// An acknowledgement of n drops the payloads numbered up to and including n,
// and keeps every later one for resending.
TEST(ReliableChannel, AnAcknowledgementDropsExactlyThePayloadsUpToItsNumber) {
  struct Case {
    uint32_t ack;
    std::vector<uint32_t> kept;
  };
  const Case cases[] = {{0, {1, 2, 3, 4, 5}}, {1, {2, 3, 4, 5}}, {3, {4, 5}}, {4, {5}}, {5, {}}, {900, {}}};
  for (const Case& k : cases) {
    // Pruning changes the queue, so each case starts from a fresh sender holding 1 to 5.
    ReliableChannel sender;
    for (uint32_t i = 1; i <= 5; ++i) {
      const Datagram p = Payload(i, 10);
      lan::QueueReliable(sender, p.data(), p.size());
    }
    lan::PruneAcked(sender, k.ack);
    std::vector<uint32_t> kept;
    for (const ResendEntry& e : sender.resendQueue) kept.push_back(e.seq);
    EXPECT_EQ(kept, k.kept) << "ack " << k.ack;
  }
}

TEST(ReliableChannel, EarlyArrivalsStopAt4096) {
  ReliableChannel sender, receiver;
  std::vector<Datagram> wires;
  for (uint32_t i = 1; i <= 4100; ++i) {
    const Datagram p = Payload(i, 9);
    wires.push_back(lan::QueueReliable(sender, p.data(), p.size()));
  }
  // Number 1 is held back, so nothing can be delivered and the other 4099 payloads all count as
  // early, three more than the limit.
  for (size_t i = 1; i < wires.size(); ++i) {
    lan::HandleReliable(receiver, wires[i].data(), wires[i].size(), [](const uint8_t*, size_t) {});
  }
  EXPECT_EQ(receiver.earlyArrivals.size(), lan::kReliableQueueLimit);
}

TEST(ReliableChannel, BroadcastSkipsAFullGuestAndOversizedPayloads) {
  LanSession host;
  test::Host(host);
  ASSERT_EQ(host.role, LanRole::Host);
  test::RawUdp a, b;
  // The slots are filled by hand, without a join, and point at plain sockets that show exactly
  // what was sent.
  for (uint32_t i : {1u, 2u}) {
    host.slots[i].inUse = 1;
    host.slots[i].address = LanAddress{LoopbackIp(), i == 1 ? a.port : b.port};
  }
  // Slot 2 is brought to the limit with blank entries, so it has no room for another payload.
  for (size_t i = 0; i < lan::kReliableQueueLimit; ++i) host.slots[2].channel.resendQueue.emplace_back();
  // 1190 + 11 makes 1201 bytes, one more than the 1200 that the 1189-byte payload below reaches.
  // Guest a has room, so its silence comes from the size alone.
  const Datagram big = Payload(1, 1190);
  lan::BroadcastReliable(host, big.data(), big.size(), -1);
  EXPECT_TRUE(a.Drain().empty());
  const Datagram fits = Payload(1, 1189);
  lan::BroadcastReliable(host, fits.data(), fits.size(), -1);
  const auto got = a.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 1200u);
  EXPECT_TRUE(b.Drain().empty());
  EXPECT_EQ(host.slots[2].channel.resendQueue.size(), lan::kReliableQueueLimit);
}

}  // namespace
}  // namespace game

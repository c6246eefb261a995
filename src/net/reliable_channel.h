#pragma once

// Numbered delivery over UDP for what must arrive once and in order (world
// edits, containers, crops, chat, explosions). Each payload travels inside
// a wrapper (type 47) with a sequence number, is kept until acknowledged
// and sent again every 0.2 s; the receiver delivers in order, holds early
// arrivals and answers with a cumulative acknowledgement (type 50).
//
// The channel sends nothing by itself: the operations hand the datagrams to
// a `send(bytes, length)` the caller gives, and the delivered payloads to a
// `deliver(bytes, length)`, so the same channel runs over the game's socket
// and over a test's lossy link.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "net/messages.h"

namespace game {

struct ResendEntry {
  uint32_t seq = 0;
  std::vector<uint8_t> datagram;  // the whole wrapper, as sent
  float timer = 0.0f;             // seconds since it was last sent
};

struct ReliableChannel {
  uint32_t nextSendSeq = 1;
  uint32_t nextExpectedSeq = 1;
  std::deque<ResendEntry> resendQueue;
  std::map<uint32_t, std::vector<uint8_t>> earlyArrivals;
  uint8_t ackPending = 0;
};

namespace lan {

inline constexpr size_t kReliableQueueLimit = 4096;  // queued sends, and early arrivals kept
inline constexpr float kResendSeconds = 0.2f;
inline constexpr uint32_t kResendsPerService = 64;

// Whether a link may take one more payload without flooding.
inline bool HasRoom(const ReliableChannel& channel) { return channel.resendQueue.size() < kReliableQueueLimit; }

// Wraps the payload (1 to 1189 bytes, which the caller checks), queues it
// and answers the datagram to send now.
const std::vector<uint8_t>& QueueReliable(ReliableChannel& channel, const uint8_t* payload, size_t n);

// A received acknowledgement: drops every queued payload up to it.
void PruneAcked(ReliableChannel& channel, uint32_t ack);

// The types a wrapper may carry to the game; any other payload is
// acknowledged and skipped.
bool IsReliableType(uint8_t type);

// One received wrapper: a duplicate only asks for another acknowledgement,
// the expected one is delivered with every early arrival it unblocks, a
// later one is kept (at most 4096 of them).
template <typename Deliver>
void HandleReliable(ReliableChannel& channel, const uint8_t* datagram, size_t length, Deliver&& deliver) {
  if (length < sizeof(ReliableWrapper) || length > kMaxDatagram) return;
  ReliableWrapper wrapper;
  std::memcpy(&wrapper, datagram, sizeof wrapper);
  const size_t n = wrapper.count;
  if (n == 0 || n + sizeof wrapper > length) return;
  const uint8_t* payload = datagram + sizeof wrapper;
  const uint32_t seq = wrapper.sequence;
  channel.ackPending = 1;
  if (seq < channel.nextExpectedSeq) return;
  if (seq == channel.nextExpectedSeq) {
    deliver(payload, n);
    ++channel.nextExpectedSeq;
    for (auto it = channel.earlyArrivals.find(channel.nextExpectedSeq); it != channel.earlyArrivals.end();
         it = channel.earlyArrivals.find(channel.nextExpectedSeq)) {
      const std::vector<uint8_t> held = std::move(it->second);
      channel.earlyArrivals.erase(it);
      deliver(held.data(), held.size());
      ++channel.nextExpectedSeq;
    }
    return;
  }
  if (channel.earlyArrivals.size() >= kReliableQueueLimit || channel.earlyArrivals.count(seq) != 0) return;
  channel.earlyArrivals.emplace(seq, std::vector<uint8_t>(payload, payload + n));
}

// Once per tick per link: a pending acknowledgement, then what is due again
// (at most 64 a call; the rest keep their time and go on a later call).
template <typename Send>
void ServicePeer(ReliableChannel& channel, float dt, Send&& send) {
  if (channel.ackPending != 0) {
    channel.ackPending = 0;
    ReliableAck ack = Make<ReliableAck>();
    ack.delivered = channel.nextExpectedSeq - 1;
    send(BytesOf(ack), sizeof ack);
  }
  uint32_t resent = 0;
  for (ResendEntry& entry : channel.resendQueue) {
    entry.timer += dt;
    if (entry.timer >= kResendSeconds && resent < kResendsPerService) {
      entry.timer = 0.0f;
      send(entry.datagram.data(), entry.datagram.size());
      ++resent;
    }
  }
}

}  // namespace lan
}  // namespace game

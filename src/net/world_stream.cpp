/*
 * Moves one large blob from host to guest over datagrams, with acknowledgements that count the
 * bytes received so far. GiveWorldBlob loads a slot, StreamWorldToSlot sends from sendOffset tick
 * by tick, and HandleWorldChunk appends the chunk that fits next and answers with its byte count.
 * HandleChunkAck turns that count into progress or a rewind, and TakeReceivedWorld hands the
 * finished blob over once. On the host, sendOffset must not fall below ackedOffset.
 */
#include "net/world_stream.h"

#include <algorithm>
#include <cstring>

namespace game::lan {

bool GiveWorldBlob(LanSession& s, uint32_t index, std::vector<uint8_t> blob) {
  if (s.role != LanRole::Host || index == 0 || index >= kSlots || !s.slots[index].inUse) return false;
  if (blob.empty() || blob.size() > kLargestWorldBlob) return false;
  LanPeerSlot& slot = s.slots[index];
  slot.worldBlob = std::move(blob);
  slot.ackedOffset = slot.sendOffset = 0;
  slot.rewindTimer = 0.0f;
  slot.duplicateAcks = 0;
  slot.rewound = 0;
  return true;
}

void StreamWorldToSlot(LanSession& s, LanPeerSlot& slot, float dt) {
  if (slot.worldBlob.empty()) return;
  const uint32_t size = static_cast<uint32_t>(slot.worldBlob.size());
  slot.rewindTimer += dt;
  if (slot.rewindTimer > kRewindSeconds) {
    slot.rewindTimer = 0.0f;
    slot.sendOffset = slot.ackedOffset;
  }
  uint8_t out[sizeof(WorldChunk) + kChunkBytes];
  for (uint32_t i = 0; i < kChunksPerTick; ++i) {
    // The subtraction is unsigned, so it relies on that order of the offsets. Without
    // acknowledgements, two ticks of 24 chunks of 1100 reach 52800 bytes and a third sends
    // nothing.
    if (slot.sendOffset >= size || slot.sendOffset - slot.ackedOffset > kStreamWindow - 1) break;
    const uint32_t n = std::min(size - slot.sendOffset, kChunkBytes);
    WorldChunk head = Make<WorldChunk>();
    head.total = size;
    head.offset = slot.sendOffset;
    head.count = static_cast<uint16_t>(n);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + sizeof head, slot.worldBlob.data() + slot.sendOffset, n);
    SendDatagram(s.gameSocket.descriptor, out, sizeof head + n, slot.address);
    slot.sendOffset += n;
  }
}

void HandleChunkAck(LanSession& /*s*/, LanPeerSlot& slot, const uint8_t* d, size_t n) {
  WorldChunkAck ack;
  if (!ReadRecord(d, n, ack)) return;
  slot.silence = 0.0f;
  const uint32_t a = ack.received;
  const uint32_t size = static_cast<uint32_t>(slot.worldBlob.size());
  if (a == slot.ackedOffset) {
    // After a lost chunk, the later ones in flight bring the same acknowledgement again. rewound
    // allows one early rewind until ackedOffset moves; otherwise every three repeats would resend
    // the window.
    if (!slot.worldBlob.empty() && slot.ackedOffset < slot.sendOffset && slot.rewound == 0 &&
        ++slot.duplicateAcks == 3) {
      slot.sendOffset = slot.ackedOffset;
      slot.rewindTimer = 0.0f;
      slot.duplicateAcks = 0;
      slot.rewound = 1;
    }
    return;
  }
  if (a < slot.ackedOffset || a > size) return;
  slot.duplicateAcks = 0;
  slot.rewound = 0;
  slot.ackedOffset = a;
  // An acknowledgement of bytes sent before a rewind can pass sendOffset: with both offsets at
  // 1100, one of 5500 moves both to 5500.
  slot.sendOffset = std::max(slot.sendOffset, a);
  slot.rewindTimer = 0.0f;
  if (a == size) slot.worldBlob = std::vector<uint8_t>();
}

void HandleWorldChunk(LanSession& s, const uint8_t* d, size_t n) {
  if (s.guestState != GuestState::Connected) return;
  WorldChunk head;
  if (!ReadRecord(d, n, head)) return;
  if (head.count > kChunkBytes || n < sizeof head + head.count) return;
  if (head.total < 1 || head.total > kLargestWorldBlob) return;
  s.hostSilence = 0.0f;
  if (s.streamComplete == 0) {
    if (head.total != s.streamTotal) {
      if (s.streamTotal != 0) return;
      s.streamTotal = head.total;
      s.streamBuffer.clear();
    }
    const size_t have = s.streamBuffer.size();
    if (head.offset == have && head.count != 0 && have + head.count <= s.streamTotal) {
      if (s.streamBuffer.capacity() < have + head.count) {
        s.streamBuffer.reserve(std::min<size_t>(s.streamTotal, have + kStreamReserveStep));
      }
      s.streamBuffer.insert(s.streamBuffer.end(), d + sizeof head, d + sizeof head + head.count);
    }
  }
  WorldChunkAck ack = Make<WorldChunkAck>();
  // TakeReceivedWorld empties the buffer but leaves streamTotal, so a repeated last chunk still
  // gets the full count and the host can finish after a lost final acknowledgement.
  ack.received = s.streamComplete ? s.streamTotal : static_cast<uint32_t>(s.streamBuffer.size());
  SendDatagram(s.gameSocket.descriptor, BytesOf(ack), sizeof ack, s.hostAddress);
}

std::vector<uint8_t> TakeReceivedWorld(LanSession& s) {
  if (s.streamComplete || s.streamTotal == 0 || s.streamBuffer.size() != s.streamTotal) return {};
  s.streamComplete = 1;
  std::vector<uint8_t> blob;
  blob.swap(s.streamBuffer);
  return blob;
}

}  // namespace game::lan

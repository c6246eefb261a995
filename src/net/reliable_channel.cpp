/*
 * Holds the sending side's queue of unacknowledged payloads and the list of types a wrapper may
 * carry.
 */
#include "net/reliable_channel.h"

namespace game::lan {

// The reference points into the queue's own entry, so it is good only until PruneAcked drops that
// entry.
const std::vector<uint8_t>& QueueReliable(ReliableChannel& channel, const uint8_t* payload, size_t n) {
  ReliableWrapper wrapper = Make<ReliableWrapper>();
  wrapper.sequence = channel.nextSendSeq++;
  wrapper.count = static_cast<uint16_t>(n);
  ResendEntry& entry = channel.resendQueue.emplace_back();
  entry.seq = wrapper.sequence;
  entry.datagram.resize(sizeof wrapper + n);
  std::memcpy(entry.datagram.data(), &wrapper, sizeof wrapper);
  std::memcpy(entry.datagram.data() + sizeof wrapper, payload, n);
  return entry.datagram;
}

// Looking at the front is enough because numbers are queued in rising order: with 4, 5 and 6
// waiting, an acknowledgement of 5 leaves 6.
void PruneAcked(ReliableChannel& channel, uint32_t ack) {
  while (!channel.resendQueue.empty() && channel.resendQueue.front().seq <= ack) channel.resendQueue.pop_front();
}

bool IsReliableType(uint8_t type) {
  switch (type) {
    case kBlockChange:
    case kBlockChangeFacing:
    case kCropPlanted:
    case kContainerContents:
    case kCropHarvested:
    case kExplosionEffect:
    case kChatLine:
    case kStallTrade:
    case kBlockUse:  // a grave's ask, answer and release
      return true;
    default:
      return false;
  }
}

}  // namespace game::lan

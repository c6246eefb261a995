// Reliable wrappers in any order and shape: payloads are delivered with
// their numbers in order and within the wrapper's bounds, early arrivals
// never pass 4096, and the acknowledgement never runs ahead of delivery.

#include <cstdlib>
#include <cstring>

#include "lan_input.h"
#include "net/reliable_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::ReliableChannel channel;
  uint32_t delivered = 0;
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data, size)) {
    const uint32_t before = channel.nextExpectedSeq;
    game::lan::HandleReliable(channel, d.bytes.data(), d.bytes.size(), [&](const uint8_t* p, size_t n) {
      if (p == nullptr || n < 1 || n > game::lan::kMaxReliablePayload) std::abort();
      ++delivered;
    });
    if (channel.nextExpectedSeq < before || channel.nextExpectedSeq - 1 != delivered) std::abort();
    if (channel.earlyArrivals.size() > game::lan::kReliableQueueLimit) std::abort();
    for (const auto& [seq, payload] : channel.earlyArrivals) {
      if (seq <= channel.nextExpectedSeq - 1 || payload.empty() || payload.size() > 1189) std::abort();
    }
    uint32_t ack = 0;
    game::lan::ServicePeer(channel, 0.0f, [&ack](const uint8_t* p, size_t n) {
      if (n == 9) std::memcpy(&ack, p + 5, 4);
    });
    if (ack > delivered) std::abort();
  }
  return 0;
}

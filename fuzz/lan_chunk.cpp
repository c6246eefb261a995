// World chunks in any order and shape at a connected guest: the buffer is
// always a prefix of one announced blob, never longer than its total, and
// once whole it is taken out exactly once.

#include <cstdlib>

#include "lan_input.h"
#include "net/world_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::LanSession guest;
  guest.role = game::LanRole::Guest;
  guest.guestState = game::GuestState::Connected;
  guest.hostFound = 1;
  guest.hostAddress = fuzz_lan::Peer(0);
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data, size)) {
    std::vector<uint8_t> bytes = d.bytes;
    if (bytes.size() >= 5) {  // mostly chunks, so the fuzzer need not find the type
      std::memcpy(bytes.data(), "GLMH", 4);
      bytes[4] = game::lan::kWorldChunk;
    }
    const uint32_t total = guest.streamTotal;
    game::lan::HandleWorldChunk(guest, bytes.data(), bytes.size());
    if (total != 0 && guest.streamTotal != total) std::abort();
    if (guest.streamBuffer.size() > guest.streamTotal) std::abort();
    if (d.sender == 0) {
      const std::vector<uint8_t> whole = game::lan::TakeReceivedWorld(guest);
      if (!whole.empty() && (whole.size() != guest.streamTotal || !game::lan::TakeReceivedWorld(guest).empty())) {
        std::abort();
      }
    }
  }
  return 0;
}

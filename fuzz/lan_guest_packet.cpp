// Datagrams from its host at a connected guest: after every one of them
// the player list never holds the guest's own slot, the snapshot keeps at
// most 40 creatures, the world stream never holds more than its announced
// total, and every inbox keeps its cap.

#include "lan_input.h"
#include "net/world_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::LanSession guest;
  guest.role = game::LanRole::Guest;
  guest.guestState = game::GuestState::Connected;
  guest.hostFound = 1;
  guest.mySlot = 2;
  guest.hostAddress = guest.chosenHost = fuzz_lan::Peer(0);
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data, size)) {
    game::lan::HandleClientPacket(guest, d.bytes.data(), d.bytes.size(), guest.hostAddress);
    fuzz_lan::CheckInboxes(guest);
    if (guest.mySlot > 7) std::abort();
    if (guest.players[guest.mySlot].inUse) std::abort();
    if (guest.creatureSnapshot.size() > game::lan::kCreaturesPerSnapshot) std::abort();
    if (guest.streamBuffer.size() > guest.streamTotal || guest.streamTotal > game::lan::kLargestWorldBlob) {
      std::abort();
    }
    if (guest.status[sizeof guest.status - 1] != 0) std::abort();
  }
  return 0;
}

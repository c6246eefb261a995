// Announcements on the discovery port: a server entry always has a
// terminated name and at most 40 mods with terminated names, and a guest
// that lost its host takes none but the one from the host it chose.

#include <cstring>

#include "lan_input.h"
#include "net/admission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data, size)) {
    game::ServerEntry entry;
    if (game::lan::ReadServerInfo(d.bytes.data(), d.bytes.size(), fuzz_lan::Peer(d.sender), entry)) {
      if (entry.name[31] != 0 || entry.modCount > 40 || d.bytes.size() < 865) std::abort();
      for (const game::ServerModRecord& m : entry.mods) {
        if (m.name[15] != 0) std::abort();
      }
    }
    game::LanSession guest;
    guest.role = game::LanRole::Guest;
    guest.guestState = game::GuestState::Searching;
    guest.chosenHost = fuzz_lan::Peer(7);
    game::lan::TakeServerInfo(guest, d.bytes.data(), d.bytes.size(), fuzz_lan::Peer(d.sender % 9));
    if (guest.hostFound && (d.sender % 9 != 7 || !(guest.hostAddress == guest.chosenHost))) std::abort();
    if (guest.gameName[31] != 0) std::abort();
  }
  return 0;
}

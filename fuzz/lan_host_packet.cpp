// Datagrams from three admitted guests and strangers at a host: only a join
// request fills a slot, every inbox keeps its cap, every taken edit lies in
// the world's height near its sender, and every record that names a sender
// names the one it came from.

#include <cmath>

#include "lan_input.h"
#include "net/guest_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::LanSession host;
  host.role = game::LanRole::Host;  // no socket: nothing leaves
  for (uint32_t i = 1; i <= 3; ++i) {
    host.slots[i].inUse = 1;
    host.slots[i].address = fuzz_lan::Peer(i);
  }
  host.slots[1].hasPose = 1;
  host.slots[1].position = game::Vector3{10, 64, -20};
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data, size)) {
    const uint32_t sender = d.sender % 5;  // 0 and 4: strangers
    const size_t edits = host.inbox.edits.size();
    const size_t hits = host.inbox.hitReports.size();
    const uint32_t guests = game::lan::GuestsInUse(host);
    game::lan::HandleHostPacket(host, d.bytes.data(), d.bytes.size(), fuzz_lan::Peer(sender));
    uint32_t slot = 0;  // the sender's slot now (a stranger may just have joined)
    for (uint32_t i = 1; i < game::lan::kSlots; ++i) {
      if (host.slots[i].inUse && host.slots[i].address == fuzz_lan::Peer(sender)) slot = i;
    }
    fuzz_lan::CheckInboxes(host);
    for (size_t i = edits; i < host.inbox.edits.size(); ++i) {
      const game::lan::EditRecord& e = host.inbox.edits[i];
      if (e.fromSlot != slot || e.y < 0 || e.y > game::lan::kHighestBlockY) std::abort();
      const double dx = e.x + 0.5 - host.slots[slot].position.x, dz = e.z + 0.5 - host.slots[slot].position.z;
      if (std::sqrt(dx * dx + dz * dz) > game::lan::kEditReach) std::abort();
    }
    for (size_t i = hits; i < host.inbox.hitReports.size(); ++i) {
      if (host.inbox.hitReports[i].slot != slot) std::abort();
    }
    // Only a join request fills a slot.
    const bool join = d.bytes.size() > 4 && d.bytes[4] == game::lan::kJoinRequest;
    if (game::lan::GuestsInUse(host) > guests && !join) std::abort();
  }
  return 0;
}

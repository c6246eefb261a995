// Datagrams from three admitted guests and a stranger at a host: nothing
// from the stranger but a join or a probe is taken, every inbox keeps its
// cap, every taken edit lies in the world's height near its sender, and
// every record that names a sender names the one it came from.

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
    game::lan::HandleHostPacket(host, d.bytes.data(), d.bytes.size(), fuzz_lan::Peer(sender));
    fuzz_lan::CheckInboxes(host);
    for (size_t i = edits; i < host.inbox.edits.size(); ++i) {
      const game::lan::EditRecord& e = host.inbox.edits[i];
      if (e.fromSlot != sender || e.y < 0 || e.y > game::lan::kHighestBlockY) std::abort();
      const double dx = e.x + 0.5 - host.slots[sender].position.x, dz = e.z + 0.5 - host.slots[sender].position.z;
      if (std::sqrt(dx * dx + dz * dz) > game::lan::kEditReach) std::abort();
    }
    for (size_t i = hits; i < host.inbox.hitReports.size(); ++i) {
      if (host.inbox.hitReports[i].slot != sender) std::abort();
    }
    for (uint32_t i = 4; i < game::lan::kSlots; ++i) {
      if (host.slots[i].inUse) std::abort();  // only a join fills a slot, and it needs a socket to answer
    }
  }
  return 0;
}

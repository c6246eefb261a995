#pragma once

// What the LAN targets share: an input cut into datagrams (a sender byte, a
// length byte pair, then that many bytes, at most 1200 as the socket lets
// through), and sessions set up without sockets, so nothing is ever sent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/lan_session.h"

namespace fuzz_lan {

struct Datagram {
  uint8_t sender = 0;
  std::vector<uint8_t> bytes;
};

inline std::vector<Datagram> Split(const uint8_t* data, size_t size) {
  std::vector<Datagram> out;
  size_t at = 0;
  while (at + 3 <= size) {
    Datagram d;
    d.sender = data[at];
    size_t n = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    if (n > size - at) n = size - at;
    if (n > game::lan::kMaxDatagram) n = game::lan::kMaxDatagram;
    d.bytes.assign(data + at, data + at + n);
    at += n;
    out.push_back(std::move(d));
  }
  return out;
}

inline game::LanAddress Peer(uint32_t i) { return game::LanAddress{0x0100007Fu, static_cast<uint16_t>(40000 + i)}; }

// Every inbox within its cap.
inline void CheckInboxes(const game::LanSession& s) {
  using namespace game::lan;
  const game::LanInboxes& in = s.inbox;
  if (in.edits.size() > kEditsKept || in.refusedEdits.size() > kRefusedEditsKept ||
      in.containers.size() > kContainersKept || in.stallListings.size() > kStallListingsKept ||
      in.stallTrades.size() > kStallTradesKept || in.appearances.size() > kAppearancesKept ||
      in.petStates.size() > kPetStatesKept || in.entityStates.size() > kEntityStatesKept ||
      in.sharedObjects.size() > kSharedObjectsKept || in.uniqueDefeats.size() > kUniqueDefeatsKept ||
      in.playerEffects.size() > kPlayerEffectsKept || in.blockUses.size() > kBlockUsesKept ||
      in.hordeUnits.size() > kHordeUnitsKept || in.altarOfferings.size() > kAltarOfferingsKept ||
      in.explosions.size() > kExplosionsKept || in.sculptures.size() > kSculpturesKept ||
      in.chatLines.size() > kChatLinesKept || in.hitReports.size() > kHitReportsKept ||
      in.statusReports.size() > kStatusReportsKept || in.guestEvents.size() > kGuestEventsKept) {
    std::abort();
  }
  for (const auto& c : in.containers) {
    if (c.slots.size() > kContainerSlotsSent) std::abort();
  }
  for (const auto& l : in.stallListings) {
    if (l.entries.size() > kStallEntriesSent) std::abort();
  }
  for (const auto& l : in.chatLines) {
    if (l.text[sizeof l.text - 1] != 0) std::abort();
  }
}

}  // namespace fuzz_lan

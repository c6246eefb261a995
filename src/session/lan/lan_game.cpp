#include "session/lan/lan_game.h"

#include "core/log.h"
#include "session/events/chat_payload.h"

namespace game {

void LanGame::Leave() { lan::Leave(net); }

void LanGame::TakeChat(std::vector<ChatArrival>& out) {
  for (const lan::ChatLine& line : net.inbox.chatLines) {
    ChatArrival arrival;
    if (ReadChatPayload(lan::BytesOf(line), sizeof line, arrival)) out.push_back(std::move(arrival));
  }
  net.inbox.chatLines.clear();
}

bool LanGame::GuestConnected() const { return net.role == LanRole::Guest && net.guestState == GuestState::Connected; }

bool LanGame::PeerConnected(uint32_t slot) const {
  if (slot >= lan::kSlots || net.role == LanRole::None) return false;
  return net.players[slot].inUse != 0;
}

uint8_t LanGame::PeerStateByte(uint32_t slot) const { return PeerConnected(slot) ? net.players[slot].actionFlags : 0; }

bool LanGame::PeerFeet(uint32_t slot, Vector3& feet) const {
  if (!PeerConnected(slot)) return false;
  feet = net.players[slot].position;
  return true;
}

void LanGame::SendChat(const uint8_t* payload, size_t size) {
  if (net.role == LanRole::Host) {
    lan::BroadcastReliable(net, payload, size, -1);
  } else if (GuestConnected()) {
    lan::SendGuarded(net, net.hostChannel, net.hostAddress, payload, size);
  }
}

void LogJoinsAndLeaves(LanGame& game) {
  for (uint32_t i = 1; i < lan::kSlots; ++i) {
    const LanPeerSlot& slot = game.net.slots[i];
    const std::string now = slot.inUse ? std::string(slot.name) : std::string();
    std::string& seen = game.seenNames[i];
    if (now == seen) continue;
    if (!seen.empty()) Log("LAN: «%s» sale (hueco %u)", seen.c_str(), i);
    if (!now.empty()) Log("LAN: «%s» entra (hueco %u)", now.c_str(), i);
    seen = now;
  }
}

}  // namespace game

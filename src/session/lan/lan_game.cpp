/*
 * Puts the session's LAN requests onto the network session: chat, questions about peers, and what
 * the fixed step tells the other players. LanGame owns that network session and LanStepOf works on
 * the same one by reference, so a role change shows in both at once. Some sends check the role
 * here and do nothing on the wrong side; the others go straight to the senders. Incoming chat
 * waits in the inbox until it is drained.
 */
#include "session/lan/lan_game.h"

#include "core/log.h"
#include "core/sim_step.h"
#include "net/lan_senders.h"
#include "session/events/chat_payload.h"

namespace game {

void LanGame::Leave() { lan::Leave(net); }

void LanGame::TakeChat(std::vector<ChatArrival>& out) {
  for (const lan::ChatLine& line : net.inbox.chatLines) {
    ChatArrival arrival;
    // Lines that fail to parse are skipped, and the clear below drops them too, so no line is read
    // twice.
    if (ReadChatPayload(lan::BytesOf(line), sizeof line, arrival)) out.push_back(std::move(arrival));
  }
  net.inbox.chatLines.clear();
}

bool LanGame::GuestConnected() const { return net.role == LanRole::Guest && net.guestState == GuestState::Connected; }

bool LanGame::PeerConnected(uint32_t slot) const {
  // The range check must come first: PeerStateByte and PeerFeet rely on it before they index
  // players.
  if (slot >= lan::kSlots || net.role == LanRole::None) return false;
  return net.players[slot].inUse != 0;
}

// 0 means either no such peer or a peer with no action bits set.
uint8_t LanGame::PeerStateByte(uint32_t slot) const { return PeerConnected(slot) ? net.players[slot].actionFlags : 0; }

// On false, feet keeps the caller's value.
bool LanGame::PeerFeet(uint32_t slot, Vector3& feet) const {
  if (!PeerConnected(slot)) return false;
  feet = net.players[slot].position;
  return true;
}

void LanGame::SendChat(const uint8_t* payload, size_t size) {
  if (net.role == LanRole::Host) {
    // A guest that is not yet connected sends nothing, and the caller is not told.
    lan::BroadcastReliable(net, payload, size, -1);
  } else if (GuestConnected()) {
    lan::SendGuarded(net, net.hostChannel, net.hostAddress, payload, size);
  }
}

void LanStepOf::PeerPositions(std::vector<PeerPosition>& out) const {
  // Slot 0 is the host's own, so guests start at 1. A guest without a pose yet is left out.
  for (uint32_t i = 1; i < lan::kSlots; ++i) {
    const LanPeerSlot& slot = net.slots[i];
    if (net.role == LanRole::Host && slot.inUse && slot.hasPose) {
      out.push_back(PeerPosition{static_cast<uint8_t>(i), slot.position});
    }
  }
}

void LanStepOf::SendDamageEvent(uint8_t slot, float damage, const Vector3& point) {
  if (net.role != LanRole::Host) return;
  lan::GuestHit hit = lan::Make<lan::GuestHit>();
  hit.slot = slot;
  hit.damage = damage;
  hit.x = point.x, hit.y = point.y, hit.z = point.z;
  lan::SendToPeers(net, lan::BytesOf(hit), sizeof hit, -1);
}

void LanStepOf::SendBlockChange(int32_t x, int32_t y, int32_t z, uint8_t explosionByte) {
  lan::SendBlockRemoval(net, x, y, z, explosionByte);
}

void LanStepOf::SendBlockSet(int32_t x, int32_t y, int32_t z, uint8_t block) {
  lan::SendBlockChange(net, x, y, z, block);
}

void LanStepOf::SendCropHarvested(int32_t x, int32_t y, int32_t z, uint16_t crop, uint8_t stage) {
  lan::SendCropHarvested(net, x, y, z, crop, stage);
}

void LanStepOf::SendFurniturePlaced(int32_t x, int32_t y, int32_t z, uint16_t item, uint8_t facing) {
  lan::SendBlockChangeFacing(net, x, y, z, item, facing);
}

void LanStepOf::SendCropPlanted(int32_t x, int32_t y, int32_t z, uint16_t crop) {
  lan::SendCropPlanted(net, x, y, z, crop);
}

void LanStepOf::SendToPeers(const std::vector<uint8_t>& message) {
  if (net.role == LanRole::Host) lan::SendToPeers(net, message.data(), message.size(), -1);
}

// Advances the half-second gathering by one fixed step, so it must run exactly once per step.
void LanStepOf::SendGuestHitReports(SessionState& state) { FlushGuestAreaHits(state, kSimStep); }

void LanStepOf::SendToHost(const std::vector<uint8_t>& message) {
  lan::SendToHost(net, message.data(), message.size());
}

void LanStepOf::SendContainer(World& world, const Vector3i& cell) { QueueContainerMessage(world, net, cell); }

void LanStepOf::SendGroundEffect(const GroundEffectRequest& g) {
  // The request's kind travels as the effect's id under kind 1, and its position fills both
  // points.
  lan::SendPlayerEffectAt(net, 1, g.kind, g.position, g.position, g.direction, 0.0f, 1.0f);
}

void LanStepOf::SendEffect(uint8_t kind, uint8_t id, const Vector3& a, const Vector3& b, const Vector3& c, float first,
                           float second) {
  lan::SendPlayerEffectAt(net, kind, id, a, b, c, first, second);
}

void LanStepOf::SendMeteor(const Vector3& target, float radius, float fallSeconds) {
  if (net.role != LanRole::Host) return;
  lan::ExplosionEffect m = lan::Make<lan::ExplosionEffect>();
  m.x = target.x, m.y = target.y, m.z = target.z;
  m.radius = radius;
  // The strength field carries the fall time in seconds.
  m.strength = fallSeconds;
  lan::BroadcastReliable(net, lan::BytesOf(m), sizeof m, -1);
}

void LogJoinsAndLeaves(LanGame& game) {
  for (uint32_t i = 1; i < lan::kSlots; ++i) {
    const LanPeerSlot& slot = game.net.slots[i];
    // A free slot counts as an empty name, so a slot that passes from Ana to Luis between calls
    // logs Ana leaving, then Luis joining.
    const std::string now = slot.inUse ? std::string(slot.name) : std::string();
    std::string& seen = game.seenNames[i];
    if (now == seen) continue;
    if (!seen.empty()) Log("LAN: «%s» sale (hueco %u)", seen.c_str(), i);
    if (!now.empty()) Log("LAN: «%s» entra (hueco %u)", now.c_str(), i);
    seen = now;
  }
}

}  // namespace game

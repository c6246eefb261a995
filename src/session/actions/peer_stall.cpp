/*
 * Runs the trade panel at another LAN player's stall. The shared state is `tradePartner`: opening
 * stores the seller's slot there, and the reach check and the settling set it back to -1. Each of
 * them relies on PlayerHere, so a seller who leaves the game loses his panel, his stored offers
 * and his claim on pending purchases.
 */
#include "session/actions/peer_stall.h"

#include "core/vector_math.h"
#include "player/item_delivery.h"
#include "session/actions/inventory_panel.h"
#include "session/actions/stall_panel.h"
#include "session/session_state.h"
#include "session/support/hero_delivery.h"

namespace game {

namespace {

constexpr uint32_t kPlayerSlots = 8;
constexpr uint8_t kStallOpenFlag = 0x20;
constexpr float kStallCentreHeight = 0.9f;
constexpr float kStallSightReach = 4.5f;
constexpr float kStallSightNearest = 0.01f;
constexpr float kStallSightCosine = 0.8f;
constexpr float kStallPanelReach = 7.0f;

// Whether the player in `slot` is in the LAN game now, as this side sees it.
bool PlayerHere(const SessionState& s, uint32_t slot) {
  const SessionLanDoor* lan = s.events.lan;
  const LanRole role = LanRoleOf(lan);
  // The None test has to come first, since the rest of the function calls through `lan`.
  if (role == LanRole::None || slot == lan->OwnSlot()) return false;
  // A guest whose own link is down sees nobody, whatever the peer slots say.
  if (role == LanRole::Guest && !lan->GuestConnected()) return false;
  return lan->PeerConnected(slot);
}

bool StallShown(const SessionState& s, uint32_t slot) {
  // The open flag alone is not enough; the offers must have arrived as well.
  return PlayerHere(s, slot) && (s.events.lan->PeerStateByte(slot) & kStallOpenFlag) != 0 &&
         s.stall.peerStalls.count(static_cast<uint8_t>(slot)) != 0;
}

}  // namespace

bool OpenPeerStallInSight(SessionState& s) {
  if (LanRoleOf(s.events.lan) == LanRole::None) return false;
  const Vector3 eye = s.view.eyePosition;
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  // The lowest slot that passes wins, not the nearest stall.
  for (uint32_t slot = 0; slot < kPlayerSlots; ++slot) {
    Vector3 feet;
    if (!StallShown(s, slot) || !s.events.lan->PeerFeet(slot, feet)) continue;
    const Vector3 to{feet.x - eye.x, feet.y + kStallCentreHeight - eye.y, feet.z - eye.z};
    const float distance = Length(to);
    // The lower bound also protects the division by `distance` below.
    if (distance < kStallSightNearest || distance > kStallSightReach) continue;
    // A cosine of 0.8 allows about 37 degrees to each side of the look.
    if ((to.x * look.x + to.y * look.y + to.z * look.z) / distance < kStallSightCosine) continue;
    SessionStall& st = s.stall;
    st.tradePartner = static_cast<int32_t>(slot);
    st.tradePanel.tab = kStallTabPutUp;
    st.tradePanel.firstRow = 0;
    st.tradeStatusText.clear();
    s.inventoryScreen.container.open = false;
    s.use.bountyBoardOpen = false;
    s.use.merchantOpen = false;
    OpenInventory(s);
    return true;
  }
  return false;
}

void CloseOutOfReachPeerStall(SessionState& s) {
  SessionStall& st = s.stall;
  if (st.tradePartner < 0) return;
  const auto slot = static_cast<uint32_t>(st.tradePartner);
  Vector3 feet;
  // The slot's range is tested before the slot is used. The limit of 7 is wider than the 4.5 for
  // opening, so a small step back does not close the panel.
  const bool stays = s.inventoryScreen.open && slot < kPlayerSlots && StallShown(s, slot) &&
                     s.events.lan->PeerFeet(slot, feet) && Length(feet - s.hero.body.position) < kStallPanelReach;
  if (!stays) st.tradePartner = -1;
}

void MakePeerTrade(SessionState& s, PeerTrade& trade) {
  trade.delivery = HeroDelivery(s);
  trade.delivery.counters = nullptr;  // coins coming back are no new find
  trade.context = SessionTradeContext(s, trade.feedback, nullptr);
  // The context points into the same PeerTrade, so the object must not be copied or moved while
  // the context is in use.
  trade.context.delivery = &trade.delivery;
}

void SettlePeerStalls(SessionState& s, bool sessionEnds) {
  SessionStall& st = s.stall;
  bool here[kPlayerSlots] = {};
  // At the session's end every entry is false, so all sellers count as gone and the steps below
  // need no case of their own.
  for (uint32_t slot = 0; slot < kPlayerSlots; ++slot) here[slot] = !sessionEnds && PlayerHere(s, slot);
  std::erase_if(st.peerStalls,
                [&here](const auto& entry) { return entry.first >= kPlayerSlots || !here[entry.first]; });
  // The range test guards the index into `here`.
  if (st.tradePartner >= 0 && (st.tradePartner >= static_cast<int32_t>(kPlayerSlots) || !here[st.tradePartner]))
    st.tradePartner = -1;
  if (st.pendingPurchases.empty() || s.app.itemContent == nullptr) return;
  PeerTrade trade;
  MakePeerTrade(s, trade);
  RefundPurchasesOfGoneSellers(trade.context, here);
  ShowEconomyFeedback(s, trade.feedback);
}

}  // namespace game

/*
 * Runs the hero's stall: opening and closing it, packing up its offers and selling them to
 * villagers. RunStallKey handles the key, closes the stall when the hero moves and returns the
 * offers of a closed one. RunStallCustomers times the customer checks, each of which may sell an
 * offer at once or send a villager walking to the stall. One walking buyer is followed at a time,
 * held in SessionStall by creature id with the item, price and index wanted; id 0 means nobody is
 * on the way.
 */
#include "session/actions/stall.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "app/key_bindings.h"
#include "app/shell.h"
#include "app/window.h"
#include "content/items/item_content.h"
#include "content/items/rarity_rolls.h"
#include "creatures/villagers.h"
#include "session/actions/inventory_panel.h"
#include "session/actions/stall_panel.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr float kShopDistance = 1.9f;
constexpr float kShoppingSeconds = 25.0f;  // a villager who has not arrived by then gives up
constexpr float kExtraVillagerReach = 8.0f;
constexpr uint8_t kStallListingType = 39;
// Villagers walk to the stall from 6 up to, but not including, 20 hours.
constexpr float kEvening = 20.0f, kMorning = 6.0f;

bool IsVillagerType(const SessionState& s, uint32_t typeIndex) {
  const std::vector<CreatureType>* types = s.creatures.types;
  return types != nullptr && typeIndex < types->size() &&
         (*types)[typeIndex].factionRole == static_cast<uint8_t>(FactionRole::Villager);
}

// --- Opening and closing.

// Standing on the ground, out of deep water, on his own feet.
bool CanKeepStall(const SessionState& s) {
  const MotionBody& b = s.hero.body;
  return !s.flags.dead && b.onGround != 0 && !s.hero.seated && (s.hero.freeFlight || b.submersion < b.swimDepth);
}

// Stricter than keeping it open: free flight or a hang glider prevents opening, but neither by
// itself closes a stall already open.
bool CanOpenStall(const SessionState& s) {
  const MotionBody& b = s.hero.body;
  return CanKeepStall(s) && !s.hero.freeFlight && b.hangGliding == 0;
}

// Only clears the flag and tells the player; the offers go back in the last step of RunStallKey.
void CloseStall(SessionState& s) {
  s.stall.stallOpen = false;
  PushHudMessage(s.hudMessages, "Cierras tu tienda");
}

void ToggleStall(SessionState& s, uint8_t key) {
  SessionStall& st = s.stall;
  if (st.stallOpen) {
    CloseStall(s);
  } else if (CanOpenStall(s)) {
    st.stallOpen = true;
    // Fixed at opening, so the spot where customers stop does not swing round as the hero looks
    // about.
    st.stallYaw = s.view.camera.yaw;
    // The panel opens on the bags, where the first offers come from.
    st.tradePanel.tab = kStallTabPutUp;
    st.tradePanel.firstRow = 0;
    st.tradeStatusText.clear();
    PushHudMessage(s.hudMessages,
                   "Tienda abierta (de momento, de adorno): muévete o pulsa " + KeyLabel(key) + " para cerrarla");
  } else {
    PushHudMessage(s.hudMessages, "Para abrir la tienda, ponte de pie en el suelo");
  }
}

bool WantsToMove(const PlayerInput& in) { return in.moveForward != 0.0f || in.moveStrafe != 0.0f || in.jumpHeld; }

// --- Packing up.

void AnnounceStallGone(SessionState& s) {
  const LanRole role = LanRoleOf(s.events.lan);
  // Without a LAN session there is nobody to tell, and the session pointer is used only past this
  // point.
  if (role == LanRole::None) return;
  const std::vector<uint8_t> message = EmptyStallListingMessage(static_cast<uint8_t>(s.events.lan->OwnSlot()));
  if (role == LanRole::Host) {
    LanOf(s).SendToPeers(message);
  } else if (s.events.lan->GuestConnected()) {
    LanOf(s).SendToHost(message);
  }
}

void ReturnOffers(SessionState& s) {
  for (const StallListing& offer : s.stall.stallListings) StowOrDropAhead(s, offer.stack);
  s.stall.stallListings.clear();
  s.stall.stallDirty = true;
  AnnounceStallGone(s);
  PushHudMessage(s.hudMessages, "Recoges el puesto: lo que no se vendió vuelve a la mochila");
}

// --- Customers.

const Creature* LiveCreature(const SessionState& s, uint32_t id) {
  // A creature marked as removed may still be in the list, so it is passed over and counts as
  // gone.
  for (const Creature& c : s.creatures.creatures)
    if (c.id == static_cast<int32_t>(id) && c.removed == 0) return &c;
  return nullptr;
}

// The offer the walking villager wants: still at its index, or else the
// first with the same item and price; -1 when it is gone.
int32_t PendingOffer(const SessionStall& st) {
  auto same = [&](size_t i) {
    return st.stallListings[i].stack.id == st.pendingItem && st.stallListings[i].price == st.pendingPrice;
  };
  // The index is tried first because offers move when an earlier one goes: if the wanted offer was
  // at 1 and the one at 0 is sold, the search below finds it at 0.
  if (st.pendingIndex >= 0 && static_cast<size_t>(st.pendingIndex) < st.stallListings.size() &&
      same(static_cast<size_t>(st.pendingIndex)))
    return st.pendingIndex;
  for (size_t i = 0; i < st.stallListings.size(); ++i)
    if (same(i)) return static_cast<int32_t>(i);
  return -1;
}

void VillagerBuys(SessionState& s, size_t offer) {
  StallTradeContext c = StallTradeContextFor(s);
  if (c.items != nullptr) VillagerBuysItem(c, offer);
}

void FollowPendingPurchase(SessionState& s) {
  SessionStall& st = s.stall;
  const int32_t offer = PendingOffer(st);
  // A vanished offer or a closed stall cancels the purchase before the buyer is even looked up.
  if (offer < 0 || !st.stallOpen) {
    st.pendingBuyer = 0;
    return;
  }
  const Creature* buyer = LiveCreature(s, st.pendingBuyer);
  if (buyer != nullptr && buyer->summonArrived != 0) {
    // Cleared before the sale, so one arrival cannot buy twice.
    st.pendingBuyer = 0;
    VillagerBuys(s, static_cast<size_t>(offer));
  } else if (buyer == nullptr || buyer->villagerState == 0) {
    st.pendingBuyer = 0;  // gone, or tired of walking
  }
}

// The first villager among the creatures around the hero, in the order
// the creature system lists them.
bool VillagerAround(SessionState& s) {
  std::vector<int32_t> ids;
  s.creatures.CollectInRadius(s.hero.body.position, ids, s.stall.stallRules.customerRadius);
  for (const int32_t id : ids)
    if (IsVillagerType(s, s.creatures.TypeIndexOf(id))) return true;
  return false;
}

// Every offer worth something draws once, in order; those whose chance
// beats the draw are candidates.
std::vector<size_t> TemptingOffers(SessionState& s) {
  const SessionStall& st = s.stall;
  std::vector<size_t> candidates;
  for (size_t i = 0; i < st.stallListings.size(); ++i) {
    const StallListing& offer = st.stallListings[i];
    if (offer.stack.IsEmpty() || offer.price == 0) continue;
    const float value = s.priceBook.Value(offer.stack);
    // Written as a negation so that a NaN value is refused too, not only zero and below.
    if (!(value > 0.0f)) continue;
    // Drawn only after the checks above, so offers without a price or value use up no random
    // number.
    const float r = RandomUnitFloat(s.randomState);
    const float ratio = static_cast<float>(offer.price) / value;
    if (OfferChance(ratio, st.stallRules.customerChance, st.stallRules.customerTolerance) > r) candidates.push_back(i);
  }
  return candidates;
}

// The nearest villager free to come, from the whole list: out at its day
// spot, not walking to a stall already, within the customer radius and 8
// more of the shop point. Null when none.
Creature* VillagerToSend(SessionState& s, const Vector3& shopPoint) {
  const float reach = s.stall.stallRules.customerRadius + kExtraVillagerReach;
  // Distances are compared squared, which saves the square root. A villager exactly at the limit
  // is still accepted.
  float best = reach * reach;
  Creature* chosen = nullptr;
  for (Creature& c : s.creatures.creatures) {
    if (c.active == 0 || c.removed != 0 || c.siteBound == 0 || c.airOrWater != 0 || c.villagerState != 0 ||
        !IsVillagerType(s, c.typeIndex) || !VillagerOutAtDaySpot(c))
      continue;
    // Only the horizontal distance counts; a difference in height is ignored.
    const float dx = c.body.position.x - shopPoint.x, dz = c.body.position.z - shopPoint.z;
    const float d2 = dx * dx + dz * dz;
    // On equal distances the villager found first stays chosen.
    if (d2 > best || (chosen != nullptr && d2 == best)) continue;
    best = d2;
    chosen = &c;
  }
  return chosen;
}

void CustomerCheck(SessionState& s) {
  SessionStall& st = s.stall;
  // Comes before the draws, so an empty neighbourhood leaves the random state untouched.
  if (!VillagerAround(s)) return;
  const std::vector<size_t> candidates = TemptingOffers(s);
  if (candidates.empty()) return;
  const size_t n = candidates.size();
  const float r = RandomUnitFloat(s.randomState);
  // A draw of 0.6 among 4 candidates gives 2.4, so index 2. The modulo keeps the index in range
  // should the product reach n.
  const size_t offer = candidates[static_cast<size_t>(r * static_cast<float>(n)) % n];
  const Vector3 shopPoint = StallShopPoint(s.hero.body.position, st.stallYaw);
  const float hour = s.clock.hours;
  // A guest's villagers are the host's, and at night they are home: the
  // sale happens without the walk.
  if (s.flags.isLanGuest || hour < kMorning || hour >= kEvening) {
    VillagerBuys(s, offer);
    return;
  }
  Creature* villager = VillagerToSend(s, shopPoint);
  // With no villager free the sale happens at once. An id of 0 takes the same way, because
  // pendingBuyer uses 0 for nobody.
  if (villager == nullptr || villager->id == 0) {
    VillagerBuys(s, offer);
    return;
  }
  // Sets the villager walking. FollowPendingPurchase later reads summonArrived as the arrival and
  // a villagerState back at 0 as giving up, so the arrival flag must be cleared here.
  villager->villagerTimer = kShoppingSeconds;
  villager->villagerState = 1;
  villager->summonArrived = 0;
  villager->summonPoint = shopPoint;
  st.pendingBuyer = static_cast<uint32_t>(villager->id);
  st.pendingItem = st.stallListings[offer].stack.id;
  st.pendingPrice = st.stallListings[offer].price;
  st.pendingIndex = static_cast<int32_t>(offer);
}

}  // namespace

// The full chance up to the item's value, then a straight fall to 0 at the tolerance: chance 0.4,
// tolerance 2 and ratio 1.5 give 0.4 * 0.5 / 1 = 0.2. The last line is reached only with a
// tolerance above 1, so it does not divide by zero.
float OfferChance(float ratio, float chance, float tolerance) {
  if (ratio <= 1.0f) return chance;
  if (ratio >= tolerance) return 0.0f;
  return chance * (tolerance - ratio) / (tolerance - 1.0f);
}

// The point 1.9 blocks from the hero in the direction of the yaw; yaw 0 puts it along +z, at the
// hero's height.
Vector3 StallShopPoint(const Vector3& hero, float stallYaw) {
  return Vector3{hero.x + kShopDistance * std::sin(stallYaw), hero.y, hero.z + kShopDistance * std::cos(stallYaw)};
}

std::vector<uint8_t> EmptyStallListingMessage(uint8_t ownSlot) {
  return {'G', 'L', 'M', 'H', kStallListingType, ownSlot, 0};
}

void StartStall(SessionState& s) {
  s.stall = SessionStall{};
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (!mods.empty()) LoadStallRules(mods + L"\\economy\\stall.json", s.stall.stallRules, s.problems);
  // After the rules are loaded, since the starting markup comes from them.
  s.stall.markup = s.stall.stallRules.markupStart;
}

void RunStallCustomers(SessionState& s) {
  SessionStall& st = s.stall;
  // Handled before the test for an open stall, so that closing the stall still cancels a purchase
  // under way. The timer stands still while a buyer walks.
  if (st.pendingBuyer != 0) {
    FollowPendingPurchase(s);
    return;
  }
  if (!st.stallOpen || st.stallListings.empty()) {
    // A stall opened or stocked again waits a whole interval for its first customer check.
    st.customerTimer = 0.0f;
    return;
  }
  st.customerTimer += s.time.frameDtF;
  if (st.customerTimer < st.stallRules.customerInterval) return;
  CustomerCheck(s);
  st.customerTimer = 0.0f;
}

void RunStallKey(SessionState& s, PlatformWindow& window) {
  SessionStall& st = s.stall;
  const uint8_t key = BoundKey(s, keyslot::kMerchant);
  // The key press is consumed only if no other interface is open and a key is bound; the menu's
  // request opens or closes the stall without it.
  if (s.screens.stallFromMenu || (!s.panels.uiOpen && key != 0 && ConsumeKeyPress(window, key))) ToggleStall(s, key);
  if (st.stallOpen) {
    // Tested in the same frame as the toggle, so a stall opened while a movement key is down
    // closes again at once.
    if (WantsToMove(s.input) || !CanKeepStall(s))
      CloseStall(s);
    else
      s.input.sprintHeld = false;
  }
  // Works from the state, not the key, so it covers every way the stall was closed. ReturnOffers
  // empties the list, so it runs once per packing up.
  if (!st.stallOpen && !st.stallListings.empty()) ReturnOffers(s);
}

}  // namespace game

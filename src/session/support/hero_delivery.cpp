/*
 * Builds a delivery context that points into the session's own state and so must not outlive it;
 * without item content, its item registry is null.
 */
#include "session/support/hero_delivery.h"

#include "content/items/item_content.h"
#include "session/session_state.h"

namespace game {

ItemDeliveryContext HeroDelivery(SessionState& s) {
  ItemDeliveryContext d;
  d.items = s.app.itemContent ? &s.app.itemContent->items : nullptr;
  d.counters = &s.counters;
  d.inventory = &s.inventory;
  d.groundItems = &s.groundItems;
  d.heroPosition = s.hero.body.position;
  d.notes = &s.pickupNotes;
  return d;
}

}  // namespace game

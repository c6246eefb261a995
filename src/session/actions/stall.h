#pragma once

// The hero's market stall in the frame. The stall opens where the hero
// stands, facing the camera; while it is open he stands still and villagers
// around come to buy. Moving closes it, and the unsold offers go back into
// his bags.
//
// Two stages of the key actions:
//   - RunStallCustomers, among the reach checks of the panels: a customer
//     check now and then, and the villager on his way to buy;
//   - RunStallKey, after the movement intent: the stall key (or the pause
//     menu's "Tienda" row), the automatic close, and the return of the
//     offers once it is closed.

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "session/actions/stall_state.h"

namespace game {

struct SessionState;
class PlatformWindow;

// The chance that a villager wants an offer priced `ratio` times its
// value: full up to the value, none from the tolerance on, falling in a
// straight line in between.
float OfferChance(float ratio, float chance, float tolerance);

// The point 1.9 in front of the stall where a customer stands.
Vector3 StallShopPoint(const Vector3& hero, float stallYaw);

// The stall-listing message that tells the other players the stall is gone:
// "GLMH", type 39, the seller's slot and no entries.
std::vector<uint8_t> EmptyStallListingMessage(uint8_t ownSlot);

// The stall closed and empty, with the rules of mods/economy/stall.json.
void StartStall(SessionState& state);

void RunStallCustomers(SessionState& state);
void RunStallKey(SessionState& state, PlatformWindow& window);

}  // namespace game

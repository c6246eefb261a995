#pragma once

// Where items handed to the local hero go: his inventory, his feet, his
// counters and the HUD's pick-up list, as the session holds them now.

#include "player/item_delivery.h"

namespace game {

struct SessionState;

ItemDeliveryContext HeroDelivery(SessionState& state);

}  // namespace game

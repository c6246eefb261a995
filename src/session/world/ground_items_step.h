#pragma once

// The items lying in the world, once per fixed step: they fall and settle,
// fly to the hero when he comes near and go into his inventory while it has
// room; what he picked up is counted as obtained and listed on the HUD.

namespace game {

struct SessionState;

void StepGroundItems(SessionState& state);

}  // namespace game

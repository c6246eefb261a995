#pragma once

// The vehicles in the frame's two passes: the sun's shadow map (80 blocks)
// and the scene after the creatures (160 blocks); and the prompt the
// vehicles give under the crosshair.

namespace game {

struct SessionState;
struct KeyHintsView;

void DrawVehiclesInShadow(SessionState& state);
void DrawVehiclesInMainPass(SessionState& state);
// The riding, held-item and nearby-vehicle prompts of the key hints.
void FillVehiclePrompts(const SessionState& state, KeyHintsView& hints);

}  // namespace game

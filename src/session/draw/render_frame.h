#pragma once

// The drawing of a frame, in its fixed order: the environment and the
// clear, the sky, the sun's shadow map, the far terrain, the terrain, the
// characters, effects and first-person model of the systems that draw
// them, then the HUD (step 14: the HUD draws into the shell's HUD batch
// through DrawSessionHud), the full-screen overlays and the flush of the
// interface.

#include <cstdint>

#include "render/device.h"

namespace game {

struct SessionState;
struct UiBatch;

// The frame's animation step before the 3-D passes: the simulation's, or
// none while a hit-stop lasts, which runs down by the frame's time.
void TakeAnimationStep(SessionState& state);
void RenderWorld(SessionState& state);
void DrawHud(SessionState& state);
void FlushInterface(SessionState& state);

// The light matrix of the sun's shadow map: a 240 x 240 x 320 box centred
// on the camera, snapped to whole shadow-map texels.
void SunLightMatrix(float out[16], const Vector3& lightDirection, const Vector3& cameraPosition);

// Step 14, the HUD: the header with the problems met at the start, the
// hotbar, mana and stamina, and the key hints, in HUD units (the batch is
// reset and scaled here). The parts of later systems join its views.
void DrawSessionHud(SessionState& state, UiBatch& batch);

}  // namespace game

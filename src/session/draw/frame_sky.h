#pragma once

// The sky of the frame: its colours from the clock, the light and fog the
// device draws the world with, and the painted sky behind the world. The
// weather, the sky events and the hero's carried light change these once
// their systems land (they sit between the clear sky and the environment).

#include <cstdint>

#include "render/device.h"
#include "render/sky_colours.h"

namespace game {

struct SessionState;

// The light and fog of a clear sky: the fog closes at the far edge of the
// loaded ground (or of the far terrain), and under water it closes to the
// hero's underwater view in a tint that follows the brightness above.
FrameEnvironment ClearSkyEnvironment(const SkyColours& sky, int32_t viewDistance, uint8_t horizonKm, bool underWater,
                                     float underwaterView);

// The frame's sky colours and environment, and whether the eye is under
// water; after the camera is placed.
void ComputeFrameSky(SessionState& state);

// Frame step 2a: the gradient, stars, sun and moon, painted behind
// everything right after the clear (the sky events paint over them here
// once they land).
void DrawFrameSky(SessionState& state);

}  // namespace game

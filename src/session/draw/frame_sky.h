#pragma once

// The sky of the frame: its colours from the clock, changed by the sky's
// events and the weather, the light and fog the device draws the world
// with, and the painted sky behind the world with the events over it.

#include <cstdint>

#include "render/device.h"
#include "render/sky_colours.h"

namespace game {

struct SessionState;
struct SkyEventState;
struct ItemDef;
struct BlockEmission;

// The light and fog of a clear sky: the fog closes at the far edge of the
// loaded ground (or of the far terrain), and under water it closes to the
// hero's underwater view in a tint that follows the brightness above.
FrameEnvironment ClearSkyEnvironment(const SkyColours& sky, int32_t viewDistance, uint8_t horizonKm, bool underWater,
                                     float underwaterView);

// Under water the fog closes to the hero's underwater view, in a tint that
// follows the brightness of the horizon.
void CloseFogUnderWater(FrameEnvironment& environment, const SkyColours& sky, float underwaterView);

// The sky events' and the Crimson Moon's changes to the clear sky: the
// eclipse darkens it, the aurora greens the horizon, the moon reddens the
// night.
void ApplySkyEvents(SkyColours& sky, const SkyEventState& events, bool crimsonMoonUp);

// Falling meteors tint the sky violet, by their glow (0..1).
void ApplyMeteorGlow(SkyColours& sky, float glow);

// The light the hero carries: how far it reaches and its colour (0..1).
struct CarriedLight {
  float radius = 0.0f;
  float colour[3] = {0.0f, 0.0f, 0.0f};
};

// The light the hero carries: his gear's light, at least 0.6 l + 4 for a
// held block that shines at level l, and at least 12 for a held piece of
// lit furniture. It shines in the colour of what gives that reach: a held
// block in its own light's colour (a lantern's amber, a sea lantern's
// blue), gear and furniture in the warm light of a flame.
CarriedLight CarriedLightOf(float gearLight, const ItemDef* held, const BlockEmission* emission, bool heldLitFurniture);

// The frame's sky colours and environment, and whether the eye is under
// water; after the camera is placed.
void ComputeFrameSky(SessionState& state);

// Frame step 2a: the gradient, stars, sun and moon, painted behind
// everything, and the sky's events over them. The frame draws it after the
// land, with the device drawing it behind what is there already.
void DrawFrameSky(SessionState& state);

}  // namespace game

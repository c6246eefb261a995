#pragma once

// The sky behind everything: a gradient from the zenith to the horizon, the
// stars and the disc of the sun or the moon with a soft glow, painted as
// 2-D quads into a UI batch in pixels. The session draws it before the
// world (which then covers it where there is terrain); the menu backdrop
// draws it with a sky and a camera of its own.

#include <cstdint>
#include <vector>

#include "core/matrix4.h"
#include "render/sky_colours.h"

namespace game {

struct UiBatch;
struct MenuStar;

// How far along its direction a star or a sky body is placed before it is
// projected.
inline constexpr float kSkyBodyDistance = 400.0f;

// A colour channel 0..1 as a byte: floor(255 c), clamped.
uint32_t SkyChannelByte(float c);
// An opaque colour from three channels 0..1.
uint32_t PackSkyColour(const float rgb[3]);

// The sun or the moon as the sky draws it.
struct SkyBody {
  bool moon = false;
  uint32_t r = 0, g = 0, b = 0;  // colour bytes
  float disc = 0;                // edge of the disc in pixels
  float strength = 0;            // its visibility, 0..1
  float glow = 0;                // alpha share of the glow squares before strength and ring
};
SkyBody SkyBodyOf(const SkyColours& sky);

// Appends the sky for a screen of width x height pixels. `viewProjection`
// acts on column vectors; `camera` is the eye.
void DrawSkyBackdrop(UiBatch& batch, const SkyColours& sky, const Matrix4& viewProjection, const Vector3& camera,
                     const std::vector<MenuStar>& stars, float width, float height);

}  // namespace game

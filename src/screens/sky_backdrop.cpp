/*
 * Paints the sky back to front: gradient, stars, glow, then the disc of whichever body is more
 * visible. Stars and bodies are placed at kSkyBodyDistance from the camera itself, so moving the
 * eye does not shift them, only turning it does. SkyBodyOf settles colour, size and strength, and
 * DrawSkyBackdrop projects and draws the result.
 */
#include "screens/sky_backdrop.h"

#include <algorithm>
#include <cmath>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"

namespace game {

namespace {

// Stars this far outside the screen may still show a corner; beyond it they
// are skipped.
constexpr float kStarMargin = 8.0f;

// Clamps before the cast, since converting an out-of-range float to an integer is undefined. The
// negated test also sends NaN to 0; 127.5 becomes 127.
uint32_t AlphaByte(float a) {
  const float v = std::floor(a);
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

void DrawStars(UiBatch& batch, const SkyColours& sky, const Matrix4& vp, const Vector3& camera,
               const std::vector<MenuStar>& stars, float width, float height) {
  if (!(sky.starVisibility > 0.01f)) return;
  for (const MenuStar& star : stars) {
    float sx = 0, sy = 0;
    if (!ProjectToScreen(vp.m, camera.x + kSkyBodyDistance * star.x, camera.y + kSkyBodyDistance * star.y,
                         camera.z + kSkyBodyDistance * star.z, width, height, sx, sy)) {
      continue;
    }
    if (sx < -kStarMargin || sy < -kStarMargin || sx > width + kStarMargin || sy > height + kStarMargin) continue;
    // Brightness scales the overall visibility, so dim stars drop to alpha 0 first as the sky
    // lightens.
    const uint32_t alpha = AlphaByte(255.0f * sky.starVisibility * star.brightness);
    batch.FillRect(Rgba(255, 255, 255, alpha), sx, sy, star.size, star.size);
  }
}

}  // namespace

uint32_t SkyChannelByte(float c) { return AlphaByte(255.0f * c); }

uint32_t PackSkyColour(const float rgb[3]) {
  return Rgba(SkyChannelByte(rgb[0]), SkyChannelByte(rgb[1]), SkyChannelByte(rgb[2]), 255);
}

SkyBody SkyBodyOf(const SkyColours& sky) {
  SkyBody body;
  // Equal visibilities fall to the moon.
  if (sky.sunVisibility > sky.moonVisibility) {
    body.r = 255;
    body.g = 242;
    body.b = 191;
    body.disc = 46.0f;
    body.strength = sky.sunVisibility;
    body.glow = 0.09f;
    return body;
  }
  // A blood moon grows and reddens as b goes from 0 to 1: green falls from 234 to 56, blue from
  // 255 to 45, and the disc widens from 34 to 49.3 pixels.
  const float b = sky.bloodMoon;
  body.moon = true;
  body.r = AlphaByte(255.0f * (0.88f + 0.12f * b));
  body.g = AlphaByte(255.0f * (0.92f - 0.7f * b));
  body.b = AlphaByte(255.0f * (1.0f - 0.82f * b));
  body.disc = 34.0f * (1.0f + 0.45f * b);
  body.strength = sky.moonVisibility;
  body.glow = 0.09f + 0.07f * b;
  return body;
}

void DrawSkyBackdrop(UiBatch& batch, const SkyColours& sky, const Matrix4& viewProjection, const Vector3& camera,
                     const std::vector<MenuStar>& stars, float width, float height) {
  batch.FillGradient(PackSkyColour(sky.zenith), PackSkyColour(sky.horizon), 0.0f, 0.0f, width, height);
  DrawStars(batch, sky, viewProjection, camera, stars, width, height);

  const SkyBody body = SkyBodyOf(sky);
  if (!(body.strength > 0.02f)) return;
  // The moon stands exactly opposite the sun, so one direction serves both.
  const float sign = body.moon ? -1.0f : 1.0f;
  const Vector3& d = sky.sunDirection;
  float bx = 0, by = 0;
  if (!ProjectToScreen(viewProjection.m, camera.x + sign * kSkyBodyDistance * d.x,
                       camera.y + sign * kSkyBodyDistance * d.y, camera.z + sign * kSkyBodyDistance * d.z, width,
                       height, bx, by)) {
    return;
  }
  // Largest and faintest square first, so the overlaps brighten towards the disc. For a sun at
  // full strength the edges are 163.3, 124.2 and 85.1 pixels with alphas 7, 11 and 22.
  for (int k = 3; k >= 1; --k) {
    const float edge = (1.0f + 0.85f * static_cast<float>(k)) * body.disc;
    const uint32_t alpha = AlphaByte(255.0f * body.glow * body.strength / static_cast<float>(k));
    batch.FillRect(Rgba(body.r, body.g, body.b, alpha), bx - edge / 2.0f, by - edge / 2.0f, edge, edge);
  }
  batch.FillRect(Rgba(body.r, body.g, body.b, AlphaByte(255.0f * body.strength)), bx - body.disc / 2.0f,
                 by - body.disc / 2.0f, body.disc, body.disc);
}

}  // namespace game

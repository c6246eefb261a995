/*
 * Animates the scenery behind the menus from one shared clock and draws it in two layers, plus a
 * panel frame. Advance moves the hour, the camera's yaw and the running time; Draw then turns the
 * hour and yaw into a sky and flushes it to the device at once. DrawMenuDecor only adds shapes to
 * the caller's batch, placing each block from the running time and constants made once, so nothing
 * is stored per block between frames.
 */
#include "screens/menu_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "render/camera.h"
#include "render/device.h"
#include "screens/sky_backdrop.h"
#include "render/ui_flush.h"
#include "core/vector_math.h"

namespace game {

namespace {

constexpr float kRadiansToDegrees = 57.29577951f;

// The colourings of the rising blocks: top, left and right faces and a band
// along the top of the sides (0 = none), before their alpha is set.
constexpr std::array<std::array<uint32_t, 4>, 6> kBlockColourings = {{
    {Rgba(110, 192, 74), Rgba(134, 96, 66), Rgba(102, 72, 50), Rgba(84, 156, 58)},
    {Rgba(150, 152, 156), Rgba(116, 118, 122), Rgba(90, 92, 96), 0},
    {Rgba(226, 206, 150), Rgba(196, 174, 118), Rgba(164, 144, 96), 0},
    {Rgba(170, 132, 84), Rgba(118, 86, 52), Rgba(92, 66, 40), 0},
    {Rgba(120, 210, 230), Rgba(70, 150, 190), Rgba(50, 112, 150), 0},
    {Rgba(255, 206, 110), Rgba(222, 160, 60), Rgba(180, 120, 40), 0},
}};

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha & 0xFFu) << 24; }

// A xorshift generator with a fixed seed, which must not be 0 because the sequence would then stay
// at 0. Each block takes five draws in a fixed order, so adding or moving a draw changes the whole
// set.
std::array<RisingBlock, kRisingBlockCount> MakeRisingBlocks() {
  std::array<RisingBlock, kRisingBlockCount> blocks{};
  uint32_t x = 0x9e3779b9u;
  auto next = [&x]() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x & 0xFFFFu) / 65535.0f;
  };
  for (RisingBlock& b : blocks) {
    const float r0 = next();
    // Keeps the blocks at the sides: the lower half of the draws lands in 0.02..0.27 of the width,
    // the upper half in 0.73..0.98.
    b.xFraction = r0 < 0.5f ? r0 * 0.5f + 0.02f : (r0 - 0.5f) * 0.5f + 0.73f;
    b.phase = next();
    b.size = 7.0f + 15.0f * next();
    b.speed = 0.01f + 0.016f * next();
    // A draw can be exactly 1.0, so the remainder is taken last: 1000 % 6 = 4 still indexes one of
    // the six colourings.
    b.kind = static_cast<uint8_t>(static_cast<uint32_t>(std::trunc(1000.0f * next())) % 6u);
  }
  return blocks;
}

}  // namespace

MenuBackdrop& MenuBackdrop::Get() {
  static MenuBackdrop* backdrop = [] {
    static MenuBackdrop made;
    // The clock reads `made` directly, since calling Get here would re-enter the initialisation of
    // `backdrop`.
    SetMenuTitleClock([] { return static_cast<double>(made.time); });
    return &made;
  }();
  return *backdrop;
}

void MenuBackdrop::Advance(float dt) {
  hour = PositiveModulo(hour + 0.2f * dt, 24.0f);
  // Rounding in the modulo can give 24 itself for a tiny negative sum; this keeps the hour below
  // 24.
  if (hour >= 24.0f) hour = 0.0f;
  yaw += 0.02f * dt;
  time += dt;
}

Matrix4 MenuBackdrop::ViewProjection(float widthPx, float heightPx) const {
  // The device's matrices are row-major for row vectors: the same sixteen
  // floats as column-major for column vectors.
  Matrix4 vp;
  const float aspect = heightPx > 0.0f ? widthPx / heightPx : 1.0f;
  MakeViewProjection(vp.m, eye, DirectionFromYawPitch(yaw, pitch), fov * kRadiansToDegrees, aspect, nearPlane,
                     farPlane);
  return vp;
}

void MenuBackdrop::Draw(IRenderDevice& device, UiBatch& skyBatch, const std::vector<MenuStar>& stars, float widthPx,
                        float heightPx) const {
  // The menus' sky is the clock's, always in clear weather.
  SkyColours sky;
  SkyColorsAt(sky, hour);
  device.BeginFrame(sky.horizon[0], sky.horizon[1], sky.horizon[2]);
  skyBatch.Reset();
  skyBatch.scale = 1.0f;  // the sky is laid out in pixels
  DrawSkyBackdrop(skyBatch, sky, ViewProjection(widthPx, heightPx), eye, stars, widthPx, heightPx);
  FlushUiBatch(skyBatch, &device);
}

const RisingBlock* RisingBlocks() {
  static const std::array<RisingBlock, kRisingBlockCount> blocks = MakeRisingBlocks();
  return blocks.data();
}

uint32_t RisingBlockAlpha(float p, float size) {
  const float ramp = std::min(6.0f * std::min(p, 1.0f - p), 1.0f);
  return static_cast<uint32_t>(std::trunc(ramp * 110.0f * size / 22.0f + 40.0f));
}

void DrawMenuDecor(UiBatch& batch, float width, float height) {
  batch.FillGradient(Rgba(6, 8, 16, 120), Rgba(6, 8, 16, 0), 0.0f, 0.0f, width, 0.42f * height);
  batch.FillGradient(Rgba(6, 8, 16, 0), Rgba(6, 8, 16, 140), 0.0f, 0.62f * height, width, 0.38f * height);
  const float t = MenuBackdrop::Get().time;
  const RisingBlock* blocks = RisingBlocks();
  for (int i = 0; i < kRisingBlockCount; ++i) {
    const RisingBlock& b = blocks[i];
    const float p = PositiveModulo(b.phase + t * b.speed, 1.0f);
    const float x = width * b.xFraction + 10.0f * std::sin(0.4f * t + 6.28f * b.phase);
    // Runs from two sizes below the bottom edge (p = 0) to two sizes above the top (p = 1), which
    // puts the jump back to the start outside the screen.
    const float y = 2.0f * b.size + height - (4.0f * b.size + height) * p;
    const uint32_t alpha = RisingBlockAlpha(p, b.size);
    uint32_t faces[4];
    for (int f = 0; f < 4; ++f) {
      const uint32_t c = kBlockColourings[b.kind][f];
      // A 0 must stay 0: given an alpha it would become translucent black instead of "no band".
      faces[f] = c == 0 ? 0 : WithAlpha(c, alpha);
    }
    batch.DrawIsoBlock(faces, x, y, b.size, b.size < 12.0f ? 1.0f : 2.0f);
  }
}

void DrawMenuPanelFrame(UiBatch& batch, float x, float y, float w, float h) {
  // The corner cut is 6 units, or a quarter of the shorter side when that is less: a 20 x 12 panel
  // gets 3.
  const float c = std::min(std::min(w, h) * 0.25f, 6.0f);
  const uint32_t top = Rgba(16, 20, 30, 196);
  const uint32_t bottom = Rgba(10, 12, 20, 218);
  // The three body pieces meet without overlapping, as the colours are translucent and would show
  // darker where they were drawn twice.
  batch.FillRect(top, x + c, y, w - 2.0f * c, c);
  batch.FillGradient(top, bottom, x, y + c, w, h - 2.0f * c);
  batch.FillRect(bottom, x + c, y + h - c, w - 2.0f * c, c);
  batch.FillRect(Rgba(255, 196, 92, 150), x + c, y, w - 2.0f * c, 1.0f);
  const uint32_t line = Rgba(120, 136, 152, 90);
  batch.FillRect(line, x + c, y + h - 1.0f, w - 2.0f * c, 1.0f);
  batch.FillRect(line, x, y + c, 1.0f, h - 2.0f * c);
  batch.FillRect(line, x + w - 1.0f, y + c, 1.0f, h - 2.0f * c);
  // Each cut corner is a horizontal and a vertical stroke that step inwards and meet at the body's
  // notch, joining the straight edges.
  const float s = c - 1.0f;
  batch.FillRect(line, x + 1.0f, y + c - 1.0f, s, 1.0f);
  batch.FillRect(line, x + w - c, y + c - 1.0f, s, 1.0f);
  batch.FillRect(line, x + 1.0f, y + h - c, s, 1.0f);
  batch.FillRect(line, x + w - c, y + h - c, s, 1.0f);
  batch.FillRect(line, x + c - 1.0f, y + 1.0f, 1.0f, s);
  batch.FillRect(line, x + w - c, y + 1.0f, 1.0f, s);
  batch.FillRect(line, x + c - 1.0f, y + h - c, 1.0f, s);
  batch.FillRect(line, x + w - c, y + h - c, 1.0f, s);
}

}  // namespace game

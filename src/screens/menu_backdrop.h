#pragma once

// The scenery behind every front-end screen: a sky whose time of day runs on
// (late afternoon at first, a whole day every two minutes) seen by a slowly
// turning camera, then a darkening at the top and bottom of the screen with
// small isometric blocks that rise from the bottom edge and fade. Also the
// ornate frame the menus draw behind their lists and forms.

#include <cstdint>
#include <vector>

#include "core/matrix4.h"
#include "render/sky_colours.h"
#include "core/vector.h"
#include "core/vector_math.h"

namespace game {

class IRenderDevice;
struct UiBatch;
struct MenuStar;

// One instance for the whole program; its time and hour run only while a
// screen advances it, so the sky goes on where it was when a screen opens.
struct MenuBackdrop {
  float hour = 17.4f;  // time of day of the sky, [0, 24)
  Vector3 eye{0.0f, 64.0f, 0.0f};
  float yaw = 1.2f;
  float pitch = -0.08f;
  float fov = 1.22173f;  // vertical, radians
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
  float time = 0.0f;  // seconds the backdrop has run

  // Made on the first call; the title banners bob to its running time.
  static MenuBackdrop& Get();

  void Advance(float dt);
  // The camera's view-projection for a screen of widthPx x heightPx.
  Matrix4 ViewProjection(float widthPx, float heightPx) const;
  // Begins the device's frame with the horizon as clear colour and draws
  // the sky; first thing in every frame of a screen.
  void Draw(IRenderDevice& device, UiBatch& skyBatch, const std::vector<MenuStar>& stars, float widthPx,
            float heightPx) const;
};

// One of the rising blocks of the menu decoration.
struct RisingBlock {
  float xFraction = 0;  // of the screen width
  float phase = 0;      // 0..1
  float size = 0;       // edge in UI units
  float speed = 0;      // rises per second
  uint8_t kind = 0;     // colouring, 0..5
};
inline constexpr int kRisingBlockCount = 16;
// The sixteen blocks, the same on every run.
const RisingBlock* RisingBlocks();

// Alpha of a block at rise fraction p (0 at the bottom, 1 at the top).
uint32_t RisingBlockAlpha(float p, float size);

// The darkening and the rising blocks, into the menu batch after the sky.
void DrawMenuDecor(UiBatch& batch, float width, float height);

// The frame behind a menu panel: a body with cut corners, a warm highlight
// along the top edge and a thin outline.
void DrawMenuPanelFrame(UiBatch& batch, float x, float y, float w, float h);

}  // namespace game

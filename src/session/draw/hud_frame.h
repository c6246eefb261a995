#pragma once

// What every part of the HUD shares in one frame: the batch, the HUD's size
// in HUD units, the line height, the pointer and the slot style.

#include <cstdint>

#include "session/support/hud_layout.h"
#include "session/support/item_slots.h"

namespace game {

struct UiBatch;

struct HudFrame {
  UiBatch* batch = nullptr;
  float uiWidth = 0;
  float uiHeight = 0;
  float lineHeight = 18.0f;      // glyph height + 2
  float mouseX = 0, mouseY = 0;  // in HUD units
  double sessionSeconds = 0;
  float frameDt = 0;  // real time of the frame, for the HUD's own timers
  ItemSlotStyle slots;
  InventoryPanelLayout layout;
};

// Texts made from a format string are cut at 255 bytes.
void DrawShadowedF(UiBatch& batch, uint32_t colour, float x, float y, float scale, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

}  // namespace game

/*
 * Sets up the frame that the HUD parts share, then draws them back to front. BeginHudFrame must
 * run before DrawHud, which relies on the batch, sizes and layout it stores.
 */
#include "session/draw/hud.h"

#include "app/ui/batch.h"
#include "app/window.h"

namespace game {

void BeginHudFrame(HudFrame& frame, UiBatch& batch, const PlatformWindow& window, const Inventory& inventory,
                   uint32_t bagPage) {
  batch.Reset();
  const float perPixel = HudUnitsPerPixel(window);
  // The inverse of units per pixel: 0.5 units per pixel give a scale of 2.
  batch.scale = 1.0f / perPixel;
  frame.batch = &batch;
  frame.uiWidth = HudWidth(window);
  frame.uiHeight = HudHeight(window);
  frame.lineHeight = batch.LineHeight();
  frame.mouseX = static_cast<float>(window.mouseX) * perPixel;
  frame.mouseY = static_cast<float>(window.mouseY) * perPixel;
  frame.slots.batch = &batch;
  HudPanelLayout(frame.layout, inventory, bagPage != 0, frame.uiWidth, frame.uiHeight);
}

void DrawHud(const HudFrame& frame, HudViews& v) {
  if (v.header != nullptr) DrawHudHeader(frame, *v.header);
  // Without a status view the inventory counts as closed, so the key hints can still appear.
  const bool closed = v.status == nullptr || DrawHudStatus(frame, *v.status);
  if (closed) {
    if (v.hints != nullptr) DrawKeyHints(frame, *v.hints);
  } else if (v.inventory != nullptr) {
    DrawInventoryScreen(frame, *v.inventory);
    if (v.tooltip) v.tooltip(frame);
    DrawHeldStack(frame, *v.inventory->state);
  }
  if (v.overlays) v.overlays(frame);
}

}  // namespace game

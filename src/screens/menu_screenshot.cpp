/*
 * Carries a key press on a front-end screen through to a written picture and a short toast. The
 * key step, the capture step and the drawing step share nothing but MenuScreenshot. As the capture
 * follows the flush, its notice first shows in the next frame.
 */
#include "screens/menu_screenshot.h"

#include "app/ui/batch.h"
#include "app/window.h"
#include "render/device.h"

namespace game {

void MenuScreenshotKey(MenuScreenshot& shot, PlatformWindow& window, bool textEntryActive, float dt) {
  if (window.keyPressed[kMenuScreenshotKey] != 0) {
    // Consumed even when the capture is refused below, so a later reader does not see the press.
    window.keyPressed[kMenuScreenshotKey] = 0;
    if (!window.inputTaken && !textEntryActive) shot.requested = true;
  }
  if (shot.messageTimer > 0.0f) shot.messageTimer -= dt;
}

void TakeMenuScreenshot(MenuScreenshot& shot, IRenderDevice& device, const ScreenshotFn& writer) {
  if (!shot.requested) return;
  // Cleared before the attempt, so a failed capture is not retried every frame.
  shot.requested = false;
  if (writer && device.ReadPixels(shot.pixels, shot.width, shot.height)) {
    shot.message = writer(shot.pixels, shot.width, shot.height);
  } else {
    shot.message = "No se pudo guardar la captura";
  }
  shot.messageTimer = kMenuNoticeSeconds;
}

void DrawMenuToast(UiBatch& batch, const std::string& text, uint32_t colour, float width) {
  const float lineHeight = batch.LineHeight();
  const float tw = batch.MeasureText(text.c_str(), 1.0f);
  // At width 1280, a text 200 wide gets a box from 1044 to 1268 and starts at 1056.
  batch.FillRect(Rgba(18, 22, 28, 205), width - tw - 36.0f, 12.0f, tw + 24.0f, lineHeight + 10.0f);
  batch.DrawTextShadowed(text.c_str(), colour, width - tw - 24.0f, 17.0f, 1.0f);
}

void DrawMenuScreenshotToast(UiBatch& batch, const MenuScreenshot& shot, float width) {
  if (shot.messageTimer > 0.0f) DrawMenuToast(batch, shot.message, Rgba(124, 255, 0), width);
}

}  // namespace game

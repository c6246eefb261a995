/*
 * Draws slots, the stacks inside them, bag tabs and status lines into a UI batch. A HUD slot
 * paints its background first and then hands a non-empty stack to the item drawing, which works
 * from back to front: rarity, glow, icon, texts. The colours are picked by upgrade level, and the
 * glow also depends on the session time in the style. The style's batch must be set, while its
 * item registry and icon list may be null.
 */
#include "session/support/item_slots.h"

#include <cmath>
#include <cstdio>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "screens/item_icon.h"

namespace game {

namespace {

// 0x00RRGGBB to the UI's 0x00BBGGRR.
uint32_t SwapRedBlue(uint32_t rgb) { return (rgb & 0x00FF00u) | (rgb >> 16 & 0xFFu) | (rgb & 0xFFu) << 16; }

// The fixed values are already in the UI's blue-green-red order; just the rainbow, from level 16
// up, needs its channels swapped. The alpha byte is left at zero for the caller to fill.
uint32_t UpgradeGlowRgb(uint8_t level, float time) {
  if (level <= 8) return 0x00D7FFu;
  if (level <= 10) return 0xFFE500u;
  if (level <= 12) return 0xFF00BFu;
  if (level <= 14) return 0x0033FFu;
  if (level == 15) return 0xAAF0FFu;
  return SwapRedBlue(RainbowColor(time));
}

void DrawSlotFallback(UiBatch& batch, const ItemDef& def, float x, float y) {
  const uint32_t block = BlockUiColour(def.placesBlock, 255);
  // Categories 2 and 3 get an upright shaft with a bar in the block's colour across its top; other
  // items get a framed square, black when they place no block.
  if (def.category == 2 || def.category == 3) {
    batch.FillRect(def.category == 2 ? 0xFF28446Du : 0xFF68635Eu, x + 19.0f, y + 15.0f, 6.0f, 21.0f);
    batch.FillRect(block, x + 8.0f, y + 8.0f, 28.0f, 9.0f);
  } else {
    batch.FillRect(def.placesBlock == 0 ? 0xFF000000u : block, x + 9.0f, y + 9.0f, 26.0f, 26.0f);
    batch.DrawFrameChecked(0x5A000000u, x + 9.0f, y + 9.0f, 26.0f, 26.0f, 1.0f);
  }
}

}  // namespace

// From level 7 up the bands change at the same levels as the glow's, so a new band must be added
// in both.
uint32_t UpgradeLevelColour(uint8_t level) {
  if (level == 0) return 0xFFFFFFFFu;
  if (level <= 6) return 0xFFF5E6DCu;
  if (level <= 8) return 0xFF40D7FFu;
  if (level <= 10) return 0xFFFFE640u;
  if (level <= 12) return 0xFFFF50D2u;
  if (level <= 14) return 0xFF285AFFu;
  if (level == 15) return 0xFFB4FAFFu;
  return 0xFFE678FFu;
}

uint32_t RainbowColor(float t) {
  // Reducing to one turn before the sine keeps the angle small. The offsets 2.094 and 4.188 are
  // one and two thirds of a turn; at t = 0 the channels are 127, 237 and 17.
  const float a = std::fmod(1.5f * t, 1.0f) * 6.28318f;
  const auto r = static_cast<uint32_t>((std::sin(a) * 0.5f + 0.5f) * 255.0f);
  const auto g = static_cast<uint32_t>((std::sin(a + 2.094f) * 0.5f + 0.5f) * 255.0f);
  const auto b = static_cast<uint32_t>((std::sin(a + 4.188f) * 0.5f + 0.5f) * 255.0f);
  return r << 16 | g << 8 | b;
}

void DrawItemSlot(const ItemSlotStyle& style, const ItemStack& stack, float x, float y) {
  UiBatch& batch = *style.batch;
  if (stack.rarity > 0) {
    batch.FillRect(RarityUiColour(style.rarity, stack.rarity, 0x26), x + 1.0f, y + 1.0f, 42.0f, 42.0f);
    batch.DrawFrame(RarityUiColour(style.rarity, stack.rarity, 0xDC), x + 2.0f, y + 2.0f, 40.0f, 40.0f, 2.0f);
  }
  const auto time = static_cast<float>(style.time);
  if (stack.level > 6) {
    // The sine is scaled to 0.4..1.0, so alpha swings between about 80 and 200 and the glow never
    // vanishes. One pulse lasts about 1.57 s.
    const auto alpha = static_cast<uint32_t>(static_cast<int32_t>((std::sin(time * 4.0f) * 0.3f + 0.7f) * 200.0f));
    batch.DrawFrame(alpha << 24 | UpgradeGlowRgb(stack.level, time), x - 1.0f, y - 1.0f, 46.0f, 46.0f, 2.0f);
  }
  const ItemDef* def = style.items != nullptr ? style.items->Get(stack.id) : nullptr;
  const bool icon = style.icons != nullptr && DrawIconCell(*style.icons, batch, stack.id, x + 4.0f, y + 4.0f, 36.0f);
  // The fallback needs a known definition. With neither icon nor definition, the level and count
  // are still drawn.
  if (!icon && def != nullptr) DrawSlotFallback(batch, *def, x, y);
  char text[32];
  if (stack.level > 0) {
    std::snprintf(text, sizeof(text), "+%u", static_cast<uint32_t>(stack.level));
    batch.DrawTextShadowed(text, UpgradeLevelColour(stack.level), x + 3.0f, y + 2.0f, 0.85f);
  }
  if (stack.count >= 2) {
    std::snprintf(text, sizeof(text), "%u", static_cast<uint32_t>(stack.count));
    // Subtracting the measured width aligns the count's right edge at x + 40, whatever its number
    // of digits.
    batch.DrawTextShadowed(text, 0xFFFFFFFFu, x + 40.0f - batch.MeasureText(text, 1.0f), y + 45.0f - batch.glyphHeight,
                           1.0f);
  }
}

void DrawHudItemSlot(const ItemSlotStyle& style, const ItemStack& stack, bool selected, float x, float y) {
  UiBatch& batch = *style.batch;
  batch.FillRect(kSlotFill, x, y, 44.0f, 44.0f);
  if (selected) {
    batch.DrawFrame(kSlotHighlight, x, y, 44.0f, 44.0f, 2.0f);
  } else {
    batch.DrawFrame(kSlotFrame, x, y, 44.0f, 44.0f, 1.0f);
  }
  if (!stack.IsEmpty()) DrawItemSlot(style, stack, x, y);
}

void DrawStatusLine(StatusCursor& cursor, const char* label, uint32_t colour, float seconds) {
  char text[256];
  // Rounding up shows 0.2 s left as 1 s, so 0 doesn't appear while time remains. A label too long
  // for the buffer is cut.
  std::snprintf(text, sizeof(text), "%s %.0f s", label, std::ceil(seconds));
  UiBatch& batch = *cursor.batch;
  batch.DrawTextShadowed(text, colour, cursor.x, cursor.y + (10.0f - cursor.height) * 0.5f, 1.0f);
  // Moves the shared cursor past this text plus a gap of 10, so the next call with it continues to
  // the right.
  cursor.x += batch.MeasureText(text, 1.0f) + 10.0f;
}

void DrawBagTab(UiBatch& batch, float bagTabsY, const std::string& label, bool active, float x, float width) {
  if (width <= 0.0f) return;
  batch.FillRect(active ? 0xEB684E3Cu : 0xC8362820u, x, bagTabsY, width, 20.0f);
  batch.DrawTextShadowed(label.c_str(), active ? 0xFF00FF7Cu : 0xAAD7CDC8u, x + 8.0f, bagTabsY + 3.0f, 0.85f);
}

}  // namespace game

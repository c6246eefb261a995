/*
 * Draws an item's icon into the interface batch, using the model-supplied shapes when they handle
 * the item and otherwise a simple figure built from rectangles in the item's palette colour.
 */
#include "screens/item_icon.h"

#include <cmath>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "content/items/item_registry.h"
#include "render/block_palette.h"

namespace game {

namespace {

// Converts hundredths to a byte, rounding down: 50 gives 127 and 100 gives 255. The mask keeps a
// larger value from spilling into the neighbouring channel once shifted.
uint32_t Channel(uint8_t hundredths) {
  const float v = static_cast<float>(hundredths) / 100.0f;
  return static_cast<uint32_t>(v * 255.0f) & 0xFFu;
}

}  // namespace

// Packs alpha in the top byte, then blue, green and red in the lowest.
uint32_t BlockUiColour(uint8_t block, uint8_t alpha) {
  const PaletteEntry& p = kBlockPalette[block];
  return static_cast<uint32_t>(alpha) << 24 | Channel(p.b) << 16 | Channel(p.g) << 8 | Channel(p.r);
}

void DrawItemIcon(UiBatch& batch, const std::vector<ItemIcon>* icons, uint16_t item, const ItemDef* def, uint8_t alpha,
                  float x, float y, float size) {
  if (def == nullptr) return;
  // An entry with the icon flag but an empty list draws nothing: the models
  // chose to show no shape.
  if (icons != nullptr && DrawIconCell(*icons, batch, item, x, y, size, alpha)) return;
  const uint32_t c = BlockUiColour(def->color, alpha);
  const uint32_t a = static_cast<uint32_t>(alpha) << 24;
  // These two categories get a bar across a handle. At size 50 the handle spans y 15 to 45 and the
  // bar 6 to 17, so drawing the bar second hides the join.
  if (def->category == 2 || def->category == 3) {
    const uint32_t handle = def->category == 2 ? 0x28446Du : 0x68635Eu;
    batch.FillRect(a | handle, x + 0.43f * size, y + 0.3f * size, 0.14f * size, 0.6f * size);
    batch.FillRect(c, x + 0.15f * size, y + 0.12f * size, 0.7f * size, 0.22f * size);
  } else {
    batch.FillRect(c, x + 0.15f * size, y + 0.15f * size, 0.7f * size, 0.7f * size);
    batch.DrawFrameChecked(0x5A000000u, x + 0.15f * size, y + 0.15f * size, 0.7f * size, 0.7f * size, 1.0f);
  }
}

}  // namespace game

#pragma once

// An item's icon in a square of the interface: its pixel-art icon when the
// models made one, else a simple shape in the item's colour.

#include <cstdint>
#include <vector>

#include "app/ui/icons.h"

namespace game {

struct UiBatch;
struct ItemDef;

// Nothing for a null definition; `icons` may be null (the shape is drawn).
// alpha 255 is opaque.
void DrawItemIcon(UiBatch& batch, const std::vector<ItemIcon>* icons, uint16_t item, const ItemDef* def, uint8_t alpha,
                  float x, float y, float size);

// The colour of a block as the interface packs it (0xAABBGGRR), with `alpha`.
uint32_t BlockUiColour(uint8_t block, uint8_t alpha);

}  // namespace game

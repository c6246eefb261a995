#pragma once

// Item icons: a voxel model rendered once, at start-up, with a fixed
// orthographic view into a tiny grid of square cells, shaded, outlined and
// kept as a short list of coloured rectangles; one picture on a 32-cell
// grid and one on a 16-cell grid per item.

#include <cstdint>
#include <vector>

#include "app/ui/icons.h"
#include "core/voxel_model.h"

namespace game {

// How a model is looked at: 0 chosen by its shape, 1 a block from a high
// corner, 2 a tool lying diagonally with the grip at the lower left.
enum class IconStyle : uint8_t { ByShape = 0, Block = 1, Tool = 2 };

inline constexpr uint32_t kIconOutlineColour = 0xE0140F0Cu;

// The picture of `model` on a grid x grid raster, rectangles in the order
// they were made. gripLow: a tool's grip lies at the low end of its
// longest axis.
void BuildModelIcon(const VoxelModel& model, uint8_t style, uint8_t gripLow, int32_t grid, std::vector<IconRect>& out);

// Both pictures of an item; the list grows to hold the item.
void BuildItemIcon(std::vector<ItemIcon>& icons, uint16_t item, const VoxelModel& model, uint8_t style,
                   uint8_t gripLow);

}  // namespace game

#pragma once

// The explored map drawn into a rectangle of the interface: the minimap of
// the HUD and the full map share the cells, the pins and the compass.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct UiBatch;

struct MapView {
  float x = 0, y = 0, width = 0, height = 0;  // on screen
  float centreX = 0, centreZ = 0;             // world blocks at the centre
  float scale = 2.0f;                         // screen pixels per map pixel (2 x 2 blocks)
};

struct MapPin {
  float x = 0, z = 0;  // world blocks
  uint32_t colour = 0;
  std::string label;  // shown beside the square on the full map
  uint8_t small = 0;  // 1: a 7-pixel square (players)
};

// One explored map pixel: the block seen, the height of the top block and
// the water depth; null for an unexplored pixel.
struct MapPixel {
  uint8_t block = 0;
  uint8_t height = 0;
  uint8_t waterDepth = 0;
};
using MapPixelLookup = std::function<const MapPixel*(int32_t px, int32_t pz)>;

// Fills the explored pixels inside the view, shaded by the height of their
// northern neighbour; runs of one colour are one rectangle.
void DrawWorldMapCells(UiBatch& batch, const MapPixelLookup& pixels, const MapView& view);
void DrawMapMarkers(UiBatch& batch, const MapView& view, const std::vector<MapPin>& pins, bool withLabels);
// "N", "S", "E" and "O" ("W" in English) around a centre.
void CompassLetters(UiBatch& batch, float centreX, float centreY, float halfWidth, float halfHeight, float inset,
                    float textScale);

// The screen point of a world position in the view.
void MapScreenPoint(const MapView& view, float worldX, float worldZ, float& sx, float& sy);

// The colour of a map pixel's block at shading factor f.
uint32_t MapCellColour(uint8_t block, float f);

}  // namespace game

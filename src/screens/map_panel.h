#pragma once

// The explored map drawn into a rectangle of the interface: the minimap of
// the HUD and the full map share the cells, the pins and the compass.

#include <cstdint>
#include <string>
#include <vector>

#include "persist/world_map.h"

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

// Fills the explored pixels inside the view, shaded by the height of their
// northern neighbour; runs of one colour are one rectangle.
void DrawWorldMapCells(UiBatch& batch, const WorldMap& map, const MapView& view);
// The same cells as one picture of a texel per map pixel, for a view whose
// scale is at least a quarter of a screen pixel per map pixel: far fewer
// shapes for the minimap, which is drawn every frame.
void DrawWorldMapImage(UiBatch& batch, const WorldMap& map, const MapView& view);
void DrawMapMarkers(UiBatch& batch, const MapView& view, const std::vector<MapPin>& pins, bool withLabels);
// "N", "S", "E" and "O" ("W" in English) around a centre.
void CompassLetters(UiBatch& batch, float centreX, float centreY, float halfWidth, float halfHeight, float inset,
                    float textScale);

// The screen point of a world position in the view.
void MapScreenPoint(const MapView& view, float worldX, float worldZ, float& sx, float& sy);

// The colour of a map pixel's block at shading factor f.
uint32_t MapCellColour(uint8_t block, float f);

}  // namespace game

namespace game {

// The full map's state for a session: opened with the map key, zoomed,
// dragged and centred; the centre and scale persist between openings.
struct WorldMapState {
  bool open = false;
  float centreX = 0, centreZ = 0;
  float scale = 3.0f;
  bool dragging = false;
  float lastMouseX = 0, lastMouseY = 0;
};

// Opens or closes the map on the hero.
void ToggleWorldMap(WorldMapState& state, float heroX, float heroZ);

// One frame of input while the map is open: wheel notches and keypad
// presses zoom (clamped to 0.5..12), a held left button drags, space centres.
struct WorldMapInput {
  float wheel = 0;       // notches, up positive
  uint32_t zoomIn = 0;   // keypad + presses
  uint32_t zoomOut = 0;  // keypad - presses
  bool centre = false;   // space
  bool leftDown = false;
  float mouseX = 0, mouseY = 0;  // in HUD units
};
void UpdateWorldMap(WorldMapState& state, const WorldMapInput& input, float heroX, float heroZ);

// The legend's names and colours, in order.
struct MapLegendRow {
  const char* label;
  uint32_t colour;
};
inline constexpr MapLegendRow kMapLegend[6] = {
    {"Aldea", 0xFF5ADCFFu}, {"Mazmorra", 0xFFFF78BEu}, {"Campamento enemigo", 0xFF4650F0u},
    {"Lugar", 0xFFC8C8C8u}, {"Tu cama", 0xFFFFAA5Au},  {"Tu tumba", 0xFFEBEBEBu},
};
// The colour of a map marker's pin by its kind and flag.
uint32_t MapMarkerColour(uint8_t kind, bool flagged);

// Another player of a LAN game, shown on both maps.
struct MapPeer {
  float x = 0, z = 0;
  uint32_t number = 0;  // "Jugador <number>"
};

// What the pins of both maps are made of; each may be missing.
struct MapPinSources {
  const WorldMap* map = nullptr;
  bool hasBed = false;
  int32_t bedX = 0, bedZ = 0;
  const std::vector<MapPeer>* peers = nullptr;
};

// Refills `out` in drawing order: the map's markers, the bed, the other
// players. Without labels (the minimap) every label stays empty.
void BuildMapPins(const MapPinSources& sources, bool withLabels, std::vector<MapPin>& out);

struct FullMapView {
  float uiWidth = 0, uiHeight = 0;
  const WorldMap* map = nullptr;  // null: nothing explored yet
  const std::vector<MapPin>* pins = nullptr;
  float heroX = 0, heroZ = 0;
  float lookX = 0, lookZ = 1;
  float mouseX = 0, mouseY = 0;
};
void DrawFullWorldMap(UiBatch& batch, const WorldMapState& state, const FullMapView& view);

}  // namespace game

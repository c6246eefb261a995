/*
 * Turns the explored map into UI batch drawing, either as coloured rectangles (DrawWorldMapCells)
 * or as one image (DrawWorldMapImage), and puts pins, compass letters and the full-screen panel
 * over it. A MapView ties the functions together: one map pixel covers 2 world units each way,
 * `scale` is its size on screen, and larger z is drawn further up. MapScreenPoint holds the
 * forward conversion, which dragging and the cursor read-out invert. WorldMapState is changed by
 * ToggleWorldMap and UpdateWorldMap and only read when drawing; BuildMapPins prepares the pin list
 * that DrawMapMarkers takes.
 */
#include "screens/map_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/ui/batch.h"
#include "core/translation.h"
#include "render/block_palette.h"
#include "world/keys.h"

namespace game {

namespace {

// Palette values are hundredths, scaled by the shade f, limited to 0..1 and rounded to a byte. 80
// at 1.12 becomes 0.896 and then 228; 95 at 1.12 passes 1 and stops at 255.
uint32_t ShadeChannel(uint8_t hundredths, float f) {
  const float v = static_cast<float>(hundredths) / 100.0f * f;
  if (v < 0.0f) return 0;
  if (v > 1.0f) return 255;
  return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

// Pixels of one row of the explored map, read tile by tile: a row of the
// minimap crosses at most a few tiles, so each is looked up once.
struct TileRowReader {
  const WorldMap& map;
  int32_t tx = 0, tz = 0;
  // Points into the map's own storage, so the map must not change while a reader is in use. The
  // null of a missing tile is remembered as well, which saves looking it up again for each of its
  // pixels.
  const MapTile* tile = nullptr;
  // Tells a fresh reader from one that holds tile (0, 0), whose coordinates equal the initial
  // ones.
  bool valid = false;

  const MapPixel* At(int32_t px, int32_t pz) {
    const int32_t x = px >> 4, z = pz >> 4;  // floor division by 16
    if (!valid || x != tx || z != tz) {
      const auto it = map.tiles.find(MakeColumnKey(x, z));
      tile = it == map.tiles.end() ? nullptr : &it->second;
      tx = x;
      tz = z;
      valid = true;
    }
    if (tile == nullptr) return nullptr;
    // Pixels are stored row by row, 16 to a row. The mask matches the shift for negative numbers
    // too: px 35 is column 3 of tile 2, and px -1 is column 15 of tile -1. Block 0 marks a pixel
    // that was never explored.
    const MapPixel& p = tile->pixels[static_cast<uint32_t>((pz & 15) * 16 + (px & 15))];
    return p.block == 0 ? nullptr : &p;
  }
};

}  // namespace

uint32_t MapCellColour(uint8_t block, float f) {
  const PaletteEntry& p = kBlockPalette[block];
  // Red sits in the lowest byte and blue above green. The alpha byte is full, so no explored pixel
  // can come out as 0, the value ExploredCellColour keeps for unexplored ones.
  return 0xFF000000u | ShadeChannel(p.b, f) << 16 | ShadeChannel(p.g, f) << 8 | ShadeChannel(p.r, f);
}

// World z grows upwards while screen y grows downwards, hence the minus. At scale 4 a point 10
// units east and 10 north of the centre lands 20 right of the middle and 20 above it.
// DrawFullWorldMap and the dragging in UpdateWorldMap use the inverse and must change with this.
void MapScreenPoint(const MapView& v, float worldX, float worldZ, float& sx, float& sy) {
  sx = (worldX - v.centreX) * v.scale / 2.0f + v.width / 2.0f + v.x;
  sy = v.height / 2.0f + v.y - (worldZ - v.centreZ) * v.scale / 2.0f;
}

namespace {

// The map pixels a view crosses: columns from px0 eastwards and rows from
// pzTop southwards, each cell `cell` screen pixels wide, the first column's
// left edge at `left`.
struct MapCellLayout {
  float cell = 0, left = 0;
  int32_t px0 = 0, columns = 0, pzTop = 0, rows = 0;
};

MapCellLayout LayoutOf(const MapView& v) {
  MapCellLayout l;
  // The lower limit bounds the number of columns and rows for tiny scales; from 0.25 upwards a
  // cell is exactly `scale` wide.
  l.cell = std::max(v.scale, 0.25f);
  // The view's western edge in world units, halved into map pixels. With centre 101, width 200 and
  // scale 4 that edge is at 51, so px0 is 25 and `left` lies 2 units outside the view.
  l.px0 = static_cast<int32_t>(std::floor((v.centreX - v.width / v.scale) / 2.0f));
  // One extra column for the part cut off at each side; the rows get the same. In the example
  // above that makes 52 columns of 4, from -2 to 206.
  l.columns = static_cast<int32_t>(std::ceil(v.width / l.cell)) + 2;
  l.pzTop = static_cast<int32_t>(std::floor((v.centreZ + v.height / v.scale) / 2.0f));
  l.rows = static_cast<int32_t>(std::ceil(v.height / l.cell)) + 2;
  l.left = v.x + v.width / 2.0f + (2.0f * static_cast<float>(l.px0) - v.centreX) * v.scale / 2.0f;
  return l;
}

// The top edge on screen of the map row pz.
float RowTop(const MapView& v, int32_t pz) {
  // Row pz covers z from 2 * pz to 2 * pz + 2. North is up, so its top edge belongs to pz + 1.
  return v.y + v.height / 2.0f - (2.0f * static_cast<float>(pz + 1) - v.centreZ) * v.scale / 2.0f;
}

// The colour of an explored map pixel, shaded by its northern neighbour's
// height (water by its depth); 0 where nothing is explored.
uint32_t ExploredCellColour(TileRowReader& row, TileRowReader& north, int32_t px, int32_t pz) {
  const MapPixel* p = row.At(px, pz);
  if (p == nullptr) return 0;
  float f = 1.0f;
  // Water ignores its neighbour and darkens by 0.04 per step of depth: depth 5 gives 0.85.
  if (p->block == 8) {
    f = 1.05f - 0.04f * static_cast<float>(p->depth);
  } else if (const MapPixel* n = north.At(px, pz + 1)) {
    // A higher northern neighbour darkens the pixel and a lower one brightens it, which makes
    // slopes visible. Where the neighbour is unexplored the colour stays plain.
    f = n->height > p->height ? 0.8f : (n->height < p->height ? 1.12f : 1.0f);
  }
  return MapCellColour(p->block, f);
}

}  // namespace

// Joins neighbouring cells of equal colour in a row into one rectangle, so the number of
// rectangles follows the colour changes and not the cells. Unexplored cells are left out and show
// what was drawn before. Rows and runs are clipped to the view here.
void DrawWorldMapCells(UiBatch& batch, const WorldMap& map, const MapView& v) {
  const MapCellLayout l = LayoutOf(v);
  for (int32_t r = 0; r < l.rows; ++r) {
    const int32_t pz = l.pzTop - r;
    const float ty = RowTop(v, pz);
    const float top = std::max(ty, v.y);
    const float bottom = std::min(ty + l.cell, v.y + v.height);
    if (!(bottom > top)) continue;
    // Two readers, as the northern row may lie in another tile: for pz 15 the neighbour is row 16,
    // in the next tile. Sharing one would repeat the lookup at each pixel there.
    TileRowReader row{map}, north{map};
    bool open = false;
    float runStart = 0;
    uint32_t runColour = 0;
    // Ends the current run at `end` and draws what the view leaves of it. Without an open run it
    // does nothing, so it may be called at every change of colour.
    auto close = [&](float end) {
      if (!open) return;
      const float a = std::max(runStart, v.x);
      const float b = std::min(end, v.x + v.width);
      if (b - a > 0.0f) batch.FillRect(runColour, a, top, b - a, bottom - top);
      open = false;
    };
    for (int32_t i = 0; i < l.columns; ++i) {
      const float sx = l.left + static_cast<float>(i) * l.cell;
      const uint32_t colour = ExploredCellColour(row, north, l.px0 + i, pz);
      if (colour == 0) {
        close(sx);
        continue;
      }
      if (open && colour == runColour) continue;
      close(sx);
      open = true;
      runStart = sx;
      runColour = colour;
    }
    // A run that reaches the last column has met no change of colour, so it is drawn here.
    close(l.left + static_cast<float>(l.columns) * l.cell);
  }
}

// Writes the same colours as DrawWorldMapCells into one image with a texel per map pixel. Since
// the image holds whole cells, the clipping is done by shrinking the quad and its texture
// coordinates together.
void DrawWorldMapImage(UiBatch& batch, const WorldMap& map, const MapView& v) {
  const MapCellLayout l = LayoutOf(v);
  if (l.columns <= 0 || l.rows <= 0) return;
  const float top = RowTop(v, l.pzTop);
  const float right = l.left + static_cast<float>(l.columns) * l.cell;
  const float bottom = top + static_cast<float>(l.rows) * l.cell;
  const float x0 = std::max(l.left, v.x), x1 = std::min(right, v.x + v.width);
  const float y0 = std::max(top, v.y), y1 = std::min(bottom, v.y + v.height);
  if (!(x1 > x0) || !(y1 > y0)) return;
  // The texture coordinates are the clipped edges as fractions of the whole image. An image from
  // -2 to 206 in a view from 0 to 200 uses 2/208 to 202/208, so cells keep their size at the
  // border.
  const float spanX = right - l.left, spanY = bottom - top;
  uint32_t* pixels =
      batch.AddImage(static_cast<uint32_t>(l.columns), static_cast<uint32_t>(l.rows), x0, y0, x1 - x0, y1 - y0,
                     (x0 - l.left) / spanX, (y0 - top) / spanY, (x1 - l.left) / spanX, (y1 - top) / spanY);
  for (int32_t r = 0; r < l.rows; ++r) {
    TileRowReader row{map}, north{map};
    // The northernmost row comes first, and unexplored pixels are written as 0, so each texel of
    // the image gets a value.
    uint32_t* out = pixels + static_cast<size_t>(r) * static_cast<size_t>(l.columns);
    for (int32_t i = 0; i < l.columns; ++i) out[i] = ExploredCellColour(row, north, l.px0 + i, l.pzTop - r);
  }
}

void DrawMapMarkers(UiBatch& batch, const MapView& v, const std::vector<MapPin>& pins, bool withLabels) {
  for (const MapPin& pin : pins) {
    float sx = 0, sy = 0;
    MapScreenPoint(v, pin.x, pin.z, sx, sy);
    // Decided by the pin's centre alone: a pin just inside the edge is drawn whole and may reach a
    // few units past it.
    if (!(v.x <= sx && sx < v.x + v.width && v.y <= sy && sy < v.y + v.height)) continue;
    const float half = pin.small ? 3.5f : 4.0f;
    batch.FillRect(0xC8000000u, sx - half - 1.0f, sy - half - 1.0f, 2.0f * half + 2.0f, 2.0f * half + 2.0f);
    batch.FillRect(pin.colour, sx - half, sy - half, 2.0f * half, 2.0f * half);
    if (!withLabels || pin.label.empty()) continue;
    const float w = batch.MeasureText(pin.label.c_str(), 0.8f);
    const float lh = batch.LineHeight() * 0.8f;
    // The label stands right of the pin, but near the right edge it is pulled back to end 2 units
    // inside the view, where it can cover the pin.
    const float tx = std::min(v.x + v.width - w - 2.0f, sx + half + 4.0f);
    const float ty = sy - lh / 2.0f;
    batch.FillRect(0x96000000u, tx - 2.0f, ty - 1.0f, w + 4.0f, lh + 2.0f);
    batch.DrawTextShadowed(pin.label.c_str(), 0xFFF0F0F0u, tx, ty, 0.8f);
  }
}

void CompassLetters(UiBatch& batch, float centreX, float centreY, float halfWidth, float halfHeight, float inset,
                    float textScale) {
  // The letter for west is chosen below by language, so the letters must be drawn exactly as
  // given.
  ScopedNoTranslation asIs;
  struct Letter {
    const char* text;
    float dx, dy;
    uint32_t colour;
  };
  const bool english = TranslationTable::Instance().english != 0;
  const Letter letters[4] = {{"N", 0, -1, 0xFF6478FFu},
                             {"S", 0, 1, 0xFFEBEBEBu},
                             {"E", 1, 0, 0xFFEBEBEBu},
                             {english ? "W" : "O", -1, 0, 0xFFEBEBEBu}};
  for (const Letter& l : letters) {
    // `inset` is added to the half size, so a negative one moves the letters inwards: the full map
    // passes -12 to keep them inside its frame.
    const float r = l.dx == 0 ? halfHeight + inset : halfWidth + inset;
    const float w = batch.MeasureText(l.text, textScale);
    const float lh = batch.LineHeight() * textScale;
    const float lx = centreX + l.dx * r - w / 2.0f;
    const float ly = centreY + l.dy * r - lh / 2.0f;
    if (w + 6.0f > 0.0f && lh > 0.0f)
      batch.PushQuad(0xAA000000u, lx - 3.0f, ly, w + 6.0f, lh, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
    if (!batch.fontLoaded) continue;
    batch.DrawText(l.text, 0xBE000000u, lx + 1.0f, ly + 1.0f, textScale);
    batch.DrawText(l.text, l.colour, lx, ly, textScale);
  }
}

}  // namespace game

namespace game {

namespace {

// Limits of the zoom. The lower one also keeps the scale above zero, by which the drag and cursor
// conversions divide.
constexpr float kMinMapScale = 0.5f;
constexpr float kMaxMapScale = 12.0f;

}  // namespace

// `flagged` matters only for kinds other than 0, 2 and 3: it turns grey into red. Colours are
// packed as in MapCellColour, with red in the lowest byte.
uint32_t MapMarkerColour(uint8_t kind, bool flagged) {
  if (kind == 0) return 0xFF5ADCFFu;
  if (kind == 2) return 0xFFFF78BEu;
  if (kind == 3) return 0xFFEBEBEBu;
  return flagged ? 0xFF4650F0u : 0xFFC8C8C8u;
}

void BuildMapPins(const MapPinSources& sources, bool withLabels, std::vector<MapPin>& out) {
  // The pins of the last frame are written over, so their labels keep their
  // storage from frame to frame.
  size_t n = 0;
  // The returned reference holds only until the next call, since growing the vector may move the
  // pins. Each caller therefore sets the label at once. The label is cleared here, or a reused pin
  // would show last frame's text.
  auto next = [&out, &n](float x, float z, uint32_t colour, uint8_t small) -> MapPin& {
    if (n == out.size()) out.emplace_back();
    MapPin& pin = out[n++];
    pin.x = x;
    pin.z = z;
    pin.colour = colour;
    pin.small = small;
    pin.label.clear();
    return pin;
  };
  if (sources.map != nullptr) {
    for (const MapMarker& m : sources.map->markers) {
      // Markers are stored as whole coordinates; the added half places the pin in the middle of
      // its block.
      MapPin& pin =
          next(static_cast<float>(m.x) + 0.5f, static_cast<float>(m.z) + 0.5f, MapMarkerColour(m.kind, m.flag), 0);
      if (withLabels) pin.label = m.label;
    }
  }
  if (sources.hasBed) {
    MapPin& pin =
        next(static_cast<float>(sources.bedX) + 0.5f, static_cast<float>(sources.bedZ) + 0.5f, 0xFFFFAA5Au, 0);
    if (withLabels) pin.label = "Tu cama";
  }
  if (sources.peers != nullptr) {
    for (const MapPeer& peer : *sources.peers) {
      MapPin& pin = next(peer.x, peer.z, 0xFF78FF6Eu, 1);
      if (!withLabels) continue;
      char text[32];
      std::snprintf(text, sizeof(text), "Jugador %u", peer.number);
      pin.label = text;
    }
  }
  // Cuts off pins left from a longer list: after five pins last frame and three now, the last two
  // go.
  out.resize(n);
}

void ToggleWorldMap(WorldMapState& state, float heroX, float heroZ) {
  state.open = !state.open;
  // The map opens on the hero whatever was viewed before, while the zoom is kept. Ending the drag
  // matters too: a button still held must not pull the map from an old mouse position.
  state.centreX = heroX;
  state.centreZ = heroZ;
  state.dragging = false;
}

void UpdateWorldMap(WorldMapState& state, const WorldMapInput& input, float heroX, float heroZ) {
  if (!state.open) return;
  // The factors 1.25 and 0.8 are reciprocal, so one step in and one out restore the scale unless a
  // limit was hit between them.
  auto zoom = [&state](float factor) { state.scale = std::clamp(state.scale * factor, kMinMapScale, kMaxMapScale); };
  // Only whole notches count: 2.5 zooms in twice, and the remaining half is dropped.
  for (float w = input.wheel; w >= 1.0f; w -= 1.0f) zoom(1.25f);
  for (float w = input.wheel; w <= -1.0f; w += 1.0f) zoom(0.8f);
  for (uint32_t i = 0; i < input.zoomIn; ++i) zoom(1.25f);
  for (uint32_t i = 0; i < input.zoomOut; ++i) zoom(0.8f);
  if (input.leftDown) {
    // The first frame of a press only records the mouse; movement counts from the second. The
    // shift is divided by the scale so the ground stays under the pointer: at scale 4, 8 units to
    // the right move the centre 4 west.
    if (state.dragging) {
      state.centreX -= (input.mouseX - state.lastMouseX) * 2.0f / state.scale;
      state.centreZ += (input.mouseY - state.lastMouseY) * 2.0f / state.scale;
    }
    state.dragging = true;
    state.lastMouseX = input.mouseX;
    state.lastMouseY = input.mouseY;
  } else {
    state.dragging = false;
  }
  // Comes after the drag, so centring wins when both happen in one frame.
  if (input.centre) {
    state.centreX = heroX;
    state.centreZ = heroZ;
  }
}

void DrawFullWorldMap(UiBatch& b, const WorldMapState& state, const FullMapView& v) {
  const float W = v.uiWidth, H = v.uiHeight;
  b.FillRect(0xEE0C0805u, 0.0f, 0.0f, W, H);
  // Leaves 24 units at the sides, 52 above for the title line and 48 below for the key hints.
  const MapView view{24.0f, 52.0f, W - 48.0f, H - 100.0f, state.centreX, state.centreZ, state.scale};
  b.FillRect(0xFF18120Eu, view.x, view.y, view.width, view.height);
  if (v.map != nullptr) DrawWorldMapCells(b, *v.map, view);
  if (v.pins != nullptr) DrawMapMarkers(b, view, *v.pins, true);
  float sx = 0, sy = 0;
  MapScreenPoint(view, v.heroX, v.heroZ, sx, sy);
  // The hero's arrow is left out when dragging has moved the hero out of view.
  if (view.x <= sx && sx < view.x + view.width && view.y <= sy && sy < view.y + view.height)
    b.DrawArrowMarker(sx, sy, v.lookX, v.lookZ, 9.0f);
  b.DrawFrameChecked(0xE6988878u, view.x, view.y, view.width, view.height, 1.0f);
  CompassLetters(b, view.x + view.width / 2.0f, view.y + view.height / 2.0f, view.width / 2.0f, view.height / 2.0f,
                 -12.0f, 1.0f);
  const float lh = b.LineHeight() * 0.8f + 2.0f;
  // The legend is placed up from the bottom edge for exactly six rows. The width is measured over
  // the whole of kMapLegend, so a change in its length has to be matched here, in the box height
  // and in the loop.
  const float top = view.y + view.height - 10.0f - 6.0f * lh;
  const float left = view.x + 10.0f;
  float widest = 0.0f;
  for (const MapLegendRow& row : kMapLegend) widest = std::max(widest, b.MeasureText(row.label, 0.8f));
  b.FillRect(0xAA000000u, left - 6.0f, top - 5.0f, widest + 26.0f, 6.0f * lh + 8.0f);
  for (uint32_t k = 0; k < 6; ++k) {
    const float yk = top + static_cast<float>(k) * lh;
    b.FillRect(kMapLegend[k].colour, left, yk + lh / 2.0f - 5.0f, 8.0f, 8.0f);
    b.DrawTextShadowed(kMapLegend[k].label, 0xFFE8E4E1u, left + 14.0f, yk, 0.8f);
  }
  b.DrawTextShadowed("Mapa del mundo", 0xFF00FF7Cu, 24.0f, 18.0f, 1.0f);
  char text[96];
  std::snprintf(text, sizeof(text), "Tú: %.0f, %.0f   ·   N arriba", v.heroX, v.heroZ);
  std::string line = text;
  if (view.x <= v.mouseX && v.mouseX < view.x + view.width && view.y <= v.mouseY && v.mouseY < view.y + view.height) {
    char cursor[64];
    // MapScreenPoint solved for the world position: at scale 4 a cursor 30 units right of the
    // middle is 15 east of the centre.
    const float bx = state.centreX + (v.mouseX - (view.x + view.width / 2.0f)) * 2.0f / state.scale;
    const float bz = state.centreZ - (v.mouseY - (view.y + view.height / 2.0f)) * 2.0f / state.scale;
    std::snprintf(cursor, sizeof(cursor), "   ·   cursor: %.0f, %.0f", bx, bz);
    line += cursor;
  }
  // Measured after the cursor part was added, so the line keeps its right edge on the map's and
  // grows to the left.
  b.DrawTextShadowed(line.c_str(), 0xFFDCD2C8u, view.x + view.width - b.MeasureText(line.c_str(), 1.0f), 18.0f, 1.0f);
  const char* hint = "Rueda: zoom   ·   Arrastrar: mover   ·   Espacio: centrar   ·   M o Esc: cerrar";
  b.DrawTextShadowed(hint, 0xFFC8BEB4u, (W - b.MeasureText(hint, 0.9f)) / 2.0f, view.y + view.height + 14.0f, 0.9f);
}

}  // namespace game

/*
 * Checks the world map's drawing, its pins and its controls against results worked out by hand or
 * by a slower separate calculation. Explored pixels are written into a map, a view places them on
 * the screen, and the batch is read back as rectangles, an image or texts. One map pixel covers
 * two world units, a view's scale is screen pixels per map pixel, and z grows to the north while
 * screen y grows downwards. The arithmetic in these tests rests on those three rules.
 */
#include "screens/map_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ui_record.h"
#include "world/keys.h"

namespace {

using uirecord::FindText;

// Writes one map pixel, making its 16 by 16 tile on first use. The division must round down: pixel
// -1 belongs to tile -1 at position 15, whereas integer division would give tile 0 and a negative
// position.
void SetPixel(game::WorldMap& map, int32_t px, int32_t pz, game::MapPixel p) {
  const auto tx = static_cast<int32_t>(std::floor(px / 16.0)), tz = static_cast<int32_t>(std::floor(pz / 16.0));
  map.tiles[game::MakeColumnKey(tx, tz)].pixels[static_cast<size_t>((pz - 16 * tz) * 16 + (px - 16 * tx))] = p;
}

TEST(MapPanel, CellsShadingRunsAndEdges) {
  // A strip of three pixels: grass with nothing explored north of it, lower
  // grass under a higher neighbour, then water two blocks deep.
  game::WorldMap map;
  SetPixel(map, 0, 0, {1, 70, 0});
  SetPixel(map, 1, 0, {1, 60, 0});
  // This pixel lies just north of the one at 1, 0 and is above the view, at y -2 to 0. It is not
  // drawn but still shades its neighbour.
  SetPixel(map, 1, 1, {1, 65, 0});
  SetPixel(map, 2, 0, {8, 60, 2});
  game::UiBatch b;
  const game::MapView view{0, 0, 12, 2, 3, 1, 2.0f};
  game::DrawWorldMapCells(b, map, view);
  const auto quads = uirecord::Rects(b);
  ASSERT_EQ(quads.size(), 3u);
  // The expected factors are 1 with no northern neighbour, 0.8 below a higher one (60 against 65),
  // and for water 1.05 - 0.04 * 2 = 0.97 from its depth.
  EXPECT_EQ(quads[0].colour, game::MapCellColour(1, 1.0f));
  EXPECT_EQ(quads[1].colour, game::MapCellColour(1, 0.8f));
  EXPECT_EQ(quads[2].colour, game::MapCellColour(8, 0.97f));
  EXPECT_FLOAT_EQ(quads[0].w, 2.0f);
  // Nothing explored: nothing drawn.
  b.Reset();
  game::DrawWorldMapCells(b, game::WorldMap{}, view);
  EXPECT_TRUE(b.vertices.empty());
  // A pin on the right or bottom edge is not drawn; on the left or top it is.
  std::vector<game::MapPin> pins = {{0, 0, 0xFF0000FFu, "", 0}};
  // With half a screen pixel per map pixel doubled by the scale, one world unit is one screen
  // pixel here. The pin at 0, 0 falls at 60 - 50 = 10, the left and top edges; moved to x = 100 it
  // falls at 110, the right edge.
  const game::MapView v2{10, 10, 100, 100, 50, -50, 2.0f};
  b.Reset();
  game::DrawMapMarkers(b, v2, pins, false);
  EXPECT_EQ(b.vertices.size(), 8u);  // left/top edge: drawn
  pins[0].x = 100;
  b.Reset();
  game::DrawMapMarkers(b, v2, pins, false);
  EXPECT_TRUE(b.vertices.empty());
  EXPECT_EQ(game::MapMarkerColour(3, false), 0xFFEBEBEBu);
  // With the flag set, kind 7 gets the same colour that the flagged marker of kind 1 gets in the
  // pins test.
  EXPECT_EQ(game::MapMarkerColour(7, true), 0xFF4650F0u);
}

// Every map pixel whose cell centre lies in the view shows the colour its
// own pixel and its northern neighbour give, read through the map's own
// lookup, across tiles on both sides of zero and at several zooms, both as
// rectangles and as the minimap's picture.
TEST(MapPanel, EveryCellShowsItsPixelAcrossTiles) {
  // The fixed seed gives the same map on each run, so a failing cell can be found again.
  std::mt19937 rng(7);
  game::WorldMap map;
  const uint8_t blocks[] = {0, 1, 2, 3, 8};
  for (int32_t pz = -40; pz < 40; ++pz)
    for (int32_t px = -40; px < 40; ++px) {
      // The shift rounds down for negative pixels too, so the gap is x 16 to 31 and z -16 to -1.
      // Cells inside it expect no colour, and the row just south of it has no northern neighbour
      // to be shaded by.
      if ((px >> 4) == 1 && (pz >> 4) == -1) continue;  // one tile never explored
      // Heights of 60 to 62 make higher, equal and lower neighbours all common; depth is filled in
      // for block 8 alone.
      const uint8_t block = blocks[rng() % 5];
      SetPixel(map, px, pz,
               {block, static_cast<uint8_t>(60 + rng() % 3), static_cast<uint8_t>(block == 8 ? rng() % 4 : 0)});
    }
  // The zooms run from two map pixels per screen pixel to cells 12 wide.
  for (const float scale : {0.5f, 2.0f, 3.0f, 12.0f}) {
    const game::MapView v{10, 20, 150, 90, -7.3f, 4.6f, scale};
    game::UiBatch b, picture;
    game::DrawWorldMapCells(b, map, v);
    game::DrawWorldMapImage(picture, map, v);
    ASSERT_EQ(picture.images.size(), 1u);
    EXPECT_TRUE(picture.vertices.empty());
    const auto quads = uirecord::Rects(b);
    const float cell = scale;
    int32_t checked = 0;
    for (int32_t pz = -40; pz < 40; ++pz)
      for (int32_t px = -40; px < 40; ++px) {
        const float cx = v.x + v.width / 2 + (2.0f * px - v.centreX) * scale / 2 + cell / 2;
        // A cell's top edge is its northern one, hence pz + 1, and the minus sign turns north
        // upwards. Half a cell is then added to reach the centre.
        const float cy = v.y + v.height / 2 - (2.0f * (pz + 1) - v.centreZ) * scale / 2 + cell / 2;
        if (!(cx > v.x && cx < v.x + v.width && cy > v.y && cy < v.y + v.height)) continue;
        uint32_t want = 0;
        if (const game::MapPixel* p = game::WorldMap::FindPixel(map, px, pz)) {
          float f = 1.0f;
          const game::MapPixel* n = game::WorldMap::FindPixel(map, px, pz + 1);
          // Water is shaded by depth alone and ignores its neighbour; land compares heights, and
          // equal heights or no neighbour leave the factor at 1.
          if (p->block == 8)
            f = 1.05f - 0.04f * p->depth;
          else if (n != nullptr)
            f = n->height > p->height ? 0.8f : n->height < p->height ? 1.12f : 1.0f;
          want = game::MapCellColour(p->block, f);
        }
        // Zero stands for nothing drawn, which is also what an unexplored pixel expects. The
        // ranges below leave out the right and bottom edges, so a point on a shared edge counts
        // for one rectangle.
        uint32_t got = 0;
        int32_t covering = 0;
        for (const auto& q : quads)
          if (cx >= q.x && cx < q.x + q.w && cy >= q.y && cy < q.y + q.h) {
            got = q.colour;
            ++covering;
          }
        EXPECT_LE(covering, 1) << px << "," << pz << " at " << scale;
        EXPECT_EQ(got, want) << px << "," << pz << " at " << scale;
        EXPECT_EQ(uirecord::ImageColourAt(picture, cx, cy), want) << px << "," << pz << " at " << scale;
        ++checked;
      }
    // Guards against a view that misses the map. The fewest cells come at scale 12, where 150 by
    // 90 holds about 12 by 7 of them, still above 40.
    EXPECT_GT(checked, 40) << scale;
    // The picture stays inside the view.
    const game::UiVertex* c = picture.images[0].corners;
    EXPECT_GE(c[0].x, v.x);
    EXPECT_GE(c[0].y, v.y);
    EXPECT_LE(c[2].x, v.x + v.width);
    EXPECT_LE(c[2].y, v.y + v.height);
  }
}

TEST(MapPanel, PinsComeFromMarkersBedAndPlayers) {
  game::WorldMap map;
  // Two markers share kind 1 and differ in the flag: the flagged one gets the camp's colour, the
  // other the grey of a ruin.
  map.markers = {{0, 10, 20, "Aldea del Roble", false},
                 {1, -5, 3, "Campamento goblin", true},
                 {1, 7, 7, "Ruinas", false},
                 {2, 100, -40, "Cripta del Alba", false},
                 {3, 1, 2, "Tu tumba", false}};
  const std::vector<game::MapPeer> peers = {{12.25f, -3.5f, 2}};
  game::MapPinSources sources;
  sources.map = &map;
  sources.hasBed = true;
  sources.bedX = 4;
  sources.bedZ = -9;
  // The sources hold pointers to the map and the players, so both must outlive the call that
  // builds the pins.
  sources.peers = &peers;
  std::vector<game::MapPin> pins;
  game::BuildMapPins(sources, true, pins);
  struct Want {
    float x, z;
    uint32_t colour;
    const char* label;
    uint8_t small;
  };
  // Pins follow the order markers, bed, players. Whole coordinates move by half to the middle of
  // their block, -5 becoming -4.5, while a player's position is already exact and stays as it is.
  const Want want[] = {{10.5f, 20.5f, 0xFF5ADCFFu, "Aldea del Roble", 0},
                       {-4.5f, 3.5f, 0xFF4650F0u, "Campamento goblin", 0},
                       {7.5f, 7.5f, 0xFFC8C8C8u, "Ruinas", 0},
                       {100.5f, -39.5f, 0xFFFF78BEu, "Cripta del Alba", 0},
                       {1.5f, 2.5f, 0xFFEBEBEBu, "Tu tumba", 0},
                       {4.5f, -8.5f, 0xFFFFAA5Au, "Tu cama", 0},
                       {12.25f, -3.5f, 0xFF78FF6Eu, "Jugador 2", 1}};
  ASSERT_EQ(pins.size(), std::size(want));
  for (size_t i = 0; i < pins.size(); ++i) {
    EXPECT_FLOAT_EQ(pins[i].x, want[i].x) << i;
    EXPECT_FLOAT_EQ(pins[i].z, want[i].z) << i;
    EXPECT_EQ(pins[i].colour, want[i].colour) << i;
    EXPECT_EQ(pins[i].label, want[i].label) << i;
    EXPECT_EQ(pins[i].small, want[i].small) << i;
  }
  // The legend names the same colours.
  EXPECT_EQ(game::kMapLegend[0].colour, want[0].colour);
  // The legend has an order of its own, so its entries are matched to the pins by meaning and not
  // by index.
  EXPECT_EQ(game::kMapLegend[1].colour, want[3].colour);
  EXPECT_EQ(game::kMapLegend[2].colour, want[1].colour);
  EXPECT_EQ(game::kMapLegend[3].colour, want[2].colour);
  EXPECT_EQ(game::kMapLegend[4].colour, want[5].colour);
  EXPECT_EQ(game::kMapLegend[5].colour, want[4].colour);
  // The minimap's pins carry no labels; the list is refilled, not appended.
  game::BuildMapPins(sources, false, pins);
  ASSERT_EQ(pins.size(), std::size(want));
  for (const game::MapPin& pin : pins) EXPECT_TRUE(pin.label.empty());
  // Sources with no map, bed or players are valid and still empty the list left by the earlier
  // call.
  game::BuildMapPins(game::MapPinSources{}, true, pins);
  EXPECT_TRUE(pins.empty());
}

TEST(MapPanel, ZoomDragAndCentre) {
  game::WorldMapState s;
  game::ToggleWorldMap(s, 10, 20);
  EXPECT_TRUE(s.open);
  EXPECT_FLOAT_EQ(s.scale, 3.0f);
  game::WorldMapInput in;
  // Both wheel turns go well past the limits, so the scale stops at 12 and then at 0.5.
  in.wheel = 20;
  game::UpdateWorldMap(s, in, 10, 20);
  EXPECT_FLOAT_EQ(s.scale, 12.0f);
  in.wheel = -30;
  game::UpdateWorldMap(s, in, 10, 20);
  EXPECT_FLOAT_EQ(s.scale, 0.5f);
  // The input is reused between updates, so the wheel has to be cleared or it would keep zooming
  // during the drag.
  in.wheel = 0;
  in.leftDown = true;
  in.mouseX = 100;
  in.mouseY = 100;
  game::UpdateWorldMap(s, in, 10, 20);  // the first frame only records
  EXPECT_FLOAT_EQ(s.centreX, 10);
  in.mouseX = 101;
  in.mouseY = 99;
  game::UpdateWorldMap(s, in, 10, 20);
  // At scale 0.5 one screen pixel is 2 / 0.5 = 4 world units. The map follows the hand: dragging
  // right moves the centre west, and dragging up moves it south.
  EXPECT_FLOAT_EQ(s.centreX, 10 - 4);
  EXPECT_FLOAT_EQ(s.centreZ, 20 - 4);
  in.leftDown = false;
  in.centre = true;
  game::UpdateWorldMap(s, in, 1, 2);
  EXPECT_FLOAT_EQ(s.centreX, 1);
  game::UiBatch b = uirecord::FontBatch();
  game::FullMapView fv;
  // The view's middle is at y = 52 + 310 = 362, so a mouse at 360 is 2 pixels above it, 8 units
  // north of the centre 1, 2. That gives the cursor text 1, 10, while the player's position keeps
  // its default.
  fv.uiWidth = 1280;
  fv.uiHeight = 720;
  fv.mouseX = 640;
  fv.mouseY = 360;
  game::DrawFullWorldMap(b, s, fv);
  const auto texts = uirecord::Texts(b);
  EXPECT_NE(FindText(texts, "Mapa del mundo"), nullptr);
  EXPECT_NE(FindText(texts, "Tú: 0, 0   ·   N arriba   ·   cursor: 1, 10"), nullptr);
  EXPECT_NE(FindText(texts, "Campamento enemigo"), nullptr);
}

TEST(MapPanel, FullMapShowsTheExploredMapAndLabelledPins) {
  game::WorldMap map;
  for (int32_t px = -3; px < 3; ++px) SetPixel(map, px, 0, {3, 64, 0});
  map.markers = {{3, 2, 1, "Tu tumba", false}};
  std::vector<game::MapPin> pins;
  game::MapPinSources sources;
  sources.map = &map;
  game::BuildMapPins(sources, true, pins);
  game::WorldMapState s;
  game::ToggleWorldMap(s, 0, 0);
  game::FullMapView fv;
  fv.uiWidth = 1280;
  fv.uiHeight = 720;
  fv.map = &map;
  fv.pins = &pins;
  game::UiBatch b = uirecord::FontBatch();
  game::DrawFullWorldMap(b, s, fv);
  // Pixel row 0 covers z 0 to 2, which is 3 screen pixels at this zoom, so its top edge is at 362
  // - 3.
  const auto quads = uirecord::Rects(b);
  // View 24, 52, 1232 x 620 centred on 0, 0 at 3 pixels per map pixel: the
  // row of six pixels is one run from x = 640 - 9 to 640 + 9.
  EXPECT_TRUE(uirecord::HasRect(quads, 640 - 9, 362 - 3, 18, 3, game::MapCellColour(3, 1.0f)));
  const auto texts = uirecord::Texts(b);
  const auto* label = FindText(texts, "Tu tumba");
  ASSERT_NE(label, nullptr);
  // The marker at x = 2 is pinned at 2.5, and one world unit is 1.5 pixels, so the label starts 8
  // to the right of 643.75.
  EXPECT_FLOAT_EQ(label->x, 640 + 2.5f * 1.5f + 4 + 4);
}

}  // namespace

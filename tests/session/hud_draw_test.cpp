/*
 * Draws the HUD into a batch that is never shown and reads back the texts, rectangles and colours
 * recorded there. A shared fixture owns the frame, the batch and the hero's data; the status bars
 * go through its Draw, while the key hints and the header are drawn straight into the same batch
 * from views each test fills. Since the batch keeps what was drawn, a test that draws twice resets
 * it in between, or the first picture's texts would still be found. Positions are worked out for a
 * 1280 x 720 HUD, and colours are packed with alpha in the top byte and red in the lowest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ui/batch.h"
#include "player/player_items.h"
#include "player/race_text.h"
#include "screens/ui_record.h"
#include "world/keys.h"
#include "session/draw/hud_header.h"
#include "session/draw/hud_status.h"
#include "session/draw/key_hints.h"

namespace {

using namespace testitems;
using uirecord::FindText;

// The frame and the status view point at members of the same fixture, so it must stay where it was
// built: a copy would still draw into the original's batch and read the original's hero.
struct DrawFixture {
  game::ItemRegistry items = Registry();
  game::UiBatch batch = uirecord::FontBatch();
  game::HudFrame frame;
  game::Inventory inventory;
  game::CombatStats combat;
  game::PlayerVitals vitals;
  game::HeroExperience xp;
  game::ProgressionRules progression;
  game::HudStatusView status;
  DrawFixture() {
    frame.batch = &batch;
    frame.uiWidth = 1280;
    frame.uiHeight = 720;
    frame.slots.batch = &batch;
    frame.slots.items = &items;
    combat.maxHealth = 100;
    combat.health = 100;
    vitals.maxMana = vitals.mana = 50;
    vitals.maxStamina = vitals.stamina = 50;
    status.inventory = &inventory;
    status.combat = &combat;
    status.vitals = &vitals;
    status.experience = &xp;
    status.progression = &progression;
  }
  // Empties the batch first, so the texts returned belong to this call alone. The batch keeps the
  // drawing afterwards, which lets a test look at its rectangles too.
  std::vector<uirecord::TextRun> Draw() {
    batch.Reset();
    game::DrawHudStatus(frame, status);
    return uirecord::Texts(batch);
  }
};

TEST(HudStatus, HealthNumbersAndColours) {
  struct Case {
    float health;
    const char* text;
  };
  // The values fit rounding up once about a hundredth is taken off: 99.02 becomes 100, but 99.005
  // stays 99, and a sliver of 0.005 reads as 0.
  const Case cases[] = {{99.02f, "100 / 100"}, {99.005f, "99 / 100"}, {98.9f, "99 / 100"}, {0.005f, "0 / 100"}};
  for (const Case& c : cases) EXPECT_EQ(game::HealthText(c.health, 100.0f), c.text) << c.health;
  // Each threshold belongs to the lower band: exactly a half is already amber, just above it is
  // green, and exactly a quarter is red.
  EXPECT_EQ(game::HealthBarColour(0.5f), 0xFF30BCE8u);
  EXPECT_EQ(game::HealthBarColour(0.5001f), 0xFF48D060u);
  EXPECT_EQ(game::HealthBarColour(0.25f), 0xFF3440E0u);
}

TEST(HudStatus, HotbarBarsLevelAndMaximum) {
  DrawFixture f;
  f.inventory.slots[2] = Stack(kOre, 5);
  f.inventory.selectedSlot = 2;
  f.xp.xp = 40;
  auto texts = f.Draw();
  EXPECT_NE(FindText(texts, "100 / 100"), nullptr);
  EXPECT_NE(FindText(texts, "Nv 1"), nullptr);
  EXPECT_NE(FindText(texts, "40 / 100 EXP"), nullptr);
  EXPECT_NE(FindText(texts, "N ore"), nullptr) << "the held item's name";
  EXPECT_NE(FindText(texts, "5"), nullptr) << "the stack's count";
  // Nine slots of 44 and eight gaps of 4 make the hotbar 428 wide, centred at X = 426, with its
  // top at Y = 660.
  const float X = (1280 - 428) / 2.0f, Y = 720 - 60;
  const auto quads = uirecord::Rects(f.batch);
  // Slots repeat every 48 pixels, so slot 2 starts at 2 x 48 = 96. This is the top side of its
  // frame.
  EXPECT_TRUE(uirecord::HasRect(quads, X + 96, Y, 44, 2, 0xFF00FF7Cu)) << "selected slot frame";
  // Full health fills the whole inside of the bar: 428 less one pixel at each end.
  EXPECT_TRUE(uirecord::HasRect(quads, X + 1, Y - 17, 426, 8, 0xFF48D060u));
  // 40 of the 100 points needed fill 0.4 of the width.
  EXPECT_TRUE(uirecord::HasRect(quads, X, Y - 6, 428 * 0.4f, 4, 0xFFFFAA78u));
  // 500 is the top level: the bar is drawn full and the text replaces the count, although xp is
  // still 40.
  f.xp.level = 500;
  texts = f.Draw();
  EXPECT_NE(FindText(texts, "nivel máximo"), nullptr);
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(f.batch), X, Y - 6, 428, 4, 0xFFFFAA78u));
}

TEST(HudStatus, BreathBubbles) {
  DrawFixture f;
  f.status.air = 7.5f;
  f.status.maxAir = 10.0f;
  f.Draw();
  const float X = (1280 - 428) / 2.0f, Y = 720 - 60;
  const auto quads = uirecord::Rects(f.batch);
  // Ten bubbles, 13 pixels apart, end at the hotbar's right edge. With 7.5 of 10 units of air,
  // bubbles 0 to 6 are full, number 7 is half full and the last two are empty.
  for (int i = 0; i < 7; ++i)
    EXPECT_TRUE(uirecord::HasRect(quads, X + 428 - 13.0f * (10 - i) + 3, Y - 40, 10, 10, 0xE6F5BE6Eu)) << i;
  // A part-filled bubble shrinks with its share of air but never below 0.45 of full size, and
  // stays centred in its 10 pixel cell.
  const float s = (0.45f + 0.55f * 0.5f) * 10.0f;  // 7.25
  const float bx = X + 428 - 13.0f * 3 + 3;
  EXPECT_TRUE(uirecord::HasRect(quads, bx + (10 - s) / 2, Y - 40 + (10 - s) / 2, s, s, 0xE6F5BE6Eu));
  // An empty bubble is an outline in another colour; this is its top side, for bubble 8.
  EXPECT_TRUE(uirecord::HasRect(quads, X + 428 - 13.0f * 2 + 3, Y - 40, 10, 1, 0x788C6E46u));
}

TEST(HudStatus, OpenInventoryDimsAndStops) {
  DrawFixture f;
  f.status.inventoryOpen = true;
  f.batch.Reset();
  // False tells the caller that the bars were left out. One quad, four vertices, is everything
  // drawn: the half-transparent black over the screen.
  EXPECT_FALSE(game::DrawHudStatus(f.frame, f.status));
  ASSERT_EQ(f.batch.vertices.size(), 4u);
  EXPECT_EQ(f.batch.vertices[0].rgba, 0x6E000000u);
}

TEST(HudStatus, PickupLinesFade) {
  DrawFixture f;
  // The third value is the time left. At 2 s a line is opaque; at 0.25 s it has half its alpha,
  // 0.5 x 255 = 127 rounded down, which fits a fade over the last half second.
  std::vector<game::PickupNote> notes = {{kOre, 3, 2.0f, 0}, {kGem, 1, 0.25f, 0}, {999, 1, 2.0f, 0}};
  f.status.pickupNotes = &notes;
  const auto texts = f.Draw();
  const auto* a = FindText(texts, "+3 N ore");
  const auto* b = FindText(texts, "+1 N gem");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->colour, 0xFFFFFFFFu);
  EXPECT_EQ(b->colour >> 24, 127u);
  // Lines are one text height plus 2 pixels apart, and the first note stands above the second.
  EXPECT_FLOAT_EQ(b->y - a->y, f.frame.lineHeight + 2);
}

TEST(KeyHints, LinesCrosshairMiningAndDodge) {
  DrawFixture f;
  game::SettingsKeys keys = game::DefaultSettingsKeys();
  game::KeyHintsView v;
  v.keys = &keys;
  v.mineHits = 1;
  v.mineHitsNeeded = 4;
  float dodge = 0.8f;
  // The view holds a pointer to the timer, not its value, because drawing also counts it down. The
  // float must live as long as the view is used.
  v.dodgeLabelTimer = &dodge;
  f.frame.frameDt = 0.1f;
  game::DrawKeyHints(f.frame, v);
  auto texts = uirecord::Texts(f.batch);
  // The inventory key comes from the settings, so the expected text is built with the same label
  // function; a fixed letter would break when the default key changes.
  const std::string line1 = game::ActionKeyLabel(keys, "inventory") +
                            " inventario y fabricar - 1-9/rueda ranura - "
                            "Clic picar/disparar - Clic der. cargar (bastón) - E colocar - V 1.ª/3.ª persona";
  const auto* l1 = FindText(texts, line1);
  ASSERT_NE(l1, nullptr) << line1;
  EXPECT_FLOAT_EQ(l1->y, 8);
  const auto* l2 = FindText(texts,
                            "M mapa - O tu puesto - U guía - J códice - Intro chat - Z stickers - Esc pausa y "
                            "opciones");
  ASSERT_NE(l2, nullptr);
  EXPECT_FLOAT_EQ(l2->y, 10 + f.frame.lineHeight);
  const auto quads = uirecord::Rects(f.batch);
  // The horizontal bar of the crosshair, 18 x 2, centred on (640, 360), the middle of the HUD.
  EXPECT_TRUE(uirecord::HasRect(quads, 640 - 9, 360 - 1, 18, 2, 0xFFFFFFFFu));
  // One hit of four fills a quarter of the 40 pixel bar: 10.
  EXPECT_TRUE(uirecord::HasRect(quads, 640 - 20, 360 + 14, 10, 4, 0xE6AADCEBu));
  // One draw takes frameDt off the timer: 0.8 - 0.1 = 0.7, still long enough for the label to be
  // fully opaque.
  EXPECT_FLOAT_EQ(dodge, 0.7f);
  const auto* label = FindText(texts, "¡Esquivado!");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->colour >> 24, 255u);
  // One hit needed: no bar.
  f.batch.Reset();
  // A block that breaks at the first hit has no progress to show, so even the bar's dark back, 42
  // x 6, is left out.
  v.mineHitsNeeded = 1;
  game::DrawKeyHints(f.frame, v);
  EXPECT_FALSE(uirecord::HasRect(uirecord::Rects(f.batch), 640 - 21, 360 + 13, 42, 6, 0x96000000u));
}

TEST(KeyHints, PromptPrecedence) {
  DrawFixture f;
  game::SettingsKeys keys = game::DefaultSettingsKeys();
  game::KeyHintsView v;
  v.keys = &keys;
  // Several prompts are set at once and then removed one by one, so each draw shows which comes
  // next: riding, the seat, the held boat, the boat in reach. The view keeps its values between
  // draws, so a prompt has to be cleared by hand before the one below it can show.
  v.seated = true;
  v.heldVehiclePrompt = "E echar al agua (mira a la superficie)";
  v.nearbyVehiclePrompt = "R subir a la barca · Mayús+R recogerla";
  game::DrawKeyHints(f.frame, v);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "E o moverse: levantarse"), nullptr);
  // Off the seat the held boat's prompt comes before the boat in reach.
  v.seated = false;
  f.batch.Reset();
  game::DrawKeyHints(f.frame, v);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "E echar al agua (mira a la superficie)"), nullptr);
  v.heldVehiclePrompt.clear();
  f.batch.Reset();
  game::DrawKeyHints(f.frame, v);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "R subir a la barca · Mayús+R recogerla"), nullptr);
  // Riding comes before everything, a seat included.
  v.ridingPrompt = "R bajarse";
  v.seated = true;
  f.batch.Reset();
  game::DrawKeyHints(f.frame, v);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "R bajarse"), nullptr);
  v.ridingPrompt.clear();
  v.nearbyVehiclePrompt.clear();
  v.seated = false;
  // With the riding, seat and boat prompts out of the way, held furniture asks for a place to
  // stand.
  v.heldFurniture = true;
  f.batch.Reset();
  game::DrawKeyHints(f.frame, v);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "Apunta a un hueco donde quepa"), nullptr);
}

TEST(HudHeader, OverlayBoxesNoticesProblems) {
  DrawFixture f;
  game::SettingsKeys keys = game::DefaultSettingsKeys();
  game::HudHeaderView v;
  v.keys = &keys;
  // Hours are decimal: 7.5 is shown as 07:30. The stopped clock adds the word in brackets.
  v.performance.timeOfDay = 7.5f;
  v.performance.clockStopped = true;
  // With the map open the minimap is absent, so the first box starts at the top margin of 12, with
  // its text 5 pixels lower.
  v.mapOpen = true;
  v.boxes = {{"Solo", 0xCD1C1612u, 0xFF28C8F0u}, {"Peligro Nv 3", 0xCD1C1612u, 0xFF78E6F5u}};
  // The heading counts all six problems, but the list under it stops at the fifth, so "f" must not
  // appear.
  const std::vector<std::string> problems = {"a", "b", "c", "d", "e", "f"};
  v.problems = &problems;
  // A quarter of a second left gives half the alpha, as with the pickup lines.
  v.weatherTimer = 0.25f;
  v.weatherName = "lluvia";
  game::DrawHudHeader(f.frame, v);
  auto texts = uirecord::Texts(f.batch);
  EXPECT_EQ(FindText(texts, "HORA 07:30  (pausa)"), nullptr) << "no overlay without developer mode";
  const auto* lan = FindText(texts, "Solo");
  ASSERT_NE(lan, nullptr);
  EXPECT_FLOAT_EQ(lan->y, 12 + 5);
  EXPECT_NE(FindText(texts, "Problemas al cargar: 6"), nullptr);
  EXPECT_NE(FindText(texts, "e"), nullptr);
  EXPECT_EQ(FindText(texts, "f"), nullptr);
  const auto* notice = FindText(texts, "Clima: lluvia   [L] cambiar");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->colour >> 24, 127u);
  v.devMode = true;
  v.mapOpen = false;
  f.batch.Reset();
  game::DrawHudHeader(f.frame, v);
  texts = uirecord::Texts(f.batch);
  EXPECT_NE(FindText(texts, "HORA 07:30  (pausa)"), nullptr);
  // Eight lines of 18 and 16 pixels around them; the lines of the measured second come on top of
  // this once there is one.
  EXPECT_FLOAT_EQ(game::PerformancePanelHeight(v.performance, 18), 8 * 18 + 16);
  lan = FindText(texts, "Solo");
  ASSERT_NE(lan, nullptr);
  // The minimap is back, from 12 to 180, so the boxes start 12 pixels below it, at 192.
  EXPECT_FLOAT_EQ(lan->y, 192 + 5);
  EXPECT_NE(FindText(texts, "M: mapa"), nullptr);
}

// Four or more boxes at the right (a sky event, food, the Crimson Moon)
// reach below the guide panel's usual top: the panel moves down under the
// last one, drawn where the boxes were measured.
TEST(HudHeader, GuidePanelStandsBelowTheLastBox) {
  DrawFixture f;
  game::HudHeaderView v;
  const float lh = f.batch.LineHeight();
  // Runs from no box to six, to cover both the fixed top and the pushed-down one.
  for (size_t count = 0; count <= 6; ++count) {
    v.boxes.clear();
    for (size_t i = 0; i < count; ++i) v.boxes.push_back({"Caja " + std::to_string(i), 0xCD1C1612u, 0xFFFFFFFFu});
    f.batch.Reset();
    game::DrawHudHeader(f.frame, v);
    const auto texts = uirecord::Texts(f.batch);
    float lowest = 0;
    for (size_t i = 0; i < count; ++i) {
      const auto* box = FindText(texts, "Caja " + std::to_string(i));
      ASSERT_NE(box, nullptr);
      // A box's text starts 5 pixels below its top and the box is a text line plus 10 high, so its
      // bottom follows from where the text was recorded.
      lowest = std::max(lowest, box->y - 5 + lh + 10);  // the box's bottom
    }
    // Works from the view alone, without a drawing, so it has to agree with the way DrawHudHeader
    // stacks the boxes. A change to box height or spacing must reach both.
    const float top = game::GuidePanelTop(v, lh);
    EXPECT_GT(top, lowest) << count;
    if (count <= 3) {
      EXPECT_FLOAT_EQ(top, game::kGuidePanelTop) << count;
    }
    // The status view does not work the top out for itself: the caller passes it from the header's
    // view.
    f.status.guideTop = top;
    f.status.guideTitle = "Primeros pasos (0 de 21)  [U] ocultar";
    f.status.guideLines = {{"- Tala un árbol (0/4)", "Golpea un tronco"}};
    const auto status = f.Draw();
    const auto* title = FindText(status, "Primeros pasos (0 de 21)  [U] ocultar");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->y, top + 5) << count;
  }
}

// The measured second under the twelve lines: the real frame time, the
// frame's totals and a line for each pass that drew or took GPU time.
TEST(HudHeader, OverlayShowsTheRealFrameTimeAndEachPass) {
  DrawFixture f;
  game::HudHeaderView v;
  v.devMode = true;
  v.mapOpen = true;
  v.performance.timeOfDay = 7.5f;
  game::MeasuredSecond& m = v.performance.measured;
  // Counts the runs that begin with the given text. With position 0, rfind can only match at the
  // very start, which makes it a prefix test.
  auto startingWith = [](const std::vector<uirecord::TextRun>& runs, const std::string& start) {
    size_t n = 0;
    for (const auto& r : runs) n += r.text.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  };
  // With m.frames still 0 there is no whole second to report, and the panel keeps its eight-line
  // height.
  game::DrawHudHeader(f.frame, v);
  EXPECT_EQ(startingWith(uirecord::Texts(f.batch), "REAL"), 0u) << "nothing before a whole second";
  EXPECT_FLOAT_EQ(game::PerformancePanelHeight(v.performance, 18), 8 * 18 + 16);
  m.frames = 3;
  m.medianMs = 366.04f;
  m.p90Ms = 374.0f;
  m.maxMs = 1447.0f;
  m.fps = 2.7f;
  m.counted = m.timed = true;
  // The per-pass arrays are indexed by the enum's value, so each pass is cast once and used for
  // its time, draws and triangles.
  const auto terrain = static_cast<uint32_t>(game::RenderPass::kTerrain);
  const auto shadow = static_cast<uint32_t>(game::RenderPass::kShadow);
  const auto post = static_cast<uint32_t>(game::RenderPass::kResolve);
  m.passGpuMs[terrain] = 300.25f;
  m.passDraws[terrain] = 125;
  m.passTriangles[terrain] = 1760000;
  m.passGpuMs[post] = 12.5f;     // no draws, but time: shown
  m.passGpuMs[shadow] = 0.001f;  // neither: not shown
  f.batch.Reset();
  game::DrawHudHeader(f.frame, v);
  const auto texts = uirecord::Texts(f.batch);
  const auto* hour = FindText(texts, "HORA 07:30");
  const auto* real = FindText(texts, "REAL 366.0 ms  p90 374.0  máx 1447.0  (2.7 FPS)");
  // The passes' times are added up: 300.25 + 12.5 + 0.001 = 312.751, shown as 312.8. The shadow
  // pass counts in the sum although it gets no line of its own.
  const auto* total = FindText(texts, "CUADRO 125 dibujos  1760 k triángulos  GPU 312.8 ms");
  const auto* terrainLine = FindText(texts, "terreno  300.25 ms  125 dibujos  1760.0 k tri");
  const auto* postLine = FindText(texts, "final  12.50 ms  0 dibujos  0.0 k tri");
  ASSERT_NE(hour, nullptr);
  ASSERT_NE(real, nullptr);
  ASSERT_NE(total, nullptr);
  ASSERT_NE(terrainLine, nullptr);
  ASSERT_NE(postLine, nullptr);
  EXPECT_EQ(startingWith(texts, "sombra"), 0u);
  // One line under another, below the twelfth.
  const float lh = f.frame.lineHeight;
  // The hour is the last of the fixed lines, so the measured ones follow directly under it.
  EXPECT_FLOAT_EQ(real->y, hour->y + lh);
  EXPECT_FLOAT_EQ(total->y, real->y + lh);
  EXPECT_FLOAT_EQ(terrainLine->y, total->y + lh);
  EXPECT_FLOAT_EQ(postLine->y, terrainLine->y + lh);
  EXPECT_GT(terrainLine->x, real->x) << "the passes are indented under the totals";
  // The real frame time, the totals and the two passes shown. This count must match the lines
  // drawn, since the panel's height depends on it: 8 + 4 = 12 lines.
  EXPECT_EQ(game::MeasuredLineCount(m), 4u);
  EXPECT_FLOAT_EQ(game::PerformancePanelHeight(v.performance, 18), 12 * 18 + 16);
  // Without timer queries the passes show their draws alone.
  m.timed = false;
  f.batch.Reset();
  game::DrawHudHeader(f.frame, v);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "terreno  125 dibujos  1760.0 k tri"), nullptr);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "CUADRO 125 dibujos  1760 k triángulos  GPU sin medir"), nullptr);
}

TEST(HudHeader, MinimapShowsTheExploredMapAroundTheHero) {
  DrawFixture f;
  game::HudHeaderView v;
  game::WorldMap map;
  // The pixel holding blocks (10..11, 20..21), where the hero stands, is
  // grass; nothing north of it is explored.
  map.tiles[game::MakeColumnKey(0, 0)].pixels[10 * 16 + 5] = {2, 64, 0};
  // The grave at x = 30 is 20 blocks from the hero at x = 10. Its 8 pixel square is centred on the
  // middle of the block, so it is expected 20.5 pixels from the view's centre, less 4 for half its
  // size.
  map.markers = {{3, 30, 20, "Tu tumba", false}};
  game::MapPinSources sources;
  sources.map = &map;
  // The pins are built beforehand into the view; the header draws that list and does not look for
  // markers itself.
  game::BuildMapPins(sources, false, v.mapPins);
  v.map = &map;
  v.heroPosition = {10, 70, 20};
  game::DrawHudHeader(f.frame, v);
  const auto quads = uirecord::Rects(f.batch);
  const float x0 = 1280 - 168 - 12;
  // The view's centre is (x0 + 84, 96) and one block is one pixel: the
  // pixel starts at the hero's x and ends 2 pixels above him, on the
  // minimap's picture; north of it and west of it nothing is explored.
  EXPECT_EQ(uirecord::ImageColourAt(f.batch, x0 + 85, 95), game::MapCellColour(2, 1.0f));
  // Unexplored ground leaves the picture fully transparent, 0, not black.
  EXPECT_EQ(uirecord::ImageColourAt(f.batch, x0 + 85, 93), 0u);
  EXPECT_EQ(uirecord::ImageColourAt(f.batch, x0 + 83, 95), 0u);
  // The grave 20 blocks east.
  EXPECT_TRUE(uirecord::HasRect(quads, x0 + 84 + 20.5f - 4, 96 - 0.5f - 4, 8, 8, 0xFFEBEBEBu));
  EXPECT_EQ(FindText(uirecord::Texts(f.batch), "Tu tumba"), nullptr) << "no labels on the minimap";
}

TEST(HudHeader, DangerSeasonAndRaceLine) {
  // The bounds are offsets from the hero's level, 10: 10 - 3 = 7 is still easy, 10 + 3 = 13 is
  // already orange, and 30 = 10 + 20 reaches red.
  EXPECT_EQ(game::DangerColour(7, 10, -10, -3, 3, 20, 0), 0xFF6EDC6Eu);  // hero + easyBelow: green
  EXPECT_EQ(game::DangerColour(8, 10, -10, -3, 3, 20, 0), 0xFF78E6F5u);  // one more: yellow
  EXPECT_EQ(game::DangerColour(13, 10, -10, -3, 3, 20, 0), 0xFF3C96FFu);
  // The other channels change with the pulse, so the test looks at the red byte alone.
  EXPECT_EQ(game::DangerColour(30, 10, -10, -3, 3, 20, 0) & 0xFFu, 0xFFu);  // pulsing red
  EXPECT_STREQ(game::SeasonName(0), "Primavera");
  // Seasons are numbered 0 to 3; one past the end gives an empty text instead of reading beyond
  // the names.
  EXPECT_STREQ(game::SeasonName(4), "");
  std::string text;
  // Each call adds to the same string, with two spaces before any entry but the first and a
  // decimal comma. A multiplier of 1 changes nothing for the player and adds nothing, so no stray
  // spaces are left behind.
  game::AppendMultiplierText(text, "Vida", 1.5f);
  game::AppendMultiplierText(text, "Daño", 0.75f);
  game::AppendMultiplierText(text, "Regen.", 1.0f);
  EXPECT_EQ(text, "Vida x1,5  Daño x0,75");
  const float mods[5] = {1.25f, 1, 1, 1, 1};
  // Traits go by position: a value above zero at index 0 gives "Mente Adaptable" and one at index
  // 6 gives "Alas".
  const float traits[9] = {0.1f, 0, 0, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(game::RaceModifierLine(mods, traits), "Vida x1,25  -  Mente Adaptable  -  Alas");
  // Neutral values are 0 for traits but 1 for multipliers; with nothing to list, a fixed text
  // stands in for an empty line.
  const float none[9] = {};
  const float ones[5] = {1, 1, 1, 1, 1};
  EXPECT_EQ(game::RaceModifierLine(ones, none), "Sin modificadores");
  // The figure differs from machine to machine, so the test asks for no more than a plausible
  // minimum.
  EXPECT_GT(game::ResidentMemoryMb(), 1.0);
}

// In developer mode the hints come down under the performance panel, where
// the guide panel stands at the right: they wrap short of it.
TEST(KeyHints, DeveloperHintsStopShortOfTheGuidePanel) {
  DrawFixture f;
  game::SettingsKeys keys = game::DefaultSettingsKeys();
  game::KeyHintsView v;
  v.keys = &keys;
  v.devMode = true;
  v.overlayBottom = 300.0f;
  // Leaves a gap of 12 pixels before the guide panel's left edge.
  v.rightLimit = game::GuidePanelLeft(f.frame.uiWidth) - 12.0f;
  game::DrawKeyHints(f.frame, v);
  const auto texts = uirecord::Texts(f.batch);
  std::string shown;
  for (const uirecord::TextRun& t : texts) {
    // Keeps the band just under the performance panel, where the hints start at 300, so that texts
    // drawn elsewhere do not count.
    if (t.y < 300.0f || t.y > 420.0f) continue;
    // Wrapped pieces are joined with a space, so a phrase is found even where the line breaks
    // inside it.
    shown += t.text + " ";
    // The half pixel allows for rounding in the measured width.
    EXPECT_LE(t.x + f.batch.MeasureText(t.text.c_str(), t.scale), v.rightLimit + 0.5f) << t.text;
  }
  EXPECT_NE(shown.find("inventario y fabricar"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Esc pausa y opciones"), std::string::npos) << "the end of the second line still shows";
}

// The inventory's panels would let the performance panel read through
// them: with the inventory open it is not drawn.
TEST(HudHeader, ThePerformancePanelWaitsWhileTheInventoryIsOpen) {
  // The closed inventory is tried as well: without it the test would pass even if the panel were
  // never drawn.
  for (const bool open : {false, true}) {
    DrawFixture f;
    game::SettingsKeys keys = game::DefaultSettingsKeys();
    game::HudHeaderView v;
    v.keys = &keys;
    v.devMode = true;
    v.performance.timeOfDay = 7.5f;
    v.performance.clockStopped = true;
    v.inventoryOpen = open;
    game::DrawHudHeader(f.frame, v);
    EXPECT_EQ(FindText(uirecord::Texts(f.batch), "HORA 07:30  (pausa)") != nullptr, !open);
  }
}

}  // namespace

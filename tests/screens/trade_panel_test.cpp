#include "screens/trade_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/ui/icons.h"
#include "core/paths.h"
#include "render/ui_on_device.h"
#include "screens/batch_quads.h"

namespace game {
namespace {

using test::DrawnText;
using test::FindText;
using test::HasQuad;
using test::QuadsOf;
using test::TextsOf;

constexpr uint32_t kAccent = 0xFF00FF7Cu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFFA49C96u;
constexpr uint32_t kDim = 0xFF6E6660u;
constexpr uint32_t kGold = 0xFF5AD2FFu;
constexpr uint32_t kBorder = 0xE6988878u;
constexpr uint32_t kBox = 0xAA140F0Cu;
constexpr uint32_t kActive = 0xE61E3A28u;
constexpr uint32_t kActiveHover = 0xF0286040u;

// A merchant's panel at the size the session gives it beside a wide
// inventory: 560 x 460 at (100, 50). With the blank font a glyph is 8 wide
// and a line 18 high.
TradePanel Merchant() {
  TradePanel p;
  p.x = 100;
  p.y = 50;
  p.width = 560;
  p.height = 460;
  p.tabLabels[0] = "Comprar";
  p.tabLabels[1] = "Vender";
  p.actionLabels[0] = "Comprar";
  p.actionLabels[1] = "Vender";
  return p;
}

std::vector<TradeRow> Rows(uint32_t n) {
  std::vector<TradeRow> rows(n);
  for (uint32_t i = 0; i < n; ++i) {
    rows[i].item = static_cast<uint16_t>(i);
    rows[i].label = "Fila " + std::to_string(i);
    rows[i].price = std::to_string(10 + i) + " monedas";
    rows[i].count = 1;
    rows[i].enabled = 1;
  }
  return rows;
}

std::vector<DrawnText> Draw(TradePanel& p, const std::vector<TradeRow>& rows, std::string_view hint = "", float mx = -1,
                            float my = -1, const char* coins = "Llevas 42 monedas") {
  UiBatch b;
  test::UseBlankFont(b);
  DrawTradePanel(p, b, "Mercader del puerto", coins, rows, hint, mx, my);
  return TextsOf(b);
}

UiBatch DrawBatch(TradePanel& p, const std::vector<TradeRow>& rows, float mx = -1, float my = -1) {
  UiBatch b;
  test::UseBlankFont(b);
  DrawTradePanel(p, b, "Mercader del puerto", "Llevas 42 monedas", rows, "", mx, my);
  return b;
}

TEST(TradePanel, VisibleRowsFromHeight) {
  struct Case {
    float height;
    uint32_t rows;
  };
  const Case kCases[] = {
      {460, 6}, {514, 8},  {513.9f, 7}, {226, 2}, {225.9f, 1},          {178, 1}, {179, 1}, {130, 1},
      {0, 1},   {-500, 1}, {NAN, 1},    {274, 3}, {1e12f, 4000000000u},
  };
  for (const Case& c : kCases) EXPECT_EQ(TradeVisibleRows(c.height), c.rows) << c.height;
}

TEST(TradePanel, PagerFollowsTheWheelOneRowPerEvent) {
  TradePanel p = Merchant();
  const auto rows = Rows(8);
  const float pagerTop = 50 + 460 - 18 - 0.85f * 18;
  auto texts = Draw(p, rows);
  const DrawnText* pager = FindText(texts, "1-6 de 8 (rueda)");
  ASSERT_NE(pager, nullptr);
  EXPECT_EQ(pager->colour, kGrey);
  EXPECT_NEAR(pager->scale, 0.85f, 1e-4);
  EXPECT_NEAR(pager->x, 100 + 560 - 18 - 16 * 8 * 0.85f, 1e-3);
  EXPECT_FLOAT_EQ(pager->y, pagerTop);
  // Six rows drawn, the first one's label at its place.
  for (uint32_t i = 0; i < 6; ++i) {
    const DrawnText* label = FindText(texts, rows[i].label + " x1");
    ASSERT_NE(label, nullptr) << i;
    EXPECT_FLOAT_EQ(label->y, 50 + 86 + 48 * static_cast<float>(i) + 4);
  }
  EXPECT_EQ(FindText(texts, "Fila 6 x1"), nullptr);

  ScrollTradePanel(p, rows.size(), -3);  // down, one row whatever the amount
  EXPECT_EQ(p.firstRow, 1u);
  texts = Draw(p, rows);
  EXPECT_NE(FindText(texts, "2-7 de 8 (rueda)"), nullptr);
  EXPECT_EQ(FindText(texts, "Fila 0 x1"), nullptr);
  ASSERT_NE(FindText(texts, "Fila 1 x1"), nullptr);
  EXPECT_FLOAT_EQ(FindText(texts, "Fila 1 x1")->y, 50 + 86 + 4);

  // The list stops at its last page and at its first row.
  for (int i = 0; i < 5; ++i) ScrollTradePanel(p, rows.size(), -1);
  EXPECT_EQ(p.firstRow, 2u);
  EXPECT_NE(FindText(Draw(p, rows), "3-8 de 8 (rueda)"), nullptr);
  ScrollTradePanel(p, rows.size(), 1);
  ScrollTradePanel(p, rows.size(), 7);
  ScrollTradePanel(p, rows.size(), 1);
  EXPECT_EQ(p.firstRow, 0u);

  // Rows that all fit: no pager and no scrolling.
  const auto six = Rows(6);
  ScrollTradePanel(p, six.size(), -1);
  EXPECT_EQ(p.firstRow, 0u);
  for (const DrawnText& t : Draw(p, six)) EXPECT_EQ(t.text.find("rueda"), std::string::npos) << t.text;
}

TEST(TradePanel, RowShowsIconNameDetailPriceAndButton) {
  TradePanel p = Merchant();
  std::vector<TradeRow> rows = Rows(2);
  rows[0].label = "Espada de hierro forjado a mano";
  rows[0].count = 3;
  rows[0].labelColour = 0xFF3366FFu;
  rows[0].detail = "Daño 7";
  rows[0].price = "12 monedas";
  rows[1].enabled = 0;
  rows[1].price = "99 monedas";
  UiBatch b = DrawBatch(p, rows);
  const auto texts = TextsOf(b);
  const auto quads = QuadsOf(b);
  const float rx = 118, ry = 136;
  // Shortened to w - 344 = 216: 24 letters and the two dots.
  const DrawnText* label = FindText(texts, "Espada de hierro forjado..");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->colour, 0xFF3366FFu);
  EXPECT_FLOAT_EQ(label->x, rx + 46);
  EXPECT_FLOAT_EQ(label->y, ry + 4);
  const DrawnText* detail = FindText(texts, "Daño 7");
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->colour, kGrey);
  EXPECT_NEAR(detail->scale, 0.85f, 1e-4);
  EXPECT_FLOAT_EQ(detail->y, ry + 4 + 18);
  // Price right-aligned 6 px left of the button, centred in the row.
  const DrawnText* price = FindText(texts, "12 monedas");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->colour, kGold);
  EXPECT_NEAR(price->scale, 0.9f, 1e-4);
  EXPECT_NEAR(price->x, rx + 560 - 144 - 10 * 8 * 0.9f, 1e-3);
  EXPECT_FLOAT_EQ(price->y, ry + 13);
  // The disabled row: dim price, a white-less button that still says what it does.
  const DrawnText* dimPrice = FindText(texts, "99 monedas");
  ASSERT_NE(dimPrice, nullptr);
  EXPECT_EQ(dimPrice->colour, kDim);
  const DrawnText* white = FindText(texts, "Fila 1 x1");
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(white->colour, kWhite);
  int buttonLabels = 0;
  for (const DrawnText& t : texts) {
    if (t.text != "Comprar" || t.y < ry || t.colour == kTextShadowColour) continue;
    ++buttonLabels;
    EXPECT_FLOAT_EQ(t.x, rx + 560 - 138 + (96 - 7 * 8) / 2.0f);
    EXPECT_EQ(t.colour, t.y < ry + 48 ? kWhite : kDim);
  }
  EXPECT_EQ(buttonLabels, 2);
  // Boxes, buttons and the icon stand-in without an icon table.
  EXPECT_TRUE(HasQuad(quads, rx, ry, 524, 44, kBox));
  EXPECT_TRUE(HasQuad(quads, rx + 10, ry + 10, 24, 24, kGrey));
  EXPECT_TRUE(HasQuad(quads, rx + 422, ry + 8, 96, 28, kActive));
  EXPECT_TRUE(HasQuad(quads, rx + 422, ry + 48 + 8, 96, 28, kBox));
  EXPECT_TRUE(HasQuad(quads, rx + 422, ry + 48 + 8, 96, 1, kBorder));
  // Under the mouse the enabled button lights with a 2-px frame.
  const auto hover = QuadsOf(DrawBatch(p, rows, rx + 430, ry + 20));
  EXPECT_TRUE(HasQuad(hover, rx + 422, ry + 8, 96, 28, kActiveHover));
  EXPECT_TRUE(HasQuad(hover, rx + 422, ry + 8, 96, 2, kAccent));
  // Over the disabled one nothing lights.
  const auto idle = QuadsOf(DrawBatch(p, rows, rx + 430, ry + 48 + 20));
  EXPECT_EQ(test::WithColour(idle, kActiveHover).size(), 0u);
}

TEST(TradePanel, IconsComeFromTheTable) {
  TradePanel p = Merchant();
  std::vector<ItemIcon> icons(3);
  icons[2].hasIcon = true;
  icons[2].rects32.push_back({1, 2, 3, 4, 0xFF112233u});
  p.icons = &icons;
  auto rows = Rows(3);  // items 0, 1 without icons, 2 with one
  const auto quads = QuadsOf(DrawBatch(p, rows));
  EXPECT_TRUE(HasQuad(quads, 118 + 6 + 1, 136 + 96 + 6 + 2, 3, 4, 0xFF112233u));
  EXPECT_TRUE(HasQuad(quads, 128, 146, 24, 24, kGrey));
  EXPECT_TRUE(HasQuad(quads, 128, 146 + 48, 24, 24, kGrey));
  EXPECT_FALSE(HasQuad(quads, 128, 146 + 96, 24, 24, kGrey));
}

TEST(TradePanel, HeaderTabsEmptyListsAndHints) {
  TradePanel p = Merchant();
  auto texts = Draw(p, {});
  const DrawnText* coins = FindText(texts, "Llevas 42 monedas");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->colour, kGold);
  EXPECT_FLOAT_EQ(coins->x, 100 + 560 - 18 - 17 * 8);
  EXPECT_FLOAT_EQ(coins->y, 68);
  const DrawnText* title = FindText(texts, "Mercader del puerto");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->colour, kAccent);
  EXPECT_FLOAT_EQ(title->x, 118);
  const DrawnText* empty = FindText(texts, "No queda nada a la venta hoy");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->colour, kGrey);
  EXPECT_FLOAT_EQ(empty->x, 118);
  EXPECT_FLOAT_EQ(empty->y, 140);
  const DrawnText* hint = FindText(texts, "Mayús+clic: toda la fila");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->colour, kDim);
  EXPECT_NEAR(hint->scale, 0.85f, 1e-4);
  EXPECT_FLOAT_EQ(hint->y, 50 + 460 - 18 - 0.85f * 18);
  // Current tab: white label centred; the other grey.
  const DrawnText* buy = FindText(texts, "Comprar");
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->colour, kWhite);
  EXPECT_FLOAT_EQ(buy->x, 118 + (120 - 56) / 2.0f);
  EXPECT_FLOAT_EQ(buy->y, 98 + 5);
  ASSERT_NE(FindText(texts, "Vender"), nullptr);
  EXPECT_EQ(FindText(texts, "Vender")->colour, kGrey);

  p.tab = 1;
  texts = Draw(p, {}, "Vende al mejor postor de toda la comarca y de las islas del sur");
  EXPECT_NE(FindText(texts, "No llevas nada que se pueda vender aquí"), nullptr);
  EXPECT_EQ(FindText(texts, "No queda nada a la venta hoy"), nullptr);
  // A given hint is gold, shortened to 0.6 w at 0.85: 336 / 6.8 = 49 characters.
  bool found = false;
  for (const DrawnText& t : texts) {
    if (t.colour != kGold || t.text.rfind("Vende al", 0) != 0) continue;
    found = true;
    EXPECT_EQ(t.text, "Vende al mejor postor de toda la comarca y de l..");
  }
  EXPECT_TRUE(found);

  // A title too long for the room the coins leave: w - 54 - 136 = 370.
  UiBatch b;
  test::UseBlankFont(b);
  DrawTradePanel(p, b, std::string(60, 'M'), "Llevas 42 monedas", {}, "", -1, -1);
  EXPECT_NE(FindText(TextsOf(b), std::string(44, 'M') + ".."), nullptr);
}

TEST(TradePanel, RowButtonEdges) {
  TradePanel p = Merchant();
  const auto rows = Rows(8);
  struct Case {
    float x, y;
    uint8_t kind;
    uint32_t row;
  };
  // Row 0's button spans [540, 636) x [144, 172); row i's is 48 lower.
  const Case kCases[] = {
      {540, 144, 1, 0}, {635.9f, 171.9f, 1, 0},    {539.9f, 150, 0, 0},
      {636, 150, 0, 0}, {600, 143.9f, 0, 0},       {600, 172, 0, 0},
      {600, 192, 1, 1}, {600, 144 + 5 * 48, 1, 5}, {600, 144 + 6 * 48, 0, 0},  // a seventh row is not on screen
      {300, 150, 0, 0},                                                        // the row's name is not a button
  };
  for (const Case& c : kCases) {
    const TradeAction a = TradePanelHitTest(p, false, rows, c.x, c.y);
    EXPECT_EQ(a.kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(a.row, c.row) << c.x << "," << c.y;
  }
  // Scrolled and shifted: the index is into the whole list; the tab is the current one.
  p.firstRow = 2;
  p.tab = 1;
  const TradeAction a = TradePanelHitTest(p, true, rows, 600, 192);
  EXPECT_EQ(a.kind, 1);
  EXPECT_EQ(a.row, 3u);
  EXPECT_EQ(a.tab, 1);
  EXPECT_EQ(a.shift, 1);
  EXPECT_EQ(a.priceStep, 0);
}

TEST(TradePanel, DisabledRowCannotBeClicked) {
  TradePanel p = Merchant();
  auto rows = Rows(3);
  rows[1].enabled = 0;
  EXPECT_EQ(TradePanelHitTest(p, false, rows, 600, 192).kind, 0);
  EXPECT_EQ(TradePanelHitTest(p, true, rows, 600, 192).kind, 0);
  EXPECT_EQ(TradePanelHitTest(p, false, rows, 600, 240).row, 2u);
}

TEST(TradePanel, TabsSwitchBackToTheFirstRow) {
  TradePanel p = Merchant();
  const auto rows = Rows(10);
  p.firstRow = 3;
  // Tabs: [118, 238) and [244, 364) across, [98, 126) down; the gap between is nothing.
  TradeAction a = TradePanelHitTest(p, false, rows, 241, 110);
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(p.tab, 0);
  EXPECT_EQ(p.firstRow, 3u);
  a = TradePanelHitTest(p, false, rows, 118, 98);  // the current tab
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(p.tab, 0);
  EXPECT_EQ(p.firstRow, 3u);
  a = TradePanelHitTest(p, false, rows, 244, 125.9f);
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(p.tab, 1);
  EXPECT_EQ(p.firstRow, 0u);
  p.firstRow = 2;
  TradePanelHitTest(p, false, rows, 363.9f, 100);  // tab 1 again: nothing changes
  EXPECT_EQ(p.tab, 1);
  EXPECT_EQ(p.firstRow, 2u);
  TradePanelHitTest(p, false, rows, 237.9f, 100);
  EXPECT_EQ(p.tab, 0);
  EXPECT_EQ(p.firstRow, 0u);
  TradePanelHitTest(p, false, rows, 364, 100);  // right of tab 1
  EXPECT_EQ(p.tab, 0);
}

TEST(TradePanel, StallMinusMovesLeftAndClicksUseTheDrawnPlace) {
  TradePanel p = Merchant();
  p.stallControls = 1;
  p.stallValue = "5";
  auto texts = Draw(p, Rows(1));
  // 660 - 44 - 12 - 8 - 12 - 26
  EXPECT_FLOAT_EQ(p.minusButtonX, 558);
  const DrawnText* value = FindText(texts, "5");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->colour, kGold);
  EXPECT_FLOAT_EQ(value->x, 596);
  EXPECT_EQ(FindText(texts, "Llevas 42 monedas"), nullptr);
  ASSERT_NE(FindText(texts, "-"), nullptr);
  EXPECT_FLOAT_EQ(FindText(texts, "-")->x, 558 + 9);
  ASSERT_NE(FindText(texts, "+"), nullptr);
  EXPECT_FLOAT_EQ(FindText(texts, "+")->x, 616 + 9);
  // The title keeps clear of the buttons: 558 - 100 - 36 = 422 wide.
  UiBatch b;
  test::UseBlankFont(b);
  DrawTradePanel(p, b, std::string(60, 'T'), nullptr, {}, "", -1, -1);
  EXPECT_NE(FindText(TextsOf(b), std::string(50, 'T') + ".."), nullptr);

  struct Case {
    float x, y;
    int32_t step;
  };
  const Case kFive[] = {
      {616, 64, 1},        {641.9f, 87.9f, 1}, {642, 70, 0},    {616, 88, 0},    {558, 64, -1},
      {583.9f, 87.9f, -1}, {584, 70, 0},       {557.9f, 70, 0}, {600, 63.9f, 0},
  };
  for (const Case& c : kFive) EXPECT_EQ(TradePanelHitTest(p, false, {}, c.x, c.y).priceStep, c.step) << c.x;

  // A longer value moves "-" left, but only once a frame has drawn it.
  p.stallValue = "12345";
  EXPECT_EQ(TradePanelHitTest(p, false, {}, 560, 70).priceStep, -1);
  EXPECT_EQ(TradePanelHitTest(p, false, {}, 530, 70).priceStep, 0);
  Draw(p, Rows(1));
  EXPECT_FLOAT_EQ(p.minusButtonX, 526);
  EXPECT_EQ(TradePanelHitTest(p, false, {}, 530, 70).priceStep, -1);
  EXPECT_EQ(TradePanelHitTest(p, false, {}, 560, 70).priceStep, 0);
  // Under the mouse a stall button lights.
  UiBatch lit = DrawBatch(p, Rows(1), 620, 70);
  EXPECT_TRUE(HasQuad(QuadsOf(lit), 616, 64, 26, 24, kActiveHover));
  EXPECT_TRUE(HasQuad(QuadsOf(lit), 526, 64, 26, 24, kActive));

  // Out of stall mode the same places are not buttons.
  p.stallControls = 0;
  EXPECT_EQ(TradePanelHitTest(p, false, {}, 620, 70).priceStep, 0);
  EXPECT_EQ(TradePanelHitTest(p, false, {}, 530, 70).priceStep, 0);
}

// A sale can empty the last lines while the list is scrolled: the panel
// shows its last full page instead of blank rows, and clicks agree with
// what is shown.
TEST(TradePanel, ShrunkListShowsItsLastPage) {
  TradePanel p = Merchant();
  p.firstRow = 5;
  const auto eight = Rows(8);
  auto texts = Draw(p, eight);
  EXPECT_NE(FindText(texts, "3-8 de 8 (rueda)"), nullptr);
  ASSERT_NE(FindText(texts, "Fila 2 x1"), nullptr);
  EXPECT_FLOAT_EQ(FindText(texts, "Fila 2 x1")->y, 140);
  EXPECT_EQ(TradePanelHitTest(p, false, eight, 600, 150).row, 2u);
  const auto three = Rows(3);
  texts = Draw(p, three);
  ASSERT_NE(FindText(texts, "Fila 0 x1"), nullptr);
  EXPECT_FLOAT_EQ(FindText(texts, "Fila 0 x1")->y, 140);
  EXPECT_EQ(TradePanelHitTest(p, false, three, 600, 150).row, 0u);
  EXPECT_EQ(p.firstRow, 5u);  // drawing and clicking leave the scroll alone
  ScrollTradePanel(p, three.size(), 1);
  EXPECT_EQ(p.firstRow, 0u);
}

// The panel on the real device under the test display: it draws without a
// GL error and its background shows where the panel stands.
TEST(TradePanelOnDevice, DrawsWithoutGlError) {
  test::UiOnDevice ui;
  constexpr uint32_t kW = 800, kH = 600;
  std::string skip;
  ASSERT_TRUE(ui.Open(kW, kH, skip));
  if (!skip.empty()) GTEST_SKIP() << skip;
  UiBatch batch;
  batch.SetFont(ui.font);
  TradePanel p = Merchant();
  p.stallControls = 1;
  p.stallValue = "15 monedas";
  auto rows = Rows(8);
  rows[3].enabled = 0;
  rows[4].detail = "Un poco gastado";
  DrawTradePanel(p, batch, "Tu puesto", "", rows, "", 600, 150);
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(ui.Frame(batch, 0, 0, 0, px, w, h));
  ASSERT_EQ(w, kW);
  // Inside the panel, clear of text and rows: the dark panel colour over black.
  const uint8_t* inside = px.data() + (static_cast<size_t>(50 + 42) * w + 100 + 300) * 4;
  const uint8_t* outside = px.data() + (static_cast<size_t>(20) * w + 20) * 4;
  EXPECT_GT(inside[0] + inside[1] + inside[2], 20);
  EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
  EXPECT_EQ(ui.device.TakeGlError(), 0u);
  ui.device.Shutdown();
}

}  // namespace
}  // namespace game

/*
 * Lays out and draws the trade panel and turns mouse input into trade actions. The same rectangle
 * functions serve drawing and hit testing, so a button is clicked exactly where it is seen.
 * DrawTradePanel paints the header, tabs, rows and footer in that order; TradePanelHitTest and
 * ScrollTradePanel change only the tab and the first row, and a sale or price change is left to
 * the caller through TradeAction. With stall controls on, a frame must be drawn before clicks are
 * tested, because the header stores where "-" stands.
 */
#include "screens/trade_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/ui/batch.h"
#include "app/ui/palette.h"
#include "app/ui/widgets.h"
#include "screens/crafting_panel.h"
#include "screens/panel_painter.h"

namespace game {

namespace {

using namespace palette;

constexpr uint32_t kTradeBoxHover = kBoxUnder;

constexpr float kMargin = 18.0f;
constexpr float kRowTop = 86.0f;
constexpr float kTradeRowPitch = 48.0f;
constexpr float kRowHeight = 44.0f;
constexpr float kTextScaleSmall = 0.85f;
constexpr float kPriceScale = 0.9f;
constexpr float kStallButtonWidth = 26.0f;
constexpr float kStallButtonHeight = 24.0f;

// The geometry the drawing and the clicks share.
Rect PlusButton(const TradePanel& p) {
  return {p.x + p.width - 44.0f, p.y + 14.0f, kStallButtonWidth, kStallButtonHeight};
}
// Its x depends on the width of the value text, which only DrawHeader measures, so it comes from
// the panel instead of being worked out here.
Rect MinusButton(const TradePanel& p) { return {p.minusButtonX, p.y + 14.0f, kStallButtonWidth, kStallButtonHeight}; }
Rect TabRect(const TradePanel& p, uint32_t t) {
  return {p.x + kMargin + 126.0f * static_cast<float>(t), p.y + 48.0f, 120.0f, 28.0f};
}
Rect RowRect(const TradePanel& p, uint32_t i) {
  return {p.x + kMargin, p.y + kRowTop + kTradeRowPitch * static_cast<float>(i), p.width - 2.0f * kMargin, kRowHeight};
}
// The row's right edge is r.x + width - 36. The button starts 102 before it and is 96 wide, which
// leaves 6 pixels inside the row.
Rect RowButton(const TradePanel& p, uint32_t i) {
  const Rect r = RowRect(p, i);
  return {r.x + p.width - 36.0f - 102.0f, r.y + 8.0f, 96.0f, 28.0f};
}

// The first row on screen. After a sale empties the last lines, the list
// shows its last full page rather than blank rows and a pager like "9-8 de 8";
// drawing and clicks agree on it, and the stored scroll is left as it is.
uint32_t ShownFirstRow(const TradePanel& p, size_t rowCount) {
  // With 10 rows, 8 visible and a stored first row of 5, last is 2 and the list starts at row 2. A
  // list that fits starts at 0.
  const uint32_t visible = TradeVisibleRows(p.height);
  const size_t last = rowCount > visible ? rowCount - visible : 0;
  return static_cast<uint32_t>(std::min<size_t>(p.firstRow, last));
}

using TradePainter = PanelPainter;

// Active buttons: lit under the mouse with a thicker frame.
void DrawActiveButton(const TradePainter& p, const Rect& r, bool hover) {
  p.batch.FillRect(hover ? kActiveHover : kActive, r.x, r.y, r.w, r.h);
  p.batch.DrawFrameChecked(kAccent, r.x, r.y, r.w, r.h, hover ? 2.0f : 1.0f);
}

void DrawIdleBox(const TradePainter& p, const Rect& r, uint32_t fill) {
  p.batch.FillRect(fill, r.x, r.y, r.w, r.h);
  p.batch.DrawFrameChecked(kBorder, r.x, r.y, r.w, r.h, 1.0f);
}

// Writes panel.minusButtonX when the stall controls show, which is why the panel is not const
// here. The title is fitted last, into whatever the right-hand side leaves.
void DrawHeader(TradePanel& panel, const TradePainter& p, std::string_view title, const char* coinText, float mx,
                float my) {
  const float x = panel.x, y = panel.y, w = panel.width;
  if (panel.stallControls == 1) {
    // Built from the right: "+" starts 44 from the edge, then a gap of 12, the value, another 12
    // and the button itself. With x 0, width 600 and a value 50 wide, "-" is at 456, the value at
    // 494 and "+" at 556.
    panel.minusButtonX = x + w - 44.0f - 12.0f - p.Width(panel.stallValue) - 12.0f - kStallButtonWidth;
    const Rect minus = MinusButton(panel), plus = PlusButton(panel);
    DrawActiveButton(p, minus, minus.Contains(mx, my));
    p.Centred("-", kWhite, minus);
    DrawActiveButton(p, plus, plus.Contains(mx, my));
    p.Centred("+", kWhite, plus);
    p.Text(panel.stallValue, kGold, panel.minusButtonX + 38.0f, y + kMargin);
    p.Text(p.Fit(title, panel.minusButtonX - x - 36.0f), kAccent, x + kMargin, y + kMargin);
    return;
  }
  const std::string_view coins = coinText != nullptr ? coinText : "";
  const float coinWidth = p.Width(coins);
  p.Text(coins, kGold, x + w - kMargin - coinWidth, y + kMargin);
  // 54 is three margins of 18: left of the title, between title and coins, and right of the coins.
  p.Text(p.Fit(title, w - 54.0f - coinWidth), kAccent, x + kMargin, y + kMargin);
}

void DrawTabs(const TradePanel& panel, const TradePainter& p, float mx, float my) {
  for (uint32_t t = 0; t < 2; ++t) {
    const Rect r = TabRect(panel, t);
    if (t == panel.tab) {
      p.batch.FillRect(kActive, r.x, r.y, r.w, r.h);
      p.batch.DrawFrameChecked(kAccent, r.x, r.y, r.w, r.h, 2.0f);
    } else {
      DrawIdleBox(p, r, r.Contains(mx, my) ? kTradeBoxHover : kBox);
    }
    p.Centred(panel.tabLabels[t], t == panel.tab ? kWhite : kGrey, r);
  }
}

// i is the place on screen, not the index into the rows; DrawRows has already added the scroll to
// choose the row.
void DrawRow(const TradePanel& panel, const TradePainter& p, const TradeRow& row, uint32_t i, float mx, float my) {
  const Rect box = RowRect(panel, i);
  const float w = panel.width, rx = box.x, ry = box.y;
  if (box.w > 0.0f) DrawIdleBox(p, box, kBox);
  // Without an icon list, or when no icon could be drawn, a grey 24-pixel square is centred in the
  // 32-pixel cell.
  if (panel.icons == nullptr || !DrawIconCell(*panel.icons, p.batch, row.item, rx + 6.0f, ry + 6.0f, 32.0f))
    p.batch.FillRect(kGrey, rx + 10.0f, ry + 10.0f, 24.0f, 24.0f);
  char count[24];
  std::snprintf(count, sizeof(count), " x%u", row.count);
  // The count is joined to the name before fitting, so both share one width. Text ends 280 from
  // the panel's right edge and the price, at most 150 wide, starts no further left than 276, so
  // the two cannot meet.
  p.Text(p.Fit(row.label + count, w - 344.0f), row.labelColour == 0 ? kWhite : row.labelColour, rx + 46.0f, ry + 4.0f);
  if (!row.detail.empty())
    p.Text(p.Fit(row.detail, w - 344.0f, kTextScaleSmall), kGrey, rx + 46.0f, ry + 4.0f + p.lh, kTextScaleSmall);
  const std::string price = p.Fit(row.price, 150.0f, kPriceScale);
  // Right-aligned, ending 6 pixels before the button.
  p.Text(price, row.enabled ? kGold : kDim, rx + w - 144.0f - p.Width(price, kPriceScale),
         ry + (kRowHeight - p.lh) / 2.0f, kPriceScale);
  const Rect button = RowButton(panel, i);
  if (row.enabled) {
    DrawActiveButton(p, button, button.Contains(mx, my));
  } else {
    DrawIdleBox(p, button, kBox);
  }
  // Any tab value other than 1 uses the first label, so the index stays within the two entries.
  p.Centred(panel.actionLabels[panel.tab == 1 ? 1 : 0], row.enabled ? kWhite : kDim, button);
}

void DrawRows(const TradePanel& panel, const TradePainter& p, const std::vector<TradeRow>& rows, float mx, float my) {
  if (rows.empty()) {
    p.Text(panel.emptyTexts[panel.tab == 1 ? 1 : 0], kGrey, panel.x + kMargin, panel.y + 90.0f);
    return;
  }
  const uint32_t visible = TradeVisibleRows(panel.height);
  const uint32_t first = ShownFirstRow(panel, rows.size());
  // Both limits matter: a short list ends before the page does, and a long one is cut at the
  // visible rows.
  for (uint32_t i = 0; i < visible && first + i < rows.size(); ++i) DrawRow(panel, p, rows[first + i], i, mx, my);
}

// The pager appears only when the list does not fit. The left side shows the trade status in gold,
// or the dim idle hint when there is none.
void DrawFooter(const TradePanel& panel, const TradePainter& p, size_t rowCount, std::string_view hint) {
  const float x = panel.x, y = panel.y, w = panel.width, h = panel.height;
  const float top = y + h - kMargin - kTextScaleSmall * p.lh;
  const uint32_t visible = TradeVisibleRows(h);
  if (rowCount > visible) {
    const uint32_t first = ShownFirstRow(panel, rowCount);
    const auto count = static_cast<uint32_t>(rowCount);
    char pager[64];
    // Rows are counted from 1 for the player: 20 rows, 8 visible and first 12 give "13-20 de 20".
    std::snprintf(pager, sizeof(pager), "%u-%u de %u (rueda)", first + 1, std::min(count, first + visible), count);
    p.Text(pager, kGrey, x + w - kMargin - p.Width(pager, kTextScaleSmall), top, kTextScaleSmall);
  }
  const bool given = !hint.empty();
  p.Text(p.Fit(given ? hint : std::string_view(panel.idleHint), 0.6f * w, kTextScaleSmall), given ? kGold : kDim,
         x + kMargin, top, kTextScaleSmall);
}

}  // namespace

uint32_t TradeVisibleRows(float height) {
  // 130 is the 86 above the first row plus 44 kept for the footer, so a height of 514 gives 384 /
  // 48 = 8 rows.
  const float v = (height - 130.0f) / kTradeRowPitch;
  // Written as a negation so that NaN, as well as small and negative heights, gives one row.
  if (!(v > 1.0f)) return 1;
  // The cap keeps the value within uint32_t, since converting a larger float would be undefined.
  return static_cast<uint32_t>(std::min(std::trunc(v), 4.0e9f));
}

void DrawTradePanel(TradePanel& panel, UiBatch& batch, std::string_view title, const char* coinText,
                    const std::vector<TradeRow>& rows, std::string_view hint, float mouseX, float mouseY) {
  const TradePainter p{batch, batch.LineHeight()};
  batch.FillRect(kPanel, panel.x, panel.y, panel.width, panel.height);
  batch.DrawFrameChecked(kBorder, panel.x, panel.y, panel.width, panel.height, 1.0f);
  DrawHeader(panel, p, title, coinText, mouseX, mouseY);
  DrawTabs(panel, p, mouseX, mouseY);
  DrawRows(panel, p, rows, mouseX, mouseY);
  DrawFooter(panel, p, rows.size(), hint);
}

// Stall buttons are tried first, then tabs, then rows, and the first hit ends the search. A price
// step leaves kind at 0, so callers must look at priceStep as well.
TradeAction TradePanelHitTest(TradePanel& panel, bool shift, const std::vector<TradeRow>& rows, float mouseX,
                              float mouseY) {
  TradeAction action;
  if (panel.stallControls == 1) {
    if (PlusButton(panel).Contains(mouseX, mouseY)) {
      action.priceStep = 1;
      return action;
    }
    if (MinusButton(panel).Contains(mouseX, mouseY)) {
      action.priceStep = -1;
      return action;
    }
  }
  for (uint32_t t = 0; t < 2; ++t) {
    if (!TabRect(panel, t).Contains(mouseX, mouseY)) continue;
    // A click on the tab already open keeps its scroll position.
    if (t != panel.tab) {
      panel.tab = static_cast<uint8_t>(t);
      panel.firstRow = 0;
    }
    return action;
  }
  const uint32_t visible = TradeVisibleRows(panel.height);
  const uint32_t first = ShownFirstRow(panel, rows.size());
  for (uint32_t i = 0; i < visible && first + i < rows.size(); ++i) {
    // A disabled row is passed over, so a click on its button returns an empty action.
    if (!rows[first + i].enabled || !RowButton(panel, i).Contains(mouseX, mouseY)) continue;
    action.kind = 1;
    action.tab = panel.tab;
    action.row = first + i;
    action.shift = shift ? 1 : 0;
    return action;
  }
  return action;
}

void ScrollTradePanel(TradePanel& panel, size_t rowCount, int direction) {
  // Starts from the row shown, not the stored one. With 12 stored but 2 shown, one step up gives 1
  // at once; counting from 12 would give 11 and the list would not move.
  uint32_t first = ShownFirstRow(panel, rowCount);
  const uint32_t visible = TradeVisibleRows(panel.height);
  const size_t last = rowCount > visible ? rowCount - visible : 0;
  if (direction > 0 && first > 0) --first;
  if (direction < 0 && first < last) ++first;
  panel.firstRow = first;
}

}  // namespace game

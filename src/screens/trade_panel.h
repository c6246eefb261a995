#pragma once

// The trade panel beside the inventory: a title with the hero's coins (or,
// at his own stall, the price controls), two tabs and a scrolling list of
// rows, each with the item's icon, its name and details, a price and a
// button. The economy fills the rows; the same geometry draws the panel and
// turns a click into a trade action.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct UiBatch;
struct ItemIcon;

// What an empty list says: a list of goods on offer, or of the bags.
inline constexpr const char* kTradeEmptyOnSale = "No queda nada a la venta hoy";
inline constexpr const char* kTradeEmptyBags = "No llevas nada que se pueda vender aquí";

// What the footer says a click does while no trade status is shown: at a
// merchant's counter Shift takes the whole line; at the own stall a click
// moves the whole stack; at another player's stall each click buys one.
inline constexpr const char* kTradeHintWholeRow = "Mayús+clic: toda la fila";
inline constexpr const char* kTradeHintWholeStack = "Cada clic pone o quita la pila entera";
inline constexpr const char* kTradeHintOneEach = "Cada clic compra uno";

struct TradePanel {
  float x = 0, y = 0, width = 0, height = 0;  // UI pixels, set before drawing
  std::string tabLabels[2];
  std::string actionLabels[2];                                       // the row buttons' label on each tab
  std::string emptyTexts[2] = {kTradeEmptyOnSale, kTradeEmptyBags};  // per tab, for an empty list
  std::string idleHint = kTradeHintWholeRow;                         // the footer without a status
  uint8_t stallControls = 0;  // 1: the header shows "-" value "+" instead of the coins
  std::string stallValue;     // the text between "-" and "+"
  float minusButtonX = 0;     // where the last frame drew "-", for the hit test
  uint8_t tab = 0;
  uint32_t firstRow = 0;
  const std::vector<ItemIcon>* icons = nullptr;
};

struct TradeRow {
  uint16_t item = 65535;
  std::string label;
  uint32_t labelColour = 0;  // 0xAABBGGRR; 0 white
  std::string detail;        // second line, may be empty
  std::string price;
  uint32_t count = 0;
  uint8_t enabled = 0;
};

struct TradeAction {
  uint8_t kind = 0;  // 0 none, 1 a row's button
  uint8_t tab = 0;
  uint32_t row = 0;  // index into the rows
  uint8_t shift = 0;
  int32_t priceStep = 0;  // +1 / -1 from the stall's buttons
};

// Rows that fit in a panel of that height (at least 1).
uint32_t TradeVisibleRows(float height);

void DrawTradePanel(TradePanel& panel, UiBatch& batch, std::string_view title, const char* coinText,
                    const std::vector<TradeRow>& rows, std::string_view hint, float mouseX, float mouseY);

// A click: the stall's buttons, a tab (selects it, back to the first row, no
// action) or an enabled visible row's button.
TradeAction TradePanelHitTest(TradePanel& panel, bool shift, const std::vector<TradeRow>& rows, float mouseX,
                              float mouseY);

// One wheel event over the panel: one row up (direction > 0) or down,
// within 0 .. rows - visible.
void ScrollTradePanel(TradePanel& panel, size_t rowCount, int direction);

}  // namespace game

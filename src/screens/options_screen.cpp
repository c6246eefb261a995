/*
 * Runs the settings list as a menu screen and supplies the per-frame update and drawing that can
 * also be called from elsewhere. The update turns pointer, wheel and keys into one selected item
 * and, where asked, a change to its setting; the drawing then reads the same state without
 * altering it. Both compute the layout afresh from the width and height they are given, so they
 * must receive the same size for clicks to land on what is drawn. While a key is being captured,
 * the update hands the whole frame to the rebinding code.
 */
#include "screens/options_screen.h"

#include <algorithm>
#include <cmath>

#include "app/key_bindings.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/input.h"
#include "app/ui/widgets.h"
#include "app/window.h"
#include "render/device.h"
#include "render/ui_flush.h"
#include "screens/key_rebinding.h"
#include "screens/menu_backdrop.h"
#include "screens/menu_frame.h"
#include "screens/menu_screenshot.h"
#include "core/translation.h"

namespace game {

namespace {

// Rows are drawn 28 high, so two units of each pitch are a gap, which hit testing counts as part
// of the row above it.
constexpr float kOptionRowPitch = 30.0f;
constexpr float kValueBox = 200.0f;

bool Inside(float x, float y, float left, float top, float w, float h) {
  return x >= left && x < left + w && y >= top && y < top + h;
}

int32_t RowCount(const OptionsScreenState& state) { return static_cast<int32_t>(state.rows.size()); }

// Indexes without a check: the row must already be known to lie in the list, which is why callers
// compare with RowCount first.
bool IsHeader(const OptionsScreenState& state, int32_t row) {
  return state.rows[static_cast<size_t>(row)].kind == kOptionHeader;
}

bool IsRow(const OptionsScreenState& state, int32_t selected) { return selected >= 0 && selected < RowCount(state); }

int32_t ClampScroll(const OptionsScreenState& state, int32_t scroll, uint32_t rows) {
  // The inner max keeps the upper bound from going below 0 when the list is shorter than the view,
  // since std::clamp needs ordered bounds. With 40 rows and 12 visible the scroll ends at 28.
  return std::clamp(scroll, 0, std::max(0, RowCount(state) - static_cast<int32_t>(rows)));
}

// The item under the mouse: a button, a row that is not a header, or -1.
int32_t HotItem(const OptionsScreenState& state, const OptionsLayout& l, float mx, float my) {
  if (Inside(mx, my, l.leftButtonX, l.leftButtonY, l.leftButtonW, l.leftButtonH)) return kDefaultsButton;
  if (Inside(mx, my, l.rightButtonX, l.rightButtonY, l.rightButtonW, l.rightButtonH)) return kBackButton;
  if (!Inside(mx, my, l.listX, l.listY, l.listW, l.listH)) return -1;
  // The pointer is inside the list here, so the quotient is not negative. At 65 units below the
  // top with a scroll of 4, 65 / 30 truncates to 2 and the row is 6.
  const int32_t r = static_cast<int32_t>(std::trunc((my - l.listY) / kOptionRowPitch)) + state.scroll;
  if (r < RowCount(state) && !IsHeader(state, r)) return r;
  return -1;
}

// Up and Down walk the rows that are not headers, then the two buttons.
void MoveSelection(OptionsScreenState& state, int direction, uint32_t rows) {
  // The order is rebuilt on each move and always ends with the two buttons, so front() and the
  // clamp below have something to work on even with no rows.
  std::vector<int32_t> order;
  for (int32_t r = 0; r < RowCount(state); ++r)
    if (!IsHeader(state, r)) order.push_back(r);
  order.push_back(kDefaultsButton);
  order.push_back(kBackButton);
  const auto at = std::find(order.begin(), order.end(), state.selected);
  // A selection that is neither a selectable row nor a button restarts at the first entry,
  // whichever way the move went.
  if (at == order.end()) {
    state.selected = order.front();
  } else {
    const auto index = static_cast<int32_t>(at - order.begin()) + direction;
    // Clamping stops the walk at both ends instead of wrapping: Down on the back button stays
    // there.
    state.selected = order[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(order.size()) - 1))];
  }
  // The buttons lie outside the list, so reaching one leaves the scroll as it is.
  if (!IsRow(state, state.selected)) return;
  // When the row above is a section header, scrolling up goes as far as that header, so the first
  // row of a section shows with its title.
  const int32_t top = state.selected > 0 && IsHeader(state, state.selected - 1) ? state.selected - 1 : state.selected;
  int32_t scroll = std::min(state.scroll, top);
  // Scrolls down just enough to make the selection the last visible row: with 10 rows visible,
  // scroll 3 and selection 15, the scroll becomes 6.
  if (state.selected >= scroll + static_cast<int32_t>(rows)) scroll = state.selected - static_cast<int32_t>(rows) + 1;
  state.scroll = ClampScroll(state, scroll, rows);
}

// The target must be the defaults button or a valid row index; the caller deals with the back
// button and with -1 beforehand. A click may name a row that is not selected yet, so the row is
// selected before its action runs.
void Activate(OptionsScreenState& state, PlatformWindow& window, const OptionsLayout& l, int32_t target, bool click,
              float mouseX) {
  if (target == kDefaultsButton) {
    RestoreDefaultKeys(state);
    return;
  }
  state.selected = target;
  const OptionRow& row = state.rows[static_cast<size_t>(target)];
  if (row.kind == kOptionKey) {
    StartKeyCapture(state, window);
  } else if (!OptionSteps(row.kind)) {
    // A flipping row ignores the step, so +1 here only fills the argument.
    ApplyOptionChange(state, row, +1);
  } else if (click && mouseX >= l.listX + l.listW - kValueBox) {
    ApplyOptionChange(state, row, mouseX >= l.listX + l.listW - 100.0f ? +1 : -1);
  }
}

void DrawButton(UiBatch& batch, const char* label, float x, float y, float w, float h, bool selected, float t) {
  if (selected) {
    // The sine is mapped to 0..1 first, so the glow's alpha swings between 36 and 62.
    const auto alpha = static_cast<uint32_t>(std::trunc(36.0f + 26.0f * (0.5f + 0.5f * std::sin(4.0f * t))));
    batch.FillRect(Rgba(124, 255, 0, alpha), x - 4, y - 4, w + 8, h + 8);
    batch.FillRect(Rgba(36, 58, 44, 240), x, y, w, h);
    batch.DrawFrameChecked(Rgba(124, 255, 0), x, y, w, h, 2.0f);
  } else {
    batch.FillRect(Rgba(18, 22, 28, 225), x, y, w, h);
    batch.DrawFrameChecked(Rgba(120, 136, 152, 230), x, y, w, h, 1.0f);
  }
  const float a = batch.LineHeight();
  batch.DrawTextShadowed(label, Rgba(255, 255, 255), x + (w - batch.MeasureText(label, 1.0f)) / 2, y + (36 - a) / 2,
                         1.0f);
}

// The row's cost, right-aligned before its value box where the label
// leaves room for it.
void DrawCost(UiBatch& batch, const OptionRow& row, float labelEnd, float valueBox, float ty) {
  const char* cost = OptionCost(row.kind);
  if (cost[0] == '\0') return;
  const float w = batch.MeasureText(cost, 1.0f);
  // The cost is dropped whole, not shortened, unless 16 units stay free after the label and 10
  // before the box.
  if (labelEnd + 16 + w > valueBox - 10) return;
  // This compares the text itself, so rewording the top cost in OptionCost without changing it
  // here would lose the orange colour.
  const bool steep = std::string_view(cost) == "coste muy alto";
  batch.DrawTextShadowed(cost, steep ? Rgba(240, 160, 70) : Rgba(150, 156, 164), valueBox - 10 - w, ty, 1.0f);
}

// The value box of a row: 197 wide at the row's right end, its value
// centred between the arrows. A value wider than the room between them
// (a long wording, or a language whose words run longer) widens the box to
// the left, over the free middle of the row, rather than run over the
// arrows and the panel's edge; only where the label leaves no such room is
// it cut short.
struct ValueBox {
  float x = 0, w = 0;
  std::string text;
};

ValueBox PlaceValueBox(const UiBatch& batch, const std::string& value, float listRight, float labelEnd, bool arrows) {
  const float arrowRoom = arrows ? 24.0f : 6.0f;  // an arrow 8 in, 8 wide, and a glyph clear of the text
  // The right edge is fixed three units inside the list; only the left edge moves when the box
  // widens.
  const float right = listRight - kValueBox + 197.0f;
  const float widest = right - (labelEnd + 12.0f);
  ValueBox box;
  box.text = value;
  const float needed = batch.MeasureText(value.c_str(), 1.0f) + 2.0f * arrowRoom;
  box.w = std::max(197.0f, needed);
  // With the right edge at 797, a 180 wide text with arrows needs 228. A label ending at 600
  // leaves 185, so the box falls back to its 197 minimum and the text is cut to 149.
  if (box.w > widest) {
    box.w = std::max(197.0f, widest);
    box.text = FitTextWithEllipsis(batch, value, box.w - 2.0f * arrowRoom);
  }
  box.x = right - box.w;
  return box;
}

void DrawRows(const OptionsScreenState& state, UiBatch& batch, const OptionsLayout& l) {
  const float a = batch.LineHeight();
  for (uint32_t i = 0; i < l.visibleRows; ++i) {
    const int32_t r = state.scroll + static_cast<int32_t>(i);
    if (r >= RowCount(state)) break;
    const OptionRow& row = state.rows[static_cast<size_t>(r)];
    const float y = l.listY + kOptionRowPitch * static_cast<float>(i);
    const float ty = y + (28 - a) / 2;
    if (row.kind == kOptionHeader) {
      batch.DrawTextShadowed(row.label, Rgba(124, 255, 0), l.listX + 2, ty + 2, 1.0f);
      const float rule = l.listX + batch.MeasureText(row.label, 1.0f) + 12;
      batch.FillRect(Rgba(120, 136, 152, 120), rule, y + 15, l.listX + l.listW - rule, 1);
      continue;
    }
    const bool selected = r == state.selected;
    batch.FillRect(selected ? Rgba(40, 58, 30, 230) : Rgba(12, 15, 20, 170), l.listX, y, l.listW, 28);
    if (selected) batch.DrawFrameChecked(Rgba(124, 255, 0), l.listX, y, l.listW, 28, 1.0f);
    batch.DrawTextShadowed(row.label, Rgba(255, 255, 255), l.listX + 10, ty, 1.0f);
    std::string value;
    uint32_t colour = Rgba(255, 255, 255);
    if (state.capturing && selected) {
      value = "Pulsa una tecla";
      colour = Rgba(240, 200, 40);
    } else {
      value = FormatOptionValue(state, row);
      // The kind is tested first because other rows carry kNoBinding, which is not an index into
      // the keys. A key stored as 0 is shown in grey.
      if (row.kind == kOptionKey && state.settings->settings.keys[row.bindingIndex] == 0) {
        colour = Rgba(110, 116, 124);
      }
    }
    // Rows that flip get arrows as well; only key rows go without.
    const bool arrows = row.kind != kOptionKey;
    const float labelEnd = l.listX + 10 + batch.MeasureText(row.label, 1.0f);
    const ValueBox box = PlaceValueBox(batch, value, l.listX + l.listW, labelEnd, arrows);
    // The box has to be placed first, as widening it moves the edge the cost is aligned to.
    DrawCost(batch, row, labelEnd, box.x, ty);
    batch.FillRect(Rgba(8, 10, 14, 220), box.x, y + 3, box.w, 22);
    batch.DrawTextShadowed(box.text.c_str(), colour, box.x + (box.w - batch.MeasureText(box.text.c_str(), 1.0f)) / 2,
                           ty, 1.0f);
    if (arrows) {
      batch.DrawTextShadowed("<", Rgba(150, 156, 164), box.x + 8, ty, 1.0f);
      batch.DrawTextShadowed(">", Rgba(150, 156, 164), box.x + box.w - 8 - batch.MeasureText(">", 1.0f), ty, 1.0f);
    }
  }
  // The bar appears only when rows are hidden. With 40 rows, 12 visible and a list 362 high, it is
  // 360 * 12 / 40 = 108 long, and a scroll of 10 puts it 90 down.
  if (RowCount(state) > static_cast<int32_t>(l.visibleRows)) {
    const float count = static_cast<float>(RowCount(state));
    batch.FillRect(Rgba(120, 136, 152, 230), l.listX + l.listW + 5,
                   l.listY + static_cast<float>(state.scroll) * (l.listH - 2) / count, 3,
                   static_cast<float>(l.visibleRows) * (l.listH - 2) / count);
  }
}

void DrawInfoLine(const OptionsScreenState& state, UiBatch& batch, const OptionsLayout& l) {
  std::string text;
  uint32_t colour = Rgba(150, 156, 164);
  // The capture prompt outranks the notice, and the notice outranks the hint. The row check guards
  // the index below, since the selection can also be a negative button value.
  if (state.capturing && IsRow(state, state.selected)) {
    text = TrFormat("Pulsa la tecla nueva para {0} (Esc cancela)",
                    {ShownQuote(Tr(state.rows[static_cast<size_t>(state.selected)].label))});
    colour = Rgba(240, 200, 40);
  } else if (!state.notice.empty()) {
    text = state.notice;
    colour = state.noticeColour;
  } else {
    text = OptionHint(state, state.selected);
  }
  const std::string cut = FitTextWithEllipsis(batch, text, l.listW);
  batch.DrawTextShadowed(cut.c_str(), colour, l.listX, l.hintY, 1.0f);
}

}  // namespace

void ComputeOptionScales(OptionsScreenState& state, uint32_t widthPx, uint32_t heightPx) {
  const float w = static_cast<float>(widthPx);
  const float h = static_cast<float>(heightPx);
  const float fit = std::min(h / 640.0f, w / 1180.0f);
  // From 1 upwards the scale is rounded down to quarters so that it still fits; below 1 it stays
  // exact, but not under 0.6. A 1920 x 1080 window gives min(1.69, 1.63), hence 1.5.
  state.fitScale = fit >= 1.0f ? std::floor(4.0f * fit) / 4.0f : std::max(fit, 0.6f);
  state.autoScale = std::min(state.fitScale, std::max(1.0f, std::trunc(4.0f * h / 720.0f) / 4.0f));
}

uint8_t UpdateOptionsScreen(OptionsScreenState& state, PlatformWindow& window, float width, float height) {
  ComputeOptionScales(state, window.width, window.height);
  // Copied every frame, so a size changed in the list reaches the window on the next update.
  window.guiScale = state.settings->settings.guiScale;
  OptionsLayout l;
  LayoutOptionsList(l, width, height);
  // Returning here keeps the other input handling away from the awaited key, so Escape cancels the
  // capture instead of leaving the screen.
  if (state.capturing) {
    KeyCaptureFrame(state, window);
    return 0;
  }
  const UiInput input = UiInput::BeginFrame(window, false);
  const bool moved = PointerMoved(input, state.lastMouseX, state.lastMouseY);
  const int32_t hot = HotItem(state, l, input.mouseX, input.mouseY);
  // Only a pointer that moved takes the selection; one resting over the list would otherwise undo
  // each keyboard move.
  if (moved && hot != -1) state.selected = hot;
  if (input.back) return 1;
  if (input.wheel != 0.0f) {
    // A positive wheel value scrolls towards the top, three rows per whole unit. The selection
    // stays put, even if it goes out of view.
    state.scroll = ClampScroll(state, state.scroll - 3 * static_cast<int32_t>(std::trunc(input.wheel)), l.visibleRows);
  }
  if (input.up) MoveSelection(state, -1, l.visibleRows);
  if (input.down) MoveSelection(state, +1, l.visibleRows);
  if (IsRow(state, state.selected)) {
    const OptionRow& row = state.rows[static_cast<size_t>(state.selected)];
    if (input.left) ApplyOptionChange(state, row, -1);
    if (input.right) ApplyOptionChange(state, row, +1);
    if (input.deleteKey) RemoveBoundKey(state, state.selected);
  }
  int32_t target = -1;
  // A click on a header or on empty space has no target, so it cannot activate the selected row by
  // accident.
  const bool click = input.click && hot != -1;
  if (click) {
    target = hot;
  } else if (input.confirm) {
    target = state.selected;
  }
  if (target == kBackButton) return 1;
  if (target == kDefaultsButton || IsRow(state, target)) Activate(state, window, l, target, click, input.mouseX);
  return 0;
}

void DrawOptionsScreen(const OptionsScreenState& state, UiBatch& batch, const GlyphFont& font, float width,
                       float height) {
  OptionsLayout l;
  LayoutOptionsList(l, width, height);
  DrawMenuTitle(batch, font, "OPCIONES", nullptr, width, l.topMargin, 3.0f);
  DrawMenuPanelFrame(batch, l.panelX, l.panelY, l.panelW, l.panelH);
  DrawRows(state, batch, l);
  DrawInfoLine(state, batch, l);
  const float t = MenuBackdrop::Get().time;
  DrawButton(batch, "Teclas por defecto", l.leftButtonX, l.leftButtonY, l.leftButtonW, l.leftButtonH,
             state.selected == kDefaultsButton, t);
  DrawButton(batch, "Volver", l.rightButtonX, l.rightButtonY, l.rightButtonW, l.rightButtonH,
             state.selected == kBackButton, t);
  if (state.settings->path.empty()) {
    const char* text = "--no-save: los cambios valen sólo para esta sesión";
    batch.DrawTextShadowed(text, Rgba(240, 200, 40), l.panelX + l.panelW - batch.MeasureText(text, 1.0f) - 16,
                           l.panelY - batch.LineHeight() - 4, 1.0f);
  }
}

bool RunOptionsScreen(ScreenContext& menu, SettingsFile& settings) {
  Shell* shell = menu.shell;
  PlatformWindow* window = shell != nullptr ? shell->window : nullptr;
  // Without a window there is nothing to run, and the result counts as the player having left, not
  // as a closed window.
  if (window == nullptr) return true;
  ClearPendingInput(*window);
  window->SetTitle(ScreenTitle("Opciones"));
  OptionsScreenState state;
  BuildOptionList(state, settings);
  MenuScreenshot shot;
  int64_t previous = MonotonicNanoseconds();
  bool left = true;
  for (;;) {
    float dt = 0;
    MenuUnits units;
    const MenuFrame frame = BeginMenuFrame(*window, previous, dt, units);
    if (frame == MenuFrame::Closed) {
      left = false;
      break;
    }
    // A skipped frame goes straight to the next one, with no update, drawing or pacing.
    if (frame == MenuFrame::Skipped) continue;
    // While a key is awaited, F12 is a key like any other.
    if (!state.capturing) MenuScreenshotKey(shot, *window, false, dt);
    if (UpdateOptionsScreen(state, *window, units.width, units.height) == 1) break;
    // Input is handled even without a device; only the drawing is left out. The backdrop goes
    // first, and the screenshot is taken after the batch is flushed, so that it includes the
    // interface, and before the frame ends.
    if (IRenderDevice* device = shell->device) {
      MenuBackdrop::Get().Draw(*device, shell->backdropUi, shell->stars, static_cast<float>(window->width),
                               static_cast<float>(window->height));
      UiBatch& batch = shell->ui;
      batch.Reset();
      DrawMenuDecor(batch, units.width, units.height);
      DrawOptionsScreen(state, batch, shell->font, units.width, units.height);
      DrawMenuScreenshotToast(batch, shot, units.width);
      batch.scale = units.FlushScale();
      FlushUiBatch(batch, device);
      TakeMenuScreenshot(shot, *device, menu.screenshot);
      device->EndFrame();
    }
    PaceMenuFrame(*window);
  }
  // The update copies the size at the start of a frame, so a change made in the last frame is
  // carried over here, on both ways out.
  window->guiScale = settings.settings.guiScale;
  LeaveScreen(*window);
  return left;
}

}  // namespace game

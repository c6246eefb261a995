/*
 * Each call to DrawLoadingScreen produces one frame: it pumps events, measures the time since the
 * last call, takes input, advances the clocks, then draws and presents. AdvanceLoadingScreen
 * changes the counters that the title and the drawing read afterwards; the drawing helpers take
 * the screen as const and only fill the UI batch. Animation time comes from the menu backdrop's
 * shared clock, so the mascot and the bar move only as far as DrawLoadingScreen has advanced it.
 * LoadTips and LoadingTitle touch no screen state.
 */
#include "screens/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/shell.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/translate.h"
#include "app/ui/widgets.h"
#include "app/window.h"
#include "core/files.h"
#include "core/json.h"
#include "core/version.h"
#include "render/device.h"
#include "screens/menu_backdrop.h"
#include "screens/menu_frame.h"
#include "render/ui_flush.h"
#include "app/keymap.h"
#include "core/vector_math.h"

namespace game {

namespace {

constexpr uint64_t kTipsReadLimit = 1024 * 1024;
// Upper limit of the time one redraw may count, in seconds. After 3 s of work without a redraw the
// tip clock and the backdrop move on by 0.25 s only, so animations do not leap.
constexpr float kMaxLoadingStep = 0.25f;
// Sixteen cells of 6 units make the 96 units of kTileSize. The two change together, along with the
// 84 (96 less one cell at each end) that DrawStartupHead uses for its rounded rows and shadow.
constexpr float kMascotCell = 6.0f;
constexpr float kTileSize = 96.0f;

// The mascot, rows from the top; '.' is transparent.
constexpr const char* kMascot[16] = {
    "................", "................", "..YYYY....YYYY..", ".YYKKYY..YYKKYY.",
    ".YYKKYGGGGYKKYY.", ".GYYYYGGGGYYYYG.", "GGGGGGGGGGGGGGGG", "GGDGGGGGGGGGGDGG",
    "GGGGGGGGGGGGGGGG", "GDDDDDDDDDDDDDDG", "GLLLLLLLLLLLLLLG", ".GLLLLLLLLLLLLG.",
    "..GGLLLLLLLLGG..", "...GGGGGGGGGG...", "................", "................",
};

// Returns 0 for a transparent cell, which the drawing loop uses as its sign to skip. During a
// blink 'K' takes the colour of 'Y', so the pupil vanishes into the eye around it.
uint32_t MascotColour(char cell, bool blinking) {
  switch (cell) {
    case 'G':
      return Rgba(93, 187, 58);
    case 'D':
      return Rgba(46, 110, 34);
    case 'L':
      return Rgba(196, 226, 140);
    case 'Y':
      return Rgba(242, 201, 76);
    case 'K':
      return blinking ? Rgba(242, 201, 76) : Rgba(20, 20, 20);
    default:
      return 0;
  }
}

void DrawCentred(UiBatch& batch, const char* text, uint32_t colour, float width, float y) {
  batch.DrawTextShadowed(text, colour, (width - batch.MeasureText(text, 1.0f)) / 2.0f, y, 1.0f);
}

// The blue tile with the mascot, hopping, and the large title under it.
void DrawStartupHead(UiBatch& batch, const GlyphFont& font, float width, float height, float t) {
  const float y0 = 0.07f * height;
  // The sine's magnitude is doubled and cut to a whole number, so the tile jumps in steps of 3
  // units instead of gliding: 0.7 gives 1.4, then 1, then a hop of 3. Only the very peak of 1.0
  // reaches 6.
  const float hop = 3.0f * std::trunc(2.0f * std::fabs(std::sin(2.2f * t)));
  const float tx = std::floor((width - kTileSize) / 2.0f);
  const float ty = y0 - hop;
  // The shadow hangs from ty and hops along with the tile, while the title below is placed from y0
  // and stays still.
  batch.FillRect(Rgba(0, 0, 0, 90), tx + 6.0f, ty + kTileSize, 84.0f, 3.6f);
  for (int i = 0; i < 16; ++i) {
    // Runs from 0 in the top row to 1 in the bottom one, so the blue goes from (90, 180, 249) to
    // (42, 108, 200).
    const float s = static_cast<float>(i) / 15.0f;
    const uint32_t colour = Rgba(static_cast<uint32_t>(std::trunc(90.0f - 48.0f * s)),
                                 static_cast<uint32_t>(std::trunc(180.0f - 72.0f * s)),
                                 static_cast<uint32_t>(std::trunc(249.0f - 49.0f * s)));
    const bool corner = i == 0 || i == 15;  // rounded corners
    batch.FillRect(colour, corner ? tx + 6.0f : tx, ty + kMascotCell * static_cast<float>(i), corner ? 84.0f : 96.0f,
                   kMascotCell);
  }
  // Shut for 0.14 s in every 3.7 s. The added 2 delays the first blink to t = 1.7 instead of
  // starting with closed eyes.
  const bool blinking = PositiveModulo(t + 2.0f, 3.7f) < 0.14f;
  for (int row = 0; row < 16; ++row) {
    const char* cells = kMascot[row];
    // Neighbouring cells of one colour become a single rectangle. Row 3 of the mascot needs six
    // rectangles with open eyes and two during a blink, when each eye is one run.
    for (int x = 0; x < 16;) {
      int end = x + 1;
      const uint32_t colour = MascotColour(cells[x], blinking);
      while (end < 16 && MascotColour(cells[end], blinking) == colour) ++end;
      if (colour != 0) {
        batch.FillRect(colour, tx + kMascotCell * static_cast<float>(x), ty + kMascotCell * static_cast<float>(row),
                       kMascotCell * static_cast<float>(end - x), kMascotCell);
      }
      x = end;
    }
  }
  DrawMenuTitle(batch, font, "GLIMMERHOLT", kGameVersion, width, y0 + kTileSize + 18.0f, 4.0f);
}

void DrawProgressBlock(UiBatch& batch, const LoadingScreen& screen, const std::string& label, const std::string& detail,
                       float width, float height, float t) {
  const float a = batch.LineHeight();
  const LoadingBarLayout bar = LayoutLoadingBar(width, height);
  // The panel starts 20 units above the label and ends at bar.y + a + 46, which leaves 18 units
  // under the detail line. Its height does not depend on whether there is a detail.
  DrawMenuPanelFrame(batch, bar.x - 24.0f, bar.y - a - 30.0f, bar.width + 48.0f, 2.0f * a + 76.0f);
  batch.DrawTextShadowed(label.c_str(), Rgba(255, 255, 255), bar.x, bar.y - a - 10.0f, 1.0f);
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.0f %%", 100.0 * static_cast<double>(screen.shownProgress));
  batch.DrawTextShadowed(percent, Rgba(124, 255, 0), bar.x + bar.width - batch.MeasureText(percent, 1.0f),
                         bar.y - a - 10.0f, 1.0f);
  batch.FillRect(Rgba(12, 15, 20, 220), bar.x, bar.y, bar.width, 18.0f);
  // The fill lies inside a 2 unit margin: a bar 520 wide has 516 to fill, so a progress of 0.5
  // gives 258.
  const float fill = (bar.width - 4.0f) * screen.shownProgress;
  batch.FillGradient(Rgba(160, 255, 70), Rgba(84, 190, 0), bar.x + 2.0f, bar.y + 2.0f, fill, 14.0f);
  // The 20 unit highlight travels from the left end until its right edge meets the end of the
  // fill, about every 1.7 s. A shorter fill would leave it no room to travel.
  if (fill > 24.0f) {
    const float shine = bar.x + 2.0f + (fill - 20.0f) * PositiveModulo(0.6f * t, 1.0f);
    batch.FillRect(Rgba(255, 255, 255, 60), shine, bar.y + 2.0f, 20.0f, 14.0f);
  }
  batch.DrawFrameChecked(Rgba(120, 136, 152, 230), bar.x, bar.y, bar.width, 18.0f, 1.0f);
  const std::string& line = detail.empty() ? screen.detail : detail;
  if (!line.empty()) {
    const std::string cut = FitTextWithEllipsis(batch, line, bar.width);
    batch.DrawTextShadowed(cut.c_str(), Rgba(170, 180, 190), bar.x, bar.y + 28.0f, 1.0f);
  }
}

void DrawTip(UiBatch& batch, const LoadingScreen& screen, float width, float height) {
  if (screen.tips.empty()) return;
  const float a = batch.LineHeight();
  // The fields are public, so the modulo keeps the index inside the list even if the tips were
  // replaced after the index was set.
  const std::string tip = UiTr(screen.tips[screen.tipIndex % screen.tips.size()]);
  const std::vector<std::string> lines = WrapWords(batch, tip, std::min(width - 64.0f, 640.0f));
  DrawCentred(batch, "Consejo", Rgba(240, 200, 40), width, 0.74f * height);
  float y = 0.74f * height + a + 6.0f;
  for (const std::string& line : lines) {
    DrawCentred(batch, line.c_str(), Rgba(255, 255, 255), width, y);
    y += a + 2.0f;
  }
}

}  // namespace

LoadingScreen::LoadingScreen(const ScreenContext& menuContext, std::string labelText, std::vector<std::string> tipList,
                             uint32_t seed)
    : menu(menuContext), label(std::move(labelText)), tips(std::move(tipList)) {
  // Reads the member, as tipList has already been moved from. An empty list must not reach the
  // modulo, which would divide by zero; seed 10 with 4 tips starts at index 2.
  tipIndex = tips.empty() ? 0 : seed % tips.size();
  // The first redraw measures its time step from here.
  lastFrame = MonotonicNanoseconds();
  PlatformWindow* window = menu.shell != nullptr ? menu.shell->window : nullptr;
  if (window != nullptr) {
    ClearPendingInput(*window);
    window->SetTitle(LoadingTitle(0.0f, -1.0));
  }
}

std::vector<std::string> LoadTips(const std::wstring& modsFolder, std::vector<std::string>& problems) {
  std::vector<std::string> tips;
  if (modsFolder.empty()) return tips;
  const std::wstring path = modsFolder + L"\\ui\\tips.json";
  if (!IsRegularFile(path)) return tips;
  std::string text;
  if (!ReadFileText(path, text, kTipsReadLimit)) {
    problems.push_back("tips.json: no se pudo leer");
    return tips;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back("tips.json:" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                       error.message);
    return tips;
  }
  const data::JsonValue* list = root.Find("tips");
  if (list == nullptr || !list->IsArray()) {
    problems.push_back("tips.json: falta la lista \"tips\"");
    return tips;
  }
  for (const data::JsonValue& item : list->items) {
    // Unsuitable entries are dropped without a line in `problems`. The limit counts bytes, so an
    // accented letter in UTF-8 uses two of them.
    if (item.IsString() && !item.text.empty() && item.text.size() <= kMaxTipBytes) tips.push_back(item.text);
  }
  return tips;
}

std::wstring LoadingTitle(float progress, double framesPerSecond) {
  char text[96];
  if (framesPerSecond < 0.0) {
    std::snprintf(text, sizeof text, "Cargando %.0f%%", 100.0 * static_cast<double>(progress));
  } else {
    std::snprintf(text, sizeof text, "Cargando %.0f%% | FPS: %.0f", 100.0 * static_cast<double>(progress),
                  framesPerSecond);
  }
  return ScreenTitle(text);
}

bool TakeLoadingScreenInput(LoadingScreen& screen, PlatformWindow& window, float dt) {
  MenuScreenshotKey(screen.screenshot, window, false, dt);
  // The key is consumed before the mode is tested, so in start-up mode the press is used up as
  // well, without effect.
  if (ConsumeMenuKeyPress(window, kKeyEscape) && !screen.startupMode) return false;
  window.text.clear();
  return true;
}

bool AdvanceLoadingScreen(LoadingScreen& screen, float dt, float progress) {
  // With 0.6 shown, a caller reporting 0.4 leaves the bar where it is, and 1.3 counts as 1.
  screen.shownProgress = std::max(screen.shownProgress, std::min(progress, 1.0f));
  screen.tipTimer += dt;
  // A single tip has nothing to change to. The timer restarts at 0, so time beyond the seven
  // seconds is not carried over to the next tip.
  if (screen.tipTimer >= kTipSeconds && screen.tips.size() > 1) {
    screen.tipIndex = (screen.tipIndex + 1) % screen.tips.size();
    screen.tipTimer = 0.0f;
  }
  screen.titleFrames += 1;
  screen.titleTime += dt;
  // Due about four times a second, and on each redraw once the bar is full so that the title
  // reaches 100%. The caller divides titleFrames by titleTime when this is true, hence the test
  // against zero time; it also resets both counters. Fifteen redraws in 0.25 s read as 60 FPS.
  return screen.titleTime >= 0.25 || (screen.shownProgress >= 1.0f && screen.titleTime > 0.0);
}

LoadingBarLayout LayoutLoadingBar(float width, float height) {
  LoadingBarLayout bar;
  // A screen 1000 wide gets a bar of 520 at x = 240; one 400 wide gets 336 at x = 32, keeping the
  // 32 unit margins.
  bar.width = std::min(520.0f, width - 64.0f);
  bar.x = (width - bar.width) / 2.0f;
  bar.y = 0.52f * height;
  return bar;
}

void DrawLoadingContents(UiBatch& batch, const LoadingScreen& screen, const std::string& label,
                         const std::string& detail, float width, float height) {
  const float t = MenuBackdrop::Get().time;
  DrawMenuDecor(batch, width, height);
  const GlyphFont* font = screen.menu.shell != nullptr ? &screen.menu.shell->font : nullptr;
  if (font != nullptr) {
    if (screen.startupMode) {
      DrawStartupHead(batch, *font, width, height, t);
    } else {
      DrawMenuTitle(batch, *font, "Cargando", screen.label.empty() ? nullptr : screen.label.c_str(), width,
                    0.18f * height, 4.0f);
    }
  }
  DrawProgressBlock(batch, screen, label, detail, width, height, t);
  DrawTip(batch, screen, width, height);
  if (!screen.startupMode) DrawFooterBar(batch, "Esc: volver al menú", width, height);
  DrawMenuScreenshotToast(batch, screen.screenshot, width);
}

bool DrawLoadingScreen(LoadingScreen& screen, const std::string& label, const std::string& detail, float progress) {
  if (screen.stopped) return false;
  Shell* shell = screen.menu.shell;
  PlatformWindow* window = shell != nullptr ? shell->window : nullptr;
  // Without a window there is nothing to show or cancel, so the caller is told to carry on with
  // its work.
  if (window == nullptr) return true;
  if (!window->PumpEvents()) {
    screen.stopped = true;
    return false;
  }
  const int64_t now = MonotonicNanoseconds();
  const float dt = std::min(static_cast<float>(static_cast<double>(now - screen.lastFrame) / 1e9), kMaxLoadingStep);
  screen.lastFrame = now;
  MenuBackdrop::Get().Advance(std::max(dt, 0.0f));
  // Esc ends the call before anything is drawn. Unlike a closed window it does not set `stopped`,
  // so a later call may draw again.
  if (!TakeLoadingScreenInput(screen, *window, dt)) return false;
  if (AdvanceLoadingScreen(screen, std::max(dt, 0.0f), progress)) {
    window->SetTitle(LoadingTitle(screen.shownProgress, screen.titleFrames / screen.titleTime));
    screen.titleFrames = 0;
    screen.titleTime = 0.0;
  }

  const MenuUnits units = MenuUnitsOf(*window);
  IRenderDevice* device = shell->device;
  // Checked only after input and clocks were handled, so Esc, the tips and the title keep working
  // while nothing can be drawn.
  if (!units.Drawable() || device == nullptr) return true;
  MenuBackdrop::Get().Draw(*device, shell->backdropUi, shell->stars, static_cast<float>(window->width),
                           static_cast<float>(window->height));
  UiBatch& batch = shell->ui;
  batch.Reset();
  DrawLoadingContents(batch, screen, label, detail, units.width, units.height);
  // The contents are laid out in UI units; the scale must be in place before the flush turns them
  // into pixels. The backdrop above takes the window's own size instead.
  batch.scale = units.FlushScale();
  FlushUiBatch(batch, device);
  // After the flush, so the picture includes the UI, and before EndFrame ends the frame.
  TakeMenuScreenshot(screen.screenshot, *device, screen.menu.screenshot);
  device->EndFrame();
  return true;
}

}  // namespace game

/*
 * Shows start-up progress one frame at a time, with no loop of its own: the loading code calls
 * DrawLoadingFrame between steps, and the window handles its events only then. BeginLoadingScreen
 * must come first, as it stores the shell and resets the state. Layout and filling need only sizes
 * and a batch; the window and device are touched by the drawing call alone.
 */
#include "screens/loading_frame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/window.h"
#include "render/device.h"

namespace game {

namespace {

std::wstring LoadingTitle(int32_t percent) { return L"Glimmerholt \u00B7 Cargando " + std::to_wstring(percent) + L"%"; }

// A NaN fails the comparison and becomes 0, so it reaches neither the layout nor the rounding of
// the percentage.
float ClampBar(float bar) { return bar > 0.0f ? std::min(bar, 1.0f) : 0.0f; }

}  // namespace

void BeginLoadingScreen(LoadingScreen& loading, const ScreenContext& screen, bool firstRun, int64_t nowNs) {
  loading.screen = screen;
  loading.text.clear();
  loading.tipIndex = 0;
  loading.startNs = nowNs;
  loading.closed = false;
  loading.ignoreEsc = true;
  loading.note = firstRun ? "La primera vez tarda un poco más" : "";
  // Matches the title set below, so frames still at 0% do not set it again.
  loading.shownPercent = 0;
  PlatformWindow* window = screen.shell != nullptr ? screen.shell->window : nullptr;
  if (window != nullptr) {
    window->EndInputFrame();
    window->SetTitle(LoadingTitle(0));
  }
}

LoadingBarLayout LayoutLoadingBar(float width, float height, float bar) {
  bar = ClampBar(bar);
  LoadingBarLayout l;
  // At 1000 x 600 units and bar 0.5 the bar is 480 wide at x 260, its label at 330 and its top at
  // 364; the fill starts at 264 and is 236 of 472 wide. The minimum of 40 applies to screens
  // narrower than 120.
  l.width = std::max(40.0f, std::min(480.0f, width - 80.0f));
  l.height = 18.0f;
  l.x = std::floor((width - l.width) / 2.0f);
  l.labelY = std::floor(height * 0.55f);
  l.y = l.labelY + 34.0f;
  // A two-unit outline, a two-unit gap, then the fill.
  l.fillX = l.x + 4.0f;
  l.fillY = l.y + 4.0f;
  l.fillHeight = l.height - 8.0f;
  l.fillWidth = (l.width - 8.0f) * bar;
  return l;
}

void FillLoadingFrame(UiBatch& batch, const GlyphFont* font, uint32_t pixelWidth, uint32_t pixelHeight, float guiScale,
                      const LoadingScreen& loading, const char* label, const char* detail, float bar) {
  UiBatch* ui = &batch;
  const float scale = UiScaleForWindow(pixelWidth, pixelHeight, guiScale);
  const float width = static_cast<float>(pixelWidth) / scale;
  const float height = static_cast<float>(pixelHeight) / scale;
  const LoadingBarLayout l = LayoutLoadingBar(width, height, bar);
  ui->Reset();
  ui->scale = scale;
  ui->FillRect(kLoadingBackdrop, 0, 0, width, height);
  if (font != nullptr) DrawMenuTitle(*ui, *font, "Glimmerholt", nullptr, width, std::floor(height * 0.2f), 4.0f);
  float y = l.labelY;
  if (!loading.text.empty()) {
    ui->DrawTextShadowed(loading.text.c_str(), kLoadingLabel, (width - ui->MeasureText(loading.text.c_str(), 1.0f)) / 2,
                         y - 2 * ui->LineHeight(), 1.0f);
  }
  if (label != nullptr && label[0] != '\0') {
    const float w = ui->MeasureText(label, 1.5f);
    ui->DrawTextShadowed(label, kLoadingLabel, std::floor((width - w) / 2.0f), y, 1.5f);
  }
  ui->DrawFrame(kLoadingBarOutline, l.x, l.y, l.width, l.height, 2.0f);
  ui->FillRect(kLoadingBarFill, l.fillX, l.fillY, l.fillWidth, l.fillHeight);
  y = l.y + l.height + 12.0f;
  for (const char* line : {detail, loading.note.c_str()}) {
    // An empty line is skipped without moving y, so the note takes the place of a missing detail.
    if (line == nullptr || line[0] == '\0') continue;
    ui->DrawText(line, kLoadingNote, std::floor((width - ui->MeasureText(line, 1.0f)) / 2.0f), y, 1.0f);
    y += ui->LineHeight();
  }
}

void DrawLoadingFrame(LoadingScreen& loading, const char* label, const char* detail, float bar) {
  Shell* shell = loading.screen.shell;
  PlatformWindow* window = shell != nullptr ? shell->window : nullptr;
  if (loading.closed || window == nullptr) return;
  if (!window->PumpEvents()) {
    // Stays set until BeginLoadingScreen runs again, and later calls return before they pump
    // events.
    loading.closed = true;
    return;
  }
  IRenderDevice* device = shell->device;
  if (device == nullptr) {
    // Even with nothing to draw, the input frame is ended so that presses do not pile up.
    window->EndInputFrame();
    return;
  }

  UiBatch& ui = shell->ui;
  FillLoadingFrame(ui, &shell->font, window->width, window->height, window->guiScale, loading, label, detail, bar);
  device->BeginFrame(0.05f, 0.07f, 0.10f);
  ui.Flush(device);
  device->EndFrame();
  ui.Reset();
  window->EndInputFrame();

  const int32_t percent = static_cast<int32_t>(std::lround(ClampBar(bar) * 100.0f));
  // The title is set only when the rounded number changes: 0.426 shows as 43%, and 0.431 leaves it
  // alone.
  if (percent != loading.shownPercent) {
    loading.shownPercent = percent;
    window->SetTitle(LoadingTitle(percent));
  }
}

}  // namespace game

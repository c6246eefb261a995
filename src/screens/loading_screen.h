#pragma once

// The loading screen: the menu backdrop, a title, a progress bar with its
// percentage, the step being loaded with a detail line, and one of the tips
// of ui/tips.json, changing every seven seconds. It is no loop of its own:
// whoever works calls DrawLoadingScreen between pieces of work (start-up
// from inside its file reads, the play session while it builds the terrain
// or waits for a LAN host).
//
// In start-up mode it shows the game's mascot above the large title and Esc
// does nothing; in game mode it shows "Cargando" with the caller's label
// and a hint bar, and Esc asks the caller to give up.

#include <cstdint>
#include <string>
#include <vector>

#include "app/context.h"
#include "screens/menu_screenshot.h"

namespace game {

class PlatformWindow;
struct UiBatch;

struct LoadingScreen {
  ScreenContext menu;             // window, device, batches, stars, font, screenshot writer
  std::string label;              // shown under "Cargando" in game mode
  std::vector<std::string> tips;  // in file order
  uint64_t tipIndex = 0;          // the tip shown
  float tipTimer = 0;             // seconds the tip has shown
  float shownProgress = 0;        // 0..1, never decreasing
  bool stopped = false;           // the window was closed
  bool startupMode = false;
  std::string detail;  // the detail line when the caller passes none
  int64_t lastFrame = 0;
  MenuScreenshot screenshot;
  uint32_t titleFrames = 0;  // redraws since the title was last set
  double titleTime = 0;      // seconds since the title was last set

  LoadingScreen() = default;
  // Clears the window's pending input and titles it "Glimmerholt · Cargando
  // 0%". The first tip is `seed` modulo the tip count.
  LoadingScreen(const ScreenContext& menu, std::string label, std::vector<std::string> tips, uint32_t seed);
};

// Each tip changes after this long.
inline constexpr float kTipSeconds = 7.0f;
// Longest tip taken from the file, in bytes.
inline constexpr size_t kMaxTipBytes = 300;
// The start-up detail on the game's very first start.
inline constexpr const char* kFirstStartDetail = "La primera vez tarda un poco más";

// The tips of mods/ui/tips.json (through the language overlay); an empty
// list when there is no file. A file that cannot be read or parsed, or lacks
// the "tips" list, costs one line on `problems`.
std::vector<std::string> LoadTips(const std::wstring& modsFolder, std::vector<std::string>& problems);

// Pumps the window, draws one frame and presents it. False once the window
// was closed (and on every later call), and in game mode when Esc was
// pressed; else true. An empty `detail` shows the screen's own.
bool DrawLoadingScreen(LoadingScreen& screen, const std::string& label, const std::string& detail, float progress);

// The input of a redraw, after the events were pumped: F12, Esc (false:
// give up, in game mode only) and the typed text, which is dropped so that
// keys typed while loading never reach the next text field.
bool TakeLoadingScreenInput(LoadingScreen& screen, PlatformWindow& window, float dt);

// The steps of a redraw that need no window: the tip's clock, the shown
// progress and whether the title is due. True when the title is to be set.
bool AdvanceLoadingScreen(LoadingScreen& screen, float dt, float progress);

// The window title for a progress 0..1 and a frame rate.
std::wstring LoadingTitle(float progress, double framesPerSecond);

// Everything the screen draws into the menu batch for a screen of width x
// height UI units (the sky is drawn apart).
void DrawLoadingContents(UiBatch& batch, const LoadingScreen& screen, const std::string& label,
                         const std::string& detail, float width, float height);

// The progress bar of a screen `width` x `height` units.
struct LoadingBarLayout {
  float x = 0, y = 0, width = 0;
};
LoadingBarLayout LayoutLoadingBar(float width, float height);

}  // namespace game

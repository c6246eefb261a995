#pragma once

// The main menu: the first screen after start-up and the one the game
// comes back to after every screen and play session. Six entries over the
// menu backdrop, the active hero and the saved worlds in their hints, the
// start-up problems and the notice of the last run, and a button that
// opens the game's wiki in the desktop's web browser.

#include <cstdint>
#include <limits>
#include <string>
#include <sys/types.h>

#include "app/ui/widgets.h"
#include "screens/menu_records.h"
#include "screens/menu_screenshot.h"

namespace game {

struct UiBatch;
struct GlyphFont;

// The game's wiki on the web.
inline constexpr const char* kWikiAddress = "https://wiki.glimmerholt.net/";
inline constexpr const char* kWikiLabel = "Wiki Oficial  \u00BB";

// The rows, in order.
enum MainMenuRow : int32_t {
  kRowPlay = 0,
  kRowHeroes = 1,
  kRowHostLan = 2,
  kRowJoinLan = 3,
  kRowOptions = 4,
  kRowQuit = 5,
};

// The menu's state for one run.
struct MainMenu {
  UiList entries;
  bool wikiFocus = false;
  // The pointer of the last frame; NaN until the first, which takes it as
  // it finds it.
  float lastMouseX = std::numeric_limits<float>::quiet_NaN();
  float lastMouseY = std::numeric_limits<float>::quiet_NaN();
  std::string message;
  uint32_t messageColour = 0;
  float messageTimer = 0.0f;
  float wikiCooldown = 0.0f;
  MenuScreenshot screenshot;
  pid_t wikiOpener = -1;  // the xdg-open started last, until it ends
};

// Where things stand on a screen of W x H units.
struct MainMenuLayout {
  float width = 0;
  float lineA = 18.0f;  // line height of the menu batch
  float titleTop = 0;
  float listTop = 0;
  float hintBar = 0;
  int32_t fit = 0;  // rows that fit
  float wikiX = 0, wikiY = 0, wikiW = 0, wikiH = 0;
};
MainMenuLayout LayoutMainMenu(const UiBatch& batch, float width, float height);

// The six rows for this run's context; the LAN rows stay disabled until the
// game can host and join.
void BuildMainMenu(MainMenu& menu, const MainMenuState& state);

// One frame of input after the events were pumped: focus between the list
// and the wiki button, Esc, the wiki and the list. Returns the activated
// row, or -1.
int32_t UpdateMainMenu(MainMenu& menu, UiInput input, const MainMenuLayout& layout, float dt);

// What a row leads to.
MainMenuChoice ChoiceForRow(int32_t row);

// Everything but the sky, into the menu batch.
void DrawMainMenu(UiBatch& batch, const GlyphFont& font, const MainMenu& menu, const MainMenuState& state,
                  const MainMenuLayout& layout, float width, float height);

// Starts xdg-open with the address as its one argument (no shell between):
// false when it could not be started. `opener` receives its process.
bool StartWikiOpener(const char* address, pid_t& opener);
// Once the opener has ended: "Abriendo..." stays when it ended well, else
// the message says the browser did not open.
void WatchWikiOpener(MainMenu& menu);
// Leaves a still-running opener to a waiter of its own, so no zombie stays.
void ReleaseWikiOpener(MainMenu& menu);

// The menu until a choice is made or the window is closed (quit).
MainMenuChoice RunMainMenu(MainMenuState& state);

}  // namespace game

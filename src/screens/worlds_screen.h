#pragma once

// The worlds screen: the saved worlds beside three actions, the new-world
// form and the question before a world goes to the desktop's trash. It
// ends with the world to play, back to the menu, or with the window closed.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/ui/widgets.h"
#include "persist/saved_worlds.h"
#include "screens/menu_records.h"
#include "screens/menu_screenshot.h"
#include "screens/new_world_form.h"

namespace game {

struct UiBatch;
struct GlyphFont;

enum WorldsPage : uint8_t { kWorldsListPage = 0, kWorldsFormPage = 1, kWorldsDeletePage = 2 };

struct WorldsScreen {
  std::wstring savesFolder;
  std::string heading;
  std::vector<SavedWorldEntry> worlds;
  UiList worldList;
  UiList actionList;
  UiList confirmList;
  NewWorldForm form;
  uint8_t page = kWorldsListPage;
  uint8_t titledPage = kWorldsListPage;
  int32_t focus = 0;  // 0 the worlds, 1 the actions
  std::string status;
  float statusTimer = 0;
  MenuScreenshot shot;
  double caretClock = 0;
  // The pointer of the last frame; NaN until the first, which takes it as
  // it finds it.
  float lastMouseX = std::numeric_limits<float>::quiet_NaN();
  float lastMouseY = std::numeric_limits<float>::quiet_NaN();
};

// Lists the worlds and puts the screen on its first page.
void OpenWorldsScreen(WorldsScreen& screen, const std::wstring& savesFolder, const std::string& heading);

// One frame of the current page after the events were pumped: true when the
// screen ends, with `result` set (Chosen with the world's folder, or Back).
bool UpdateWorldsScreen(WorldsScreen& screen, const UiInput& input, const std::wstring& typed,
                        const WorldsLayout& layout, float dt, WorldsScreenResult& result);

// The heading of the current page and the line under it.
struct WorldsHeading {
  std::string title;
  std::string subtitle;
};
WorldsHeading HeadingOf(const WorldsScreen& screen);

// The page into the menu batch, after the sky and the decoration.
void DrawWorldsScreen(WorldsScreen& screen, UiBatch& batch, const GlyphFont& font, const WorldsLayout& layout);

// The window title of a page: "Glimmerholt · Mundos", "· Mundo nuevo",
// "· Borrar mundo".
const char* WorldsPageName(uint8_t page);

// Sends a saved world to the desktop's trash, after checking it is a world
// folder directly inside the saves folder (not a link); false with the
// reason otherwise, and the world stays.
bool TrashSavedWorld(const SavedWorldEntry& entry, const std::wstring& savesFolder, std::string& error);

// The screen's own loop.
WorldsScreenResult RunWorldsScreen(ScreenContext& context, const std::wstring& savesFolder, const std::string& heading);

}  // namespace game

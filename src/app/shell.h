#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/font.h"

// The shell's own parts: what start-up brings up once for the whole run and
// every screen, the loading screen and the play session draw with. The
// entry function makes the one Shell; the records it hands on point at it
// instead of copying its fields.

namespace game {

class PlatformWindow;
class IRenderDevice;

// A star of the sky behind the menus.
struct MenuStar {
  float x = 0, y = 0, z = 0;  // unit direction, y up, never below 0.02
  float size = 0;             // 1.5 to 3.5
  float brightness = 0;       // 0.45 to 1.0
};
static_assert(sizeof(MenuStar) == 20);

struct Shell {
  PlatformWindow* window = nullptr;  // null while there is none; owned by the shell doors
  IRenderDevice* device = nullptr;   // null while there is none; owned by the render doors
  GlyphFont font;
  UiBatch ui;                   // HUD, menus and screens draw into it
  UiBatch backdropUi;           // the menu backdrop
  UiBatch overlayUi;            // the session draws and flushes it on its own, apart from the HUD
  std::vector<MenuStar> stars;  // the sky behind the menus
  std::wstring modsFolder;
  std::wstring baseFolder;  // where saves, characters, informes and settings.json live
};

std::wstring CharactersFolder(const std::wstring& baseFolder);
std::wstring SavesFolder(const std::wstring& baseFolder);

// Empty when the game can make files in its base folder; else the notice
// that says so ("No se puede escribir en «…» (why): se juega sin guardar").
// It writes a small probe file and takes it away again.
std::string SaveFolderProblem(const std::wstring& baseFolder);

// A hero name becomes a file name in the characters folder: a name that
// could step out of that folder (or hide control characters) is refused and
// the current one kept.
std::string AcceptHeroName(const std::string& proposed, const std::string& current);

}  // namespace game

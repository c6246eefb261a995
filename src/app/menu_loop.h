#pragma once

#include <string>

#include "app/context.h"
#include "app/services.h"

namespace game {

std::wstring CharactersFolder(const std::wstring& baseFolder);
std::wstring SavesFolder(const std::wstring& baseFolder);

// The main menu's two lines.
std::string HeroLine(const HeroSummary& hero, const std::string& heroName);
std::string WorldsLine(const SavedWorldsSummary& worlds);

// A hero name becomes a file name in the characters folder: a name that
// could step out of that folder (or hide control characters) is refused and
// the current one kept.
std::string AcceptHeroName(const std::string& proposed, const std::string& current);

// The front-end menus until the player quits or a window is closed: the
// main menu, the heroes, options, join and worlds screens, and the play
// sessions they start. Each pass reloads the hero and rebuilds the menu's
// lines, and hands the AppContext's notice to exactly one menu.
void RunMenuLoop(const GameServices& services, AppContext& app, std::string heroName, const ScreenshotFn& screenshot);

}  // namespace game

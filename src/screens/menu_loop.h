#pragma once

#include <string>

#include "app/context.h"
#include "app/services.h"
#include "screens/menu_records.h"

namespace game {

// The main menu's two lines.
std::string HeroLine(const HeroSummary& hero, const std::string& heroName);
std::string WorldsLine(const SavedWorldsSummary& worlds);

// The front-end menus until the player quits or a window is closed: the
// main menu, the heroes, options, join and worlds screens, and the play
// sessions they start. Each pass reloads the hero and rebuilds the menu's
// lines, and hands the AppContext's notice to exactly one menu.
void RunMenuLoop(const GameServices& services, const MenuScreenDoors& screens, AppContext& app, std::string heroName,
                 const ScreenshotFn& screenshot);

}  // namespace game

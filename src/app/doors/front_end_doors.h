#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/context.h"

namespace game {

struct GameServices;
struct LoadingScreen;
struct MenuStar;

// The front end: the loading screen of start-up, the menu sky and the menus.
struct FrontEndDoors {
  std::function<LoadingScreen*(ScreenContext& screen, const std::wstring& modsFolder, bool firstRun,
                               std::vector<std::string>& problems)>
      showLoadingScreen;
  std::function<void(LoadingScreen&, const char* label, float bar)> drawLoadingScreen;
  std::function<bool(LoadingScreen&)> loadingScreenClosed;

  // The stars of the menu sky, made once.
  std::function<std::vector<MenuStar>()> menuStars;

  // The menus until the player quits or the window closes, with the play
  // sessions they start through the other doors.
  std::function<void(const GameServices& services, AppContext& app, std::string heroName,
                     const ScreenshotFn& screenshot)>
      runMenus;
};

}  // namespace game

/*
 * Connects the front end to its screens by filling two tables of callbacks. One shows, draws and
 * polls the loading screen, then runs the menus; the other holds the screens handed to the menu
 * loop. The loading callbacks work on one shared object, so showing it again resets the screen
 * already handed out.
 */
#include "screens/front_end_doors.h"

#include <ctime>

#include "screens/heroes_screen.h"
#include "screens/join_screen.h"
#include "screens/loading_screen.h"
#include "screens/main_menu.h"
#include "screens/options_screen.h"
#include "screens/worlds_screen.h"
#include "screens/menu_loop.h"
#include "screens/menu_stars.h"

namespace game {

namespace {

// Start-up shows one loading screen, from the window's first frame to the
// first menu.
LoadingScreen& TheLoadingScreen() {
  // Built on the first call and kept until exit, so the pointer showLoadingScreen returns stays
  // valid.
  static LoadingScreen loading;
  return loading;
}

}  // namespace

void FillFrontEndDoors(FrontEndDoors& doors, const MenuScreenDoors& screens) {
  doors.showLoadingScreen = [](ScreenContext& screen, const std::wstring& modsFolder, bool firstRun,
                               std::vector<std::string>& problems) -> LoadingScreen* {
    // The first tip follows the clock, so that each start shows another.
    LoadingScreen& loading = TheLoadingScreen();
    // The assignment replaces the whole state, so startupMode and detail must be set after it.
    loading =
        LoadingScreen(screen, std::string(), LoadTips(modsFolder, problems), static_cast<uint32_t>(std::time(nullptr)));
    loading.startupMode = true;
    if (firstRun) loading.detail = kFirstStartDetail;
    return &loading;
  };
  doors.drawLoadingScreen = [](LoadingScreen& loading, const char* label, float bar) {
    DrawLoadingScreen(loading, label, std::string(), bar);
  };
  doors.loadingScreenClosed = [](LoadingScreen& loading) { return loading.stopped; };
  doors.menuStars = &MakeMenuStars;
  // Holds the table by reference: `screens` must outlive this callback, and may be filled later,
  // but before the menus run.
  doors.runMenus = [&screens](const GameServices& services, AppContext& app, std::string heroName,
                              const ScreenshotFn& screenshot) {
    RunMenuLoop(services, screens, app, std::move(heroName), screenshot);
  };
}

void FillMenuScreenDoors(MenuScreenDoors& screens) {
  screens.runMainMenu = &RunMainMenu;
  screens.runHeroesScreen = &RunHeroesScreenFor;
  // With null settings no screen opens and the result is true.
  screens.runOptionsScreen = [](ScreenContext& screen, AppContext& app) {
    return app.settings == nullptr || RunOptionsScreen(screen, *app.settings);
  };
  screens.runWorldsScreen = &RunWorldsScreen;
  screens.runJoinScreen = &RunJoinScreen;
}

}  // namespace game

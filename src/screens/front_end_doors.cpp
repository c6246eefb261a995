#include "screens/front_end_doors.h"

#include "app/startup_progress.h"
#include "screens/loading_frame.h"
#include "screens/menu_loop.h"
#include "screens/menu_stars.h"

namespace game {

namespace {

// Start-up shows one loading screen, from the window's first frame to the
// first menu.
LoadingScreen& TheLoadingScreen() {
  static LoadingScreen loading;
  return loading;
}

}  // namespace

void FillFrontEndDoors(FrontEndDoors& doors, const MenuScreenDoors& screens) {
  doors.showLoadingScreen = [](ScreenContext& screen, const std::wstring&, bool firstRun,
                               std::vector<std::string>&) -> LoadingScreen* {
    BeginLoadingScreen(TheLoadingScreen(), screen, firstRun, MonotonicNanoseconds());
    return &TheLoadingScreen();
  };
  doors.drawLoadingScreen = [](LoadingScreen& loading, const char* label, float bar) {
    DrawLoadingFrame(loading, label, "", bar);
  };
  doors.loadingScreenClosed = [](LoadingScreen& loading) { return loading.closed; };
  doors.menuStars = &MakeMenuStars;
  doors.runMenus = [&screens](const GameServices& services, AppContext& app, std::string heroName,
                              const ScreenshotFn& screenshot) {
    RunMenuLoop(services, screens, app, std::move(heroName), screenshot);
  };
}

}  // namespace game

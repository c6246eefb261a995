#include "screens/menu_loop.h"

#include "app/settings.h"
#include "app/shell.h"
#include "screens/menu_frame.h"

namespace game {

namespace {

// What the pass's main menu shows; its notice is moved out of the
// AppContext, so each notice shows in one pass only.
MainMenuState MenuForPass(const GameServices& services, const MenuScreenDoors& screens, AppContext& app,
                          const HeroSummary& hero, const std::string& heroName, const ScreenshotFn& screenshot) {
  MainMenuState state;
  state.shell = app.shell;
  state.heroLine = HeroLine(hero, heroName);
  if (hero.loaded) state.activeHeroName = heroName;
  state.lanHost = static_cast<bool>(services.session.runGame);
  state.lanJoin = static_cast<bool>(screens.runJoinScreen);
  if (app.noSave) {
    state.worldsLine = "Mundo de prueba, sin guardar";
  } else {
    const std::wstring saves = SavesFolder(app.shell ? app.shell->baseFolder : std::wstring());
    state.worldsLine =
        WorldsLine(services.session.listSavedWorlds ? services.session.listSavedWorlds(saves) : SavedWorldsSummary());
  }
  state.problemCount = app.problems ? app.problems->size() : 0;
  state.noSave = app.noSave;
  state.screenshot = screenshot;
  state.notice = std::move(app.notice);
  app.notice.clear();
  return state;
}

// The world or the LAN game to start in `start.mode`: false when the
// player went back (`closed` set when the window was closed instead).
bool ChooseWhereToPlay(const MenuScreenDoors& screens, AppContext& app, ScreenContext& screen, GameStart& start,
                       bool& closed) {
  if (start.mode == StartMode::Join) {
    if (!screens.runJoinScreen || !app.modsManifest) {
      LogMissingStep("Menú", "no sabe unirse a una partida en la LAN");
      return false;
    }
    const JoinScreenResult r = screens.runJoinScreen(screen, app.modsManifest());
    closed = r.outcome == ScreenExit::WindowClosed;
    if (r.outcome != ScreenExit::Chosen) return false;
    start.joinTarget = r.server;
    start.joinPassword = r.password;
    return true;
  }
  if (app.noSave) return true;
  if (!DoorFilled(screens.runWorldsScreen, "Menú", "no sabe elegir un mundo")) {
    // The player pressed a button: the menu says why nothing starts.
    app.notice = "Esta versión aún no sabe elegir un mundo: arranca con --no-save para jugar el de prueba";
    return false;
  }
  const WorldsScreenResult r =
      screens.runWorldsScreen(screen, SavesFolder(app.shell ? app.shell->baseFolder : std::wstring()),
                              start.mode == StartMode::Host ? "Mundo para la LAN" : "Elige un mundo");
  closed = r.exit == ScreenExit::WindowClosed;
  if (r.exit != ScreenExit::Chosen) return false;
  start.worldPath = r.worldFolder;
  return true;
}

// The session, again as long as it asks to run again.
SessionEnd PlaySession(const GameServices& services, AppContext& app, GameStart& start) {
  SessionEnd end = services.session.runGame(app, start);
  while (end == SessionEnd::RunAgain) {
    start.restart = true;
    end = services.session.runGame(app, start);
  }
  return end;
}

}  // namespace

std::string HeroLine(const HeroSummary& hero, const std::string& heroName) {
  if (!hero.loaded) return heroName;
  return hero.name + " (Nv. " + std::to_string(hero.level) + (hero.fallenInHardcore ? ", caído" : "") + ")";
}

std::string WorldsLine(const SavedWorldsSummary& worlds) {
  if (worlds.count == 0) return "Aún no hay mundos: crea el primero";
  if (worlds.count == 1) return "1 mundo: " + worlds.firstName;
  return std::to_string(worlds.count) + " mundos · el último: " + worlds.firstName;
}

void RunMenuLoop(const GameServices& services, const MenuScreenDoors& screens, AppContext& app, std::string heroName,
                 const ScreenshotFn& screenshot) {
  const std::wstring base = app.shell ? app.shell->baseFolder : std::wstring();
  if (app.settings) TheFrameLimiter().frameLimit = app.settings->settings.maxFps;
  for (;;) {
    // The hero and the saved worlds are read again on every pass, so what a
    // screen or a session changed shows at once.
    HeroSummary hero;
    if (services.session.loadHero) hero = services.session.loadHero(CharactersFolder(base), heroName, app);
    MainMenuState state = MenuForPass(services, screens, app, hero, heroName, screenshot);

    if (services.shell.showMenuPresence) services.shell.showMenuPresence("En el menú");
    if (!DoorFilled(screens.runMainMenu, "Menú", "no tiene menús; el juego se cierra")) break;
    const MainMenuChoice choice = screens.runMainMenu(state);
    ScreenContext screen{app.shell, state.screenshot};

    if (choice.quit) break;
    if (choice.heroes || (!choice.options && hero.loaded && hero.fallenInHardcore)) {
      // The heroes screen; choosing to play a hero who fell in hardcore
      // leads there too, with a word on why.
      const std::string message =
          choice.heroes ? std::string() : "«" + heroName + "» cayó en hardcore: elige o crea otro personaje";
      if (!DoorFilled(screens.runHeroesScreen, "Menú", "no tiene la pantalla de héroes")) {
        app.notice = "Esta versión aún no tiene la pantalla de personajes";
      } else {
        const HeroesScreenResult r = screens.runHeroesScreen(screen, app, heroName, message);
        if (r.created || r.chosen || !r.heroName.empty()) heroName = AcceptHeroName(r.heroName, heroName);
      }
      continue;
    }
    if (choice.options) {
      if (DoorFilled(screens.runOptionsScreen, "Menú", "no tiene la pantalla de opciones") &&
          !screens.runOptionsScreen(screen, app)) {
        break;  // the window was closed
      }
      continue;
    }

    // The game to start.
    GameStart start;
    start.mode = choice.mode;
    start.heroName = heroName;
    bool closed = false;
    if (!ChooseWhereToPlay(screens, app, screen, start, closed)) {
      if (closed) break;
      continue;
    }
    if (!DoorFilled(services.session.runGame, "Partida", "no sabe jugar una partida")) continue;
    if (PlaySession(services, app, start) == SessionEnd::Quit) break;
  }
}

}  // namespace game

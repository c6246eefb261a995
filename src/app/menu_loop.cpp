/*
 * Drives the front end in a loop: load the hero, show the main menu, follow the choice into a
 * screen, and start a session when everything it needs has been picked. Screens and sessions are
 * reached through the callables in GameServices; a missing main menu ends the loop, while a
 * missing later screen is logged and leads back to the menu. The hero name carries over between
 * passes, and so does whatever the screens and sessions change in AppContext.
 */
#include "app/menu_loop.h"

#include "core/log.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

std::wstring CharactersFolder(const std::wstring& baseFolder) { return baseFolder + L"\\characters"; }
std::wstring SavesFolder(const std::wstring& baseFolder) { return baseFolder + L"\\saves"; }

// A loaded hero is shown by its own stored name, as in "Ana (Nv. 7, caído)"; otherwise the
// requested name stands alone.
std::string HeroLine(const HeroSummary& hero, const std::string& heroName) {
  if (!hero.loaded) return heroName;
  return hero.name + " (Nv. " + std::to_string(hero.level) + (hero.fallenInHardcore ? ", caído" : "") + ")";
}

std::string WorldsLine(const SavedWorldsSummary& worlds) {
  if (worlds.count == 0) return "Aún no hay mundos: crea el primero";
  if (worlds.count == 1) return "1 mundo: " + worlds.firstName;
  return std::to_string(worlds.count) + " mundos · el último: " + worlds.firstName;
}

// An empty proposal means no change and is not logged, unlike a refused one.
std::string AcceptHeroName(const std::string& proposed, const std::string& current) {
  if (proposed.empty()) return current;
  if (!IsSafeFileNameUtf8(proposed)) {
    Log("Héroe: el nombre «%s» no vale como nombre de archivo", proposed.c_str());
    return current;
  }
  return proposed;
}

void RunMenuLoop(const GameServices& services, AppContext& app, std::string heroName, const ScreenshotFn& screenshot) {
  const std::wstring base = app.baseFolder ? *app.baseFolder : std::wstring();
  for (;;) {
    // The hero and the saved worlds are read again on every pass, so what a
    // screen or a session changed shows at once.
    HeroSummary hero;
    if (services.loadHero) hero = services.loadHero(CharactersFolder(base), heroName, app);
    MainMenuState state;
    state.window = app.window;
    state.device = app.device;
    state.backdropUi = app.backdropUi;
    state.ui = app.ui;
    state.stars = app.stars;
    state.font = app.font;
    state.heroLine = HeroLine(hero, heroName);
    if (app.noSave) {
      state.worldsLine = "Mundo de prueba, sin guardar";
    } else {
      state.worldsLine =
          WorldsLine(services.listSavedWorlds ? services.listSavedWorlds(SavesFolder(base)) : SavedWorldsSummary());
    }
    // Each notice shows in one pass only.
    state.problemCount = app.problems ? app.problems->size() : 0;
    state.noSave = app.noSave;
    state.screenshot = screenshot;
    state.notice = std::move(app.notice);
    // A moved-from object need not be empty, so the clear is what stops the notice from appearing
    // again on the next pass.
    app.notice.clear();

    if (services.showMenuPresence) services.showMenuPresence("En el menú");
    if (!services.runMainMenu) {
      Log("Menú: esta versión todavía no tiene menús; el juego se cierra");
      break;
    }
    const MainMenuChoice choice = services.runMainMenu(state);
    ScreenContext screen{app.window, app.device, app.backdropUi, app.ui, app.stars, app.font, state.screenshot};

    if (choice.quit) break;
    // Options are excluded from the second test so that a player whose current hero has fallen can
    // still open them. Every other choice except quitting goes to the heroes screen in that case.
    if (choice.heroes || (!choice.options && hero.loaded && hero.fallenInHardcore)) {
      // The heroes screen; choosing to play a hero who fell in hardcore
      // leads there too, with a word on why.
      const std::string message =
          choice.heroes ? std::string() : "«" + heroName + "» cayó en hardcore: elige o crea otro personaje";
      if (!services.runHeroesScreen) {
        Log("Menú: esta versión todavía no tiene la pantalla de héroes");
      } else {
        const HeroesScreenResult r = services.runHeroesScreen(screen, app, heroName, message);
        // A result flagged as created or chosen but with an empty name still keeps the current
        // hero, because AcceptHeroName returns the current name for empty input.
        if (r.created || r.chosen || !r.heroName.empty()) heroName = AcceptHeroName(r.heroName, heroName);
      }
      continue;
    }
    if (choice.options) {
      if (!services.runOptionsScreen) {
        Log("Menú: esta versión todavía no tiene la pantalla de opciones");
      } else if (!services.runOptionsScreen(screen, app)) {
        break;  // the window was closed
      }
      continue;
    }

    // The game to start.
    GameStart start;
    start.mode = choice.mode;
    start.heroName = heroName;
    // Mode 2 joins a game and needs a target instead of a world. Mode 1 differs from the rest here
    // only in the title of the worlds screen.
    if (choice.mode == 2) {
      if (!services.runJoinScreen || !app.modsManifest) {
        Log("Menú: esta versión todavía no sabe unirse a una partida en la LAN");
        continue;
      }
      const JoinScreenResult r = services.runJoinScreen(screen, app.modsManifest());
      // Both the join and worlds screens use the same codes: 2 leaves the whole loop, 1 goes on to
      // the session, and any other value returns to the menu. The order matters, since the second
      // test would also catch 2.
      if (r.code == 2) break;
      if (r.code != 1) continue;
      start.joinTarget = r.target;
      start.joinPassword = r.password;
    } else if (!app.noSave) {
      if (!services.runWorldsScreen) {
        Log("Menú: esta versión todavía no sabe elegir un mundo");
        continue;
      }
      const WorldsScreenResult r = services.runWorldsScreen(screen, SavesFolder(base),
                                                            choice.mode == 1 ? "Mundo para la LAN" : "Elige un mundo");
      if (r.code == 2) break;
      if (r.code != 1) continue;
      start.worldPath = r.worldFolder;
    }

    // The session, again as long as it asks to run again.
    if (!services.runGame) {
      Log("Partida: esta versión todavía no sabe jugar una partida");
      continue;
    }
    uint8_t result = services.runGame(app, start);
    // Result 2 runs the same start again, with the same hero, mode and world or join target, and
    // only the restart flag changed. The flag stays set for further repeats.
    while (result == 2) {
      start.restart = true;
      result = services.runGame(app, start);
    }
    // Result 1 ends the program's menu loop; any other value falls through to a new pass and a
    // freshly built main menu.
    if (result == 1) break;
  }
}

}  // namespace game

#pragma once

// What the menu loop hands the front-end screens and what they give back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "app/context.h"

namespace game {

struct ModsManifest;

struct MainMenuState {
  Shell* shell = nullptr;
  std::string worldsLine;
  std::string heroLine;
  std::string activeHeroName;  // empty when there is no hero yet
  // The LAN rows are greyed out where the game cannot host or join.
  bool lanHost = false;
  bool lanJoin = false;
  std::size_t problemCount = 0;
  bool noSave = false;
  ScreenshotFn screenshot;
  std::string notice;
  std::string message;
};

// What the player chose on the main menu. At most one flag is set; with
// none, the player chose to play in `mode`.
struct MainMenuChoice {
  bool quit = false;
  bool options = false;
  bool heroes = false;
  StartMode mode = StartMode::Alone;
};
static_assert(sizeof(MainMenuChoice) == 4);

// How a screen that picks something was left.
enum class ScreenExit : uint8_t { Back = 0, Chosen = 1, WindowClosed = 2 };

struct HeroesScreenResult {
  bool created = false;
  bool chosen = false;
  std::string heroName;  // starts as the current hero
};

struct JoinScreenResult {
  ScreenExit outcome = ScreenExit::Back;  // Chosen: join `server`
  ServerEntry server;                     // all zero unless chosen
  std::string password;                   // the password field's text when chosen
};

struct WorldsScreenResult {
  ScreenExit exit = ScreenExit::Back;  // Chosen: play `worldFolder`
  std::wstring worldFolder;
};

// The front-end screens the menu loop opens.
struct MenuScreenDoors {
  std::function<MainMenuChoice(MainMenuState&)> runMainMenu;
  std::function<HeroesScreenResult(ScreenContext&, AppContext&, const std::string& hero, const std::string& message)>
      runHeroesScreen;
  // False when the window was closed.
  std::function<bool(ScreenContext&, AppContext&)> runOptionsScreen;
  std::function<JoinScreenResult(ScreenContext&, const ModsManifest&)> runJoinScreen;
  std::function<WorldsScreenResult(ScreenContext&, const std::wstring& savesFolder, const std::string& title)>
      runWorldsScreen;
};

}  // namespace game

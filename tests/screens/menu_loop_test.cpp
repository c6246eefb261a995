/*
 * Runs the menu loop without a window, by handing it services and screens that are lambdas over a
 * Script. The loop asks the scripted main menu for a choice, opens the matching screen and starts
 * a session, and the Script writes down what it was given at each step. Its queues decide the
 * answers, and an empty menu queue answers quit, so a run comes to an end by itself. Fixture
 * supplies the AppContext the loop works on. The tests then compare the number and content of the
 * recorded menus and sessions.
 */
#include "screens/menu_loop.h"

#include "app/shell.h"
#include "core/paths.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using game::AppContext;
using game::GameServices;
using game::GameStart;
using game::MainMenuChoice;
using game::MainMenuState;
using game::ScreenExit;
using game::SessionEnd;
using game::StartMode;

// A scripted player: the main menu answers the queued choices in order and
// every call is written down.
struct Script {
  // Taken from the front, one for each time the main menu opens. A choice still queued after the
  // loop shows that the loop stopped early.
  std::deque<MainMenuChoice> choices;
  // Copies, so that each pass can be compared after the loop has changed its state. The size tells
  // how often the menu opened.
  std::vector<MainMenuState> menus;  // what each main menu was shown
  std::vector<GameStart> sessions;
  // Once this runs out, a session ends with BackToMenus.
  std::deque<SessionEnd> sessionResults;
  std::vector<std::string> heroesMessages;
  // Empty means the player leaves the heroes screen without choosing: the result then carries the
  // current name and chosen is false.
  std::string heroesAnswer;
  game::HeroSummary hero;
  // How the worlds screen ends, and below it the join screen. Chosen lets the loop go on to a
  // session.
  ScreenExit worldsCode = ScreenExit::Chosen;
  ScreenExit joinCode = ScreenExit::Chosen;
  int worldsCalls = 0;
  int joinCalls = 0;

  // The lambdas hold this Script by pointer, so it must stay where it is and outlive the loop that
  // calls them.
  GameServices Services() {
    GameServices s;
    s.session.runGame = [this](AppContext&, const GameStart& start) {
      sessions.push_back(start);
      if (sessionResults.empty()) return SessionEnd::BackToMenus;
      const SessionEnd r = sessionResults.front();
      sessionResults.pop_front();
      return r;
    };
    s.session.loadHero = [this](const std::wstring&, const std::string& name, AppContext&) {
      game::HeroSummary h = hero;
      // A hero that was not loaded keeps its name empty, so the loop has to fall back on the name
      // it asked for.
      if (h.loaded) h.name = name;
      return h;
    };
    return s;
  }

  game::MenuScreenDoors Screens() {
    game::MenuScreenDoors s;
    s.runMainMenu = [this](MainMenuState& state) {
      menus.push_back(state);
      MainMenuChoice c;
      // The default answer is to quit; without it a loop whose script has run out would open the
      // menu for ever.
      c.quit = true;
      if (!choices.empty()) {
        c = choices.front();
        choices.pop_front();
      }
      return c;
    };
    s.runHeroesScreen = [this](game::ScreenContext&, AppContext&, const std::string& current,
                               const std::string& message) {
      heroesMessages.push_back(message);
      game::HeroesScreenResult r;
      r.heroName = heroesAnswer.empty() ? current : heroesAnswer;
      r.chosen = !heroesAnswer.empty();
      return r;
    };
    s.runWorldsScreen = [this](game::ScreenContext&, const std::wstring& saves, const std::string& title) {
      ++worldsCalls;
      game::WorldsScreenResult r;
      r.exit = worldsCode;
      // The title becomes the folder name, so a session's worldPath reveals which title the loop
      // gave the screen.
      r.worldFolder = saves + L"\\" + game::Utf8ToWide(title);
      return r;
    };
    s.runJoinScreen = [this](game::ScreenContext&, const game::ModsManifest&) {
      ++joinCalls;
      game::JoinScreenResult r;
      r.outcome = joinCode;
      r.password = "pw";
      r.server.port = 27015;
      return r;
    };
    return s;
  }
};

MainMenuChoice Play(StartMode mode) {
  MainMenuChoice c;
  c.mode = mode;
  return c;
}
MainMenuChoice Heroes() {
  MainMenuChoice c;
  c.heroes = true;
  return c;
}

// The context points into the fixture's own members and its lambda holds this, so a copied Fixture
// would still refer to the first one.
struct Fixture {
  game::Shell shell;
  std::vector<std::string> problems{"uno", "dos"};
  AppContext app;
  const game::ModsManifest* manifest = reinterpret_cast<const game::ModsManifest*>(&problems);
  Fixture() {
    // The root of the world paths: the tests expect this folder, then \saves, then the name the
    // worlds screen returned.
    shell.baseFolder = L"\\partidas";
    app.shell = &shell;
    app.problems = &problems;
    app.modsManifest = [this]() -> const game::ModsManifest& { return *manifest; };
  }
};

TEST(MenuLoop, NoticeShowsInOnePassOnly) {
  Script script;
  script.choices = {Heroes(), Heroes()};
  Fixture f;
  f.app.notice = "La última vez...";
  game::RunMenuLoop(script.Services(), script.Screens(), f.app, "Jugador", nullptr);
  // Two scripted choices and the closing quit make three menus. The notice belongs to the first
  // and is gone from the context afterwards.
  ASSERT_EQ(script.menus.size(), 3u);
  EXPECT_EQ(script.menus[0].notice, "La última vez...");
  EXPECT_EQ(script.menus[1].notice, "");
  EXPECT_EQ(script.menus[2].notice, "");
  EXPECT_EQ(script.menus[0].problemCount, 2u);
  EXPECT_EQ(script.menus[0].heroLine, "Jugador");
  EXPECT_EQ(script.menus[0].worldsLine, "Aún no hay mundos: crea el primero");
  EXPECT_TRUE(f.app.notice.empty());
}

TEST(MenuLoop, AButtonWhoseScreenIsMissingSaysSoOnTheNextMenu) {
  Script script;
  script.choices = {Play(StartMode::Alone), Heroes()};
  game::MenuScreenDoors screens = script.Screens();
  // An empty function stands for a screen this build does not have. The loop must test for it
  // before calling, since calling an empty std::function throws.
  screens.runWorldsScreen = nullptr;
  screens.runHeroesScreen = nullptr;
  Fixture f;
  game::RunMenuLoop(script.Services(), screens, f.app, "Jugador", nullptr);
  ASSERT_EQ(script.menus.size(), 3u);
  EXPECT_TRUE(script.sessions.empty());
  EXPECT_EQ(script.menus[1].notice,
            "Esta versión aún no sabe elegir un mundo: arranca con --no-save para jugar el de prueba");
  EXPECT_EQ(script.menus[2].notice, "Esta versión aún no tiene la pantalla de personajes");
}

TEST(MenuLoop, ASessionThatAsksAgainRunsAgainWithRestart) {
  Script script;
  script.choices = {Play(StartMode::Alone)};
  // Two requests to run again give three sessions from a single menu choice. Hero and world carry
  // over, and restart is set from the second one on.
  script.sessionResults = {SessionEnd::RunAgain, SessionEnd::RunAgain, SessionEnd::BackToMenus};
  Fixture f;
  game::RunMenuLoop(script.Services(), script.Screens(), f.app, "Ana", nullptr);
  ASSERT_EQ(script.sessions.size(), 3u);
  EXPECT_FALSE(script.sessions[0].restart);
  EXPECT_TRUE(script.sessions[1].restart);
  EXPECT_TRUE(script.sessions[2].restart);
  for (const GameStart& s : script.sessions) {
    EXPECT_EQ(s.heroName, "Ana");
    EXPECT_EQ(s.worldPath, L"\\partidas\\saves\\Elige un mundo");
  }
  EXPECT_EQ(script.menus.size(), 2u);  // back to the menu after 0, then quit
}

TEST(MenuLoop, QuitFromTheSessionEndsTheLoop) {
  Script script;
  // The second choice is bait: had the loop gone on after Quit, there would be a second menu and a
  // second session.
  script.choices = {Play(StartMode::Host), Play(StartMode::Host)};
  script.sessionResults = {SessionEnd::Quit};
  Fixture f;
  game::RunMenuLoop(script.Services(), script.Screens(), f.app, "Ana", nullptr);
  ASSERT_EQ(script.sessions.size(), 1u);
  EXPECT_EQ(script.sessions[0].mode, StartMode::Host);
  EXPECT_EQ(script.sessions[0].worldPath, L"\\partidas\\saves\\Mundo para la LAN");
  EXPECT_EQ(script.menus.size(), 1u);
}

TEST(MenuLoop, TestWorldStartsAtOnceButJoiningStillAsks) {
  Script script;
  script.choices = {Play(StartMode::Alone), Play(StartMode::Host), Play(StartMode::Join)};
  Fixture f;
  // With noSave there is no world to pick, so Alone and Host start with an empty worldPath. Join
  // still opens its screen, because the server and the password come from there.
  f.app.noSave = true;
  game::RunMenuLoop(script.Services(), script.Screens(), f.app, "Jugador", nullptr);
  ASSERT_EQ(script.sessions.size(), 3u);
  EXPECT_EQ(script.worldsCalls, 0);
  EXPECT_EQ(script.joinCalls, 1);
  EXPECT_TRUE(script.sessions[0].worldPath.empty());
  EXPECT_TRUE(script.sessions[1].worldPath.empty());
  EXPECT_EQ(script.sessions[2].mode, StartMode::Join);
  EXPECT_EQ(script.sessions[2].joinPassword, "pw");
  EXPECT_EQ(script.sessions[2].joinTarget.port, 27015);
  EXPECT_EQ(script.menus[0].worldsLine, "Mundo de prueba, sin guardar");
}

TEST(MenuLoop, ClosingTheWindowOnAScreenEndsTheLoop) {
  // The first round closes the window on the worlds screen, the second on the join screen. In
  // both, the second queued choice must stay unused.
  for (int joining = 0; joining < 2; ++joining) {
    Script script;
    script.choices = {Play(joining ? StartMode::Join : StartMode::Alone), Play(StartMode::Alone)};
    script.worldsCode = ScreenExit::WindowClosed;
    script.joinCode = ScreenExit::WindowClosed;
    Fixture f;
    game::RunMenuLoop(script.Services(), script.Screens(), f.app, "Jugador", nullptr);
    EXPECT_TRUE(script.sessions.empty());
    EXPECT_EQ(script.menus.size(), 1u);
  }
  Script back;
  back.choices = {Play(StartMode::Alone)};
  // Back, unlike WindowClosed, returns to the main menu, which then quits: two menus instead of
  // one.
  back.worldsCode = ScreenExit::Back;
  Fixture f;
  game::RunMenuLoop(back.Services(), back.Screens(), f.app, "Jugador", nullptr);
  EXPECT_TRUE(back.sessions.empty());
  EXPECT_EQ(back.menus.size(), 2u);  // back to the main menu
}

TEST(MenuLoop, AHeroFallenInHardcoreLeadsToTheHeroesScreen) {
  Script script;
  script.hero.loaded = true;
  script.hero.level = 7;
  script.hero.fallenInHardcore = true;
  script.choices = {Play(StartMode::Alone)};
  Fixture f;
  game::RunMenuLoop(script.Services(), script.Screens(), f.app, "Ana", nullptr);
  // The fallen hero is caught before a session starts. The heroes screen opens with the reason,
  // and as heroesAnswer is empty nobody is chosen and no session follows.
  EXPECT_TRUE(script.sessions.empty());
  ASSERT_EQ(script.heroesMessages.size(), 1u);
  EXPECT_EQ(script.heroesMessages[0], "«Ana» cayó en hardcore: elige o crea otro personaje");
  EXPECT_EQ(script.menus[0].heroLine, "Ana (Nv. 7, caído)");
}

TEST(MenuLoop, HeroNamesThatCouldLeaveTheFolderAreRefused) {
  Script script;
  script.choices = {Heroes(), Play(StartMode::Alone)};
  script.heroesAnswer = "../../etc/x";
  Fixture f;
  game::RunMenuLoop(script.Services(), script.Screens(), f.app, "Ana", nullptr);
  // The refused name changes nothing: the loop keeps "Ana" and the next choice still starts a
  // session with her.
  ASSERT_EQ(script.sessions.size(), 1u);
  EXPECT_EQ(script.sessions[0].heroName, "Ana");

  Script good;
  good.choices = {Heroes(), Play(StartMode::Alone)};
  good.heroesAnswer = "Bea";
  game::RunMenuLoop(good.Services(), good.Screens(), f.app, "Ana", nullptr);
  ASSERT_EQ(good.sessions.size(), 1u);
  EXPECT_EQ(good.sessions[0].heroName, "Bea");
}

TEST(MenuLoop, MenuLines) {
  game::HeroSummary hero;
  // A hero that was not loaded shows just the fallback name, without a level.
  EXPECT_EQ(game::HeroLine(hero, "Jugador"), "Jugador");
  hero.loaded = true;
  hero.name = "Ana";
  hero.level = 12;
  EXPECT_EQ(game::HeroLine(hero, "Ana"), "Ana (Nv. 12)");
  game::SavedWorldsSummary worlds;
  // One world and several have separate wordings, so both counts are tried.
  worlds.count = 1;
  worlds.firstName = "Valle";
  EXPECT_EQ(game::WorldsLine(worlds), "1 mundo: Valle");
  worlds.count = 3;
  EXPECT_EQ(game::WorldsLine(worlds), "3 mundos · el último: Valle");
}

}  // namespace

// A play-through of the real executable under the test display, driven
// through xdotool as a player would, on a fresh save folder: a new world
// with a fixed seed, a walk forward, a swing at the ground, the window's
// close box; then a second run that plays the same world again and puts the
// hero back where he left.

#include <gtest/gtest.h>

#include <string>

#include "app/menu_window_close.h"
#include "screens/game_window.h"

namespace game {
namespace {

using test::CaptureOutput;
using test::GameWindow;

constexpr char kLog[] = "partidas/informes/registro.txt";

void Shell(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
  }
}

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Waits until the game's log holds `text`.
bool WaitForLog(GameWindow& game, const std::string& text, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (game.folder.Read(kLog).find(text) != std::string::npos) return true;
    if (!game.Running()) return false;
    Pause(100);
  }
  return false;
}

// Waits until the window's title starts with `start`; returns the title.
std::string WaitForTitleStart(GameWindow& game, const std::string& start, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string title;
  while (std::chrono::steady_clock::now() < end) {
    title = game.Title();
    if (title.rfind(start, 0) == 0) return title;
    if (!game.Running()) break;
    Pause(100);
  }
  return title;
}

// The text after `marker` on the log's last line that carries it, up to the
// end of that line.
std::string LastLogValue(const std::string& log, const std::string& marker) {
  const size_t at = log.rfind(marker);
  if (at == std::string::npos) return std::string();
  const size_t from = at + marker.size();
  return log.substr(from, log.find('\n', from) - from);
}

// The game window's picture, raw RGB.
std::string Screenshot(const GameWindow& game) {
  return CaptureOutput("import -window " + game.window + " -depth 8 rgb:- 2>/dev/null");
}

size_t DifferingBytes(const std::string& a, const std::string& b) {
  size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

void Hold(const std::string& key, int milliseconds) {
  Shell("xdotool keydown " + key);
  Pause(milliseconds);
  Shell("xdotool keyup " + key);
}

// The close box of the play window, then the exit status (-1 past the
// deadline).
int CloseThePlayWindow(GameWindow& game) {
  bool sent = false;
  for (int i = 0; i < 50 && !sent; ++i) {
    sent = test::CloseWindowOf(game.pid, "Glimmerholt |", false);
    if (!sent) Pause(100);
  }
  EXPECT_TRUE(sent) << game.Title();
  return game.Finish(90);
}

// The "edits" number in a world's world.json, or -1.
long long EditCount(const std::string& worldJson) {
  const std::string key = "\"edits\": ";
  const size_t at = worldJson.find(key);
  if (at == std::string::npos) return -1;
  return std::atoll(worldJson.c_str() + at + key.size());
}

TEST(ExecutablePlay, ANewWorldIsWalkedSavedOnCloseAndResumedWhereTheHeroLeft) {
  GH_NEED_GAME_DISPLAY();
  if (!test::HaveTool("import")) GTEST_SKIP() << "ImageMagick (import) no está instalado";
  std::string endPlace;
  {
    GameWindow game;
    const std::string base = game.folder.path + "/partidas";
    mkdir(base.c_str(), 0775);
    // A short view keeps the software renderer's frames few and quick.
    game.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
    ASSERT_TRUE(game.Start({"--save-dir", base}));
    ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
    game.Keys("Return");  // Jugar
    ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundos", 20)) << game.Title();
    // No world yet: the actions hold the focus, "Crear mundo nuevo" first.
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundo nuevo", 20)) << game.Title();
    game.Keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");  // "Mundo 1"
    game.Type("Prueba");
    game.Keys("Return");
    game.Type("12345");
    game.Keys("Return Return");  // "Crear y jugar"

    ASSERT_TRUE(WaitForLog(game, "Partida: personaje «", 60)) << game.Title() << "\n" << game.folder.Read(kLog);
    EXPECT_NE(game.folder.Read(kLog).find("mundo «Prueba», semilla 12345"), std::string::npos)
        << game.folder.Read(kLog);
    ASSERT_TRUE(WaitForLog(game, "Partida: el personaje empieza en (", 60)) << game.folder.Read(kLog);
    const std::string title = WaitForTitleStart(game, "Glimmerholt | FPS: ", 60);
    EXPECT_EQ(title.rfind("Glimmerholt | FPS: ", 0), 0u) << title;
    const std::string startPlace = LastLogValue(game.folder.Read(kLog), "Partida: el personaje empieza en ");
    game.Focus();
    Pause(1500);  // the first frames of the world settle

    const std::string before = Screenshot(game);
    Hold("w", 2000);
    Pause(600);
    const std::string after = Screenshot(game);
    ASSERT_FALSE(before.empty()) << "import no devolvió imagen";
    EXPECT_GT(DifferingBytes(before, after), before.size() / 100) << "the picture did not change while walking";

    // Down at the ground before the feet, and a held left button.
    for (int i = 0; i < 4; ++i) {
      Shell("xdotool mousemove_relative -- 0 120");
      Pause(400);
    }
    // A held button swings again and again; single clicks as well.
    Shell("xdotool mousedown 1");
    Pause(3000);
    Shell("xdotool mouseup 1");
    for (int i = 0; i < 4; ++i) {
      Shell("xdotool mousedown 1");
      Pause(500);
      Shell("xdotool mouseup 1");
      Pause(300);
    }
    Pause(600);

    const int status = CloseThePlayWindow(game);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game.folder.Read(".stderr");
    const std::string log = game.folder.Read(kLog);
    EXPECT_NE(log.find("Guardar: Partida guardada"), std::string::npos) << log;
    EXPECT_NE(log.find("Partida: fin de la sesión"), std::string::npos) << log;
    endPlace = LastLogValue(log, "Partida: fin de la sesión en el mundo «Prueba», en ");
    EXPECT_FALSE(endPlace.empty()) << log;
    EXPECT_NE(endPlace, startPlace) << "W for two seconds did not move the hero\n" << log;
    const std::string world = game.folder.Read("partidas/saves/Prueba/world.json");
    EXPECT_GT(EditCount(world), 0) << "the swings at the ground broke no block\n" << world;

    // The same save folder, played again: the world is the one listed.
    ::close(game.lock);
    game.lock = -1;
    game.window.clear();
    game.resized = false;
    ASSERT_TRUE(game.Start({"--save-dir", base}));
    ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
    game.Keys("Return");  // Jugar
    ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundos", 20)) << game.Title();
    game.Keys("Return");  // "Prueba"
    // Each start moves the last run's log aside, so this log is the second run's alone.
    ASSERT_TRUE(WaitForLog(game, "Partida: el personaje empieza en (", 60)) << game.Title() << "\n"
                                                                            << game.folder.Read(kLog);
    const std::string log2 = game.folder.Read(kLog);
    EXPECT_EQ(LastLogValue(log2, "Partida: el personaje empieza en "), endPlace) << log2;
    WaitForTitleStart(game, "Glimmerholt | FPS: ", 30);
    const int status2 = CloseThePlayWindow(game);
    EXPECT_TRUE(WIFEXITED(status2) && WEXITSTATUS(status2) == 0) << status2;
  }
}
}  // namespace
}  // namespace game

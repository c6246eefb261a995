// A host's keyboard in the real executable under the test display: K (the
// LAN question) and Enter (the chat line) pressed in one frame leave Esc to
// the question, which closes, and the next Esc pauses; a hero who dies with
// the chat line open gets a death screen that Esc pauses and Enter answers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/paths.h"
#include "net/lan_play.h"
#include "persist/world_info.h"
#include "persist/world_save.h"

namespace game {
namespace {

using namespace test;

// The mean of the window's colour bytes: the LAN question lays a dark veil
// over the whole view.
double Brightness(const GameWindow& g) {
  const std::string rgb = Screenshot(g);
  if (rgb.empty()) return -1.0;
  double sum = 0.0;
  for (const char c : rgb) sum += static_cast<unsigned char>(c);
  return sum / static_cast<double>(rgb.size());
}

bool Paused(const GameWindow& g) { return g.Title().find(" | PAUSA") != std::string::npos; }

// Waits until the title says whether the game is paused as `paused` says.
bool WaitForPause(const GameWindow& g, bool paused, int seconds) {
  const auto end = DeadlineIn(std::chrono::seconds(seconds));
  while (std::chrono::steady_clock::now() < end) {
    if (Paused(g) == paused) return true;
    if (!g.Running()) return false;
    Pause(100);
  }
  return false;
}

// Waits until a frame or two have surely gone by (a busy machine's software
// renderer draws a few frames a second).
void LetFramesPass() { Pause(static_cast<int>(1500 * DeadlineScale())); }

// A chat command typed into the running game, and the wait for its answer
// in the log. The chat line opens on the frame after Return: a slow frame
// gets time enough before the first letter.
bool TypeCommand(GameWindow& g, const std::string& command, const std::string& answer) {
  const size_t before = Occurrences(g.folder.Read(kLog), answer);
  g.Keys("Return");
  LetFramesPass();
  g.Type(command);
  g.Keys("Return");
  return WaitForLog(g, answer, 30, before + 1);
}

// A hero of his own on a world of its own, played from the menus and opened
// to the LAN with the host key.
void PlayAsHost(GameWindow& g) {
  const std::string base = g.folder.path + "/partidas";
  mkdir(base.c_str(), 0775);
  g.folder.Write("partidas/settings.json", kGuestSettings);
  WriteHero(base, "Ana");
  WorldInfo info;
  info.name = "Prueba";
  info.seed = 12345;
  info.generatorVersion = kCurrentGeneratorVersion;
  std::wstring worldFolder;
  std::string error;
  ASSERT_TRUE(CreateWorld(Utf8ToWide(base + "/saves"), info, worldFolder, error)) << error;
  ASSERT_TRUE(g.Start({"--save-dir", base}));
  ASSERT_TRUE(g.WaitForTitle("Glimmerholt · Menú")) << g.Seen() << "\n" << g.folder.Read(".stderr");
  g.Keys("Return");  // Jugar
  ASSERT_TRUE(g.WaitForTitle("Glimmerholt · Mundos", 30)) << g.Title();
  g.Keys("Return");  // "Prueba"
  ASSERT_TRUE(WaitForLog(g, "Partida: el personaje empieza en (", 120)) << g.Title() << "\n" << g.folder.Read(kLog);
  WaitForTitleStart(g, "Glimmerholt | FPS: ", 60);
  g.Focus();
  LetFramesPass();
  g.Keys("h");
  ASSERT_TRUE(WaitForLog(g, "LAN: se abre la partida como anfitrión", 30)) << g.folder.Read(kLog);
  LetFramesPass();
}

TEST(LanHostKeysPlay, KAndEnterInOneFrameThenEscClosesTheQuestionAndADeathOverTheChatTakesEsc) {
  GH_NEED_GAME_DISPLAY();
  if (!HaveTool("import")) GTEST_SKIP() << "ImageMagick (import) no está instalado";
  GamePortLock port;
  if (GamePortTaken()) GTEST_SKIP() << "el puerto 27015 está ocupado";
  GameWindow game;
  PlayAsHost(game);
  if (HasFatalFailure()) return;

  // K and Enter go down together, K first: one X event each, one pump of
  // the game's frame takes both. The question opens over the view; a pair
  // the game happened to read in two frames (Enter then answers "No") is
  // pressed again.
  const double playing = Brightness(game);
  ASSERT_GT(playing, 0.0);
  bool asked = false;
  for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
    RunShell("xdotool keydown --delay 0 k+Return");
    Pause(100);
    RunShell("xdotool keyup --delay 0 k+Return");
    LetFramesPass();
    asked = Brightness(game) < 0.7 * playing;
  }
  ASSERT_TRUE(asked) << "the LAN question never showed (" << Brightness(game) << " against " << playing << ")";
  EXPECT_FALSE(Paused(game));

  // Esc closes the question: the view comes back. The next Esc pauses.
  game.Keys("Escape");
  LetFramesPass();
  EXPECT_GT(Brightness(game), 0.85 * playing) << "Esc left the question open";
  game.Keys("Escape");
  EXPECT_TRUE(WaitForPause(game, true, 30)) << "Esc did not pause: " << game.Title();
  game.Keys("Escape");  // "Continuar"
  ASSERT_TRUE(WaitForPause(game, false, 30)) << game.Title();

  // Up high, then the chat line opened while the hero falls to his death.
  ASSERT_TRUE(TypeCommand(game, "/trucos si", "Comando: Trucos activados en este mundo")) << game.folder.Read(kLog);
  ASSERT_TRUE(TypeCommand(game, "/tp ~ 189 ~", "Comando: Teletransporte a ")) << game.folder.Read(kLog);
  game.Keys("Return");
  ASSERT_TRUE(WaitForLog(game, "Partida: el personaje ha muerto en (", 60)) << game.folder.Read(kLog);
  LetFramesPass();

  // Esc on the death screen pauses; Esc again goes back to it, and Enter,
  // once the death screen takes it, brings the hero back.
  game.Keys("Escape");
  EXPECT_TRUE(WaitForPause(game, true, 30)) << "Esc on the death screen did not pause: " << game.Title();
  game.Keys("Escape");
  EXPECT_TRUE(WaitForPause(game, false, 30)) << game.Title();
  bool back = false;
  const auto backBy = DeadlineIn(std::chrono::seconds(30));
  while (!back && std::chrono::steady_clock::now() < backBy) {
    game.Keys("Return");
    back = WaitForLog(game, "Partida: el personaje reaparece en (", 3);
  }
  EXPECT_TRUE(back) << "Enter on the death screen did nothing\n" << game.folder.Read(kLog);

  game.Keys("Escape");
  ASSERT_TRUE(WaitForPause(game, true, 30)) << game.Title();
  ASSERT_TRUE(ClickPauseMenuRow(game, 7));  // "Salir del juego"
  const int status = game.Finish(90);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game.folder.Read(".stderr");
}

}  // namespace
}  // namespace game

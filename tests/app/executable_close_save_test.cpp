// The real executable under the test display: the close box of the play
// window when the save it makes cannot be written. The window stays, the
// question is drawn over the game, and "Cerrar sin guardar" ends the game
// without another save.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "app/menu_window_close.h"
#include "core/paths.h"
#include "persist/world_info.h"
#include "screens/game_window.h"
#include "screens/play_driving.h"

namespace game {
namespace {

using test::DifferingBytes;
using test::GameWindow;
using test::Pause;
using test::Screenshot;
using test::WaitForTitleStart;

constexpr char kCloseSaveLog[] = "partidas/informes/registro.txt";

bool WaitForCloseSaveLog(GameWindow& game, const std::string& text, int seconds) {
  return test::WaitForLogIn(game, kCloseSaveLog, text, seconds, 1);
}

bool StillRunning(const GameWindow& game) {
  int status = 0;
  return waitpid(game.pid, &status, WNOHANG) == 0;
}

TEST(ExecutableCloseSave, AFailedSaveOnTheCloseBoxAsksAndClosesWithoutSavingWhenTold) {
  GH_NEED_GAME_DISPLAY();
  if (!test::HaveTool("import")) GTEST_SKIP() << "ImageMagick (import) no está instalado";
  GameWindow game;
  const std::string base = game.folder.path + "/partidas";
  mkdir(base.c_str(), 0775);
  game.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
  mkdir((base + "/characters").c_str(), 0775);
  game.folder.Write("partidas/characters/Ana.json", "{\"name\": \"Ana\", \"race\": \"human\"}\n");
  WorldInfo info;
  info.name = "Valle";
  info.seed = 12345;
  info.generatorVersion = kCurrentGeneratorVersion;
  std::wstring world;
  std::string error;
  ASSERT_TRUE(CreateWorld(SavesFolder(Utf8ToWide(base)), info, world, error)) << error;
  const std::string map = NativePath(world + L"\\map.bin");

  ASSERT_TRUE(game.Start({"--save-dir", base}));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
  game.Keys("Return");  // Jugar
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundos", 20)) << game.Title();
  game.Keys("Return");  // the saved world, selected
  ASSERT_TRUE(WaitForCloseSaveLog(game, "Partida: el personaje empieza en (", 90)) << game.folder.Read(kCloseSaveLog);
  ASSERT_EQ(WaitForTitleStart(game, "Glimmerholt | FPS: ", 60).rfind("Glimmerholt | FPS: ", 0), 0u);
  Pause(1500);
  // A folder where the map file goes: no save can write it.
  unlink(map.c_str());
  ASSERT_EQ(mkdir(map.c_str(), 0775), 0);
  const std::string playing = Screenshot(game);

  bool sent = false;
  for (int i = 0; i < 50 && !sent; ++i) {
    sent = test::CloseWindowOf(game.pid, "Glimmerholt |", false);
    if (!sent) Pause(100);
  }
  ASSERT_TRUE(sent) << game.Title();
  ASSERT_TRUE(WaitForCloseSaveLog(game, "Partida: la ventana no se cierra sin preguntar: No se pudo guardar: ", 60))
      << game.folder.Read(kCloseSaveLog);
  EXPECT_NE(game.folder.Read(kCloseSaveLog).find("map.bin: hay una carpeta en su lugar"), std::string::npos);
  Pause(1500);  // a few frames of the question
  EXPECT_TRUE(StillRunning(game));
  EXPECT_EQ(game.Title().rfind("Glimmerholt |", 0), 0u) << game.Title();
  const std::string asking = Screenshot(game);
  ASSERT_FALSE(asking.empty());
  EXPECT_GT(DifferingBytes(playing, asking), asking.size() / 4) << "the question was not drawn over the game";

  game.Focus();
  game.Keys("Down Return");  // "Cerrar sin guardar"
  EXPECT_EQ(game.Finish(90), 0) << game.folder.Read(kCloseSaveLog);
  const std::string log = game.folder.Read(kCloseSaveLog);
  EXPECT_NE(log.find("Partida: la ventana se cierra sin guardar: "), std::string::npos) << log;
  struct stat st {};
  EXPECT_TRUE(::stat(map.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

}  // namespace
}  // namespace game

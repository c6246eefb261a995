// The worlds screen of the real executable, driven through xdotool as a
// player would, in one run on a fresh save folder: a world sent to the
// trash, a second "Mundo" made through the form, and the session starting
// on it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "core/paths.h"
#include "persist/world_info.h"
#include "screens/game_window.h"
#include "core/deadline.h"

namespace game {
namespace {

using test::GameWindow;

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The desktop's data folder inside the game's folder while a test runs.
struct DataHome {
  std::string saved;
  bool had = false;
  explicit DataHome(const std::string& path) {
    if (const char* d = std::getenv("XDG_DATA_HOME")) {
      saved = d;
      had = true;
    }
    setenv("XDG_DATA_HOME", path.c_str(), 1);
  }
  ~DataHome() {
    if (had) {
      setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
};

// Waits until the game's log in the save folder holds `text`.
bool WaitForLog(GameWindow& game, const std::string& text, int seconds) {
  const auto end = ::game::test::DeadlineIn(std::chrono::seconds(seconds));
  while (std::chrono::steady_clock::now() < end) {
    if (game.folder.Read("partidas/informes/registro.txt").find(text) != std::string::npos) return true;
    if (!game.Running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(ExecutableWorlds, ADeletedWorldGoesToTheTrashAndASecondMundoStartsTheSession) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  const std::string base = game.folder.path + "/partidas";
  const std::string saves = base + "/saves";
  const std::string trash = game.folder.path + "/datos/Trash";
  DataHome home(game.folder.path + "/datos");
  // Two worlds saved before, "Viejo" first: "Mundo" is listed first either
  // way (the newest first, then by folder).
  for (const char* name : {"Viejo", "Mundo"}) {
    WorldInfo info;
    info.name = name;
    info.generatorVersion = kCurrentGeneratorVersion;
    std::wstring folder;
    std::string error;
    ASSERT_TRUE(CreateWorld(Utf8ToWide(saves), info, folder, error)) << error;
  }

  ASSERT_TRUE(game.Start({"--save-dir", base}));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
  game.Keys("Return");  // Jugar
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundos", 20)) << game.Title();

  // Supr on "Viejo", then "Enviar a la papelera".
  game.Keys("Down Delete");
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Borrar mundo", 20)) << game.Title();
  game.Keys("Down Return");
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundos", 20)) << game.Title();
  EXPECT_TRUE(IsFile(trash + "/files/Viejo/world.json"));
  EXPECT_TRUE(IsFile(trash + "/info/Viejo.trashinfo"));
  EXPECT_FALSE(IsFile(saves + "/Viejo/world.json"));

  // The actions, "Crear mundo nuevo", the name "Mundo", Enter through the
  // seed and "Crear y jugar".
  game.Keys("Tab Return");
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundo nuevo", 20)) << game.Title();
  game.Keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
  game.Type("Mundo");
  game.Keys("Return Return Return");
  EXPECT_TRUE(WaitForLog(game, "mundo «Mundo (2)»", 60)) << game.Title() << "\n"
                                                         << game.folder.Read("partidas/informes/registro.txt");
  EXPECT_NE(game.folder.Read("partidas/saves/Mundo (2)/world.json").find("\"name\": \"Mundo (2)\""), std::string::npos);
  EXPECT_TRUE(IsFile(saves + "/Mundo/world.json"));
  game.Finish(0);  // the session's own run is not what this test is about
}

}  // namespace
}  // namespace game

// The main menu and the options of the real executable, driven through
// xdotool as a player would.

#include <gtest/gtest.h>

#include "screens/game_window.h"

namespace game {
namespace {

using test::GameWindow;

// The first screen is the menu; Esc only selects "Salir", Enter quits.
TEST(ExecutableMenu, TitledMenuWhereEscapeSelectsQuitAndEnterQuits) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  ASSERT_TRUE(game.Start({"--no-save"}));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
  game.Keys("Escape");
  EXPECT_TRUE(game.Running()) << "Esc alone must not quit";
  EXPECT_EQ(game.Title(), "Glimmerholt · Menú");
  game.Keys("Return");
  const int status = game.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Opciones, down to the key of "Retroceder", Enter, X: the new key is in
// settings.json; Esc leaves the options and the menu quits as before.
TEST(ExecutableMenu, ARebindReachesSettingsJson) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
  game.Keys("Down Down Down Down Return");  // Personaje, the two LAN rows, Opciones
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Opciones", 10)) << game.Title();
  std::string down;
  for (int i = 0; i < 30; ++i) down += " Down";
  game.Keys(down);  // 29 settings, then "Avanzar", then "Retroceder"
  game.Keys("Return x");
  game.Keys("Escape");
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú", 10)) << game.Title();
  game.Keys("Escape Return");
  const int status = game.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string settings = game.folder.Read("settings.json");
  EXPECT_NE(settings.find("\"move_back\": \"X\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"move_forward\": \"W\""), std::string::npos) << settings;
}

}  // namespace
}  // namespace game

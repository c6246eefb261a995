// The heroes screen of the real executable, driven through xdotool as a
// player would, on a fresh save folder: a hero made through the form is a
// hero file that reads back, and choosing it makes it the menu's hero.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "content/items/item_registry.h"
#include "core/paths.h"
#include "player/hero.h"
#include "screens/game_window.h"
#include "core/deadline.h"

namespace game {
namespace {

using test::GameWindow;

bool WaitForFile(const std::string& path, GameWindow& game, int seconds) {
  const auto end = ::game::test::DeadlineIn(std::chrono::seconds(seconds));
  while (std::chrono::steady_clock::now() < end) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    if (!game.Running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(ExecutableHeroes, AHeroMadeThroughTheFormIsAFileThatReadsBack) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  const std::string base = game.folder.path + "/partidas";
  ASSERT_TRUE(game.Start({"--save-dir", base}));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
  game.Keys("Down Return");  // Personaje
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Héroes y Personajes", 20)) << game.Title();
  // Without heroes the form is open on the name: "Aventurero" becomes "Ana",
  // then Enter through race, appearance and difficulty saves.
  std::string erase;
  for (int i = 0; i < 10; ++i) erase += " BackSpace";
  game.Keys(erase);
  game.Type("Ana");
  game.Keys("Return Return Return Return");
  ASSERT_TRUE(WaitForFile(base + "/characters/Ana.json", game, 20)) << game.Title();

  Hero hero;
  std::vector<std::string> problems;
  std::string error;
  const ItemRegistry noItems;
  EXPECT_EQ(LoadHero(Utf8ToWide(base + "/characters"), "Ana", noItems, hero, problems, error), LoadResult::Loaded)
      << error;
  EXPECT_EQ(hero.name, "Ana");
  EXPECT_EQ(hero.level, 1);
  EXPECT_EQ(hero.difficulty, "normal");

  // Enter chooses her; the menu comes back and quits as before.
  game.Keys("Return");
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú", 20)) << game.Title();
  game.Keys("Escape Return");
  const int status = game.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A hero whose file cannot be read stays on the list, marked; Enter on him
// is refused and the screen stays, while the readable hero is played. His
// file is never written.
TEST(ExecutableHeroes, AHeroWhoseFileCannotBeReadIsShownAndNotPlayed) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  const std::string base = game.folder.path + "/partidas";
  mkdir(base.c_str(), 0775);
  mkdir((base + "/characters").c_str(), 0775);
  game.folder.Write("partidas/characters/Ana.json",
                    "{\"name\": \"Ana\", \"race\": \"human\", \"lastSaved\": \"2026-01-02 10:00\"}\n");
  const std::string broken = "{\"name\": \"Bea\", \"inventory\": [";
  game.folder.Write("partidas/characters/Bea.json", broken);
  ASSERT_TRUE(game.Start({"--save-dir", base}));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");
  game.Keys("Down Return");  // Personaje
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Héroes y Personajes", 20)) << game.Title();
  game.Keys("Down Return");  // Bea, refused
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(game.Running());
  EXPECT_EQ(game.Title(), "Glimmerholt · Héroes y Personajes");
  game.Keys("Up Return");  // Ana
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú", 20)) << game.Title();
  game.Keys("Escape Return");
  const int status = game.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(game.folder.Read("partidas/characters/Bea.json"), broken);
}

}  // namespace
}  // namespace game

// A play-through of the real executable under the test display, driven
// through xdotool as a player would, on a fresh save folder: a new hero, a
// new world with a fixed seed, a walk forward, the block under the
// crosshair broken and picked up, placed elsewhere, then the pause menu back
// to the main menu and out; a second run plays the same world again, puts
// the hero back where he left and shows the edit, and its close box saves.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/menu_window_close.h"
#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/problems.h"
#include "player/hero.h"
#include "screens/game_window.h"
#include "core/deadline.h"
#include "screens/play_driving.h"

namespace game {
namespace {

using test::CaptureOutput;
using test::DifferingBytes;
using test::GameWindow;
using test::Hold;
using test::LastLogValue;
using test::Occurrences;
using test::Pause;
using test::RunShell;
using test::Screenshot;
using test::WaitForTitleStart;

constexpr char kLog[] = "partidas/informes/registro.txt";

bool WaitForLog(GameWindow& game, const std::string& text, int seconds, size_t times = 1) {
  return test::WaitForLogIn(game, kLog, text, seconds, times);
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

bool WaitForFile(GameWindow& game, const std::string& relative, int seconds) {
  const std::string path = game.folder.path + "/" + relative;
  const auto end = ::game::test::DeadlineIn(std::chrono::seconds(seconds));
  while (std::chrono::steady_clock::now() < end) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    if (!game.Running()) return false;
    Pause(100);
  }
  return false;
}

// The 160 x 160 pixels around the crosshair, raw RGB. With GH_PLAY_SHOTS
// naming a folder the whole window is also kept there as a PNG, for whoever
// looks into a failure.
std::string Crosshair(const GameWindow& game, const std::string& name) {
  const std::string png = game.folder.path + "/" + name + ".png";
  RunShell("import -window " + game.window + " " + png);
  if (const char* shots = std::getenv("GH_PLAY_SHOTS")) RunShell("cp " + png + " " + shots);
  return CaptureOutput("convert " + png + " -gravity center -crop 160x160+0+0 +repage -depth 8 rgb:- 2>/dev/null");
}

// The first bag slot holding an item that the starting kit does not give,
// as the hero file saved it, and how many it holds; -1 when there is none.
int32_t PickedUpSlot(const std::string& base, int32_t* count = nullptr) {
  ItemContent content;
  data::ProblemList problems;
  LoadItemContent(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), content, problems);
  const ItemRegistry& items = content.items;
  Hero hero;
  std::vector<std::string> heroProblems;
  std::string error;
  if (LoadHero(Utf8ToWide(base + "/characters"), "Ana", items, hero, heroProblems, error) != LoadResult::Loaded)
    return -1;
  const char* const kit[] = {"wooden_pickaxe", "wooden_axe",  "bread",      "lantern",
                             "planks",         "cobblestone", "wheat_seeds"};
  for (uint32_t i = 0; i < 36; ++i) {
    const ItemStack& stack = hero.inventory.slots[i];
    const ItemDef* def = stack.count > 0 ? items.Get(stack.id) : nullptr;
    if (def != nullptr && std::find(std::begin(kit), std::end(kit), def->id) == std::end(kit)) {
      if (count != nullptr) *count = stack.count;
      return static_cast<int32_t>(i);
    }
  }
  if (count != nullptr) *count = 0;
  return -1;
}

// F5, and the wait for its line in the log.
void SaveWithF5(GameWindow& game) {
  const size_t saves = Occurrences(game.folder.Read(kLog), "Guardar: Partida guardada");
  game.Keys("F5");
  ASSERT_TRUE(WaitForLog(game, "Guardar: Partida guardada", 30, saves + 1)) << game.folder.Read(kLog);
}

// The "edits" number in a world's world.json, or -1.
long long EditCount(const std::string& worldJson) {
  const std::string key = "\"edits\": ";
  const size_t at = worldJson.find(key);
  if (at == std::string::npos) return -1;
  return std::atoll(worldJson.c_str() + at + key.size());
}

TEST(ExecutablePlay, ANewHeroBreaksPicksUpAndPlacesABlockAndFindsItAllAgain) {
  GH_NEED_GAME_DISPLAY();
  if (!test::HaveTool("import") || !test::HaveTool("convert"))
    GTEST_SKIP() << "ImageMagick (import, convert) no está instalado";
  std::string endPlace;
  GameWindow game;
  const std::string base = game.folder.path + "/partidas";
  mkdir(base.c_str(), 0775);
  // A short view keeps the software renderer's frames few and quick.
  game.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
  ASSERT_TRUE(game.Start({"--save-dir", base}));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú")) << game.folder.Read(".stderr");

  // A new hero through the form, then chosen.
  game.Keys("Down Return");  // Personaje
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Héroes y Personajes", 20)) << game.Title();
  std::string erase;
  for (int i = 0; i < 10; ++i) erase += " BackSpace";
  game.Keys(erase);
  game.Type("Ana");
  game.Keys("Return Return Return Return");
  ASSERT_TRUE(WaitForFile(game, "partidas/characters/Ana.json", 20)) << game.Title();
  game.Keys("Return");
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú", 20)) << game.Title();

  // A new world with a fixed seed.
  game.Keys("Return");  // Jugar
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundos", 20)) << game.Title();
  game.Keys("Return");  // no world yet: "Crear mundo nuevo" has the focus
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Mundo nuevo", 20)) << game.Title();
  game.Keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");  // "Mundo 1"
  game.Type("Prueba");
  game.Keys("Return");
  game.Type("12345");
  game.Keys("Return Return");  // "Crear y jugar"

  // "personaje «Ana» leído" comes a moment before the line with the world.
  ASSERT_TRUE(WaitForLog(game, "Partida: personaje «Ana»", 60)) << game.Title() << "\n" << game.folder.Read(kLog);
  EXPECT_TRUE(WaitForLog(game, "mundo «Prueba», semilla 12345", 60)) << game.folder.Read(kLog);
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

  // Down at the ground a little ahead (0.75 rad below the horizon meets it
  // about 1.7 blocks out, past the block he stands on whichever way he
  // faces, so he never digs his own floor away and drops into the hole);
  // the pickaxe of the starting kit swings while the left button is held,
  // then in single clicks.
  Hold("s", 300);
  for (int i = 0; i < 3; ++i) {
    RunShell("xdotool mousemove_relative -- 0 100");
    Pause(400);
  }
  const std::string untouched = Crosshair(game, "1-sin-tocar");
  // The first thing under the crosshair may be grass or leaves that drop
  // nothing; swing on and look at the saved bag, a few rounds at most.
  int32_t picked = -1, pickedCount = 0;
  long long editsBroken = -1;
  for (int round = 0; round < 4 && picked < 0; ++round) {
    RunShell("xdotool mousedown 1");
    Pause(3000);
    RunShell("xdotool mouseup 1");
    for (int i = 0; i < 4; ++i) {
      RunShell("xdotool mousedown 1");
      Pause(500);
      RunShell("xdotool mouseup 1");
      Pause(300);
    }
    // What falls within reach flies to the hero; he stays on the edge of
    // the hole, so the block he places later cannot land where he stands.
    Pause(2000);
    SaveWithF5(game);
    editsBroken = EditCount(game.folder.Read("partidas/saves/Prueba/world.json"));
    picked = PickedUpSlot(base, &pickedCount);
  }
  EXPECT_GT(editsBroken, 0) << "the swings at the ground broke no block";
  ASSERT_GE(picked, 0) << "nothing outside the starting kit came into the bag\n"
                       << game.folder.Read("partidas/characters/Ana.json");
  ASSERT_LT(picked, 9) << "the picked block is not on the hotbar";

  // Whatever still lay within reach has flown in by now: the bag as saved
  // is the count before the placement.
  Pause(2000);
  SaveWithF5(game);
  ASSERT_EQ(PickedUpSlot(base, &pickedCount), picked);

  // The picked block in hand, placed on the ground he walked over: he
  // turns round (half a turn is 1257 pixels).
  game.Keys(std::to_string(picked + 1));
  for (int i = 0; i < 6; ++i) {
    RunShell("xdotool mousemove_relative -- 210 0");
    Pause(300);
  }
  RunShell("xdotool mousemove_relative -- -3 0");
  Pause(500);
  // A slow machine may leave him a step off where the turn was planned, or
  // down in a dip: then nothing is placed and he looks a little lower, then
  // an eighth of a turn round. In a trench nothing lies ahead to build on:
  // he looks at his feet and jumps, and the block goes under him while he is
  // in the air. The bag saved after each try tells whether a block went.
  int32_t leftCount = 0;
  int32_t left = -1;
  std::string placed;
  const char* const kRetryLooks[] = {"0 80", "314 -80"};
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (attempt < 3) {
      game.Keys("e");
    } else {
      if (attempt == 3) RunShell("xdotool mousemove_relative -- 0 900");
      RunShell("xdotool keydown space");
      for (int i = 0; i < 10; ++i) {
        RunShell("xdotool key e");
        Pause(120);
      }
      RunShell("xdotool keyup space");
    }
    Pause(800);
    placed = Crosshair(game, "2-colocado");
    SaveWithF5(game);
    left = PickedUpSlot(base, &leftCount);
    if (left != picked || leftCount < pickedCount) break;
    if (attempt < 2) RunShell(std::string("xdotool mousemove_relative -- ") + kRetryLooks[attempt]);
    Pause(500);
  }
  EXPECT_GT(DifferingBytes(untouched, placed), untouched.size() / 50) << "nothing changed under the crosshair";
  EXPECT_TRUE(left != picked || leftCount < pickedCount) << "the picked block was not placed: slot " << left
                                                         << " holds " << leftCount << ", before " << pickedCount << "\n"
                                                         << game.folder.Read("partidas/characters/Ana.json") << "\n"
                                                         << game.folder.Read(kLog);

  // Esc, "Salir al menú principal" (seventh row), then quit from the menu.
  // The row is clicked once a slow frame surely has the menu open.
  game.Keys("Escape");
  Pause(2000);
  ASSERT_TRUE(test::ClickPauseMenuRow(game, 6));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú", 60)) << game.Title() << "\n" << game.folder.Read(kLog);
  const std::string log = game.folder.Read(kLog);
  EXPECT_NE(log.find("Partida: fin de la sesión"), std::string::npos) << log;
  endPlace = LastLogValue(log, "Partida: fin de la sesión en el mundo «Prueba», en ");
  EXPECT_FALSE(endPlace.empty()) << log;
  EXPECT_NE(endPlace, startPlace) << "W for two seconds did not move the hero\n" << log;
  const std::string world = game.folder.Read("partidas/saves/Prueba/world.json");
  EXPECT_GE(EditCount(world), editsBroken) << world;
  game.Keys("Escape Return");  // "Salir"
  const int status = game.Finish(90);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game.folder.Read(".stderr");

  // The same save folder, played again: the hero, the world, the place and
  // the edit are all there.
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
  EXPECT_NE(log2.find("Partida: personaje «Ana»"), std::string::npos) << log2;
  EXPECT_EQ(LastLogValue(log2, "Partida: el personaje empieza en "), endPlace) << log2;
  WaitForTitleStart(game, "Glimmerholt | FPS: ", 30);
  game.Focus();
  Pause(1500);
  // The view comes back as it was left: the crosshair shows the edited
  // ground again, not the untouched one, once the ground around the hero
  // has streamed in (a busy machine takes a while).
  std::string again = Crosshair(game, "3-de-vuelta");
  for (const auto until = ::game::test::DeadlineIn(std::chrono::seconds(20));
       DifferingBytes(again, placed) >= DifferingBytes(again, untouched) && std::chrono::steady_clock::now() < until;) {
    Pause(500);
    again = Crosshair(game, "3-de-vuelta");
  }
  EXPECT_LT(DifferingBytes(again, placed), DifferingBytes(again, untouched));
  // The window's close box saves too.
  const int status2 = CloseThePlayWindow(game);
  EXPECT_TRUE(WIFEXITED(status2) && WEXITSTATUS(status2) == 0) << status2;
  EXPECT_NE(game.folder.Read(kLog).find("Guardar: Partida guardada"), std::string::npos);
}
// A new world of seed 4242 from the menu, with these settings, played until
// its first frames are drawn.
::testing::AssertionResult PlayANewWorld(GameWindow& game, const std::string& settings) {
  const std::string base = game.folder.path + "/partidas";
  mkdir(base.c_str(), 0775);
  game.folder.Write("partidas/settings.json", settings);
  if (!game.Start({"--save-dir", base})) return ::testing::AssertionFailure() << "the game did not start";
  if (!game.WaitForTitle("Glimmerholt · Menú"))
    return ::testing::AssertionFailure() << "no menu\n" << game.folder.Read(".stderr");
  game.Keys("Return");  // Jugar
  if (!game.WaitForTitle("Glimmerholt · Mundos", 20)) return ::testing::AssertionFailure() << game.Title();
  game.Keys("Return");  // "Crear mundo nuevo"
  if (!game.WaitForTitle("Glimmerholt · Mundo nuevo", 20)) return ::testing::AssertionFailure() << game.Title();
  game.Keys("Return");
  game.Type("4242");
  game.Keys("Return Return");  // "Crear y jugar"
  if (!WaitForLog(game, "Partida: el personaje empieza en (", 90))
    return ::testing::AssertionFailure() << game.Title() << "\n" << game.folder.Read(kLog);
  WaitForTitleStart(game, "Glimmerholt | FPS: ", 60);
  return ::testing::AssertionSuccess();
}

// A fight the hero cannot win: with the developer mode on, F9 calls a horde
// up ahead of him; he swings at it until its blows kill him, the death is
// logged, Return brings him back, and the log shows no trouble.
TEST(ExecutablePlay, AHordeIsFoughtAndTheHeroDiesAndComesBack) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  ASSERT_TRUE(PlayANewWorld(game, "{\"formatVersion\": 1, \"viewDistance\": 3, \"devMode\": true}\n"));
  // A small window draws quickly, so the fight runs at nearly its own pace
  // on a busy machine too.
  RunShell("xdotool windowsize --sync " + game.window + " 400 300");
  game.Focus();
  Pause(1500);

  // Horde after horde until one kills him; he swings at what comes. A slow
  // or busy machine plays the fight in slow motion (a few steps a second),
  // so the rounds go on until he dies or a generous deadline passes, kept
  // inside the test's own time limit.
  bool died = false;
  const auto end = std::min(::game::test::DeadlineIn(std::chrono::seconds(240)),
                            std::chrono::steady_clock::now() + std::chrono::seconds(900));
  for (int swing = 0; !died && std::chrono::steady_clock::now() < end; ++swing) {
    if (swing % 10 == 0) game.Keys("F9");
    RunShell("xdotool mousedown 1");
    Pause(1000);
    RunShell("xdotool mouseup 1");
    died = game.folder.Read(kLog).find("Partida: el personaje ha muerto en (") != std::string::npos;
  }
  ASSERT_TRUE(died) << "eight hordes did not kill the hero\n" << game.folder.Read(kLog);
  // The death screen waits a moment of frame time before it takes the
  // choice, and a busy machine's capped frames make that moment longer than
  // the same real time: Return is pressed again until he is back.
  Pause(2500);
  bool back = false;
  const auto backBy = ::game::test::DeadlineIn(std::chrono::seconds(30));
  while (!back && std::chrono::steady_clock::now() < backBy) {
    game.Keys("Return");
    back = WaitForLog(game, "Partida: el personaje reaparece en (", 3);
  }
  EXPECT_TRUE(back) << game.folder.Read(kLog);

  const int status = CloseThePlayWindow(game);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game.folder.Read(".stderr");
  const std::string log = game.folder.Read(kLog);
  EXPECT_NE(log.find("(0 problemas al cargar)"), std::string::npos) << log;
  for (const char* trouble : {"error", "Error", "fallo", "no se pudo"})
    EXPECT_EQ(log.find(trouble), std::string::npos) << trouble << "\n" << log;
}

// Back from a world with a click on "Salir al menú principal", the pointer
// rests where the main menu draws "Salir" (a window of 720 pixels lays both
// lists out at the interface scale 1 with that row over it). The menu opens
// with "Jugar" chosen all the same: Enter leads to the worlds, and the game
// goes on instead of quitting.
TEST(ExecutablePlay, EnterOnTheMenuAfterLeavingAWorldPlaysAndDoesNotQuit) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  ASSERT_TRUE(PlayANewWorld(game, "{\"formatVersion\": 1, \"viewDistance\": 2}\n"));
  RunShell("xdotool windowsize --sync " + game.window + " 1200 720");
  game.Focus();
  Pause(1500);
  game.Keys("Escape");
  Pause(2000);
  ASSERT_TRUE(test::ClickPauseMenuRow(game, 6));
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú", 60)) << game.Title() << "\n" << game.folder.Read(kLog);
  ASSERT_TRUE(WaitForLog(game, "Partida: fin de la sesión", 30)) << game.folder.Read(kLog);
  Pause(static_cast<int>(1500 * test::DeadlineScale()));  // a few menu frames under the resting pointer
  game.Keys("Return");
  EXPECT_TRUE(game.WaitForTitle("Glimmerholt · Mundos", 30)) << game.Title() << "\n" << game.folder.Read(".stderr");
  ASSERT_TRUE(game.Running()) << "the game quit";
  game.Keys("Escape");
  ASSERT_TRUE(game.WaitForTitle("Glimmerholt · Menú", 30)) << game.Title();
  game.Keys("Escape Return");  // "Salir", chosen by the keys, quits
  const int status = game.Finish(90);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game.folder.Read(".stderr");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A chat command typed into the running game, and the wait for its answer
// in the log. The chat box opens on the frame after Return: a slow frame
// gets time enough before the first letter, or the letters would act as keys.
bool TypeCommand(GameWindow& game, const std::string& command, const std::string& answer) {
  const size_t before = Occurrences(game.folder.Read(kLog), answer);
  game.Keys("Return");
  Pause(static_cast<int>(1500 * test::DeadlineScale()));
  game.Type(command);
  game.Keys("Return");
  return WaitForLog(game, answer, 30, before + 1);
}

Hero SavedHero(const std::string& base, const std::string& name) {
  ItemContent content;
  data::ProblemList problems;
  LoadItemContent(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), content, problems);
  Hero hero;
  std::vector<std::string> heroProblems;
  std::string error;
  EXPECT_EQ(LoadHero(Utf8ToWide(base + "/characters"), name, content.items, hero, heroProblems, error),
            LoadResult::Loaded)
      << error;
  return hero;
}

uint64_t JournalCount(const Hero& hero, const std::string& key) {
  const auto at = hero.journal.find(key);
  return at == hero.journal.end() ? 0 : at->second;
}

// A new player's first minutes with the economy: four logs complete the
// guide's first step, a food counter set down in front of him opens with
// the use key, and the guide, the journal and the counter are all in the
// files the game leaves.
TEST(ExecutablePlay, TheGuideCountsTheFirstLogsAndAPlacedCounterOpens) {
  GH_NEED_GAME_DISPLAY();
  GameWindow game;
  ASSERT_TRUE(PlayANewWorld(game, "{\"formatVersion\": 1, \"viewDistance\": 3}\n"));
  const std::string base = game.folder.path + "/partidas";
  game.Focus();
  Pause(1500);

  ASSERT_TRUE(TypeCommand(game, "/trucos si", "Comando: Trucos activados en este mundo")) << game.folder.Read(kLog);
  // The starting kit fills seven hotbar slots: the counter lands in the eighth.
  ASSERT_TRUE(TypeCommand(game, "/dar merchant_counter_food", "Comando: Recibes 1 × Mostrador de víveres"))
      << game.folder.Read(kLog);
  ASSERT_TRUE(TypeCommand(game, "/dar wood_log 4", "Comando: Recibes 4 × Tronco de roble")) << game.folder.Read(kLog);
  SaveWithF5(game);
  Hero hero = SavedHero(base, "Jugador");
  EXPECT_NE(std::find(hero.guide.done.begin(), hero.guide.done.end(), "tala_arbol"), hero.guide.done.end())
      << game.folder.Read("partidas/characters/Jugador.json");
  EXPECT_EQ(JournalCount(hero, "obtain:wood_log"), 4u);

  // The counter in hand, set down on the ground ahead, then used: the use
  // key on it opens its panel and counts the visit. A slow frame may miss a
  // press; the saved journal tells when both have happened.
  game.Keys("8");
  RunShell("xdotool mousemove_relative -- 0 100");
  Pause(800);
  for (int attempt = 0; attempt < 5 && JournalCount(hero, "use:merchant_counter") == 0; ++attempt) {
    game.Keys("e");
    Pause(1500);
    SaveWithF5(game);
    hero = SavedHero(base, "Jugador");
  }
  const std::string open = Screenshot(game);
  game.Keys("Escape");  // the counter's panel
  Pause(1500);
  EXPECT_GT(DifferingBytes(open, Screenshot(game)), open.size() / 20) << "the counter's panel did not close";
  EXPECT_EQ(JournalCount(hero, "place:merchant_counter_food"), 1u) << game.folder.Read(kLog);
  EXPECT_GE(JournalCount(hero, "use:merchant_counter"), 1u) << game.folder.Read("partidas/characters/Jugador.json");
  EXPECT_NE(game.folder.Read("partidas/saves/Mundo 1/furniture.json").find("merchant_counter_food"), std::string::npos);

  const int status = CloseThePlayWindow(game);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game.folder.Read(".stderr");
  const std::string log = game.folder.Read(kLog);
  EXPECT_NE(log.find("(0 problemas al cargar)"), std::string::npos) << log;
}

}  // namespace
}  // namespace game

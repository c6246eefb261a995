// Two players of the real executable on a dedicated server, as the other
// one sees them: Beto, in iron armour with his wolf at his side and a fire
// staff in hand, walks ahead of Ana; her game logs his looks, draws him,
// shows his spell, and puts what he says and the sticker he sends over his
// head, where her screen shows his bubble. Each of them plays on a display
// of his own, so her window is never covered when it is captured; it is
// kept at each step in GH_LAN_SHOTS, when that names a folder, for a person
// to look at.
//
// Every game of it loses the first looks it sends and the first datagram of
// its reliable channel (the words and the sticker travel there).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "lan_play.h"

namespace game {
namespace {

using test::GameWindow;
using test::Guest;
using test::kLog;
using test::kPassword;
using test::Pause;
using test::RunShell;

constexpr char kLooksLosses[] = "41,47";

void KeepShot(const GameWindow& g, const std::string& name) {
  const char* folder = std::getenv("GH_LAN_SHOTS");
  if (folder == nullptr || *folder == 0) return;
  test::DisplayScope on(g.display);
  RunShell("import -window " + g.window + " '" + std::string(folder) + "/" + name + ".png'");
}

// Pixels of a raw RGB picture that turned, since an earlier picture of the
// same window, into the warm white of a speech bubble over whatever stands
// behind it: red and green high, blue a little lower (the interface's white
// text, clouds and the pale sky have at least as much blue as red).
size_t NewBubblePixels(const std::string& before, const std::string& after) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < after.size() && i + 2 < before.size(); i += 3) {
    const int r = static_cast<uint8_t>(after[i]), g = static_cast<uint8_t>(after[i + 1]),
              b = static_cast<uint8_t>(after[i + 2]);
    if (r < 215 || g < 210 || b < 190 || r - b < 4 || r - b > 30) continue;
    const int change = std::abs(r - static_cast<uint8_t>(before[i])) +
                       std::abs(g - static_cast<uint8_t>(before[i + 1])) +
                       std::abs(b - static_cast<uint8_t>(before[i + 2]));
    if (change > 40) ++n;
  }
  return n;
}

void DressBeto(Hero& hero, const ItemRegistry& items) {
  const char* worn[] = {"iron_helmet", "iron_chest", "iron_legs", "iron_boots"};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t id = items.FindById(worn[i]);
    ASSERT_NE(id, kNoItemIndex) << worn[i];
    hero.inventory.equipment[i].id = static_cast<uint16_t>(id);
    hero.inventory.equipment[i].count = 1;
  }
  hero.inventory.selectedSlot = 1;  // the staff
  hero.pet.hasPet = true;
  hero.pet.species = "wolf";
  hero.pet.name = "Niebla";
  hero.pet.level = 60;
  hero.level = 30;
  hero.title = "Campeón de la Forja";
}

TEST(LanAvatarsPlay, AnotherPlayersGearPetSpellWordsAndStickerShowOnTheOtherScreen) {
  GH_NEED_GAME_DISPLAY();
  test::GamePortLock portLock;
  if (test::GamePortTaken()) GTEST_SKIP() << "el puerto 27015 está ocupado";
  if (!test::HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb no está instalado";
  const int inputLock = test::LockDisplayInput();
  test::PrivateDisplay betosScreen;
  ASSERT_FALSE(betosScreen.name.empty());
  GameWindow server;
  ASSERT_NO_FATAL_FAILURE(test::StartServer(server, true, kLooksLosses));

  Guest ana("Ana");
  ASSERT_TRUE(test::Launch(ana.game, {"--save-dir", ana.base}, kLooksLosses));
  test::JoinFromTheMenu(ana, kPassword);
  std::string title = test::WaitForClientTitle(ana, 1, 240);
  ASSERT_NE(title.find("CLIENTE id 1 "), std::string::npos) << title << "\n" << ana.game.folder.Read(kLog);
  Guest beto("Beto", {{"fire_staff", 1}}, DressBeto);
  beto.game.display = betosScreen.name;
  ASSERT_TRUE(test::Launch(beto.game, {"--save-dir", beto.base}, kLooksLosses));
  test::JoinFromTheMenu(beto, kPassword);
  title = test::WaitForClientTitle(beto, 2, 240);
  ASSERT_NE(title.find("CLIENTE id 2 "), std::string::npos) << title << "\n" << beto.game.folder.Read(kLog);

  // His looks reach Ana: four pieces of iron, his title, his wolf.
  ASSERT_TRUE(test::WaitForLog(ana.game, "Aspecto del jugador 3: 4 piezas", 120)) << ana.game.folder.Read(kLog);
  // The wolf comes out a moment after he arrives: his looks change then.
  EXPECT_TRUE(test::WaitForLog(ana.game, "título «Campeón de la Forja», mascota suelta", 120))
      << ana.game.folder.Read(kLog);
  EXPECT_EQ(test::Lost(beto.game, "41"), 1u) << "his first looks, lost";

  // He walks a few blocks ahead of her, the way they both look.
  {
    test::DisplayScope onBetos(beto.game.display);
    test::Hold("w", 3000);
  }
  Pause(1500);
  KeepShot(ana.game, "1_beto_armadura_mascota");

  // His spell, seen on her screen.
  {
    test::DisplayScope onBetos(beto.game.display);
    RunShell("xdotool mousemove_relative -- 0 -60");
    RunShell("xdotool mousedown 1");
    Pause(250);
    RunShell("xdotool mouseup 1");
  }
  KeepShot(ana.game, "2_beto_hechizo");

  // A line said: in her log, and in a bubble over his head on her screen
  // (pictures of her window taken until one shows it).
  // Two pictures before he speaks: what changes without a bubble (his
  // wolf, the sky) does not count as one.
  const std::string before = test::Screenshot(ana.game);
  Pause(1000);
  EXPECT_LT(NewBubblePixels(before, test::Screenshot(ana.game)), 100u);
  beto.game.Keys("Return");
  Pause(1500);  // the chat box opens in the next frame, however slow
  beto.game.Type("Hola Ana");
  beto.game.Keys("Return");
  ASSERT_TRUE(test::WaitForLog(ana.game, "Chat: <Beto> Hola Ana", 60)) << ana.game.folder.Read(kLog);
  size_t bubble = 0;
  const auto shown = test::DeadlineIn(std::chrono::seconds(20));
  while (bubble < 400 && std::chrono::steady_clock::now() < shown)
    bubble = std::max(bubble, NewBubblePixels(before, test::Screenshot(ana.game)));
  KeepShot(ana.game, "3_beto_dice");
  EXPECT_GE(bubble, 400u) << "sin bocadillo sobre Beto en la pantalla de Ana";

  // A sticker: the wheel held, pointed up, let go; again while a slow
  // frame missed it.
  bool sticker = false;
  for (int attempt = 0; attempt < 3 && !sticker; ++attempt) {
    {
      test::DisplayScope onBetos(beto.game.display);
      RunShell("xdotool keydown z");
      Pause(2500);
      for (int step = 0; step < 4; ++step) {
        RunShell("xdotool mousemove_relative -- 0 -40");
        Pause(400);
      }
      Pause(2000);
      RunShell("xdotool keyup z");
    }
    sticker = test::WaitForLog(ana.game, "Chat: sticker ", 20);
  }
  ASSERT_TRUE(sticker) << beto.game.folder.Read(kLog);
  Pause(300);
  KeepShot(ana.game, "4_beto_sticker");

  kill(ana.game.pid, SIGTERM);
  kill(beto.game.pid, SIGTERM);
  kill(server.pid, SIGTERM);
  ana.game.Finish(120);
  beto.game.Finish(120);
  server.Finish(120);
  if (inputLock >= 0) ::close(inputLock);
}

}  // namespace
}  // namespace game

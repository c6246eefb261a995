// Two players of the real executable on a dedicated server, as the other
// one sees them: Beto, in iron armour with his wolf at his side and a fire
// staff in hand, walks ahead of Ana; her game logs his looks, draws him,
// shows his spell, and puts what he says and the sticker he sends over his
// head. Her window is captured at each step into GH_LAN_SHOTS, when it
// names a folder, for a person to look at.

#include <cstdlib>

#include "lan_play.h"

namespace game {
namespace {

using test::GameWindow;
using test::Guest;
using test::kLog;
using test::kPassword;
using test::Pause;
using test::RunShell;

void KeepShot(const GameWindow& g, const std::string& name) {
  const char* folder = std::getenv("GH_LAN_SHOTS");
  if (folder == nullptr || *folder == 0) return;
  RunShell("import -window " + g.window + " '" + std::string(folder) + "/" + name + ".png'");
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
  const int inputLock = test::LockDisplayInput();
  GameWindow server;
  ASSERT_NO_FATAL_FAILURE(test::StartServer(server, true));

  Guest ana("Ana");
  ASSERT_TRUE(test::Launch(ana.game, {"--save-dir", ana.base}));
  test::JoinFromTheMenu(ana, kPassword);
  std::string title = test::WaitForClientTitle(ana, 1, 240);
  ASSERT_NE(title.find("CLIENTE id 1 "), std::string::npos) << title << "\n" << ana.game.folder.Read(kLog);
  Guest beto("Beto", {{"fire_staff", 1}}, DressBeto);
  ASSERT_TRUE(test::Launch(beto.game, {"--save-dir", beto.base}));
  test::JoinFromTheMenu(beto, kPassword);
  title = test::WaitForClientTitle(beto, 2, 240);
  ASSERT_NE(title.find("CLIENTE id 2 "), std::string::npos) << title << "\n" << beto.game.folder.Read(kLog);

  // His looks reach Ana: four pieces of iron, his title, his wolf.
  ASSERT_TRUE(test::WaitForLog(ana.game, "Aspecto del jugador 3: 4 piezas", 120)) << ana.game.folder.Read(kLog);
  // The wolf comes out a moment after he arrives: his looks change then.
  EXPECT_TRUE(test::WaitForLog(ana.game, "título «Campeón de la Forja», mascota suelta", 120))
      << ana.game.folder.Read(kLog);

  // He walks a few blocks ahead of her, the way they both look.
  // Her window is captured on top: a covered window reads back black.
  test::Raise(beto.game);
  test::Hold("w", 1200);
  test::Raise(ana.game);
  Pause(1500);
  KeepShot(ana.game, "1_beto_armadura_mascota");

  // His spell, seen on her screen.
  test::Raise(beto.game);
  RunShell("xdotool mousemove_relative -- 0 -60");
  RunShell("xdotool mousedown 1");
  Pause(250);
  RunShell("xdotool mouseup 1");
  test::Raise(ana.game);
  KeepShot(ana.game, "2_beto_hechizo");

  // A line said: over his head on her screen.
  test::Raise(beto.game);
  beto.game.Keys("Return");
  Pause(1500);  // the chat box opens in the next frame, however slow
  beto.game.Type("Hola Ana");
  beto.game.Keys("Return");
  ASSERT_TRUE(test::WaitForLog(ana.game, "Chat: <Beto> Hola Ana", 60)) << ana.game.folder.Read(kLog);
  test::Raise(ana.game);
  Pause(600);
  KeepShot(ana.game, "3_beto_dice");

  // A sticker: the wheel held, pointed up, let go; again while a slow
  // frame missed it.
  bool sticker = false;
  for (int attempt = 0; attempt < 3 && !sticker; ++attempt) {
    test::Raise(beto.game);
    RunShell("xdotool keydown z");
    Pause(2500);
    for (int step = 0; step < 4; ++step) {
      RunShell("xdotool mousemove_relative -- 0 -40");
      Pause(400);
    }
    Pause(2000);
    RunShell("xdotool keyup z");
    sticker = test::WaitForLog(ana.game, "Chat: sticker ", 20);
  }
  ASSERT_TRUE(sticker) << beto.game.folder.Read(kLog);
  test::Raise(ana.game);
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

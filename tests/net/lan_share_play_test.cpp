// Shared items and vehicles in a LAN game of the real executable: a
// dedicated server and two guests behind lossy proxies at the same spawn.
// A plank the first guest throws down is taken by exactly one of them (the
// logs name one taker, and the two hero files hold the planks they set out
// with, no more); a minecart the first guest puts on a rail is seen by the
// server and the second guest, driven by the second guest, and its pick-up
// there removes it everywhere (the logs' "Barca" lines).
//
// Every game of it loses the first datagram it sends of each message below,
// each sent once and not through the reliable channel, on top of what the
// proxies lose at random; what the players see holds all the same.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "lan_play.h"

namespace game {
namespace {

using test::GamePortLock;
using test::GameWindow;
using test::Guest;
using test::JoinFromTheMenu;
using test::kLog;
using test::kPassword;
using test::Launch;
using test::LeaveToTheMenu;
using test::Lost;
using test::Pause;
using test::Raise;
using test::RunShell;
using test::StartServer;
using test::WaitForClientTitle;
using test::WaitForLog;

// The item on the ground (its announcement, the asking for it, and the
// first verdict's copy to the second guest: the one who did not take it,
// when the first did), the cart's placement, the first claim of its driver
// and its taking away.
constexpr char kShareLosses[] = "44/0,44/1,44/2#2,43@11/0,43@11/2,43@11/1";

constexpr uint16_t kAnaPlanks = 64;
constexpr uint16_t kBetoPlanks = 64;

uint32_t PlanksOf(const Guest& g, const std::string& name) {
  const ItemContent& content = test::ShippedItems();
  const uint32_t planks = content.items.FindById("planks");
  Hero hero;
  std::vector<std::string> warnings;
  std::string error;
  if (LoadHero(Utf8ToWide(g.base + "/characters"), name, content.items, hero, warnings, error) != LoadResult::Loaded) {
    ADD_FAILURE() << name << ": " << error;
    return 0;
  }
  uint32_t n = 0;
  for (const ItemStack& s : hero.inventory.slots) n += s.id == planks ? s.count : 0u;
  return n;
}

void JoinAs(Guest& g, uint32_t slot) {
  ASSERT_TRUE(Launch(g.game, {"--save-dir", g.base}, kShareLosses));
  JoinFromTheMenu(g, kPassword);
  const std::string title = WaitForClientTitle(g, slot, 240);
  ASSERT_NE(title.find("CLIENTE id " + std::to_string(slot) + " "), std::string::npos) << title << "\n"
                                                                                       << g.game.folder.Read(kLog);
}

// Beto plays on a display of his own: the keys and the pointer meant for
// one guest's window never reach the other's, however slow its frames.
TEST(LanSharePlay, AThrownPlankGoesToOnePlayerAndACartPlacedByOneIsDrivenAndTakenAwayByTheOther) {
  GH_NEED_GAME_DISPLAY();
  GamePortLock portLock;
  if (test::GamePortTaken()) GTEST_SKIP() << "el puerto 27015 está ocupado";
  if (!test::HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb no está instalado";
  const int inputLock = test::LockDisplayInput();
  test::PrivateDisplay betosScreen;
  ASSERT_FALSE(betosScreen.name.empty());
  GameWindow server;
  StartServer(server, true, kShareLosses);
  if (HasFatalFailure()) return;
  Guest ana("Ana", {{"rail", 8}, {"minecart", 1}});  // after her planks
  JoinAs(ana, 1);
  if (HasFatalFailure()) return;
  Guest beto("Beto");
  beto.game.display = betosScreen.name;
  JoinAs(beto, 2);
  if (HasFatalFailure()) return;
  Pause(3000);  // both stand at the spawn

  // Ana looks at the ground ahead and throws one plank down.
  Raise(ana.game);
  for (int i = 0; i < 3; ++i) {
    RunShell("xdotool mousemove_relative -- 0 100");
    Pause(300);
  }
  ana.game.Keys("1");
  Pause(1000);
  ana.game.Keys("q");
  const std::string taken = "se lo lleva el jugador ";
  ASSERT_TRUE(WaitForLog(server, taken, 120)) << server.folder.Read(kLog);
  ASSERT_TRUE(WaitForLog(ana.game, taken, 60)) << ana.game.folder.Read(kLog);
  ASSERT_TRUE(WaitForLog(beto.game, taken, 60))
      << beto.game.folder.Read(kLog) << "\n-- el servidor:\n"
      << server.folder.Read(kLog) << server.folder.Read(".stderr") << "\n-- Ana:\n"
      << ana.game.folder.Read(kLog) << ana.game.folder.Read(".stderr") << beto.game.folder.Read(".stderr");
  // The plank's first announcement never left Ana's game, nor the first
  // verdict on it the server's, to Beto.
  EXPECT_EQ(Lost(ana.game, "44/0"), 1u) << ana.game.folder.Read(".stderr");
  EXPECT_EQ(Lost(server, "44/2#2"), 1u) << server.folder.Read(".stderr");
  const std::string anaLog = ana.game.folder.Read(kLog), betoLog = beto.game.folder.Read(kLog);
  EXPECT_EQ(test::Occurrences(anaLog, " (yo)") + test::Occurrences(betoLog, " (yo)"), 1u) << anaLog << betoLog;
  EXPECT_EQ(test::Occurrences(server.folder.Read(kLog), taken), 1u) << server.folder.Read(kLog);

  // Ana lays a rail on the ground just ahead and puts her cart on it, each
  // key in a frame of its own; where the ground there takes no rail (a
  // trunk, a slope) she turns a quarter and tries again, round the four
  // sides twice.
  Raise(ana.game);
  ana.game.Keys("2");  // the rail in hand from here on: a lost key never places a plank
  Pause(1200);
  ASSERT_TRUE(test::AimAtTheGroundAhead(ana.game)) << ana.game.Title();
  bool placed = false;
  for (int side = 0; side < 8 && !placed; ++side) {
    if (side > 0) {
      ASSERT_TRUE(test::Look(ana.game, test::kQuarterTurn, 0)) << ana.game.Title();
    }
    {
      test::DisplayScope onAnas(ana.game.display);
      RunShell("xdotool mousedown 1");  // grass on the block ahead goes: it takes no rail
      Pause(1500);
      RunShell("xdotool mouseup 1");
    }
    for (const char* key : {"2", "e", "3", "e"}) {
      ana.game.Keys(key);
      Pause(1200);
    }
    placed = test::LoggedWithin(ana.game, "Vehículo: Vagoneta puesto en", 20);
  }
  ASSERT_TRUE(placed) << ana.game.folder.Read(kLog);
  const std::string seen = "Barca de otro jugador: Vagoneta (id 02000001, dueño 2)";
  ASSERT_TRUE(WaitForLog(server, seen, 60)) << server.folder.Read(kLog);
  ASSERT_TRUE(WaitForLog(beto.game, seen, 60)) << beto.game.folder.Read(kLog);
  EXPECT_EQ(Lost(ana.game, "43@11/0"), 1u) << "the cart's first placement, lost";

  // Beto gets in and drives it: everybody hears who drives. A key a slow
  // frame let pass is pressed again once the server has had time to hear.
  Raise(beto.game);
  const std::string driven = "Barca 02000001: la conduce el jugador 2";
  for (int attempt = 0; attempt < 3 && !WaitForLog(server, driven, attempt == 0 ? 0 : 30); ++attempt)
    beto.game.Keys("r");
  ASSERT_TRUE(WaitForLog(server, driven, 30)) << server.folder.Read(kLog) << beto.game.folder.Read(kLog);
  ASSERT_TRUE(WaitForLog(ana.game, driven, 60)) << ana.game.folder.Read(kLog);

  // He gets off and takes it away: gone everywhere.
  beto.game.Keys("r");
  Pause(2500);
  const std::string picked = "Barca recogida (id 02000001)";
  for (int attempt = 0; attempt < 3 && !WaitForLog(beto.game, picked, attempt == 0 ? 0 : 30); ++attempt) {
    // Shift held down over several frames, so that the frame that sees R
    // still sees it.
    test::DisplayScope onBetos(beto.game.display);
    RunShell("xdotool keydown shift");
    Pause(1000);
    beto.game.Keys("r");
    Pause(1000);
    RunShell("xdotool keyup shift");
  }
  ASSERT_TRUE(WaitForLog(beto.game, picked, 30)) << beto.game.folder.Read(kLog);
  const std::string gone = "Barca recogida por otro jugador (id 02000001)";
  EXPECT_TRUE(WaitForLog(server, gone, 60)) << server.folder.Read(kLog);
  EXPECT_TRUE(WaitForLog(ana.game, gone, 60)) << ana.game.folder.Read(kLog);
  EXPECT_EQ(Lost(beto.game, "43@11/1"), 1u) << "its first taking away, lost";

  // Both leave; their hero files hold every plank once.
  LeaveToTheMenu(ana);
  LeaveToTheMenu(beto);
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Finish(120), 0) << server.folder.Read(kLog);
  const uint32_t anaPlanks = PlanksOf(ana, "Ana"), betoPlanks = PlanksOf(beto, "Beto");
  EXPECT_EQ(anaPlanks + betoPlanks, kAnaPlanks + kBetoPlanks) << anaPlanks << " + " << betoPlanks;
  EXPECT_TRUE(anaPlanks == kAnaPlanks || betoPlanks == kBetoPlanks + 1u) << anaPlanks << " + " << betoPlanks;
  if (inputLock >= 0) ::close(inputLock);
}

}  // namespace
}  // namespace game

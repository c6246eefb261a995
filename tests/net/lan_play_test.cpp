// A LAN game of the real executable on loopback under the test display: a
// dedicated server with a creative world and a password, and two guests
// with their own save folders, each behind a UDP proxy of the test that
// loses, repeats and reorders datagrams and rewrites the port the server
// announces. The guests find the server by its address on "Unirse a
// partida", a wrong password is refused, the first guest breaks and places
// blocks and the titles count the edits, every process logs the same
// fingerprint of the built world on leaving, a guest that leaves and comes
// back still matches, and a guest that was killed gets its slot back.
//
// Every game of it also loses the first datagram it sends of each message
// sent once that the join and the leaving rest on: the server's answer to
// a wrong password and its first acceptance, a guest's word that it leaves,
// and the first of the reliable channel's datagrams.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "net/lan_play.h"

namespace game {
namespace {

using namespace test;

constexpr char kJoinLosses[] = "3,4/4,48,47";

TEST(LanPlay, ADedicatedServerAndTwoGuestsBehindLossyProxiesBuildTheSameWorld) {
  GH_NEED_GAME_DISPLAY();
  GamePortLock portLock;
  if (GamePortTaken()) GTEST_SKIP() << "el puerto 27015 está ocupado";
  const int inputLock = test::LockDisplayInput();

  // The server: a creative world and a password.
  GameWindow server;
  StartServer(server, true, kJoinLosses);
  if (HasFatalFailure()) return;

  // Guest 1: a wrong password first, then the right one.
  Guest ana("Ana");
  ASSERT_TRUE(Launch(ana.game, {"--save-dir", ana.base}, kJoinLosses));
  JoinFromTheMenu(ana, "malo");
  ASSERT_TRUE(WaitForLog(ana.game, "Contraseña incorrecta", 120)) << ana.game.folder.Read(kLog);
  EXPECT_EQ(Lost(server, "4/4"), 1u) << "the first refusal, lost";
  JoinFromTheMenu(ana, kPassword);
  std::string title = WaitForClientTitle(ana, 1, 240);
  ASSERT_NE(title.find("CLIENTE id 1 "), std::string::npos) << title << "\n" << ana.game.folder.Read(kLog);
  ASSERT_TRUE(WaitForLog(server, "LAN: «Ana» entra (hueco 1)", 30)) << server.folder.Read(kLog);
  EXPECT_EQ(Lost(server, "3"), 1u) << "the first acceptance, lost";

  // Guest 2 joins; guest 1 builds; guest 2's title counts what it receives.
  Guest beto("Beto");
  ASSERT_TRUE(Launch(beto.game, {"--save-dir", beto.base}, kJoinLosses));
  JoinFromTheMenu(beto, kPassword);
  title = WaitForClientTitle(beto, 2, 240);
  ASSERT_NE(title.find("CLIENTE id 2 "), std::string::npos) << title << "\n" << beto.game.folder.Read(kLog);
  const long built = BuildSomething(ana, 2);
  EXPECT_GE(built, 2) << ana.game.Title();
  long sent = 0, received = 0;
  for (int i = 0; i < 100 && received < built; ++i) {
    EditCounts(beto.game.Title(), sent, received);
    Pause(200);
  }
  EXPECT_EQ(received, built) << beto.game.Title();

  // Guest 1 leaves (its fingerprint in its log) and comes back: the world
  // it receives again matches.
  // Her word that she leaves never reaches the server: she comes back to
  // the slot it still keeps for her.
  LeaveToTheMenu(ana);
  const std::string anaFirst = LastDigest(ana.game);
  EXPECT_FALSE(anaFirst.empty()) << ana.game.folder.Read(kLog);
  EXPECT_EQ(Lost(ana.game, "48"), 1u) << ana.game.folder.Read(".stderr");
  JoinFromTheMenu(ana, kPassword);
  title = WaitForClientTitle(ana, 1, 240);
  ASSERT_NE(title.find("CLIENTE id 1 "), std::string::npos) << title;

  // Guest 2 is killed; started again, from another port (a proxy of its
  // own), it takes its slot back.
  kill(beto.game.pid, SIGKILL);
  waitpid(beto.game.pid, nullptr, 0);
  beto.game.pid = -1;
  beto.proxy = std::make_unique<test::UdpProxy>(27015);
  beto.proxy->Start();
  Pause(4000);
  ASSERT_TRUE(Launch(beto.game, {"--save-dir", beto.base}, kJoinLosses));
  JoinFromTheMenu(beto, kPassword);
  title = WaitForClientTitle(beto, 2, 240);
  EXPECT_NE(title.find("CLIENTE id 2 "), std::string::npos) << title << "\n" << server.folder.Read(kLog);

  // Everyone leaves; the three fingerprints agree.
  LeaveToTheMenu(ana);
  LeaveToTheMenu(beto);
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Finish(120), 0) << server.folder.Read(kLog);
  const std::string serverDigest = LastDigest(server);
  ASSERT_FALSE(serverDigest.empty()) << server.folder.Read(kLog);
  EXPECT_EQ(LastDigest(ana.game), serverDigest);
  EXPECT_EQ(LastDigest(beto.game), serverDigest);
  EXPECT_EQ(anaFirst.substr(0, 16), serverDigest.substr(0, 16));  // nothing was built after she left
  if (inputLock >= 0) ::close(inputLock);
}

}  // namespace
}  // namespace game

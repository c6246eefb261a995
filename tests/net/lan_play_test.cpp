// A LAN game of the real executable on loopback under the test display: a
// dedicated server with a creative world and a password, and two guests
// with their own save folders, each behind a UDP proxy of the test that
// loses, repeats and reorders datagrams and rewrites the port the server
// announces. The guests find the server by its address on "Unirse a
// partida", a wrong password is refused, the first guest breaks and places
// blocks and the titles count the edits, every process logs the same
// fingerprint of the built world on leaving, a guest that leaves and comes
// back still matches, and a guest that was killed gets its slot back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "content/items/item_content.h"
#include "net/udp_socket.h"
#include "core/paths.h"
#include "core/problems.h"
#include "game_port_lock.h"
#include "persist/world_info.h"
#include "player/hero.h"
#include "raw_udp.h"
#include "screens/game_window.h"
#include "screens/play_driving.h"

namespace game {
namespace {

using test::GameWindow;
using test::Pause;
using test::RunShell;

constexpr char kLog[] = "partidas/informes/registro.txt";
constexpr char kPassword[] = "secreto";
constexpr char kDigest[] = "Mundo: huella de lo construido ";

using test::GamePortLock;

// Starts the game like GameWindow::Start, without taking the display's
// input lock: the test holds it once for its three processes.
bool Launch(GameWindow& g, std::vector<std::string> args) {
  g.window.clear();
  g.resized = false;
  g.pid = fork();
  if (g.pid == 0) {
    FILE* out = std::freopen((g.folder.path + "/.stdout").c_str(), "a", stdout);
    FILE* err = std::freopen((g.folder.path + "/.stderr").c_str(), "a", stderr);
    (void)out;
    (void)err;
    if (chdir(g.folder.path.c_str()) != 0) _exit(120);
    unsetenv("GLIMMERHOLT_DISCORD_IPC");
    unsetenv("GLIMMERHOLT_LANG");
    setenv("LANG", "es_ES.UTF-8", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(g.folder.exe.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(g.folder.exe.c_str(), argv.data());
    _exit(121);
  }
  return g.pid > 0;
}

bool WaitForLog(GameWindow& g, const std::string& text, int seconds, size_t times = 1) {
  return test::WaitForLogIn(g, kLog, text, seconds, times);
}

// A hero of its own for each guest, with planks to build with.
void WriteHero(const std::string& base, const std::string& name) {
  ItemContent content;
  data::ProblemList problems;
  LoadItemContent(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), content, problems);
  Hero hero;
  hero.name = name;
  hero.race = "human";
  const uint32_t planks = content.items.FindById("planks");
  ASSERT_NE(planks, kNoItemIndex);
  hero.inventory.slots[0].id = static_cast<uint16_t>(planks);
  hero.inventory.slots[0].count = 64;
  mkdir((base + "/characters").c_str(), 0775);
  std::string error;
  ASSERT_TRUE(SaveHero(Utf8ToWide(base + "/characters"), hero, content.items, error)) << error;
}

struct Guest {
  GameWindow game;
  std::string base;
  std::unique_ptr<test::UdpProxy> proxy;
  explicit Guest(const std::string& name) {
    base = game.folder.path + "/partidas";
    mkdir(base.c_str(), 0775);
    game.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
    WriteHero(base, name);
    proxy = std::make_unique<test::UdpProxy>(27015);
    proxy->drop = 0.10;
    proxy->duplicate = 0.05;
    proxy->reorder = 0.10;
    proxy->Start();
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(proxy->front.port); }
};

// Two game windows share the display: the one driven comes to the top, so
// that the clicks meant for it land on it.
void Raise(const GameWindow& g) {
  RunShell("xdotool windowraise " + g.window);
  g.Focus();
}

// From the main menu to a running session on the server, through the join
// screen: the address typed and asked, the password, the game chosen.
void JoinFromTheMenu(Guest& g, const std::string& password) {
  ASSERT_TRUE(g.game.WaitForTitle("Glimmerholt · Menú", 180))
      << g.game.Title() << "\n"
      << g.game.folder.Read(kLog) << g.game.folder.Read(".stderr");
  Raise(g.game);
  g.game.Keys("Down Down Down Return");  // Personaje, Crear partida en LAN, Unirse a partida en LAN
  ASSERT_TRUE(g.game.WaitForTitle("Glimmerholt · Unirse", 30)) << g.game.Title();
  const std::string found = "LAN: partida «Prueba» en " + g.Address();
  const size_t before = test::Occurrences(g.game.folder.Read(kLog), found);
  g.game.Keys("Tab");
  g.game.Type(g.Address());
  g.game.Keys("Return");
  ASSERT_TRUE(WaitForLog(g.game, found, 30, before + 1)) << g.game.folder.Read(kLog);
  g.game.Keys("Tab Tab");
  g.game.Type(password);
  g.game.Keys("Return");
  g.game.Keys("Return");
}

// The "vox env" and "rec" numbers of a guest's title, -1 without them.
void EditCounts(const std::string& title, long& sent, long& received) {
  sent = received = -1;
  const size_t env = title.find("vox env ");
  const size_t rec = title.find(" rec ");
  if (env == std::string::npos || rec == std::string::npos) return;
  sent = std::atol(title.c_str() + env + 8);
  received = std::atol(title.c_str() + rec + 5);
}

// Waits for a guest's title to name its slot and count edits.
std::string WaitForClientTitle(Guest& g, uint32_t slot, int seconds) {
  const std::string want = "CLIENTE id " + std::to_string(slot) + " ";
  const auto end = test::DeadlineIn(std::chrono::seconds(seconds));
  std::string title;
  while (std::chrono::steady_clock::now() < end && g.game.Running()) {
    title = g.game.Title();
    if (title.find(want) != std::string::npos) return title;
    Pause(200);
  }
  return title;
}

// A few blocks broken at the ground ahead and planks placed, until the
// title counts at least `edits` sent.
long BuildSomething(Guest& g, long edits) {
  Raise(g.game);
  for (int i = 0; i < 3; ++i) {
    RunShell("xdotool mousemove_relative -- 0 100");
    Pause(300);
  }
  g.game.Keys("1");
  long sent = 0, received = 0;
  for (int round = 0; round < 12; ++round) {
    RunShell("xdotool mousedown 1");
    Pause(1500);
    RunShell("xdotool mouseup 1");
    g.game.Keys("e");
    Pause(1500);
    EditCounts(g.game.Title(), sent, received);
    if (sent >= edits) break;
    RunShell("xdotool mousemove_relative -- 150 0");
  }
  return sent;
}

// Leaves the session for the main menu by the pause menu.
void LeaveToTheMenu(Guest& g) {
  Raise(g.game);
  g.game.Keys("Escape");
  Pause(2000);
  ASSERT_TRUE(test::ClickPauseMenuRow(g.game, 6));
  ASSERT_TRUE(g.game.WaitForTitle("Glimmerholt · Menú", 120)) << g.game.Title() << "\n" << g.game.folder.Read(kLog);
}

std::string LastDigest(GameWindow& g) { return test::LastLogValue(g.folder.Read(kLog), kDigest); }

TEST(LanPlay, ADedicatedServerAndTwoGuestsBehindLossyProxiesBuildTheSameWorld) {
  GH_NEED_GAME_DISPLAY();
  GamePortLock portLock;
  {
    UdpSocket probe;  // someone else's game on the port: nothing to test here
    if (!probe.Open(27015, false)) GTEST_SKIP() << "el puerto 27015 está ocupado";
  }
  const int inputLock = test::LockDisplayInput();

  // The server: a creative world and a password.
  GameWindow server;
  const std::string serverBase = server.folder.path + "/partidas";
  mkdir(serverBase.c_str(), 0775);
  server.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
  server.folder.Write("partidas/servidor.json",
                      std::string("{\"world\": \"Prueba\", \"maxPlayers\": 4, \"password\": \"") + kPassword +
                          "\", \"difficulty\": \"normal\", \"pvp\": false}\n");
  WorldInfo info;
  info.name = "Prueba";
  info.seed = 12345;
  info.generatorVersion = 22;
  info.creative = true;
  std::wstring worldFolder;
  std::string error;
  ASSERT_TRUE(CreateWorld(Utf8ToWide(serverBase + "/saves"), info, worldFolder, error)) << error;
  ASSERT_TRUE(Launch(server, {"--server", "--save-dir", serverBase}));
  ASSERT_TRUE(
      WaitForLog(server, "Servidor: «Prueba» abierto en el puerto 27015, hasta 4 jugadores, con contraseña", 180))
      << server.folder.Read(kLog) << server.folder.Read(".stdout");

  // Guest 1: a wrong password first, then the right one.
  Guest ana("Ana");
  ASSERT_TRUE(Launch(ana.game, {"--save-dir", ana.base}));
  JoinFromTheMenu(ana, "malo");
  ASSERT_TRUE(WaitForLog(ana.game, "Contraseña incorrecta", 120)) << ana.game.folder.Read(kLog);
  JoinFromTheMenu(ana, kPassword);
  std::string title = WaitForClientTitle(ana, 1, 240);
  ASSERT_NE(title.find("CLIENTE id 1 "), std::string::npos) << title << "\n" << ana.game.folder.Read(kLog);
  ASSERT_TRUE(WaitForLog(server, "LAN: «Ana» entra (hueco 1)", 30)) << server.folder.Read(kLog);

  // Guest 2 joins; guest 1 builds; guest 2's title counts what it receives.
  Guest beto("Beto");
  ASSERT_TRUE(Launch(beto.game, {"--save-dir", beto.base}));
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
  LeaveToTheMenu(ana);
  const std::string anaFirst = LastDigest(ana.game);
  EXPECT_FALSE(anaFirst.empty()) << ana.game.folder.Read(kLog);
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
  ASSERT_TRUE(Launch(beto.game, {"--save-dir", beto.base}));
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

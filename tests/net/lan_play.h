#pragma once

// The real executable in a LAN game on loopback under the test display: a
// dedicated server and guests with their own save folders, each guest
// behind a UDP proxy of the test that loses, repeats and reorders
// datagrams. What the LAN play-throughs share.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/items/item_content.h"
#include "net/udp_socket.h"
#include "core/paths.h"
#include "core/problems.h"
#include "persist/world_info.h"
#include "player/hero.h"
#include "net/raw_udp.h"
#include "screens/game_window.h"
#include "screens/play_driving.h"
#include "shipped_items.h"

namespace game::test {

inline constexpr char kLog[] = "partidas/informes/registro.txt";
inline constexpr char kPassword[] = "secreto";
inline constexpr char kDigest[] = "Mundo: huella de lo construido ";

// The game port is fixed: one run of this test at a time on the machine.
struct GamePortLock {
  int fd = ::open("/tmp/glimmerholt-lan-27015.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  GamePortLock() {
    if (fd >= 0) ::flock(fd, LOCK_EX);
  }
  ~GamePortLock() {
    if (fd >= 0) ::close(fd);
  }
};

// The library that makes a game lose datagrams (tests/net/drop_datagrams.c),
// built beside the tests.
inline std::string DropLibrary() { return std::string(GH_BINARY_DIR) + "/libgh_drop_datagrams.so"; }

// What a game's environment needs to lose, of each kind of datagram that
// `losses` names, the first it sends (the rules of drop_datagrams.c).
// The sanitizers' runtime then no longer comes first among the libraries
// loaded, which it would otherwise refuse; it still intercepts what the
// library passes on.
inline std::vector<std::string> LosingEnvironment(const std::string& losses) {
  if (losses.empty()) return {};
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" + DropLibrary(), "GH_DROP_DATAGRAMS=" + losses,
          "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
}

// How many datagrams a game said it lost by `rule` (its standard error).
inline size_t Lost(const GameWindow& g, const std::string& rule) {
  return Occurrences(g.folder.Read(".stderr"), "datagrama descartado: " + rule + " (");
}

// Starts the game like GameWindow::Start, without taking the display's
// input lock: the test holds it once for its three processes. The game
// loses the first datagrams `losses` names.
inline bool Launch(GameWindow& g, std::vector<std::string> args, const std::string& losses = {}) {
  g.window.clear();
  g.resized = false;
  if (!losses.empty() && access(DropLibrary().c_str(), R_OK) != 0) {
    ADD_FAILURE() << "no está " << DropLibrary() << " (el objetivo gh_drop_datagrams)";
    return false;
  }
  GameLaunch launch = GameLaunchIn(g.folder.exe, g.folder.path, std::move(args));
  launch.outPath = g.folder.path + "/.stdout";
  launch.errPath = g.folder.path + "/.stderr";
  launch.append = true;
  if (!g.display.empty()) launch.set.push_back("DISPLAY=" + g.display);
  for (const std::string& e : LosingEnvironment(losses)) launch.set.push_back(e);
  g.pid = SpawnGame(launch);
  return g.pid > 0;
}

inline bool WaitForLog(GameWindow& g, const std::string& text, int seconds, size_t times = 1) {
  return test::WaitForLogIn(g, kLog, text, seconds, times);
}

// What else a guest's hero wears, carries or keeps beside him.
using DressHero = std::function<void(Hero&, const ItemRegistry&)>;

// A hero of its own for each guest, with planks to build with in its first
// slot and, after them, the stacks given (item id and count).
inline void WriteHero(const std::string& base, const std::string& name,
                      const std::vector<std::pair<std::string, uint16_t>>& more = {}, const DressHero& dress = {}) {
  const ItemContent& content = ShippedItems();
  Hero hero;
  hero.name = name;
  hero.race = "human";
  std::vector<std::pair<std::string, uint16_t>> stacks = {{"planks", 64}};
  stacks.insert(stacks.end(), more.begin(), more.end());
  for (size_t i = 0; i < stacks.size(); ++i) {
    const uint32_t id = content.items.FindById(stacks[i].first);
    ASSERT_NE(id, kNoItemIndex) << stacks[i].first;
    hero.inventory.slots[i].id = static_cast<uint16_t>(id);
    hero.inventory.slots[i].count = stacks[i].second;
  }
  if (dress) dress(hero, content.items);
  mkdir((base + "/characters").c_str(), 0775);
  std::string error;
  ASSERT_TRUE(SaveHero(Utf8ToWide(base + "/characters"), hero, content.items, error)) << error;
}

// A guest's settings: the lowest graphics preset ("Baja": every effect off,
// no antialiasing, no far horizon) and a short view, so that three games
// drawn by the processor share two cores.
inline constexpr char kGuestSettings[] =
    "{\"formatVersion\": 1, \"viewDistance\": 3, \"graphics\": {\"skyAmbient\": false, \"toneMapping\": false, "
    "\"blockLight\": false, \"leafSway\": false, \"fancyWater\": false, \"sunReflections\": false, "
    "\"leafTranslucency\": false, \"sunRays\": false, \"sunShadows\": false, \"farLife\": false, \"msaa\": 0, "
    "\"horizonKm\": 0}}\n";

struct Guest {
  GameWindow game;
  std::string base;
  std::unique_ptr<test::UdpProxy> proxy;
  explicit Guest(const std::string& name, const std::vector<std::pair<std::string, uint16_t>>& stacks = {},
                 const DressHero& dress = {}) {
    base = game.folder.path + "/partidas";
    mkdir(base.c_str(), 0775);
    game.folder.Write("partidas/settings.json", kGuestSettings);
    WriteHero(base, name, stacks, dress);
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
inline void Raise(const GameWindow& g) {
  DisplayScope on(g.display);
  RunShell("xdotool windowraise " + g.window);
  g.Focus();
}

// From the main menu to a running session on the server, through the join
// screen: the address typed and asked, the password, the game chosen.
inline void JoinFromTheMenu(Guest& g, const std::string& password) {
  ASSERT_TRUE(g.game.WaitForTitle("Glimmerholt · Menú", 180))
      << g.game.Seen() << "\n"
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
inline void EditCounts(const std::string& title, long& sent, long& received) {
  sent = received = -1;
  const size_t env = title.find("vox env ");
  const size_t rec = title.find(" rec ");
  if (env == std::string::npos || rec == std::string::npos) return;
  sent = std::atol(title.c_str() + env + 8);
  received = std::atol(title.c_str() + rec + 5);
}

// Waits for a guest's title to name its slot and count edits.
inline std::string WaitForClientTitle(Guest& g, uint32_t slot, int seconds) {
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
inline long BuildSomething(Guest& g, long edits) {
  DisplayScope on(g.game.display);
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
inline void LeaveToTheMenu(Guest& g) {
  // On a busy machine a click can land before the pause menu is laid out:
  // the row is clicked again, and the menu opened again if it closed.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Raise(g.game);
    if (g.game.Title().find("PAUSA") == std::string::npos) g.game.Keys("Escape");
    Pause(2000);
    ASSERT_TRUE(test::ClickPauseMenuRow(g.game, 6));
    if (g.game.WaitForTitle("Glimmerholt · Menú", 40)) return;
  }
  FAIL() << g.game.Seen() << "\n" << g.game.folder.Read(kLog);
}

inline std::string LastDigest(GameWindow& g) { return test::LastLogValue(g.folder.Read(kLog), kDigest); }

// Someone else's game on the fixed port: nothing to test here.
inline bool GamePortTaken() {
  UdpSocket probe;
  return !probe.Open(27015, false);
}

// A dedicated server on a world of its own, "Prueba", with the password,
// up to four players; creative or not. It loses the first datagrams
// `losses` names.
inline void StartServer(GameWindow& server, bool creative, const std::string& losses = {}) {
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
  info.creative = creative;
  std::wstring worldFolder;
  std::string error;
  ASSERT_TRUE(CreateWorld(Utf8ToWide(serverBase + "/saves"), info, worldFolder, error)) << error;
  ASSERT_TRUE(Launch(server, {"--server", "--save-dir", serverBase}, losses));
  ASSERT_TRUE(
      WaitForLog(server, "Servidor: «Prueba» abierto en el puerto 27015, hasta 4 jugadores, con contraseña", 180))
      << server.folder.Read(kLog) << server.folder.Read(".stdout");
}

// How far the view is raised from straight down to look steeply at the
// ground of the block just ahead (mouse pixels, 0.0025 radian each: some 58
// degrees below the horizon, a block ahead of the eyes), where only a trunk
// standing right there is in the way.
inline constexpr int kRaiseFromStraightDown = 216;

// A quarter turn (mouse pixels): of the four blocks around where the guests
// stand, one at least has no tree.
inline constexpr int kQuarterTurn = 628;

// Looks down at the ground a little ahead, the same way for every player
// who stands where another stood: the view pitched as far down as it goes,
// then raised by a fixed amount, each motion taken exactly once.
inline bool AimAtTheGroundAhead(const GameWindow& g) {
  for (int i = 0; i < 4; ++i)
    if (!Look(g, 0, 250)) return false;
  return Look(g, 0, -kRaiseFromStraightDown);
}

// Whether `text` is in the log `times` times within a fixed wait, not one
// stretched by the machine's load (there it runs to minutes): a press or a
// click the busy game let pass is made again after it.
inline bool LoggedWithin(GameWindow& g, const std::string& text, int seconds, size_t times = 1) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    if (Occurrences(g.folder.Read(kLog), text) >= times) return true;
    Pause(200);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace game::test

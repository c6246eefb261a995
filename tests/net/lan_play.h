#pragma once

// The real executable in a LAN game on loopback, for the play-through
// tests: a dedicated server with a creative world and a password, and
// guests with their own save folders and heroes, each behind a UDP proxy of
// the test that loses, repeats and reorders datagrams. The helpers start
// the processes, join from the main menu and leave by the pause menu.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/problems.h"
#include "net/udp_socket.h"
#include "persist/world_info.h"
#include "player/hero.h"
#include "raw_udp.h"
#include "screens/game_window.h"
#include "screens/play_driving.h"

namespace game::test {

inline constexpr char kLog[] = "partidas/informes/registro.txt";
inline constexpr char kPassword[] = "secreto";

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

// Starts the game like GameWindow::Start, without taking the display's
// input lock: the test holds it once for its three processes.
inline bool Launch(GameWindow& g, std::vector<std::string> args) {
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

inline bool WaitForLog(GameWindow& g, const std::string& text, int seconds, size_t times = 1) {
  return test::WaitForLogIn(g, kLog, text, seconds, times);
}

// What a hero carries into the game: item ids and counts, from slot 0 on.
using HeroItems = std::vector<std::pair<std::string, uint16_t>>;

// A hero of its own for each guest, with planks to build with unless told
// otherwise.
inline void WriteHero(const std::string& base, const std::string& name, const HeroItems& carried = {{"planks", 64}}) {
  ItemContent content;
  data::ProblemList problems;
  LoadItemContent(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), content, problems);
  Hero hero;
  hero.name = name;
  hero.race = "human";
  for (size_t i = 0; i < carried.size(); ++i) {
    const uint32_t item = content.items.FindById(carried[i].first);
    ASSERT_NE(item, kNoItemIndex) << carried[i].first;
    hero.inventory.slots[i].id = static_cast<uint16_t>(item);
    hero.inventory.slots[i].count = carried[i].second;
  }
  mkdir((base + "/characters").c_str(), 0775);
  std::string error;
  ASSERT_TRUE(SaveHero(Utf8ToWide(base + "/characters"), hero, content.items, error)) << error;
}

struct Guest {
  GameWindow game;
  std::string base;
  std::unique_ptr<test::UdpProxy> proxy;
  explicit Guest(const std::string& name, const HeroItems& carried = {{"planks", 64}}) {
    base = game.folder.path + "/partidas";
    mkdir(base.c_str(), 0775);
    game.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
    WriteHero(base, name, carried);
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
  RunShell("xdotool windowraise " + g.window);
  g.Focus();
}

// From the main menu to a running session on the server, through the join
// screen: the address typed and asked, the password, the game chosen.
inline void JoinFromTheMenu(Guest& g, const std::string& password) {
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

// The dedicated server on a creative world "Prueba" with the password,
// up to 4 players, open once its log says so.
inline void StartCreativeServer(GameWindow& server) {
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

// Leaves the session for the main menu by the pause menu.
inline void LeaveToTheMenu(Guest& g) {
  Raise(g.game);
  g.game.Keys("Escape");
  Pause(2000);
  ASSERT_TRUE(test::ClickPauseMenuRow(g.game, 6));
  ASSERT_TRUE(g.game.WaitForTitle("Glimmerholt · Menú", 120)) << g.game.Title() << "\n" << g.game.folder.Read(kLog);
}

}  // namespace game::test

#pragma once

// The real executable in a LAN game on loopback under the test display: a
// dedicated server with a creative world and a password, and guests with
// save folders of their own, each behind a UDP proxy of the test, that join
// it from the main menu.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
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
  return WaitForLogIn(g, kLog, text, seconds, times);
}

// A hero of its own for each guest, with planks to build with, and what
// else `dress` gives him.
inline void WriteHero(const std::string& base, const std::string& name,
                      const std::function<void(Hero&, const ItemRegistry&)>& dress = {}) {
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
  if (dress) dress(hero, content.items);
  mkdir((base + "/characters").c_str(), 0775);
  std::string error;
  ASSERT_TRUE(SaveHero(Utf8ToWide(base + "/characters"), hero, content.items, error)) << error;
}

struct Guest {
  GameWindow game;
  std::string base;
  std::unique_ptr<UdpProxy> proxy;
  explicit Guest(const std::string& name, const std::function<void(Hero&, const ItemRegistry&)>& dress = {}) {
    base = game.folder.path + "/partidas";
    mkdir(base.c_str(), 0775);
    game.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
    WriteHero(base, name, dress);
    proxy = std::make_unique<UdpProxy>(27015);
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
  const size_t before = Occurrences(g.game.folder.Read(kLog), found);
  g.game.Keys("Tab");
  g.game.Type(g.Address());
  g.game.Keys("Return");
  ASSERT_TRUE(WaitForLog(g.game, found, 30, before + 1)) << g.game.folder.Read(kLog);
  g.game.Keys("Tab Tab");
  g.game.Type(password);
  g.game.Keys("Return");
  g.game.Keys("Return");
}

// Waits for a guest's title to name its slot and count edits.
inline std::string WaitForClientTitle(Guest& g, uint32_t slot, int seconds) {
  const std::string want = "CLIENTE id " + std::to_string(slot) + " ";
  const auto end = DeadlineIn(std::chrono::seconds(seconds));
  std::string title;
  while (std::chrono::steady_clock::now() < end && g.game.Running()) {
    title = g.game.Title();
    if (title.find(want) != std::string::npos) return title;
    Pause(200);
  }
  return title;
}

// The server: a creative world named "Prueba" and a password, open on the
// game port.
inline void StartServer(GameWindow& server) {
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

}  // namespace game::test

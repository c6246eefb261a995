// The real executable as a dedicated server, driven as an operator drives
// it: on a pseudo-terminal, the first-run questions, then a guest of the
// test's own on loopback (its name carrying escape bytes), commands typed
// and dropped in servidor_ordenes.txt, a file anyone could write ignored, a
// kick in capitals that reaches the guest and a stop that saves and ends
// with 0; through a pipe, a server driven by its commands file alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/manifest.h"
#include "core/paths.h"
#include "net/lan_play.h"
#include "lan_fixture.h"
#include "net/lan_identity.h"
#include "persist/world_info.h"
#include "screens/game_window.h"
#include "server_child.h"

namespace game {
namespace {

constexpr char kServerLog[] = "partidas/informes/registro.txt";

// The executable of `folder` as the server, in that folder, with its saves
// under partidas/; it loses the first datagrams `losses` names.
int ExecServer(const ::GameFolder& folder, const std::string& losses = {}) {
  if (chdir(folder.path.c_str()) != 0) return 120;
  unsetenv("GLIMMERHOLT_DISCORD_IPC");
  unsetenv("GLIMMERHOLT_LANG");
  setenv("LANG", "es_ES.UTF-8", 1);
  setenv("LP_NUM_THREADS", "0", 1);
  for (const std::string& e : test::LosingEnvironment(losses)) {
    const size_t equals = e.find('=');
    setenv(e.substr(0, equals).c_str(), e.substr(equals + 1).c_str(), 1);
  }
  const std::string base = folder.path + "/partidas";
  std::vector<char*> argv = {const_cast<char*>(folder.exe.c_str()), const_cast<char*>("--server"),
                             const_cast<char*>("--save-dir"), const_cast<char*>(base.c_str()), nullptr};
  execv(folder.exe.c_str(), argv.data());
  return 121;
}

// A server folder with its settings, and the port free to host on.
struct ServerFolder {
  test::GameWindow game;  // only its folder: the server's window stays hidden
  std::string base = game.folder.path + "/partidas";
  ServerFolder() {
    mkdir(base.c_str(), 0775);
    game.folder.Write("partidas/settings.json", "{\"formatVersion\": 1, \"viewDistance\": 3}\n");
  }
  const ::GameFolder& Folder() const { return game.folder; }
  // Writes the commands file with the given mode.
  void Commands(const std::string& text, mode_t mode) const {
    const std::string path = base + "/servidor_ordenes.txt.tmp";
    game.folder.Write("partidas/servidor_ordenes.txt.tmp", text);
    chmod(path.c_str(), mode);
    rename(path.c_str(), (base + "/servidor_ordenes.txt").c_str());
  }
  int64_t WorldSavedNs() const {
    struct stat st;
    if (stat((base + "/saves/Prueba/world.json").c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
};

bool PortFree() {
  UdpSocket probe;
  return probe.Open(lan::kGamePort, false);
}

// Whether a chat line holding `text` reached the guest; the lines are
// taken out.
bool GuestHeard(LanSession& guest, const char* text) {
  bool heard = false;
  for (const lan::ChatLine& line : guest.inbox.chatLines)
    heard = heard || std::strstr(std::string(line.text, strnlen(line.text, sizeof line.text)).c_str(), text);
  guest.inbox.chatLines.clear();
  return heard;
}

// The server loses its first acceptance of a guest, the first of the three
// datagrams that tell a guest he was kicked, and the first of its reliable
// channel's (the operator's words go there).
constexpr char kConsoleLosses[] = "3,4/5,47";

TEST(ServerConsolePlay, AnOperatorOnATerminalSetsUpRunsKicksAndStops) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "sin pantalla (DISPLAY)";
  test::GamePortLock portLock;
  if (!PortFree()) GTEST_SKIP() << "el puerto 27015 está ocupado";
  ASSERT_EQ(access(test::DropLibrary().c_str(), R_OK), 0) << test::DropLibrary();
  ServerFolder f;
  test::TerminalChild server;
  ASSERT_TRUE(server.Start([&f] { return ExecServer(f.Folder(), kConsoleLosses); }));

  const std::vector<test::TerminalStep> steps = {
      {"Máximo de jugadores (1-7) [7]: ", "3"},
      {"Contraseña (vacío = sin contraseña): ", ""},
      {"Dificultad (1-5) [2]: ", ""},
      {"¿PvP entre jugadores que lo acepten? (S/N) [N]: ", "no"},
      {"Nombre del mundo nuevo [Servidor]: ", "Prueba"},
      {"Semilla (vacío = al azar): ", "777"},
  };
  for (const test::TerminalStep& step : steps) {
    ASSERT_TRUE(server.WaitFor(step.prompt, 120)) << server.Shown();
    server.Type(step.answer);
  }
  ASSERT_TRUE(
      server.WaitFor("Servidor: «Prueba» abierto en el puerto 27015, hasta 3 jugadores, dificultad normal", 240))
      << server.Shown() << f.Folder().Read(kServerLog);
  struct stat st;
  ASSERT_EQ(stat((f.base + "/servidor.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A guest whose name carries a terminal's escape bytes.
  LanSession guest;
  guest.discoveryPort = 0;
  SetLanMods(guest, ScanMods(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods")));
  CopyNameField(guest.playerName, "Ana\x1b[31m\x1b]0;x\x07");
  StartLanJoin(guest, LanAddress{LoopbackIp(), lan::kGamePort}, 777, "Prueba");
  const auto tick = [&guest] { test::TickGuest(guest); };
  ASSERT_TRUE(server.WaitFor("Servidor: entra Ana[31m]0;x (hueco 1)", 120, tick)) << server.Shown();

  server.Type("list");
  EXPECT_TRUE(server.WaitFor("1/3 jugadores: Ana[31m]0;x\r\n", 60, tick)) << server.Shown();
  server.Type("say hola a todos");
  EXPECT_TRUE(server.WaitFor("<Servidor> hola a todos", 60, tick)) << server.Shown();
  bool heard = false;
  server.PumpUntil(30, [&] {
    tick();
    heard = heard || GuestHeard(guest, "hola a todos");
    return heard;
  });
  EXPECT_TRUE(heard);

  // The commands file: CR LF line ends and an empty line.
  f.Commands("say desde el fichero\r\n\r\nlist\r\n", 0644);
  EXPECT_TRUE(server.WaitFor("<Servidor> desde el fichero", 60, tick)) << server.Shown();
  EXPECT_TRUE(server.WaitFor("1/3 jugadores", 60, tick)) << server.Shown();
  EXPECT_EQ(f.Folder().Read("partidas/servidor_ordenes_hechas.txt"), "say desde el fichero\r\n\r\nlist\r\n");
  // One anyone could have written is left alone: the server goes on.
  f.Commands("stop\n", 0666);
  EXPECT_TRUE(server.WaitFor("servidor_ordenes.txt lo puede escribir cualquiera: no se lee", 60, tick))
      << server.Shown();
  unlink((f.base + "/servidor_ordenes.txt").c_str());

  server.Type("kick ANA[31M]0;X");
  EXPECT_TRUE(server.WaitFor("Servidor: echado Ana[31m]0;x", 60, tick)) << server.Shown();
  server.PumpUntil(60, [&] {
    tick();
    return std::string(guest.status) == "El servidor te ha echado";
  });
  EXPECT_STREQ(guest.status, "El servidor te ha echado");

  // Each loss has its line on the terminal (the kick's comes as it is sent,
  // maybe after the guest heard one of the other two).
  for (const char* lost : {"3 (1 de 1)", "4/5 (1 de 1)", "47 (1 de 1)"}) {
    const std::string line = std::string("datagrama descartado: ") + lost;
    server.PumpUntil(30, [&] { return test::CountOf(server.Shown(), line) > 0; });
    EXPECT_EQ(test::CountOf(server.Shown(), line), 1u) << lost;
  }

  const int64_t savedBefore = f.WorldSavedNs();
  server.Type("stop");
  EXPECT_EQ(server.Finish(240), 0) << server.Shown();
  EXPECT_NE(server.Shown().find("Servidor: se cierra (orden stop)"), std::string::npos);
  EXPECT_GT(f.WorldSavedNs(), savedBefore);
  // Nothing the guest sent reached the terminal as a control.
  EXPECT_EQ(server.Raw().find('\x1b'), std::string::npos);
  EXPECT_EQ(server.Raw().find('\x07'), std::string::npos);
  EXPECT_NE(f.Folder().Read(kServerLog).find("Servidor: echado Ana[31m]0;x"), std::string::npos);
}

TEST(ServerConsolePlay, WithoutATerminalTheCommandsFileDrivesTheServer) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "sin pantalla (DISPLAY)";
  test::GamePortLock portLock;
  if (!PortFree()) GTEST_SKIP() << "el puerto 27015 está ocupado";
  ServerFolder f;
  f.game.folder.Write("partidas/servidor.json", "{\"world\": \"Prueba\", \"maxPlayers\": 2}\n");
  WorldInfo info;
  info.name = "Prueba";
  info.seed = 5;
  info.generatorVersion = 22;
  std::wstring worldFolder;
  std::string error;
  ASSERT_TRUE(CreateWorld(Utf8ToWide(f.base + "/saves"), info, worldFolder, error)) << error;
  // The lines wait in the queue for the session's first frame.
  f.Commands("list\r\n\r\nhelp\r\nstop\r\n", 0600);
  const auto [code, out] = test::InChild(
      f.Folder(), [&f] { return ExecServer(f.Folder()); }, "say no se lee\n");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Arrancando el servidor con el mundo «Prueba»... (escribe help para ver las órdenes)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("0/2 jugadores\nÓrdenes: list (quién hay)"), std::string::npos) << out;
  EXPECT_NE(out.find("Servidor: se cierra (orden stop)"), std::string::npos) << out;
  EXPECT_EQ(out.find("no se lee"), std::string::npos) << out;  // standard input is no terminal: not read
  // A servidor.json written by hand is made private.
  struct stat st;
  ASSERT_EQ(stat((f.base + "/servidor.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace game

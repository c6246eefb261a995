/*
 * Starts a server that is run from a console, and hosts one session with it. Set-up fills the
 * ServerConfig from servidor.json or from the first-time questions; the run then lends that config
 * to the app, starts the threads that bring in the admin's commands and plays the session. The two
 * steps reach the questions, the readers and the game itself through the doors in GameServices.
 * Set-up has to succeed first, because the run builds the world's path from the config without
 * checking it again.
 */
#include "net/dedicated_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/settings.h"
#include "app/shell.h"
#include "net/server_console.h"
#include "net/server_setup.h"
#include "core/files.h"
#include "core/log.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

namespace {

// One line from the admin. While the console reader thread owns standard
// input, its next line arrives through the command queue instead.
void WaitForEnter(bool readerRunning) {
  if (!readerRunning) {
    std::string line;
    ConsoleReadLine(line);
    return;
  }
  while (TakeServerCommands().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

bool SetUpDedicatedServer(const GameServices& services, const std::wstring& baseFolder, ServerConfig& config) {
  // With line buffering each line shows at once, even when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  SetLogConsoleEcho(true);
  const std::wstring path = baseFolder + L"/servidor.json";
  std::string text;
  bool usable = ReadFileText(path, text) && ReadServerConfig(text, config);
  if (usable) {
    // The file holds the password: keep it away from other users even when
    // it was written by hand.
    (void)::chmod(NativePath(path).c_str(), 0600);
  } else {
    if (!services.server.firstTimeSetup) {
      ConsoleWrite(
          "Este servidor todavía no sabe hacer sus preguntas: escribe servidor.json a mano con "
          "«world», la carpeta del mundo dentro de saves/.\n");
      return false;
    }
    if (!services.server.firstTimeSetup(SavesFolder(baseFolder), config)) return false;
    // The name becomes a folder under saves/, so an unusable answer ends the set-up before the
    // config is saved.
    if (!IsSafeFileNameUtf8(config.world)) {
      ConsoleWrite("El mundo «" + config.world + "» no vale como nombre de carpeta.\n");
      return false;
    }
    std::string error;
    // A failed save does not stop the start: the answers are already in config.
    if (SaveServerConfig(path, config, error)) {
      ConsoleWrite("Guardado en servidor.json.\n");
    } else {
      ConsoleWrite("No se pudo guardar servidor.json: " + error + "\n");
    }
  }
  ConsoleWrite("Arrancando el servidor con el mundo «" + config.world + "»... (escribe help para ver las órdenes)\n");
  return true;
}

void RunDedicatedServer(const GameServices& services, AppContext& app, ServerConfig& config) {
  const std::wstring base = app.shell ? app.shell->baseFolder : std::wstring();
  // The server's world streams a small area around each player.
  if (app.settings != nullptr) app.settings->settings.viewDistance = 4;
  // The app only borrows the config, which must outlive the session.
  app.server = &config;
  GameStart start;
  start.mode = StartMode::Host;
  start.worldPath = SavesFolder(base) + L"/" + Utf8ToWide(config.world);
  start.heroName = "Servidor";
  const std::wstring commandsFile = base + L"/servidor_ordenes.txt";
  CatchServerStopSignals();
  // Without a terminal no reader thread starts, and WaitForEnter then reads standard input itself.
  const bool readerRunning = isatty(0) && services.server.consoleReader;
  if (readerRunning) std::thread(services.server.consoleReader).detach();
  if (DoorFilled(services.server.commandsWatcher, "Servidor", "no lee servidor_ordenes.txt")) {
    // std::thread keeps its own copy of the path, so the detached watcher does not depend on this
    // local string.
    std::thread(services.server.commandsWatcher, commandsFile).detach();
  }
  // The starting value makes an empty game door end in the failure message below.
  SessionEnd end = SessionEnd::BackToMenus;
  if (DoorFilled(services.session.runGame, "Partida", "no sabe jugar una partida")) {
    end = services.session.runGame(app, start);
  }
  // Anything but quitting means the world could not be opened.
  if (end != SessionEnd::Quit) {
    Log("Servidor: no se pudo abrir el mundo «%s» (mira servidor.json)", config.world.c_str());
    ConsoleWrite("Pulsa Intro para cerrar.\n");
    WaitForEnter(readerRunning);
  }
}

void FillServerDoors(ServerDoors& doors) {
  doors.setUp = &SetUpDedicatedServer;
  doors.run = &RunDedicatedServer;
  doors.firstTimeSetup = &server::RunFirstTimeSetup;
  doors.consoleReader = &server::ReadStdinCommands;
  doors.commandsWatcher = &server::WatchCommandsFile;
}

}  // namespace game

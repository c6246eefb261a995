/*
 * Turns the server's JSON settings into a ServerConfig and back, and hands operator commands and
 * stop requests over to code that polls for them. Saving formats the whole text first and then
 * passes it on in one piece to replace the file. Commands wait in one process-wide queue whose
 * mutex is held for each push and take. A stop request is a single flag that stays set once a
 * signal has raised it.
 */
#include "net/server_setup.h"

#include <signal.h>

#include <cmath>
#include <csignal>

#include "core/files.h"
#include "core/json.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

const char kServerConfigComment[] =
    "Servidor de Glimmerholt (servidor.exe). Bórralo para que vuelva a preguntar. world = carpeta en "
    "saves/; maxPlayers 1-7; password vacío = sin contraseña; difficulty = la mínima del "
    "mundo (peaceful, normal, medium, hard, hardcore); pvp = combate entre jugadores que lo acepten.";

bool ReadServerConfig(const std::string& text, ServerConfig& config) {
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) return false;
  const std::string world(root.GetString("world", ""));
  // The world names a folder inside saves: a name that could step out of it
  // is as good as none.
  if (world.empty() || !IsSafeFileNameUtf8(world)) return false;
  // Starts from ServerConfig's own defaults, not from the caller's values: nothing that `config`
  // held before survives a successful read.
  ServerConfig read;
  read.world = world;
  read.password = std::string(root.GetString("password", ""));
  read.difficulty = std::string(root.GetString("difficulty", "normal"));
  double players = root.GetNumber("maxPlayers", 7.0);
  if (!(players >= 1.0)) players = 1.0;  // also catches NaN
  if (players > 7.0) players = 7.0;
  // The clamp has to come first, because converting a double outside int's range is undefined. The
  // cast drops the fraction: 3.9 becomes 3.
  read.maxPlayers = static_cast<int>(players);
  read.pvp = root.GetBool("pvp", false);
  config = read;
  return true;
}

std::string ServerConfigJson(const ServerConfig& config) {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("_comment");
  w.String(kServerConfigComment);
  w.Key("world");
  w.String(config.world);
  w.Key("maxPlayers");
  w.Int(config.maxPlayers);
  w.Key("password");
  w.String(config.password);
  w.Key("difficulty");
  w.String(config.difficulty);
  w.Key("pvp");
  w.Bool(config.pvp);
  w.EndObject();
  return w.out;
}

bool SaveServerConfig(const std::wstring& path, const ServerConfig& config, std::string& error) {
  const std::string text = ServerConfigJson(config);
  return ReplaceFileAtomicallyWithMode(path, text.data(), text.size(), 0600, error);
}

ServerCommandQueue& ServerCommands() {
  // A function-local static is initialised once even when two threads make the first call
  // together.
  static ServerCommandQueue* queue = new ServerCommandQueue();
  return *queue;
}

void PushServerCommand(std::string line) {
  ServerCommandQueue& q = ServerCommands();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.lines.push_back(std::move(line));
}

namespace {
// The handler can interrupt a thread at any point, so it only stores to this type, which is
// written in one piece. Taking the queue's mutex there could deadlock with the thread it
// interrupted.
volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }
}  // namespace

void CatchServerStopSignals() {
  // The zeroed flags leave SA_RESTART off, so a blocking read cut short by the signal fails with
  // EINTR instead of resuming.
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool ServerStopRequested() { return stopRequested != 0; }

std::deque<std::string> TakeServerCommands() {
  ServerCommandQueue& q = ServerCommands();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::deque<std::string> out;
  // The swap keeps the lock short: the caller works through the lines without holding up the
  // readers.
  out.swap(q.lines);
  return out;
}

bool TakeServerCommand(std::string& line) {
  ServerCommandQueue& q = ServerCommands();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.lines.empty()) return false;
  line = std::move(q.lines.front());
  q.lines.pop_front();
  return true;
}

}  // namespace game

#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "app/context.h"

namespace game {

// The fixed help text at the top of servidor.json.
extern const char kServerConfigComment[];

// Reads the text of servidor.json. True when it is a JSON object with a
// non-empty `world` that can name a folder inside saves; the values then
// fill `config` (maxPlayers clamped to 1..7 and truncated, pvp only from a
// real boolean). Anything else is false: the set-up questions run again.
bool ReadServerConfig(const std::string& text, ServerConfig& config);
// servidor.json as written: _comment, world, maxPlayers, password,
// difficulty, pvp, two-space indent.
std::string ServerConfigJson(const ServerConfig& config);
// Writes servidor.json readable by its owner only (it holds the password).
bool SaveServerConfig(const std::wstring& path, const ServerConfig& config, std::string& error);

// The dedicated server's command queue: the console reader and the commands
// file watcher push lines, the session takes them each frame. It is never
// destroyed, so the detached reader threads can still touch it while the
// process ends.
struct ServerCommandQueue {
  std::mutex mutex;
  std::deque<std::string> lines;
};
ServerCommandQueue& ServerCommands();
void PushServerCommand(std::string line);
// Takes every waiting line out, oldest first.
std::deque<std::string> TakeServerCommands();
// Takes the oldest waiting line out; false when none waits.
bool TakeServerCommand(std::string& line);

// Ctrl+C or a termination request ends the server the way leaving a game
// does: the world is saved and the guests are told. The handlers only set
// a flag the session reads once a frame.
void CatchServerStopSignals();
bool ServerStopRequested();

}  // namespace game

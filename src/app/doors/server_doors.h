#pragma once

#include <functional>
#include <string>

#include "app/context.h"

namespace game {

struct GameServices;

// The dedicated server (--server).
struct ServerDoors {
  // servidor.json or the set-up questions, then the start-up banner; false
  // ends start-up with 1.
  std::function<bool(const GameServices& services, const std::wstring& baseFolder, ServerConfig& config)> setUp;
  // Runs the configured world as the LAN host.
  std::function<void(const GameServices& services, AppContext& app, ServerConfig& config)> run;

  // The console: the first-time questions (false when cancelled), the body
  // of the console reader thread and that of the commands-file watcher;
  // both push into ServerCommands().
  std::function<bool(const std::wstring& savesFolder, ServerConfig& config)> firstTimeSetup;
  std::function<void()> consoleReader;
  std::function<void(const std::wstring& commandsFile)> commandsWatcher;
};

}  // namespace game

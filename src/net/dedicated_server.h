#pragma once

#include <string>

#include "app/context.h"
#include "app/services.h"

namespace game {

// servidor.json, or the set-up questions when the file is missing, broken
// or names no usable world; then the start-up banner. False when the set-up
// was cancelled (or cannot be asked in this build). The password is never
// printed or logged, and the file is kept readable by its owner only.
bool SetUpDedicatedServer(const GameServices& services, const std::wstring& baseFolder, ServerConfig& config);

// Runs the configured world as the LAN host with the hero "Servidor",
// with the console and commands-file readers feeding ServerCommands(). When
// the world cannot be opened, says so and waits for Enter.
void RunDedicatedServer(const GameServices& services, AppContext& app, ServerConfig& config);

// The dedicated server's set-up and run.
void FillServerDoors(ServerDoors& doors);

}  // namespace game

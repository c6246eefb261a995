#pragma once

// The dedicated server's commands, typed on its console or dropped in
// servidor_ordenes.txt: help, list, say, save, kick and stop. Replies go to
// the standard output at once.

#include <string>

namespace game {

struct SessionState;

// Every line waiting in the command queue, oldest first, each run without
// the queue's lock.
void RunServerCommands(SessionState& state);

// One command line.
void RunServerCommand(SessionState& state, const std::string& line);

}  // namespace game

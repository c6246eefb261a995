#pragma once

namespace game {

struct GameServices;

// The whole life of the process: start-up, the menus or the dedicated
// server, and shutdown. Returns the exit status.
int GlimmerholtMain(int argc, char** argv, const GameServices& services);
// The same with nothing above the application shell wired in.
int GlimmerholtMain(int argc, char** argv);

}  // namespace game

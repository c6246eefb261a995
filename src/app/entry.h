#pragma once

namespace game {

// The whole life of the process: start-up, the menus or the dedicated
// server, and shutdown. Returns the exit status.
int GlimmerholtMain(int argc, char** argv);

}  // namespace game

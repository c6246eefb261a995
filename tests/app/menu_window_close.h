#pragma once

#include <sys/types.h>

namespace game::test {

// Sends the window manager's close message to the main menu window of the
// game process `pid` on the test display. False while that process shows
// no main menu (or there is no display).
bool CloseMainMenuWindowOf(pid_t pid);

}  // namespace game::test

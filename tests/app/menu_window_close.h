#pragma once

#include <sys/types.h>

#include <string>

namespace game::test {

// Sends the window manager's close message to the main menu window of the
// game process `pid` on the test display. False while that process shows
// no main menu (or there is no display).
bool CloseMainMenuWindowOf(pid_t pid);

// The same close message to the window of `pid` whose title is `title`, or
// only starts with it when `wholeTitle` is false (the play window's title
// carries the frame statistics).
bool CloseWindowOf(pid_t pid, const std::string& title, bool wholeTitle);

}  // namespace game::test

/*
 * Each frame goes to the first handler whose condition holds, so the order of the branches is
 * their precedence: the close dialog outranks the other screens, and plain play comes last. The
 * choice uses the menu flag left by the last frame.
 */
#include "session/pause/modal_screens.h"

#include "app/window.h"
#include "screens/options_screen.h"
#include "session/events/lan_leave.h"
#include "session/pause/close_dialog.h"
#include "session/pause/death_screen.h"
#include "session/pause/pause_menu.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"

namespace game {

namespace {

// Leaving the options screen returns to the pause menu.
void ServeOptions(SessionState& s, PlatformWindow& window) {
  // A result of 1 closes the options; other values keep them open.
  const uint8_t left = UpdateOptionsScreen(s.screens.options, window, HudWidth(window), HudHeight(window));
  s.screens.optionsOpen = left != 1;
  window.inputTaken = true;
  PauseMenuFrame(s);
}

}  // namespace

void RunMenusAndDeathScreen(SessionState& s) {
  s.time.frameDtF = static_cast<float>(s.time.frameDt);
  s.screens.stallFromMenu = false;
  // Cleared each frame, so a report request from an earlier frame cannot carry over.
  s.screens.faultReportRequested = false;
  PlatformWindow* window = s.platform.window;
  const bool menuWasOpen = s.flags.menuOpenLastFrame;
  if (window == nullptr) {
    s.flags.leaveRequested = s.flags.menuOpenLastFrame = false;
    PlayFrame(s);
  } else if (s.screens.closeDialogOpen) {
    ServeCloseDialog(s, *window);
  } else if (s.screens.optionsOpen && menuWasOpen) {
    ServeOptions(s, *window);
  } else if (s.flags.dead && !menuWasOpen) {
    // A dead hero with the menu open skips this branch, which lets the pause menu be used over a
    // death.
    ServeDeathScreen(s, *window);
  } else if (s.events.lanLeaveDialogOpen) {
    ServeLanLeaveDialog(s, *window);
  } else if (menuWasOpen) {
    ServePauseMenu(s, *window);
  } else {
    s.flags.leaveRequested = s.flags.menuOpenLastFrame = false;
    PlayFrame(s);
  }
}

}  // namespace game

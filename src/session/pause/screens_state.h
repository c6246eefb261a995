#pragma once

// The modal screens of a play session: the pause menu with the options
// screen behind its "Opciones" row, and the death screen. The frame head
// serves them before anything else reads the input (modal_screens.h); the
// end of the frame draws them over the HUD (screen_overlays.h).

#include <cstdint>
#include <string>

#include "app/ui/widgets.h"
#include "core/vector.h"
#include "screens/option_list.h"

namespace game {

struct SessionScreens {
  UiList pauseMenu;  // built once at the end of the set-up
  OptionsScreenState options;
  bool optionsOpen = false;  // only while the pause menu is open
  // The last row chosen closed the menu to open or close the hero's stall:
  // read by the stall key in the same frame.
  bool stallFromMenu = false;
  // "Informar de un fallo" was chosen: the report is filed this frame.
  bool faultReportRequested = false;
  float deathScreenTime = 0.0f;  // grows only while the death screen shows
  std::string deathText;         // what the death cost, shown under the title
  float hurtFlash = 0.0f;        // seconds left of the red flash of a hit
  // The window asked to close and the save before it failed: the question
  // of close_dialog.h stays up until the player answers it.
  bool closeDialogOpen = false;
  bool closeDialogLeaves = false;  // asked for "Salir al menú principal": the answer leaves for the menus
  UiList closeDialog;
  bool closingSaveDone = false;  // saved (or given up) for the close: the shutdown saves no more
};

// Where the hero comes back after a death: the bed he last used, else the
// world's spawn point.
struct RespawnPoint {
  bool hasBed = false;
  Vector3i bedCell;
  Vector3i lastGrave;  // where the last death's tomb stands
};

}  // namespace game

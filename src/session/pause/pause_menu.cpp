/*
 * Builds the pause menu's rows, acts on the row chosen and sets the clocks that decide whether the
 * world moves. OpenPauseMenu drops the frame's leftover input and raises menuOpen; ServePauseMenu
 * then turns one frame of input into a row and its action. That frame ends either in PlayFrame,
 * which lets simulated time run, or in PauseMenuFrame, which stops it unless a LAN game is on. The
 * rows stay in the session between frames, so a save failure or a creative switch is written into
 * them in place.
 */
#include "session/pause/pause_menu.h"

#include <algorithm>
#include <string>

#include "app/settings.h"
#include "app/window.h"
#include "persist/world_info.h"
#include "player/death.h"
#include "screens/options_screen.h"
#include "session/events/chat_input.h"
#include "session/frame/session_save.h"
#include "session/pause/close_dialog.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/support/save_game.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr char kGuardadoHint[] = "Guarda antes de salir";

// "Continuar" and Esc: back to the game.
void ClosePauseMenu(SessionState& s) {
  // A leave asked for earlier is dropped: left standing, the flag would end the loop at the end of
  // this frame.
  s.flags.leaveRequested = false;
  s.flags.menuOpen = s.flags.menuOpenLastFrame = false;
  PlayFrame(s);
}

void OpenOptions(SessionState& s, PlatformWindow& window) {
  if (!s.app.settings) return;
  BuildOptionList(s.screens.options, *s.app.settings);
  ComputeOptionScales(s.screens.options, window.width, window.height);
  s.screens.optionsOpen = true;
}

// The world's flag, the hand's copy of it and the row's text must change together; ServePauseMenu
// rebuilds the rows only when there are none.
void ToggleCreative(SessionState& s) {
  WorldInfo& info = s.world.info;
  info.creative = !info.creative;
  s.hand.creativeMode = info.creative && !s.flags.isLanGuest;
  UiListRow& row = s.screens.pauseMenu.rows[pauserow::kCreative];
  CreativeModeText(info.creative, s.flags.isLanGuest, row.label, row.detail);
}

}  // namespace

void ShowSaveFailure(SessionState& s) {
  UiList& menu = s.screens.pauseMenu;
  if (menu.rows.size() <= pauserow::kSave) return;
  // With no failure left, the usual hint is worked out afresh, since the failure's text overwrote
  // the one in the row.
  menu.rows[pauserow::kSave].detail =
      !s.saving.failure.empty()
          ? s.saving.failure
          : PauseMenuRows(s.flags.noSave, s.flags.isLanGuest, s.world.info.creative)[pauserow::kSave].detail;
}

void CreativeModeText(bool creative, bool lanGuest, std::string& label, std::string& hint) {
  label = creative ? "Modo creativo: sí" : "Modo creativo: no";
  if (lanGuest) {
    hint = "El mundo es del anfitrión";
  } else {
    hint = creative ? "Fabricas sin materiales ni estación" : "Fabricar gasta materiales y pide estación";
  }
}

std::vector<UiListRow> PauseMenuRows(bool noSave, bool lanGuest, bool creative) {
  // One slot for each pauserow constant, 0 to 7. The rows are filled by index, so a new constant
  // needs a larger count here too.
  std::vector<UiListRow> rows(8);
  rows[pauserow::kContinue] = {"Continuar", "", true};
  const char* saveHint = noSave     ? "Esta sesión no guarda (--no-save)"
                         : lanGuest ? "Tu personaje; el mundo es del anfitrión"
                                    : "También se guarda sola cada 5 minutos";
  rows[pauserow::kSave] = {"Guardar", saveHint, !noSave};
  rows[pauserow::kOptions] = {"Opciones", "Teclas, ratón, distancia de visión", true};
  UiListRow& creativeRow = rows[pauserow::kCreative];
  CreativeModeText(creative, lanGuest, creativeRow.label, creativeRow.detail);
  creativeRow.enabled = !lanGuest;
  rows[pauserow::kStall] = {"Tienda", "Abrir o cerrar tu puesto", true};
  rows[pauserow::kFaultReport] = {"Informar de un fallo", "Guarda una captura, el registro y la partida en informes/",
                                  true};
  rows[pauserow::kLeaveToMenu] = {"Salir al menú principal", noSave ? "" : kGuardadoHint, true};
  rows[pauserow::kQuit] = {"Salir del juego", noSave ? "" : kGuardadoHint, true};
  return rows;
}

void BuildPauseMenu(SessionState& s) {
  UiList& menu = s.screens.pauseMenu;
  menu.width = kPauseMenuWidth;
  menu.Assign(PauseMenuRows(s.flags.noSave, s.flags.isLanGuest, s.world.info.creative));
}

std::string PauseSubtitle(const WorldInfo& world, uint8_t difficulty) {
  const std::string seed = std::to_string(world.seed);
  const std::string level = Tr(GetDifficultyInfo(difficulty));
  // A seed typed as "77" that gives 77 is shown once; "bosque" giving 77 reads «bosque» (77), so
  // both the text and the number can be copied.
  if (!world.seedText.empty() && world.seedText != seed)
    return TrFormat("{0} · semilla «{1}» ({2}) · {3}", {world.name, world.seedText, seed, level});
  return TrFormat("{0} · semilla {1} · {2}", {world.name, seed, level});
}

uint8_t EffectiveDifficulty(const SessionState& s) { return std::max(s.saving.difficulty, s.worldDifficulty); }

// Centres the list, then lowers it by 30 to leave room for the title: 400 units of rows on a
// height of 720 start at 190.
float PauseMenuTop(const UiList& menu, float height) { return (height - menu.ContentHeight()) / 2.0f + 30.0f; }

void OpenPauseMenu(SessionState& s, PlatformWindow& window) {
  if (s.screens.pauseMenu.rows.empty()) BuildPauseMenu(s);
  s.screens.pauseMenu.SetSelection(pauserow::kContinue);
  // The pointer rests where the captured camera left it, over a row in the
  // middle: only a move after opening may take the selection from the keys.
  UiPointer(window, s.screens.pauseMenu.lastMouseX, s.screens.pauseMenu.lastMouseY);
  // What was typed, pressed or clicked before the menu opened must not act on its rows or on
  // anything read later in the frame.
  window.text.clear();
  for (uint8_t& k : window.keyPressed) k = 0;
  window.leftClicked = false;
  window.mouseDeltaX = window.mouseDeltaY = 0.0f;
  window.wheel = 0.0f;
  CloseTextBoxesForScreen(s);
  s.flags.menuOpen = true;
}

void PauseMenuFrame(SessionState& s) {
  s.flags.menuOpenLastFrame = false;
  s.flags.menuOpen = true;
  const bool lanRole = LanRoleOf(s.events.lan) != LanRole::None;
  // Host and guest alike keep the world running: a frame of 0.016 s simulates 0.016 s in a LAN
  // game and 0 s alone.
  s.flags.paused = !lanRole;
  s.time.simDt = lanRole ? s.time.frameDt : 0.0;
  s.time.simDtF = static_cast<float>(s.time.simDt);
}

void PlayFrame(SessionState& s) {
  s.flags.menuOpen = false;
  s.flags.paused = false;
  s.time.simDt = s.time.frameDt;
  s.time.simDtF = static_cast<float>(s.time.simDt);
}

void ServePauseMenu(SessionState& s, PlatformWindow& window) {
  UiList& menu = s.screens.pauseMenu;
  if (menu.rows.empty()) BuildPauseMenu(s);
  ShowSaveFailure(s);
  const UiInput input = UiInput::BeginFrame(window, false);
  window.inputTaken = true;
  const int32_t row = menu.UpdateMouse(input, HudWidth(window) / 2.0f, PauseMenuTop(menu, HudHeight(window)));
  if (input.back || row == pauserow::kContinue) {
    ClosePauseMenu(s);
    return;
  }
  switch (row) {
    case pauserow::kSave:
      if (!s.flags.noSave) SaveSession(s, kSaveReasonPlayer);
      // Asked again after the save, so that its result shows in this frame and not in the next.
      ShowSaveFailure(s);
      break;
    case pauserow::kOptions:
      OpenOptions(s, window);
      break;
    case pauserow::kCreative:
      if (!s.flags.isLanGuest) ToggleCreative(s);
      break;
    case pauserow::kStall:
      ClosePauseMenu(s);
      // The return skips PauseMenuFrame, which would raise menuOpen again and undo the close.
      s.screens.stallFromMenu = true;
      return;
    case pauserow::kFaultReport:
      s.screens.faultReportRequested = true;
      ClosePauseMenu(s);
      return;
    case pauserow::kLeaveToMenu:
      // Saved now, so that a failed save asks before anything is lost.
      LeaveForMenusAfterSave(s);
      break;
    case pauserow::kQuit:
      // The next pump ends the loop as a closed window does: the shutdown
      // saves and the program ends.
      window.open = false;
      s.flags.quitRequested = true;
      break;
    default:
      break;
  }
  // Reached by the rows that keep the menu up, by leaving and quitting, and when no row was
  // chosen: the menu holds the game for this frame too.
  PauseMenuFrame(s);
}

}  // namespace game

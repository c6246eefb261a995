/*
 * Both ways out of a game, closing the window and leaving for the menus, save through SaveForClose
 * and open the same dialog when a failure text remains. closeDialogLeaves records which way was
 * taken, and EndWithClosedWindow reads it once a retry succeeds or the player gives up the save.
 * While the question is open, ServeCloseDialog reads the input first and then runs the menu or
 * play frame beneath it.
 */
#include "session/pause/close_dialog.h"

#include "app/ui/input.h"
#include "app/window.h"
#include "core/log.h"
#include "session/actions/peer_stall.h"
#include "session/events/chat_input.h"
#include "session/frame/session_save.h"
#include "session/pause/pause_menu.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/support/save_game.h"

namespace game {

namespace {

constexpr float kCloseListWidth = 460.0f;

void OpenCloseDialog(SessionState& s, PlatformWindow& window) {
  SessionScreens& sc = s.screens;
  sc.closeDialog.width = kCloseListWidth;
  // The entries must keep the order of the closerow constants, because ServeCloseDialog compares
  // the chosen row index with them.
  sc.closeDialog.Assign({{"Reintentar el guardado", "Vuelve a escribir la partida y cierra si sale bien", true},
                         {"Cerrar sin guardar", "Se pierde lo hecho desde el último guardado", true},
                         {"Volver a la partida", "Sigue jugando; podrás guardar más tarde", true}});
  sc.closeDialog.SetSelection(closerow::kRetry);
  // The pointer rests where it was when the question came: only a move
  // after it opens may take the selection from the keys.
  UiPointer(window, sc.closeDialog.lastMouseX, sc.closeDialog.lastMouseY);
  // Input already gathered is thrown away, so that a key or click meant for the game cannot answer
  // the question at once.
  window.text.clear();
  for (uint8_t& k : window.keyPressed) k = 0;
  window.leftClicked = false;
  window.mouseDeltaX = window.mouseDeltaY = 0.0f;
  window.wheel = 0.0f;
  window.wantCapture = false;
  window.SetMouseCaptured();
  CloseTextBoxesForScreen(s);
  sc.closeDialogOpen = true;
}

// The save made for the close; true when the window may go.
bool SaveForClose(SessionState& s) {
  SettlePeerStalls(s, true);  // purchases still unanswered are paid back before the save
  SaveSession(s, kSaveReasonPlayer);
  // Set even when the save fails; going back to the game clears it.
  s.screens.closingSaveDone = true;
  return s.saving.failure.empty();
}

void EndWithClosedWindow(SessionState& s) {
  s.screens.closeDialogOpen = false;
  // Only a close of the window marks it as closed; on the way to the menus leaveRequested is set
  // alone.
  s.flags.windowClosed = !s.screens.closeDialogLeaves;
  s.flags.leaveRequested = true;
}

}  // namespace

bool KeepWindowForFailedSave(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  if (window == nullptr) return false;
  if (s.screens.closeDialogOpen) {
    // A further close request while the question is open keeps the window and tries no second
    // save.
    window->open = true;
    return true;
  }
  if (SaveForClose(s)) return false;
  Log("Partida: la ventana no se cierra sin preguntar: %s", s.saving.failure.c_str());
  window->open = true;
  s.screens.closeDialogLeaves = false;
  OpenCloseDialog(s, *window);
  return true;
}

void LeaveForMenusAfterSave(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  // The order of the tests matters: when the session does not save, or has no window to ask in,
  // SaveForClose is never called and the session simply leaves.
  if (s.flags.noSave || window == nullptr || SaveForClose(s)) {
    s.flags.leaveRequested = true;
    return;
  }
  Log("Partida: no se sale al menú sin preguntar: %s", s.saving.failure.c_str());
  s.screens.closeDialogLeaves = true;
  OpenCloseDialog(s, *window);
}

float CloseDialogListTop(const SessionState& s, float height) {
  // On a screen 1080 units high with 300 units of content the list starts at (1080 - 300) / 2 + 90
  // = 480.
  return (height - s.screens.closeDialog.ContentHeight()) / 2.0f + 90.0f;
}

void ServeCloseDialog(SessionState& s, PlatformWindow& window) {
  SessionScreens& sc = s.screens;
  // Read up front, so the frame run at the end follows the state the last frame left, whatever the
  // answer changes.
  const bool menuWasOpen = s.flags.menuOpenLastFrame;
  const UiInput input = UiInput::BeginFrame(window, false);
  // Set after the dialog has read its input and before the frame beneath runs, so that code
  // testing this flag, such as fishing, ignores the same click.
  window.inputTaken = true;
  const int32_t row =
      sc.closeDialog.UpdateMouse(input, HudWidth(window) / 2.0f, CloseDialogListTop(s, HudHeight(window)));
  if (input.back || row == closerow::kBackToGame) {
    sc.closeDialogOpen = false;
    sc.closingSaveDone = false;     // the game goes on: the next close saves again
    s.flags.quitRequested = false;  // "Salir del juego" closes the window the same way
  } else if (row == closerow::kRetry) {
    // When the retry fails too, the dialog stays open for another answer.
    if (SaveForClose(s)) EndWithClosedWindow(s);
  } else if (row == closerow::kCloseWithoutSave) {
    if (sc.closeDialogLeaves)
      Log("Partida: se sale al menú sin guardar: %s", s.saving.failure.c_str());
    else
      Log("Partida: la ventana se cierra sin guardar: %s", s.saving.failure.c_str());
    EndWithClosedWindow(s);
  }
  if (menuWasOpen) {
    PauseMenuFrame(s);
  } else {
    PlayFrame(s);
  }
}

}  // namespace game

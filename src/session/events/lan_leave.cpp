/*
 * Asks the player to confirm before the LAN game ends, then carries out the answer. Opening fills
 * a list kept in the session's events and drops the pending input; serving reads that list, acts
 * on the chosen row and then still runs the menu or play frame. The role is looked up again when
 * the answer comes.
 */
#include "session/events/lan_leave.h"

#include "app/ui/input.h"
#include "app/window.h"
#include "core/log.h"
#include "session/events/chat_input.h"
#include "session/pause/pause_menu.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"

namespace game {

namespace {

constexpr float kLanLeaveListWidth = 380.0f;

// Writes the flag both ways: false also clears a leave request that was already set.
void CloseDialog(SessionEvents& e, bool leave, SessionState& s) {
  e.lanLeaveDialogOpen = false;
  s.flags.leaveRequested = leave;
}

}  // namespace

void OpenLanLeaveDialog(SessionState& s, PlatformWindow& window) {
  SessionEvents& e = s.events;
  const LanRole role = LanRoleOf(e.lan);
  if (role == LanRole::None || e.lanLeaveDialogOpen) return;
  const bool host = role == LanRole::Host;
  e.lanLeaveTitle = host ? "¿Cerrar la partida en LAN?" : "¿Salir de la partida del anfitrión?";
  e.lanLeaveList.width = kLanLeaveListWidth;
  // The order is fixed: ServeLanLeaveDialog takes row 0 as yes and row 1 as no.
  e.lanLeaveList.Assign({{host ? "Sí, cerrar la LAN" : "Sí, salir al menú",
                          host ? "Los demás saldrán de tu partida" : "Tu personaje se guarda", true},
                         {"No, seguir jugando", "", true}});
  e.lanLeaveList.SetSelection(1);
  // The pointer rests where it was when the question came: only a move
  // after it opens may take the selection from the keys.
  UiPointer(window, e.lanLeaveList.lastMouseX, e.lanLeaveList.lastMouseY);
  // Drops what the window gathered before the question, so an earlier press or click cannot answer
  // it.
  window.text.clear();
  for (uint8_t& k : window.keyPressed) k = 0;
  window.leftClicked = false;
  window.mouseDeltaX = window.mouseDeltaY = 0.0f;
  window.wheel = 0.0f;
  CloseTextBoxesForScreen(s);
  e.lanLeaveDialogOpen = true;
}

// A 100-unit list on a 600-unit screen starts at (600 - 100) / 2 + 30 = 280.
float LanLeaveListTop(const SessionState& s, float height) {
  return (height - s.events.lanLeaveList.ContentHeight()) / 2.0f + 30.0f;
}

void ServeLanLeaveDialog(SessionState& s, PlatformWindow& window) {
  SessionEvents& e = s.events;
  const bool menuWasOpen = s.flags.menuOpenLastFrame;
  const UiInput input = UiInput::BeginFrame(window, false);
  // Set after the dialog's own read, since ConsumeKeyPress refuses presses while it is up.
  window.inputTaken = true;
  const int32_t row = e.lanLeaveList.UpdateMouse(input, HudWidth(window) / 2.0f, LanLeaveListTop(s, HudHeight(window)));
  if (input.back || row == 1) {
    CloseDialog(e, false, s);
  } else if (row == 0 && LanRoleOf(e.lan) == LanRole::Host) {
    Log("LAN: el anfitrión cierra la partida");
    e.lan->Leave();
    PushHudMessage(s.hudMessages, "Partida en LAN cerrada: ahora juegas solo");
    // The host plays on alone, so no leave is requested; a guest's yes ends the session.
    CloseDialog(e, false, s);
  } else if (row == 0) {
    Log("LAN: el invitado sale de la partida");
    CloseDialog(e, true, s);
  }
  if (menuWasOpen) {
    PauseMenuFrame(s);
  } else {
    PlayFrame(s);
  }
}

}  // namespace game

#pragma once

// Closing the window (its close box, or "Salir del juego" in the pause
// menu) saves the game first. When that save fails the window
// stays: a dialog shows which file could not be written and why, and asks
// before closing without a save ("Reintentar", "Cerrar sin guardar",
// "Volver a la partida"). Leaving for the menus ("Salir al menú
// principal") saves and asks the same way; its answers lead to the menus. The frame head serves it in the place of the
// menus; the world keeps running under it, as under the LAN dialog.

#include <cstdint>

namespace game {

class PlatformWindow;
struct SessionState;

// The rows, in order.
namespace closerow {
inline constexpr int32_t kRetry = 0;
inline constexpr int32_t kCloseWithoutSave = 1;
inline constexpr int32_t kBackToGame = 2;
}  // namespace closerow

// The window asked to close: saves, and answers true when the session goes
// on because the save failed and the dialog now asks (a second close while
// it asks is answered the same). False: the session may end, the save for
// the close done. Without a window, or with the save refused by the session,
// nothing is asked.
bool KeepWindowForFailedSave(SessionState& state);

// "Salir al menú principal": saves, and leaves for the menus when the save
// worked (or the session does not save); when it failed the dialog asks.
void LeaveForMenusAfterSave(SessionState& state);

// The top of the dialog's list on a screen of `height` units.
float CloseDialogListTop(const SessionState& state, float height);

// One frame of the open dialog at the frame head.
void ServeCloseDialog(SessionState& state, PlatformWindow& window);

}  // namespace game

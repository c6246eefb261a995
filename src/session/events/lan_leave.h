#pragma once

// The dialog that closes the LAN game (the host) or leaves it (a guest).
// The disconnect key opens it; the frame head serves it in the place of the
// menus, and the world never stops for it alone.

namespace game {

class PlatformWindow;
struct SessionState;

// Opens the dialog for the session's LAN role, on its "No" row; nothing
// without a role or with the dialog already open.
void OpenLanLeaveDialog(SessionState& state, PlatformWindow& window);

// The top of the dialog's list on a screen of `height` units.
float LanLeaveListTop(const SessionState& state, float height);

void ServeLanLeaveDialog(SessionState& state, PlatformWindow& window);

}  // namespace game

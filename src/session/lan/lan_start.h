#pragma once

// The LAN game's place in a session's life: made idle with the session,
// joined and waited on by a guest before it arrives, opened to the LAN by
// a host (from the menu, the host key or as the dedicated server), and
// left when the session ends.

namespace game {

struct SessionState;

// The LAN game of the session, idle ("Sin conexion").
void MakeLanGame(SessionState& state);

// A guest joins its host and waits for the host's world, drawing loading
// frames; the world is taken when it arrives. False when the wait ended
// the session (Esc, the window closed, a refusal, a host that did not
// come back): the notice for the menus is set then.
bool JoinAndWaitForHostWorld(SessionState& state);

// The last set-up step: a game started as a host opens hosting (the
// dedicated server with its configuration and banner); a guest's game
// joins unless its arrival did.
void StartLanRole(SessionState& state);

// The host key: opens the game to the LAN, or opens it again.
void OpenGameToLan(SessionState& state);

// While loading, a guest keeps talking to its host.
void TickLanWhileLoading(SessionState& state, double dt);

// Leaving: the others are told, and the built world's fingerprint goes to
// the log (players of one LAN game compare theirs).
void LeaveLanGame(SessionState& state);

}  // namespace game

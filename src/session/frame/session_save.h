#pragma once

namespace game {

struct SessionState;

// Saves the session with a reason for the log ("Guardado automático",
// "Partida guardada"): the hero and world files that the save flags allow.
// Until the save files have their writer it only says so in the log.
void SaveSession(SessionState& state, const char* reason);

}  // namespace game

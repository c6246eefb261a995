#pragma once

namespace game {

struct SessionState;

// Saves the session with a reason for the log and the notice line
// ("Guardado automático", "Partida guardada"): the hero file and the world
// folder's files, as far as the session's save flags allow. A session
// that may write nothing only says so in the log.
void SaveSession(SessionState& state, const char* reason);

}  // namespace game

#include "app/shell.h"
#include "session/session_state.h"
#include "session/start/session_start.h"

namespace game {

// The hero's file is read by the player's own loader once it is part of
// the game; until then every session plays a new hero, and with --no-save
// it always does.
void StartHero(SessionState& s) {
  s.heroName = s.start.heroName.empty() ? std::string("Jugador") : s.start.heroName;
  s.charactersFolder = CharactersFolder(s.app.shell ? s.app.shell->baseFolder : std::wstring());
  s.flags.isLanGuest = s.start.mode == StartMode::Join;
  s.flags.noSave = s.app.noSave;
  s.save.hero = s.app.server == nullptr && !s.flags.noSave;
}

}  // namespace game

#pragma once

// The horde files of a session: horde/rules.json and every horde under
// horde/hordes, read once at set-up into the creature system's horde part,
// followed by one horde per boss species ("boss:" and its id) so that a
// boss can come with the horde machinery like any troop.

namespace game {

struct SessionState;

void LoadHordeFiles(SessionState& s);

}  // namespace game

#pragma once

namespace game {

struct SessionState;

// Writes to the log every problem the session met since the last call, once
// each: the box on screen shows them for a while, the log keeps them for a
// fault report. The set-up calls it at its end, the frame at its upkeep and
// the shutdown last, so problems met later (a panel's rules read on first
// use) are kept too.
void LogNewProblems(SessionState& state);

// The problems met at the program's start (settings, language, mods, models)
// join the session's, after its own: the main menu promises the player he
// will see them in the game.
void TakeStartupProblems(SessionState& state);

}  // namespace game

#pragma once

// The pause menu: Esc opens it over the running game, the frame head
// serves it until a row or Esc closes it, and the end of the frame draws it
// over a darkened screen. Alone the world stands still under it; in a LAN
// game it keeps running for the others.

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/widgets.h"

namespace game {

class PlatformWindow;
struct SessionState;
struct WorldInfo;

// The rows, in order.
namespace pauserow {
inline constexpr int32_t kContinue = 0;
inline constexpr int32_t kSave = 1;
inline constexpr int32_t kOptions = 2;
inline constexpr int32_t kCreative = 3;
inline constexpr int32_t kStall = 4;
inline constexpr int32_t kFaultReport = 5;
inline constexpr int32_t kLeaveToMenu = 6;
inline constexpr int32_t kQuit = 7;
}  // namespace pauserow

// Wide enough for the longest row's line in English as in Spanish: the
// fault report's hint, which says where the report goes, fits whole.
inline constexpr float kPauseMenuWidth = 500.0f;

// The creative-mode row's label and hint.
void CreativeModeText(bool creative, bool lanGuest, std::string& label, std::string& hint);

// The eight rows for a session that may save or not, plays as a LAN guest
// or not, and in a creative world or not.
std::vector<UiListRow> PauseMenuRows(bool noSave, bool lanGuest, bool creative);
// The save row's hint: the last save's failure while there is one.
void ShowSaveFailure(SessionState& s);

// Builds the session's pause menu (the end of the set-up).
void BuildPauseMenu(SessionState& state);

// The line under "PAUSA": the world's name, its seed (and the text that
// made it, when that differs from the number) and the difficulty label.
std::string PauseSubtitle(const WorldInfo& world, uint8_t difficulty);

// The difficulty the session plays with: the higher of the hero's and the
// world's minimum.
uint8_t EffectiveDifficulty(const SessionState& state);

// The top of the menu's list on a screen of `height` units; the overlay and
// the input use the same place.
float PauseMenuTop(const UiList& menu, float height);

// Esc with nothing else to close: the menu opens on its first row and the
// frame's remaining input goes with it.
void OpenPauseMenu(SessionState& state, PlatformWindow& window);

// One frame of the open pause menu at the frame head.
void ServePauseMenu(SessionState& state, PlatformWindow& window);

// A frame in which a menu holds the game: alone the simulation stops.
void PauseMenuFrame(SessionState& state);
// A frame without a menu: the world runs.
void PlayFrame(SessionState& state);

}  // namespace game

#pragma once

// What the session does each frame as a dedicated server (--server), after
// the clock and before the water and the autosave: its own hero kept out of
// harm, the players who come and go logged, one connected player watched at
// a time, the night skipped when every player sleeps, and the operator's
// commands run. Only the world focus is kept in every session.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"

namespace game {

struct SessionState;
struct LanSession;

struct ServerDuties {
  Vector3 worldFocus;       // where the frame's world activity takes place; the hero, or a watched guest
  bool worldActive = true;  // false on the server while nobody is connected
  Vector3 serverAnchor;     // where the server's own hero is held: where it came in
  bool serverAnchorPlaced = false;
  std::array<std::string, 8> slotNames;  // the guest names seen last frame, slots 1 to 7
  uint32_t watchIndex = 0;
  float watchTimer = 0.0f;
  std::vector<uint32_t> connectedSlots;  // rebuilt each frame
  float guestsAsleepTimer = 0.0f;
};

// Seconds one connected guest is watched before the next.
inline constexpr float kServerWatchSeconds = 60.0f;

void RunServerDuties(SessionState& state);

// Every movement step of a dedicated server holds its own hero where it
// waits, instead of letting it fall or be pushed between two frames. False
// in any other session, and before the server's first frame.
bool HoldServerHero(SessionState& state);

// "Servidor: sale …" and "Servidor: entra … (hueco n)" for every guest slot
// whose name changed since the last call.
void LogServerJoinsAndLeaves(const LanSession* lan, ServerDuties& duties);

// While every connected guest lies in bed in the sleeping hours, the night
// passes once the screen's sleep fade and half a second more have gone by.
void SkipNightForSleepingGuests(SessionState& state, const LanSession* lan);

}  // namespace game

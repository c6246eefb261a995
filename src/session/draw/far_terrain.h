#pragma once

// The far terrain of the session: started with the World, brought up to
// the hero's place and drawn behind the loaded columns every frame, and
// stopped when the session ends.

#include <cstdint>

namespace game {

struct SessionState;

// Set-up, right after the World: the far-terrain worker with the world's
// own generator parameters, so the seams agree with the loaded columns.
void StartFarTerrain(SessionState& state);

// Frame step 4, before the terrain: the far tiles wanted around the hero
// (none while the far-terrain setting is 0), drawn with a camera of their
// own, then the depth cleared and the frame's camera set back.
void DrawFarTerrain(SessionState& state);

// The radii of the far ring for a view distance in columns and a far
// distance in kilometres: from just inside the loaded columns outwards.
struct FarRing {
  float inner = 0.0f;
  float outer = 0.0f;
};
FarRing FarTerrainRing(int32_t viewDistance, uint8_t horizonKm);

// Shutdown: every far tile handed back, then the worker stopped and joined.
void StopFarTerrain(SessionState& state);

}  // namespace game

#pragma once

// The terrain detail the game picks by itself where the player leaves a
// setting on automatic (-1): from which column distance far sections are
// drawn with their coarse meshes, and how many plants are drawn how far out.

#include <cstdint>

namespace game {

struct AutomaticTerrainDetail {
  int32_t lodFrom = 0;     // columns; the half-resolution meshes from here out
  int32_t lodFarFrom = 0;  // columns; the quarter-resolution meshes from here out
  float plantDensity = 1.0f;
  float plantDistance = 1.0f;
};

// For a view distance in columns (2 to 16) and whether the player's options
// are the lowest quality preset. Above it the coarse meshes start where the
// fog already softens the land, so the picture stays as it was; at the
// lowest preset they start nearer, and fewer plants are drawn, nearer.
AutomaticTerrainDetail ChooseTerrainDetail(int32_t viewDistance, bool lowestPreset);

}  // namespace game

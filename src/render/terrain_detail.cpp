#include "render/terrain_detail.h"

#include <algorithm>

namespace game {

AutomaticTerrainDetail ChooseTerrainDetail(int32_t viewDistance, bool lowestPreset) {
  const int32_t view = std::clamp(viewDistance, 2, 16);
  AutomaticTerrainDetail d;
  if (lowestPreset) {
    d.lodFrom = std::max(2, view / 3);
    d.lodFarFrom = std::max(d.lodFrom + 1, view * 2 / 3);
    // Every fourth plant, out to about 47 blocks (water plants 32).
    d.plantDensity = 0.25f;
    d.plantDistance = 0.2f;
  } else {
    // The outer third of the view, where the fog has begun: the half-
    // resolution land there differs from the full one by a pixel or two at
    // its edges. The quarter one only in the last ring.
    d.lodFrom = std::max(3, view * 2 / 3);
    d.lodFarFrom = std::max(d.lodFrom + 1, view - 1);
  }
  return d;
}

}  // namespace game

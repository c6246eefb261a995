#pragma once

// The explored map keeps one pin per named site (a dungeon's entrance): when
// the site's marker position changes, the old pins nearby go.

#include <cstdint>
#include <string_view>

namespace game {

struct WorldMap;

// A named place as its map pin sees it: the pin's block and the inclusive
// box of blocks the place covers.
struct MapSite {
  std::string_view name;
  int32_t x = 0, z = 0;
  int32_t minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

// Removes the site-kind pins with the site's name that lie in its box grown
// by 8 blocks but not at its position, then adds the pin at its position.
// Nothing without a map (a guest before the host's map arrived).
void UpdateSiteMapMarker(WorldMap* map, const MapSite& site);

}  // namespace game

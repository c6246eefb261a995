/*
 * Keeps a site's pin in step with its position by scanning the map's pins first and changing them
 * only afterwards.
 */
#include "session/support/site_marker.h"

#include <string>
#include <utility>
#include <vector>

#include "persist/world_map.h"

namespace game {

void UpdateSiteMapMarker(WorldMap* map, const MapSite& site) {
  if (map == nullptr) return;
  constexpr auto kSite = static_cast<uint8_t>(MarkerKind::Site);
  bool present = false;
  std::vector<std::pair<int32_t, int32_t>> stray;
  for (const MapMarker& m : map->markers) {
    if (m.kind != kSite || m.label != site.name) continue;
    if (m.x == site.x && m.z == site.z) {
      present = true;
      continue;
    }
    // With minX 100 and maxX 120, x from 92 to 128 counts; pins of the same name farther out stay.
    if (m.x >= site.minX - 8 && m.x <= site.maxX + 8 && m.z >= site.minZ - 8 && m.z <= site.maxZ + 8)
      stray.emplace_back(m.x, m.z);
  }
  // Called every frame inside a dungeon: a pin already in place costs no
  // allocation.
  if (present && stray.empty()) return;
  // Removal waits until the scan is over, so the list isn't changed while it is walked.
  for (const auto& [x, z] : stray) WorldMap::RemoveMarker(*map, kSite, x, z);
  MapMarker marker;
  marker.kind = kSite;
  marker.x = site.x;
  marker.z = site.z;
  marker.label = std::string(site.name);
  WorldMap::AddMarker(*map, marker);
}

}  // namespace game

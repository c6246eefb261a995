// The far tiles on the screen, with the far camera the session sets before
// the call; the loaded world is drawn over them after a depth clear.

#include <algorithm>

#include "render/device.h"
#include "render/horizon.h"
#include "render/terrain_pass.h"

namespace game {

void HorizonSystem::Draw(IRenderDevice* device, const float* viewProjection, const Vector3& eye) {
  if (device == nullptr || tiles_.empty() || viewProjection == nullptr) return;
  const FrustumPlanes planes = SideFrustumPlanes(viewProjection);
  drawList_.clear();
  for (const auto& [key, tile] : tiles_) {
    if (tile.meshes.empty()) continue;
    if (BoxOutsideFrustum(planes, tile.originX, tile.lowestY, tile.originZ, tile.originX + tile.tileSize,
                          tile.highestY + tile.cellSize, tile.originZ + tile.tileSize))
      continue;
    const float dx = tile.originX + tile.tileSize * 0.5f - eye.x;
    const float dz = tile.originZ + tile.tileSize * 0.5f - eye.z;
    drawList_.push_back({dx * dx + dz * dz, &tile});
  }
  std::sort(drawList_.begin(), drawList_.end(),
            [](const DrawnTile& a, const DrawnTile& b) { return a.distance2 < b.distance2; });
  for (const DrawnTile& d : drawList_) {
    const FarTile& tile = *d.tile;
    for (size_t i = 0; i < tile.meshes.size(); ++i)
      device->DrawMesh(tile.meshes[i], Vector3{tile.originX, tile.slabY[i], tile.originZ}, tile.cellSize);
  }
}

}  // namespace game

#pragma once

// Puts a shipped furniture piece on the ground beside the hero and turns him
// to face it, as a player walks up to a counter or a board.

#include <cmath>
#include <cstdint>
#include <string>

#include "content/items/furniture.h"
#include "player/death.h"
#include "session/session_state.h"
#include "session/use/use_ray.h"
#include "world/edits.h"
#include "world/raycast.h"
#include "world/world.h"

namespace game::test {

// Puts the piece `id` on the ground two blocks from the hero, on a side where
// nothing stands between them, and turns him to face it. False when no side
// takes it or the hero's aim does not find it.
inline bool PlaceAndFace(SessionState& s, const FurnitureCatalog& catalog, const std::string& id, IMeshDevice& device) {
  PlacedObject object;
  for (const FurnitureVariant& v : catalog.variants)
    if (catalog.pieces[v.pieceIndex].id == id && object.item == kNoItem) object.item = v.itemId;
  const FurniturePiece* piece = FurnitureOfItem(catalog, object.item);
  if (piece == nullptr) return false;
  object.width = piece->size[0];
  object.depth = piece->size[1];
  object.height = piece->size[2];
  World& world = *s.world.world;
  const Vector3 p = s.hero.body.position;
  const int32_t sides[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  for (const auto& side : sides) {
    object.x = static_cast<int32_t>(std::floor(p.x)) + side[0];
    object.z = static_cast<int32_t>(std::floor(p.z)) + side[1];
    object.y = world.SurfaceHeight(object.x, object.z) + 1;
    if (!world.TryPlaceObject(object, false, device)) continue;
    Camera& c = s.view.camera;
    const Vector3& e = s.view.eyePosition;
    const float dx = static_cast<float>(object.x) + 0.5f - e.x, dy = static_cast<float>(object.y) + 0.5f - e.y,
                dz = static_cast<float>(object.z) + 0.5f - e.z;
    c.yaw = std::atan2(dx, dz);
    c.pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    BlockRayHit hit;
    if (PickUseTarget(s, hit) && hit.cellX == object.x && hit.cellY == object.y && hit.cellZ == object.z) return true;
  }
  return false;
}

}  // namespace game::test

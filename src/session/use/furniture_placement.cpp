/*
 * Works out where a held piece would stand, then puts it there. The preview picks the anchor cell,
 * facing and size and tests the footprint against the world and the hero; placing later acts on
 * that stored result instead of aiming again. Both steps build their PlacedObject through
 * ObjectOf, so the world is offered the same footprint that was tested. The placing step does not
 * read the valid flag: its caller checks it first, and the world still has the last word.
 */
#include "session/use/furniture_placement.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/items/furniture.h"
#include "content/items/item_content.h"
#include "creatures/motion_body.h"
#include "player/counters.h"
#include "player/inventory.h"
#include "session/session_state.h"
#include "session/world/lan_step.h"
#include "session/use/use_ray.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

PlacedObject ObjectOf(const FurniturePlacement& p) {
  PlacedObject o;
  o.x = p.anchor.x;
  o.y = p.anchor.y;
  o.z = p.anchor.z;
  o.item = p.item;
  o.facing = p.rotation;
  o.width = p.width;
  o.depth = p.depth;
  o.height = p.height;
  return o;
}

// Boxes that only touch do not overlap.
bool CellInsideBody(const Vector3i& c, const MotionBody& b) {
  // The position is the middle of the body's underside, so the width spreads half to each side and
  // the height only upwards. A body 0.5 wide at x = 2.25 covers 2.0 to 2.5: cell 1 ends at 2.0 and
  // stays free, cell 2 is blocked.
  const float half = b.width / 2.0f;
  const Vector3& p = b.position;
  return static_cast<float>(c.x)<p.x + half&& static_cast<float>(c.x + 1)> p.x - half &&
         static_cast<float>(c.z)<p.z + half&& static_cast<float>(c.z + 1)> p.z - half &&
         static_cast<float>(c.y)<p.y + b.height&& static_cast<float>(c.y + 1)> p.y;
}

bool FootprintFits(World& world, const PlacedObject& object, const MotionBody& hero) {
  std::vector<Vector3i> cells;
  ObjectFootprintCells(object, cells);
  for (const Vector3i& c : cells) {
    // The height test comes first, so GetBlock is asked only about cells inside the world's
    // height.
    if (c.y < 0 || c.y >= kWorldHeight || !IsPassable(world.GetBlock(c.x, c.y, c.z))) return false;
    if (world.ObjectAt(c.x, c.y, c.z) != nullptr || CellInsideBody(c, hero)) return false;
  }
  return true;
}

}  // namespace

uint8_t FacingTowardsHero(float heroX, float heroZ, const Vector3i& anchor, uint8_t extraTurns) {
  const float dx = heroX - (static_cast<float>(anchor.x) + 0.5f);
  const float dz = heroZ - (static_cast<float>(anchor.z) + 0.5f);
  uint8_t facing = 0;
  // The larger offset picks the axis: 0 faces +z, 1 +x, 2 -z and 3 -x, and a tie goes to z. A hero
  // at (5.5, 2.0) and an anchor at x 3, z 2 give dx 2.0 and dz -0.5, so facing 1; three extra
  // turns make (1 + 3) & 3 = 0.
  if (std::fabs(dx) > std::fabs(dz)) {
    facing = dx > 0.0f ? 1 : 3;
  } else if (dz < 0.0f) {
    facing = 2;
  }
  return static_cast<uint8_t>((facing + extraTurns) & 3);
}

FurniturePlacement PreviewPlacement(World& world, const FurniturePiece& piece, uint16_t item, const BlockRayHit& hit,
                                    const MotionBody& hero, uint8_t extraTurns) {
  FurniturePlacement p;
  const bool plant = IsReplaceablePlant(hit.block);
  // Without a face normal there is no neighbouring cell to build in, so the default placement,
  // which is not valid, goes back. A replaceable plant needs no normal because the piece takes its
  // own cell.
  if (!plant && hit.normalX == 0 && hit.normalY == 0 && hit.normalZ == 0) return p;
  p.anchor = plant ? Vector3i{hit.cellX, hit.cellY, hit.cellZ}
                   : Vector3i{hit.cellX + hit.normalX, hit.cellY + hit.normalY, hit.cellZ + hit.normalZ};
  p.item = item;
  p.rotation = FacingTowardsHero(hero.position.x, hero.position.z, p.anchor, extraTurns);
  p.width = piece.size[0];
  p.depth = piece.size[1];
  p.height = piece.size[2];
  p.light = piece.light ? 1 : 0;
  p.valid = FootprintFits(world, ObjectOf(p), hero);
  return p;
}

bool PlaceHeldFurniture(SessionState& s, const FurniturePlacement& p) {
  IRenderDevice* device = s.platform.device;
  if (!device || !s.world.world->TryPlaceObject(ObjectOf(p), p.light != 0, *device)) return false;
  LanOf(s).SendFurniturePlaced(p.anchor.x, p.anchor.y, p.anchor.z, p.item, p.rotation);
  // The journal counts furniture set down as it counts blocks: the guide's
  // workbench and beds and the builders' achievements read it.
  const ItemDef* def = s.app.itemContent ? s.app.itemContent->items.Get(p.item) : nullptr;
  if (def != nullptr) IncrementStatistic(s.counters, "place", def->id);
  // The piece already stands in the world here, so a failed consume still returns true and only
  // skips the sound.
  if (!ConsumeSelected(s.inventory)) return true;
  const Vector3 centre{static_cast<float>(p.anchor.x) + 0.5f, static_cast<float>(p.anchor.y) + 0.5f,
                       static_cast<float>(p.anchor.z) + 0.5f};
  PlayUseSound("block_place", centre, 0.85f);
  return true;
}

}  // namespace game

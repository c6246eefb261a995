#pragma once

// Furniture in hand: which way it would face, whether it fits where the
// crosshair points (the preview), and putting it down.

#include <cstdint>

#include "core/vector.h"
#include "session/use/use_state.h"
#include "world/raycast.h"

namespace game {

struct FurniturePiece;
struct MotionBody;
struct SessionState;
struct World;

// The piece turns its front to where the hero stands, then by the quarter
// turns chosen with the rotate key.
uint8_t FacingTowardsHero(float heroX, float heroZ, const Vector3i& anchor, uint8_t extraTurns);

// The preview for a piece held over the hit: valid when every cell of its
// footprint lies in the world's height, is passable, holds no other piece
// and stays out of the hero's body.
FurniturePlacement PreviewPlacement(World& world, const FurniturePiece& piece, uint16_t item, const BlockRayHit& hit,
                                    const MotionBody& hero, uint8_t extraTurns);

// Puts the previewed piece into the world and takes one from the hand;
// false when the world refused it (nothing is said then).
bool PlaceHeldFurniture(SessionState& state, const FurniturePlacement& placement);

}  // namespace game

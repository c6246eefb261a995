#pragma once

// Two small drawings of the world pass that lay well-known models along a
// computed path: the fishing line as a row of beads hanging in a shallow arc
// from the rod tip to the float (and the float itself, bobbing), and every
// arrow in flight turned along its velocity. Neither keeps any state.

#include <cstdint>

#include "core/matrix4.h"
#include "core/vector.h"

namespace game {

struct ModelRegistry;
class IRenderDevice;

// The line's bead count: twelve a block of line, 4..400.
int32_t FishingLineSegments(float length);
// How far the middle of a line of this length sags (up to 6 blocks).
float FishingLineSag(float length);
// The bead at t in 0..1 along the line.
Vector3 FishingLinePoint(const Vector3& rodTip, const Vector3& floatPos, float sag, float t);

// The line and then the float, `sink` below floatPos. A missing model skips
// only its own part; nothing without a device.
void DrawFishingLine(const ModelRegistry& registry, IRenderDevice* device, const Vector3& rodTip,
                     const Vector3& floatPos, float sink);

// The arrow model's matrix for an arrow at `position` flying with
// `velocity` (not near zero): its point on the position, +z along the flight.
Matrix4 FlyingArrowMatrix(const Vector3& position, const Vector3& velocity, float sizeX, float sizeY);
// One arrow; nothing without a device, without the arrow model or without speed.
void DrawFlyingArrow(const ModelRegistry& registry, IRenderDevice* device, const Vector3& position,
                     const Vector3& velocity);

// Every record of a list that has a position and a velocity (shots, flying
// or stuck), in list order.
template <typename Records>
void DrawFlyingArrows(const ModelRegistry& registry, IRenderDevice* device, const Records& records) {
  if (device == nullptr) return;
  for (const auto& r : records) DrawFlyingArrow(registry, device, r.position, r.velocity);
}

}  // namespace game

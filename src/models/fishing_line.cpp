/*
 * Places voxel models along computed paths by composing matrices: beads on a parabola between two
 * points, the float at its end, and an arrow turned along its velocity. The distance from rod tip
 * to float sets both the bead count and the sag, and these drive the point function bead by bead.
 */
#include "models/fishing_line.h"

#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "models/model_registry.h"

namespace game {

namespace {

constexpr float kBeadScale = 0.02f;  // blocks per voxel of the bead
constexpr float kBobberScale = 1.0f / 32.0f;
constexpr float kArrowScale = 0.045f;      // blocks per voxel of the arrow
constexpr float kArrowPointDepth = 0.63f;  // 14 voxels from the model's back

}  // namespace

// The product is cut to a whole number before the clamp: 2.5 blocks give 30, while 0.1 gives 1,
// raised to 4. The lower bound also keeps the caller's division by this count away from zero.
int32_t FishingLineSegments(float length) { return std::clamp(static_cast<int32_t>(12.0f * length), 4, 400); }

// This is the factor of t(1 - t), which peaks at 0.25, so the middle drops by a quarter of it: 10
// blocks give 3.2, a drop of 0.8. From 18.75 blocks on it stays at 6, a drop of 1.5.
float FishingLineSag(float length) { return 0.08f * length < 1.5f ? 0.32f * length : 6.0f; }

Vector3 FishingLinePoint(const Vector3& rodTip, const Vector3& floatPos, float sag, float t) {
  Vector3 p = rodTip + (floatPos - rodTip) * t;
  p.y -= sag * t * (1.0f - t);
  return p;
}

void DrawFishingLine(const ModelRegistry& registry, IRenderDevice* device, const Vector3& rodTip,
                     const Vector3& floatPos, float sink) {
  if (device == nullptr) return;
  if (registry.IsModel(registry.fishingLineModel)) {
    const float length = Length(floatPos - rodTip);
    const int32_t n = FishingLineSegments(length);
    const float sag = FishingLineSag(length);
    for (int32_t i = 0; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const Vector3 p = FishingLinePoint(rodTip, floatPos, sag, t);
      // The 0.01 shift is half of kBeadScale, which centres a bead one voxel wide on its point.
      registry.DrawModel(device, registry.fishingLineModel,
                         Matrix4::Translation(p.x - 0.01f, p.y - 0.01f, p.z - 0.01f) * Matrix4::Scale(kBeadScale));
    }
  }
  if (registry.IsModel(registry.bobberModel)) {
    const VoxelModel& m = registry.entries[registry.bobberModel].model;
    // Centres the model in x and z and puts the height 2.5 voxels above its bottom at the float
    // position.
    const Matrix4 matrix =
        Matrix4::Translation(floatPos.x, floatPos.y - sink, floatPos.z) * Matrix4::Scale(kBobberScale) *
        Matrix4::Translation(-static_cast<float>(m.d0) * 0.5f, -2.5f, -static_cast<float>(m.d2) * 0.5f);
    registry.DrawModel(device, registry.bobberModel, matrix);
  }
}

Matrix4 FlyingArrowMatrix(const Vector3& position, const Vector3& velocity, float sizeX, float sizeY) {
  const Vector3 dir = velocity * (1.0f / Length(velocity));
  // Rounding can leave dir.y just beyond 1 in a steep flight, where asin would return NaN.
  const float pitch = std::asin(std::clamp(dir.y, -1.0f, 1.0f));
  const float yaw = std::atan2(dir.x, dir.z);
  // Applied from right to left: centre the cross-section, scale to blocks, pull back by 14 * 0.045
  // = 0.63 so the point is at the origin, then turn and move. The point therefore stays on the
  // position whatever the direction.
  return Matrix4::Translation(position.x, position.y, position.z) * Matrix4::RotationY(yaw) *
         Matrix4::RotationX(-pitch) * Matrix4::Translation(0.0f, 0.0f, -kArrowPointDepth) *
         Matrix4::Scale(kArrowScale) * Matrix4::Translation(-sizeX * 0.5f, -sizeY * 0.5f, 0.0f);
}

void DrawFlyingArrow(const ModelRegistry& registry, IRenderDevice* device, const Vector3& position,
                     const Vector3& velocity) {
  if (device == nullptr || !registry.IsModel(registry.arrowModel)) return;
  if (Length(velocity) < 0.0001f) return;  // no direction to turn along
  const VoxelModel& m = registry.entries[registry.arrowModel].model;
  registry.DrawModel(device, registry.arrowModel,
                     FlyingArrowMatrix(position, velocity, static_cast<float>(m.d0), static_cast<float>(m.d1)));
}

}  // namespace game

#pragma once

// The hands of the hero's race and what they hold, drawn over everything in
// first-person view with a camera of their own, following the action
// timing the local avatar left in the registry this frame.

#include "core/matrix4.h"
#include "core/vector.h"

namespace game {

class IRenderDevice;
struct ModelRegistry;

// fov is the vertical field of view in radians, aspect width / height;
// mainCamera (the world pass's view-projection) is restored at the end.
// Records the held item's tip for the effects at it.
void DrawFirstPersonModel(ModelRegistry& registry, IRenderDevice* device, const Vector3& eye, const Matrix4& mainCamera,
                          float yaw, float pitch, float aspect, float fov);

// Records the held item's tip where DrawFirstPersonModel will draw it this
// frame (from the same eye and look, after the local avatar drawing), for a
// world pass that needs it before the hands are drawn over everything.
void RecordFirstPersonTip(ModelRegistry& registry, const Vector3& eye, float yaw, float pitch);

// The near-plane projection of the view: near 0.01, far 64, +z forward.
Matrix4 FirstPersonProjection(float fov, float aspect);

}  // namespace game

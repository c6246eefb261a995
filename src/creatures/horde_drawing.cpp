// Horde units on screen. Thousands of figures fit in a frame because every
// unit is distance-tested before anything else, culled by a sphere before
// it is posed, and units beyond the animation distance are posed only every
// third frame (spread over the list by index) with the time they gathered.
// The shadow pass never poses: it draws the last pose, nearer than 80.
#include <algorithm>
#include <chrono>

#include "creatures/creature_drawing.h"
#include "creatures/creature_system.h"
#include "creatures/view_frustum.h"
#include "models/avatar_records.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "render/device.h"

namespace game {

namespace {

ItemModelRow HeldModel(uint16_t model, const float grip[3]) {
  ItemModelRow row;
  row.modelId = model;
  std::copy(grip, grip + 3, row.grip);
  return row;
}

// Seconds the next pose advances by: the gathered time, scaled by the slow. A frozen unit or a
// negative factor gives 0, so the figure holds still, and a factor above 1 does not speed it up.
// With 0.06 s gathered and a factor of 0.5 the step is 0.03 s.
float PoseStepOf(const HordeUnit& u) {
  const float f = u.stats.slowFactor;
  if (u.stats.frozenSeconds > 0.0f || f < 0.0f) return 0.0f;
  return f <= 1.0f ? u.animTime * f : u.animTime;
}

// The sphere sits at half height and reaches past head and feet: a unit 2 high gets a radius of
// 1.9 around a point 1 above its feet, which leaves 0.9 to spare at both ends.
bool Culled(const HordeUnit& u, const Frustum& frustum) {
  const Vector3 middle{u.position.x, u.position.y + 0.5f * u.height, u.position.z};
  return frustum.Culls(middle, 0.7f * u.height + 0.5f);
}

void DrawUnit(IRenderDevice& device, const ModelRegistry& models, const CreatureType& type, const HordeUnit& u) {
  static const CharacterAppearance kNothing;
  DrawRiggedModel(&device, models, type, u.pose, u.position, HeldModel(type.rightHandModel, type.rightGrip), u.scale,
                  u.variant, HeldModel(type.leftHandModel, type.leftGrip), kNothing);
}

}  // namespace

// The shadow pass returns early and leaves drawFrame and the gathered time alone, so only the main
// pass moves the animation on.
void DrawHordeUnits(CreatureSystem& cs, IRenderDevice& device, const ModelRegistry& models,
                    const std::vector<CreatureType>& types, const Frustum& frustum, const Vector3& cameraPos,
                    bool shadowPass, float dt) {
  HordeSystem& hs = cs.hordes;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] {
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  if (shadowPass) {
    hs.shadowDrawnUnits = 0;
    if (hs.liveUnits > 0) {
      // Reach is measured flat here, over x and z, while the main pass below also counts height.
      const float reach = std::min(hs.drawDistance, 80.0f);
      device.BeginModelBatch();
      for (const HordeUnit& u : hs.units) {
        // The type index is checked before it is used on the list. A unit whose animation is not
        // initialised is skipped too, because this pass makes no pose for it.
        if (u.removed || u.typeIndex < 0 || static_cast<size_t>(u.typeIndex) >= types.size() || !u.anim.initialised)
          continue;
        const float dx = u.position.x - cameraPos.x, dz = u.position.z - cameraPos.z;
        if (dx * dx + dz * dz > reach * reach || Culled(u, frustum)) continue;
        const CreatureType& type = types[static_cast<size_t>(u.typeIndex)];
        if (type.parts.empty()) continue;
        DrawUnit(device, models, type, u);
        hs.shadowDrawnUnits += 1;
      }
      device.EndModelBatch();
    }
    hs.shadowDrawTime = elapsed();
    return;
  }
  hs.drawFrame += 1;
  hs.drawnUnits = 0;
  if (hs.liveUnits > 0) {
    const float far2 = hs.drawDistance * hs.drawDistance;
    const float anim2 = hs.animDistance * hs.animDistance;
    device.BeginModelBatch();
    for (size_t i = 0; i < hs.units.size(); ++i) {
      HordeUnit& u = hs.units[i];
      if (u.removed || u.typeIndex < 0 || static_cast<size_t>(u.typeIndex) >= types.size()) continue;
      // Gathered before the distance and cull tests, so a unit out of view catches up in one step
      // when it is next posed.
      u.animTime += dt;
      const float dx = u.position.x - cameraPos.x, dy = u.position.y - cameraPos.y, dz = u.position.z - cameraPos.z;
      const float d2 = dx * dx + dy * dy + dz * dz;
      if (d2 > far2 || Culled(u, frustum)) continue;
      const CreatureType& type = types[static_cast<size_t>(u.typeIndex)];
      // Adding the index spreads the work: on drawFrame 7 the far units 2, 5 and 8 are posed, on
      // frame 8 units 1, 4 and 7.
      if (d2 <= anim2 || (hs.drawFrame + static_cast<uint32_t>(i)) % 3 == 0 || !u.anim.initialised) {
        RigAnimInput in;
        in.velocity[0] = u.velocity.x;
        in.velocity[1] = u.velocity.y;
        in.velocity[2] = u.velocity.z;
        in.onGround = 1;
        in.lookYaw = u.yaw;
        in.heldPose = type.factionPose;
        in.actionHeld = u.attackTimer > 0.0f;
        in.actionStart = u.attackStarted;
        // Cleared only where a pose has read it, so an attack that starts on a skipped frame still
        // shows at the next pose.
        u.attackStarted = 0;
        in.actionSeconds = (u.range > 0.0f ? hs.rangedWindup : hs.windup) + 0.3f;
        // Goes from 0 to 1 as the wind-up runs out: with rangedWindup 0.8 and 0.2 s left it is
        // 0.75. The test on rangedWindup keeps the division from zero.
        if (type.factionPose == static_cast<uint8_t>(FactionPose::Staff) && u.windUp > 0.0f && hs.rangedWindup > 0.0f)
          in.drawAmount = 1.0f - u.windUp / hs.rangedWindup;
        u.pose = RigPose{};
        // The step is worked out from animTime, so the time may only be zeroed after this call.
        PoseRig(type, in, u.anim, u.pose, PoseStepOf(u));
        u.animTime = 0.0f;
      }
      device.SetModelLight(u.blockLight, u.skyLight);
      if (type.parts.empty()) continue;
      DrawUnit(device, models, type, u);
      hs.drawnUnits += 1;
    }
    device.EndModelBatch();
    // The light set for the last unit would otherwise carry over to models drawn after this batch.
    device.SetModelLight(0.0f, 1.0f);
  }
  hs.drawTime = elapsed();
}

}  // namespace game

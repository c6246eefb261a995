/*
 * Turns a posed rig into world matrices and draws the figure, its equipment and the items in its
 * hands from them. ComputeRigMatrices fills one array in part order, and DrawRiggedModel grows
 * that array by the figure's scale before anything is drawn, so parts and the gear hung on them
 * follow the pose together. The torso's measures are taken next, and back item, belt and wings are
 * fitted around them. The glider and the stall are placed from the figure's position instead of a
 * bone.
 */
#include "models/rig_draw.h"

#include <algorithm>
#include <cmath>

#include "models/model_registry.h"
#include "core/vector_math.h"

namespace game {

namespace {

// The part index on a bone when it names one of the first `count` parts.
int32_t PartOn(const CreatureType& type, uint8_t bone, uint64_t count) {
  // Matrices exist for the first `count` parts, so with 40 parts and a count of 32 a bone on part
  // 35 gives -1 and no caller reads an unfilled matrix.
  const int32_t part = type.partOfBone[bone];
  return part >= 0 && static_cast<uint64_t>(part) < count ? part : -1;
}

struct Size3 {
  float d0 = 0, d1 = 0, d2 = 0;
  // Stays false for an id that is no model, which lets callers tell that case from real sizes and
  // skip the item or use a fallback.
  bool known = false;
};
Size3 SizeOf(const ModelRegistry& registry, uint16_t id) {
  if (!registry.IsModel(id)) return {};
  const VoxelModel& m = registry.entries[id].model;
  return {static_cast<float>(m.d0), static_cast<float>(m.d1), static_cast<float>(m.d2), true};
}

}  // namespace

Matrix4* RotationYXZ(Matrix4* out, float ax, float ay, float az) {
  *out = Matrix4::RotationY(ay) * Matrix4::RotationX(ax) * Matrix4::RotationZ(az);
  return out;
}

Vector3 TransformPoint(const Matrix4& m, float x, float y, float z) {
  return {m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12], m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
          m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14]};
}

uint64_t ComputeRigMatrices(const CreatureType& type, const RigPose& pose, Matrix4* out, float x, float y, float z) {
  // Read from the right: voxels are scaled to world units, turned by the heading, then moved to
  // the feet. Part offsets below are therefore in voxels; at a voxelSize of 0.1, 10 voxels are 1
  // unit.
  Matrix4 root = Matrix4::Translation(x, y, z) * Matrix4::RotationY(pose.bodyYaw) * Matrix4::Scale(type.voxelSize);
  if (pose.bodyPitch != 0.0f) {
    const float h = pose.bodyPitchPivotY;
    // The pitch turns about the height h, in voxels: the point (0, h, 0) is moved to the origin,
    // turned and moved back, so it stays where it was.
    root = root * Matrix4::Translation(0, h, 0) * Matrix4::RotationX(pose.bodyPitch) * Matrix4::Translation(0, -h, 0);
  }
  const uint64_t count = std::min<uint64_t>(type.parts.size(), kMaxRigMatrices);
  for (uint64_t i = 0; i < count; ++i) {
    const RigPart& part = type.parts[i];
    // A parent counts only when its index is lower, since its matrix must already be filled; part
    // 3 naming parent 5 hangs from the root.
    const Matrix4& parent = part.parent >= 0 && static_cast<uint64_t>(part.parent) < i ? out[part.parent] : root;
    // The part hangs at its offset from its parent (its own position for a
    // part without one).
    const float* at = part.offset;
    Matrix4 rotation;
    if (part.bone >= kBoneExtra) {
      RotationYXZ(&rotation, part.rot[0], part.rot[1], part.rot[2]);
      out[i] = parent * Matrix4::Translation(at[0], at[1], at[2]) * rotation;
    } else {
      const BonePose& e = pose.slots[part.bone];
      RotationYXZ(&rotation, part.rot[0] + e.rotation[0], part.rot[1] + e.rotation[1], part.rot[2] + e.rotation[2]);
      // The pose offset moves along the parent's axes. The scale is part of the stored matrix, so
      // parts hanging from this one inherit it.
      out[i] = parent * Matrix4::Translation(at[0] + e.offset[0], at[1] + e.offset[1], at[2] + e.offset[2]) * rotation *
               Matrix4::Scale(e.scale[0], e.scale[1], e.scale[2]);
    }
  }
  return count;
}

uint16_t PartModelFor(const CreatureType& type, uint64_t part, uint32_t variant) {
  if (variant < type.variantModels.size() && part < type.variantModels[variant].size()) {
    return type.variantModels[variant][part];
  }
  return type.parts[part].model;
}

void DrawRiggedModel(IRenderDevice* device, const ModelRegistry& registry, const CreatureType& type,
                     const RigPose& pose, const Vector3& position, const ItemModelRow& held, float scale,
                     uint32_t variant, const ItemModelRow& offhand, const CharacterAppearance& extras) {
  // 1. Matrices, grown about the feet.
  Matrix4 M[kMaxRigMatrices];
  const uint64_t count = ComputeRigMatrices(type, pose, M, position.x, position.y, position.z);
  if (scale != 1.0f) {
    // Applied from the left, the growth works in world space and leaves the feet in place: at
    // scale 2 a point 1.5 above position.y ends 3 above it.
    const Matrix4 grow = Matrix4::Translation(position.x, position.y, position.z) * Matrix4::Scale(scale) *
                         Matrix4::Translation(-position.x, -position.y, -position.z);
    for (uint64_t i = 0; i < count; ++i) M[i] = grow * M[i];
  }
  // 2. Parts.
  for (uint64_t i = 0; i < count; ++i) {
    const RigPart& part = type.parts[i];
    if (part.saddle && !extras.saddled) continue;
    // M[i] has its origin at the joint, and this shift lays the model's pivot there. It is kept
    // out of M, so the equipment below is placed from the joint.
    registry.Draw(device, PartModelFor(type, i, variant), part.mirror,
                  M[i] * Matrix4::Translation(-part.pivot[0], -part.pivot[1], -part.pivot[2]));
  }
  const int32_t bodyPart = PartOn(type, kBoneBody, count);
  const int32_t headPart = PartOn(type, kBoneHead, count);

  // 3. The torso's envelope, which worn items wrap around.
  Size3 body;
  float pivot[3] = {0, 0, 0};
  if (bodyPart >= 0) {
    body = SizeOf(registry, PartModelFor(type, static_cast<uint64_t>(bodyPart), variant));
    std::copy(type.parts[bodyPart].pivot, type.parts[bodyPart].pivot + 3, pivot);
  }
  float halfWidth = body.d0 / 2, height = body.d1, backZ = pivot[2];
  const Size3 chest = SizeOf(registry, extras.chestModel);
  if (chest.known) {
    halfWidth = std::max(halfWidth, chest.d0 / 2);
    // The chest model is drawn from z = -4, so with one worn the back lies at least 4 voxels
    // behind the joint.
    backZ = std::max(pivot[2], 4.0f);
    height = std::max(height, chest.d1);
  }
  if (registry.IsModel(extras.legsModel)) halfWidth = std::max(halfWidth, 6.5f);

  // 4. Helmet.
  if (headPart >= 0 && extras.helmetModel != kNoModelId) {
    const Size3 s = SizeOf(registry, extras.helmetModel);
    const float d0 = s.known ? s.d0 : 13.0f, d2 = s.known ? s.d2 : 14.0f;
    registry.DrawModel(device, extras.helmetModel, M[headPart] * Matrix4::Translation(-d0 / 2, -0.5f, -d2 / 2));
  }
  if (bodyPart >= 0) {
    const Matrix4& B = M[bodyPart];
    // 5. Chest and legs.
    registry.DrawModel(device, extras.chestModel, B * Matrix4::Translation(-6.5f, 0, -4));
    registry.DrawModel(device, extras.legsModel, B * Matrix4::Translation(-6.5f, -3, -4));
    // 7. Amulet.
    if (registry.IsModel(extras.amuletModel)) {
      const Size3 a = SizeOf(registry, extras.amuletModel);
      // The front of the body, or of the chest if that reaches further: a body 8 deep with pivot 4
      // gives 4, a chest 9 deep gives 5, and the amulet hangs at 5.2.
      float z = body.d2 - pivot[2];
      if (chest.known) z = std::max(z, chest.d2 - 4);
      z += 0.2f;
      registry.DrawModel(device, extras.amuletModel,
                         B * Matrix4::Translation(0, 0.9f * body.d1 - pivot[1], z) *
                             Matrix4::Translation(-a.d0 / 2, -(a.d1 - 0.5f), 0));
    }
    // 8. Back item, facing backwards.
    const Size3 back = SizeOf(registry, extras.backModel);
    float backScale = 0;
    if (back.known) {
      // Shrinks the item to the torso but never enlarges it: with halfWidth 4 and height 12, an
      // item 12 wide and 20 high gets min(9/12, 14/20, 1) = 0.7.
      backScale = std::min({(2 * halfWidth + 1) / back.d0, (height + 2) / back.d1, 1.0f});
      const float extra = extras.capeWings && extras.wingsModel != kNoModelId ? 2.6f : 0.0f;
      // The half turn reverses x, so the shift by half the scaled width is positive to centre the
      // item.
      registry.DrawModel(
          device, extras.backModel,
          B *
              Matrix4::Translation(backScale * back.d0 / 2, height - pivot[1] + 0.8f - backScale * back.d1,
                                   -backZ - 0.05f - extra) *
              Matrix4::RotationY(kPi) * Matrix4::Scale(backScale));
    }
    // 9. Belt item, turned a quarter.
    const Size3 belt = SizeOf(registry, extras.beltModel);
    if (belt.known) {
      // A belt item 9 high shrinks by 0.8 to 7.2. The shift below subtracts the scaled height,
      // which keeps the top at 2.2 whatever the size.
      const float s = std::min(1.0f, 7.2f / belt.d1);
      registry.DrawModel(device, extras.beltModel,
                         B * Matrix4::Translation(halfWidth + 0.05f, 2.2f - s * belt.d1, 0.4f + s * belt.d0 / 2) *
                             Matrix4::RotationY(kPi / 2) * Matrix4::Scale(s));
    }
    // 10. Wings: a right half and its mirror.
    const Size3 wings = SizeOf(registry, extras.wingsModel);
    if (wings.known) {
      const float* wr = pose.slots[kBoneWingR].rotation;
      const float* wl = pose.slots[kBoneWingL].rotation;
      float hingeY = 4.2f, hingeZ;
      float right[3] = {wr[0], wr[1], wr[2]};
      float left[3] = {wl[0], wl[1], wl[2]};
      // Cape wings hang from the top of the torso and follow the right bone alone: the left angles
      // become its mirror image. A roll of 1.18 is damped to (1.18 - 0.18) * 0.15 = 0.15.
      if (extras.capeWings) {
        hingeY = body.d1 - pivot[1] - 0.5f;
        hingeZ = -(backZ + 1.6f);
        right[0] = left[0] = -0.06f - 1.5f * wr[0];
        right[1] = 0;
        right[2] = (wr[2] - 0.18f) * 0.15f;
        left[1] = -right[1];
        left[2] = -right[2];
      } else {
        // Makes room for the back item: 4 deep at scale 0.7 gives k = 2.9, and with pivot[2] = 4
        // the hinge lies at -7.25.
        const float k = back.known ? backScale * back.d2 + 0.1f : 0.0f;
        hingeZ = -(pivot[2] + 0.35f + k);
      }
      Matrix4 turn;
      RotationYXZ(&turn, right[0], right[1], right[2]);
      registry.Draw(device, extras.wingsModel, 0,
                    B * Matrix4::Translation(1.6f, hingeY, hingeZ) * turn * Matrix4::Translation(-1.5f, -8, -1.5f));
      RotationYXZ(&turn, left[0], left[1], left[2]);
      // The mirrored half extends the other way, so its shift depends on the width: for 12 voxels
      // it is -9.5, against -1.5 for the right half.
      registry.Draw(
          device, extras.wingsModel, 1,
          B * Matrix4::Translation(-1.6f, hingeY, hingeZ) * turn * Matrix4::Translation(2.5f - wings.d0, -8, -1.5f));
    }
  }
  // 6. Boots, the left one mirrored.
  const Size3 boots = SizeOf(registry, extras.bootsModel);
  if (boots.known) {
    const int32_t footR = PartOn(type, kBoneFootR, count), footL = PartOn(type, kBoneFootL, count);
    if (footR >= 0) registry.DrawModel(device, extras.bootsModel, M[footR] * Matrix4::Translation(-3, -1, -3.5f));
    if (footL >= 0)
      registry.Draw(device, extras.bootsModel, 1, M[footL] * Matrix4::Translation(4 - boots.d0, -1, -3.5f));
  }
  // 11. Items in the hands.
  const int32_t handR = PartOn(type, kBoneHandR, count), handL = PartOn(type, kBoneHandL, count);
  if (handR >= 0 && held.modelId != kNoModelId) {
    registry.DrawModel(device, held.modelId,
                       M[handR] * Matrix4::Translation(-held.grip[0], -held.grip[1], -held.grip[2]));
  }
  if (handL >= 0 && offhand.modelId != kNoModelId) {
    registry.DrawModel(device, offhand.modelId,
                       M[handL] * Matrix4::Translation(-offhand.grip[0], -offhand.grip[1], -offhand.grip[2]));
  }
  // 12. Hang glider: 0.15 per voxel whatever the figure's size.
  if (extras.gliderModel >= 0 && extras.gliding) {
    const uint16_t glider = static_cast<uint16_t>(extras.gliderModel);
    const Size3 g = SizeOf(registry, glider);
    const float yaw = pose.bodyYaw;
    const float ox = position.x + 0.3f * scale * std::sin(yaw);
    // The pivot height is in voxels, so it needs voxelSize and scale: a pivot of 8 at 0.1 and
    // scale 1 gives 0.8 + 0.6 = 1.4 above the feet.
    const float oy = position.y + pose.bodyPitchPivotY * type.voxelSize * scale + 0.6f * scale;
    const float oz = position.z + 0.3f * scale * std::cos(yaw);
    registry.DrawModel(device, glider,
                       Matrix4::Translation(ox, oy, oz) * Matrix4::RotationY(yaw) *
                           Matrix4::RotationX(pose.gliderTilt) * Matrix4::RotationZ(pose.glideLean) *
                           Matrix4::Scale(0.15f) * Matrix4::Translation(-g.d0 / 2, -0.5f, 0.5f - g.d2 / 2));
  }
  // 13. Market stall: carpet, frame and the bag floating over the head.
  if (extras.stallOpen) {
    // stallYaw replaces the body's heading, so the stall stays put while the figure turns. At
    // scale 1 the frame's steps of 24 voxels are 1.5 units.
    const Matrix4 base = Matrix4::Translation(position.x, position.y, position.z) *
                         Matrix4::RotationY(extras.stallYaw) * Matrix4::Scale(scale / 16);
    const Size3 carpet = SizeOf(registry, extras.carpetModel);
    registry.DrawModel(device, extras.carpetModel, base * Matrix4::Translation(-carpet.d0 / 2, 0, -carpet.d2 / 2));
    constexpr float kStallX[4] = {0, -24, 0, -24};
    constexpr float kStallY[4] = {0, 0, 24, 24};
    for (int j = 0; j < 4; ++j)
      registry.DrawModel(device, extras.stallModels[j], base * Matrix4::Translation(kStallX[j], kStallY[j], -12));
    if (headPart >= 0) {
      const Vector3 head = TransformPoint(M[headPart], 0, 0, 0);
      const Size3 headSize = SizeOf(registry, PartModelFor(type, static_cast<uint64_t>(headPart), variant));
      const float headHeight = headSize.known ? headSize.d1 : 9.0f;
      // The higher of two heights wins. At voxelSize 0.1 and scale 1, a head joint 1.6 above the
      // feet and a 9-voxel head give 1.6 + 0.9 + 0.35 = 2.85, so 3.25 applies, plus a small bob.
      const float y = std::max(head.y + headHeight * type.voxelSize * scale + 0.35f, position.y + 3.25f * scale) +
                      0.06f * std::sin(2.2f * pose.time);
      const Size3 bag = SizeOf(registry, extras.bagModel);
      registry.DrawModel(device, extras.bagModel,
                         Matrix4::Translation(head.x, y, head.z) * Matrix4::RotationY(1.2f * pose.time) *
                             Matrix4::Scale(0.05625f) * Matrix4::Translation(-bag.d0 / 2, 0, -bag.d2 / 2));
    }
  }
}

void DrawRiggedModelIfAny(IRenderDevice* device, const ModelRegistry& registry, const CreatureType& type,
                          const RigPose& pose, const Vector3& position, const ItemModelRow& held, float scale,
                          uint32_t variant, const ItemModelRow& offhand, const CharacterAppearance& extras) {
  if (!device || type.parts.empty()) return;
  DrawRiggedModel(device, registry, type, pose, position, held, scale, variant, offhand, extras);
}

bool ComputeHeldItemTip(const CreatureType& type, const RigPose& pose, const Vector3& position,
                        const ItemModelRow& held, Vector3& grip, Vector3& tip) {
  // No scale is passed in, so both points are those of a figure at scale 1. On false, grip and tip
  // are left untouched.
  if (type.parts.empty() || type.partOfBone[kBoneHandR] < 0) return false;
  Matrix4 M[kMaxRigMatrices];
  const uint64_t count = ComputeRigMatrices(type, pose, M, position.x, position.y, position.z);
  const int32_t hand = type.partOfBone[kBoneHandR];
  if (static_cast<uint64_t>(hand) >= count) return false;
  grip = TransformPoint(M[hand], 0, 0, 0);
  tip = grip;
  if (held.modelId != kNoModelId && held.hasTip) {
    // The same shift as in drawing a held item: a tip at height 20 and a grip at 4 give a point 16
    // voxels along the hand's y axis.
    tip = TransformPoint(M[hand], held.tip[0] - held.grip[0], held.tip[1] - held.grip[1], held.tip[2] - held.grip[2]);
  }
  return true;
}

}  // namespace game

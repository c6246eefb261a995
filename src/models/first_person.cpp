#include "models/first_person.h"

#include <array>
#include <cmath>

#include "app/ui/draw.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "render/device.h"
#include "world/light.h"
#include "core/vector_math.h"

namespace game {

namespace {

struct P3 {
  float x = 0, y = 0, z = 0;
};

// Where the item hand (R) and the other hand (L) sit in the view, how the
// item turns in the hand (G) and how the action swings it (W).
struct HandPose {
  P3 R{0.3f, -0.29f, 0.62f};
  P3 L{-0.3f, -0.3f, 0.62f};
  Matrix4 G, W;
};

// t: share of the action done; s, e: the swing and eased curves of it.
HandPose PoseFor(uint8_t heldPose, bool acting, float t, float s, float e, float r, float c, float time) {
  HandPose h;
  switch (static_cast<HeldPose>(heldPose)) {
    case HeldPose::None:
      h.R = {0.3f - 0.14f * s, -0.29f + 0.06f * s, 0.62f + 0.32f * s};
      break;
    case HeldPose::Aimed:
      h.G = Matrix4::RotationX(-0.12f * r) * Matrix4::RotationY(-0.04f);
      h.R = {0.26f, -0.27f, 0.62f - 0.07f * r};
      h.L = {0.14f, -0.25f, 0.86f - 0.07f * r};
      break;
    case HeldPose::Tool:
      h.G = Matrix4::RotationZ(0.35f) * Matrix4::RotationX(-1.05f);
      h.W = Matrix4::RotationX(1.1f * s);
      h.R = {0.3f, -0.29f - 0.06f * s, 0.62f + 0.08f * s};
      break;
    case HeldPose::Item:
      h.G = Matrix4::RotationY(0.7f) * Matrix4::RotationX(0.35f);
      h.R = {0.3f - 0.08f * s, -0.29f + 0.04f * s, 0.62f + 0.22f * s};
      break;
    case HeldPose::Staff:
      h.G = Matrix4::RotationZ(0.12f) * Matrix4::RotationX(-1.35f - 0.25f * c);
      h.W = Matrix4::RotationX(0.25f * s);
      h.R = {0.3f - 0.08f * c + 0.004f * c * std::sin(40.0f * time), -0.29f + 0.1f * c, 0.62f + 0.14f * s};
      break;
    case HeldPose::Slash:
      h.G = Matrix4::RotationZ(0.35f) * Matrix4::RotationX(-1.05f);
      if (acting) {
        h.W = Matrix4::RotationX(0.7f * s) * Matrix4::RotationZ(1.7f * e - 0.6f);
        h.R = {0.4f - 0.4f * e, -0.21f - 0.14f * e, 0.62f + 0.1f * s};
      }
      break;
    case HeldPose::Heavy:
      h.G = Matrix4::RotationZ(0.2f) * Matrix4::RotationX(-1.05f);
      h.L = {0.24f, -0.39f, 0.6f};
      if (acting && t < 0.4f) {
        const float u = t / 0.4f;
        h.W = Matrix4::RotationX(-0.6f * u);
        h.R = {0.3f - 0.05f * u, -0.29f + 0.16f * u, 0.62f};
        h.L = {h.R.x - 0.06f, h.R.y - 0.1f, 0.6f};
      } else if (acting) {
        const float v = (t - 0.4f) / 0.6f;
        h.W = Matrix4::RotationX(-0.6f + 1.9f * v);
        h.R = {0.25f, -0.13f - 0.36f * v, 0.62f};
        h.L = {0.19f, h.R.y - 0.1f, 0.6f};
      }
      break;
    case HeldPose::Thrust:
      h.G = Matrix4::RotationY(-0.22f) * Matrix4::RotationX(-0.14f);
      h.R = {0.24f, -0.22f, 0.56f + 0.35f * s};
      h.L = {0.12f, -0.2f, 0.8f + 0.35f * s};
      break;
    case HeldPose::Bow:
      h.G = Matrix4::RotationZ(-0.15f) * Matrix4::RotationX(-1.5708f);
      h.R = {-0.12f, -0.21f, acting && t < 0.6f ? 0.62f - 0.4f * t : 0.62f};
      h.L = {-0.18f, -0.2f, 0.66f};
      break;
  }
  return h;
}

}  // namespace

Matrix4 FirstPersonProjection(float fov, float aspect) {
  const float f = 1.0f / std::tan(fov / 2);
  Matrix4 p;
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = 1.0003125f;
  p.m[11] = 1.0f;
  p.m[14] = -0.02000625f;
  p.m[15] = 0.0f;
  return p;
}

namespace {

// The view's frame and the hands of this frame: the pose of the held item,
// its swing and the walking bob, from what the local avatar drawing left.
struct FirstPersonView {
  Matrix4 C;  // eye, yaw, pitch: +z is the view direction
  HandPose h;
  float bx = 0, by = 0;  // the bob
  uint8_t pose = 0;
};

FirstPersonView PoseView(const LocalAvatarState& local, const Vector3& eye, float yaw, float pitch) {
  FirstPersonView v;
  v.C = Matrix4::Translation(eye.x, eye.y, eye.z) * Matrix4::RotationY(yaw) * Matrix4::RotationX(pitch);
  // Action progress.
  const RigAnimState& anim = local.anim;
  float t = 0, s = 0, e = 0;
  const bool acting = anim.acting != 0;
  if (acting) {
    t = anim.actionTime / (local.actionSeconds > 0.05f ? local.actionSeconds : 0.05f);
    if (t < 0) {
      t = 0;
    } else if (t > 1) {
      t = 1;
      s = std::sin(kPi);
      e = 1;
    } else {
      s = std::sin(kPi * t);
      e = (3.0f - 2.0f * t) * t * t;
    }
  }
  v.bx = 0.012f * std::sin(anim.walkPhase) * anim.walkAmount;
  v.by = -0.02f * std::fabs(std::cos(anim.walkPhase)) * anim.walkAmount + 0.004f * std::sin(1.8f * anim.time);
  v.h = PoseFor(local.heldPose, acting, t, s, e, anim.recoil, local.drawAmount, anim.time);
  v.h.R.x += v.bx;
  v.h.R.y += v.by;
  v.h.L.x += v.bx;
  v.h.L.y += v.by;
  v.pose = local.heldPose;
  return v;
}

// The held item's row (the sculpted one while it is held) and its matrix in
// the world; false when the hand holds nothing with a model.
bool PlaceHeldItem(const ModelRegistry& registry, const FirstPersonView& v, float voxelSize, ItemModelRow& row,
                   Matrix4& M) {
  const LocalAvatarState& local = registry.local;
  if (local.heldItem >= registry.itemModels.size()) return false;
  const ItemModelRow& plain = registry.itemModels[local.heldItem];
  row = plain.modelId != kNoModelId && local.sculptedItem == local.heldItem ? local.sculptedHeld : plain;
  if (row.modelId == kNoModelId) return false;
  // The bow sits in the other hand while this one draws.
  const P3 p = v.pose == 8 ? v.h.L : v.h.R;
  const bool block = v.pose == 3;
  const P3 o = block ? P3{-0.07f, 0.09f, 0.08f} : P3{0, 0, 0.02f};
  const float k = block ? 0.05f : voxelSize * 0.42f;
  M = v.C * Matrix4::Translation(p.x + o.x, p.y + o.y, p.z + o.z) * v.h.W * v.h.G * Matrix4::Scale(k) *
      Matrix4::Translation(-row.grip[0], -row.grip[1], -row.grip[2]);
  return true;
}

// In first person the player sees this item, not the figure's: its tip is
// where the fishing line and the effects at the weapon start.
void RecordTip(LocalAvatarState& local, const ItemModelRow& row, const Matrix4& M) {
  local.tipValid = row.hasTip;
  if (row.hasTip) local.tip = TransformPoint(M, row.tip[0], row.tip[1], row.tip[2]);
}

}  // namespace

void RecordFirstPersonTip(ModelRegistry& registry, const Vector3& eye, float yaw, float pitch) {
  const CreatureType* race = CreatureTypeAt(registry, registry.local.raceIndex);
  if (!race) return;
  ItemModelRow row;
  Matrix4 M;
  if (PlaceHeldItem(registry, PoseView(registry.local, eye, yaw, pitch), race->voxelSize, row, M))
    RecordTip(registry.local, row, M);
}

void DrawFirstPersonModel(ModelRegistry& registry, IRenderDevice* device, const Vector3& eye, const Matrix4& mainCamera,
                          float yaw, float pitch, float aspect, float fov) {
  const LocalAvatarState& local = registry.local;
  const CreatureType* race = CreatureTypeAt(registry, local.raceIndex);
  if (!race || !device) return;
  // Sky light is always full here: the hands are in front of the eye.
  const float block =
      registry.world ? static_cast<float>(SampleBlockLight(*registry.world, eye.x, eye.y, eye.z)) / 15.0f : 0.0f;
  device->SetModelLight(block, 1);

  // The view's own camera, with a near plane close enough for the hands.
  const FirstPersonView v = PoseView(local, eye, yaw, pitch);
  const Matrix4& C = v.C;
  device->ClearDepth();
  const Vector3 forward{C.m[8], C.m[9], C.m[10]};
  const Vector3 target{eye.x + forward.x, eye.y + forward.y, eye.z + forward.z};
  const std::array<float, 16> look = MakeLookAt(eye, target, Vector3{0, 1, 0});
  Matrix4 view;
  for (int i = 0; i < 16; ++i) view.m[i] = look[i];
  const Matrix4 viewProjection = FirstPersonProjection(fov, aspect) * view;
  device->SetCamera(viewProjection.Data(), eye);

  const HandPose& h = v.h;
  const uint8_t pose = v.pose;
  const bool twoHanded = pose == 1 || pose == 6 || pose == 7 || pose == 8;
  const ItemModelRow& offhand = local.appearance.offhand;
  const bool raisedShield = offhand.modelId != kNoModelId && !twoHanded && local.appearance.offhandRaised;
  const P3 raised{v.bx - 0.16f, v.by - 0.09f, 0.44f};
  const uint32_t variant = local.variantRace == local.raceIndex ? local.variant : 0;
  const float vs = race->voxelSize;

  // The two hands of the race.
  for (uint8_t bone : {kBoneHandR, kBoneHandL}) {
    const int32_t part = race->partOfBone[bone];
    if (part < 0 || static_cast<std::size_t>(part) >= race->parts.size()) continue;
    const P3 p = bone == kBoneHandR ? h.R : raisedShield ? raised : h.L;
    const RigPart& rp = race->parts[part];
    registry.Draw(device, PartModelFor(*race, static_cast<uint64_t>(part), variant), rp.mirror,
                  C * Matrix4::Translation(p.x, p.y, p.z) * Matrix4::RotationX(-0.2f) * Matrix4::Scale(vs * 0.45f) *
                      Matrix4::Translation(-rp.pivot[0], -rp.pivot[1], -rp.pivot[2]));
  }

  // The held item.
  ItemModelRow row;
  Matrix4 M;
  if (PlaceHeldItem(registry, v, vs, row, M)) {
    registry.DrawModel(device, row.modelId, M);
    RecordTip(registry.local, row, M);
  }

  // The offhand item (a shield), raised or at rest.
  if (offhand.modelId != kNoModelId && !twoHanded) {
    const P3 p = local.appearance.offhandRaised ? raised : P3{h.L.x, h.L.y - 0.06f, h.L.z - 0.04f};
    const Matrix4 O = local.appearance.offhandRaised
                          ? Matrix4::RotationZ(0.08f) * Matrix4::RotationY(0.22f) * Matrix4::RotationX(-0.15f)
                          : Matrix4::RotationY(0.35f) * Matrix4::RotationX(-0.5f);
    registry.DrawModel(device, offhand.modelId,
                       C * Matrix4::Translation(p.x, p.y, p.z) * O * Matrix4::Scale(vs * 0.42f) *
                           Matrix4::Translation(-offhand.grip[0], -offhand.grip[1], -offhand.grip[2]));
  }
  device->SetCamera(mainCamera.Data(), eye);
  device->SetModelLight(0, 1);
}

}  // namespace game

/*
 * Turns the simulated creatures into draw calls for one pass. DrawCreatures refreshes the per-type
 * colours, then takes each creature in turn: it breaks up one whose death is pending, builds an
 * animation input, poses the rig and draws it if it survives culling. Body fragments follow inside
 * the same model batch, while the leap ring, shots and horde units come after it ends.
 * ShatterCreature appends to the list that DrawFragments reads later in the same call. Both passes
 * pose from the same animation state, but only the main pass feeds it time and uses up one-shot
 * flags.
 */
#include "creatures/creature_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/matrix4.h"
#include "creatures/creature_system.h"
#include "creatures/view_frustum.h"
#include "models/avatar_records.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "models/rig_pose.h"
#include "render/block_palette.h"
#include "render/device.h"
#include "render/sprite_meshes.h"
#include "render/terrain_pass.h"

namespace game {

namespace {

float DistanceSq(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The pose step of a chilled or frozen creature: slower, or none at all.
float PoseStep(const CombatStats& stats, float dt) {
  // A negative slow factor counts as frozen, so the animation cannot run backwards.
  if (stats.frozenSeconds > 0.0f || stats.slowFactor < 0.0f) return 0.0f;
  // Factors above 1 are capped, so a hastened creature does not animate faster than real time. A
  // factor of 0.5 turns a step of 0.016 s into 0.008 s.
  return stats.slowFactor > 1.0f ? dt : dt * stats.slowFactor;
}

// Takes the creature by non-const reference because the attack start flag is cleared here once the
// main pass has seen it.
RigAnimInput CreatureInput(Creature& c, const CreatureType& type, const Vector3& player, bool shadowPass) {
  RigAnimInput in;
  in.velocity[0] = c.velocity.x;
  in.velocity[1] = c.velocity.y;
  in.velocity[2] = c.velocity.z;
  // Grounded depends on the movement type: a flyer counts while perched, a swimmer not at all. For
  // the rest ground contact wins, then a non-zero move mode rules it out, and otherwise a body
  // submerged to its swim depth still counts.
  if (type.movementType == static_cast<uint8_t>(MovementType::Air))
    in.onGround = c.perched;
  else if (type.movementType == static_cast<uint8_t>(MovementType::Water))
    in.onGround = 0;
  else
    in.onGround = c.body.onGround ? 1 : (c.body.moveMode != 0 ? 0 : (c.body.submersion >= c.body.swimDepth ? 1 : 0));
  const bool armed = c.siteBound || c.stationary;
  const float dx = player.x - c.body.position.x, dz = player.z - c.body.position.z;
  const float h2 = dx * dx + dz * dz;
  in.lookYaw = c.camera.yaw;
  // 49 is 7 blocks squared, measured flat, so height does not matter. An armed creature with aggro
  // looks at the player from any distance.
  if (h2 < 49.0f || (armed && c.aggroTimer > 0.0f)) in.lookYaw = std::atan2(dx, dz);
  in.actionSeconds = 0.45f;
  if (armed) {
    // The sign is flipped, so a higher player gives a negative pitch: 3 up at 3 away is -45
    // degrees. The 0.1 minimum keeps the flat distance from reaching zero.
    if (c.aggroTimer > 0.0f)
      in.lookPitch =
          -std::atan2((player.y + 1.1f) - (c.body.position.y + 0.8f * type.height), std::max(std::sqrt(h2), 0.1f));
    in.actionSeconds = type.rangedRange > 0.0f ? 1.1f : 0.75f;
    in.heldPose = type.factionPose;
    in.actionHeld = c.attackTimer > 0.0f;
    // The shadow pass leaves the flag alone; otherwise it could swallow the attack start before
    // the main pass animates it.
    if (!shadowPass && c.attackStarted) {
      in.actionStart = 1;
      c.attackStarted = 0;
    }
    // The draw grows as the wind-up runs out: 0.75 s left gives 0, 0.3 s left gives 0.6.
    if (type.factionPose == static_cast<uint8_t>(FactionPose::Staff) && c.windUp > 0.0f)
      in.drawAmount = 1.0f - c.windUp / 0.75f;
  }
  in.ridePose = c.stationary;
  return in;
}

ItemModelRow HandRow(uint16_t model, const float grip[3]) {
  ItemModelRow row;
  row.modelId = model;
  std::copy(grip, grip + 3, row.grip);
  return row;
}

void DrawProjectiles(const CreatureSystem& cs, IRenderDevice& device, const ModelRegistry& models,
                     const Frustum& frustum) {
  for (const CreatureProjectile& p : cs.projectiles) {
    if (!models.IsModel(p.model) || frustum.Culls(p.position, 1.0f)) continue;
    const VoxelModel& m = models.entries[p.model].model;
    const float d0 = static_cast<float>(m.d0), d1 = static_cast<float>(m.d1), d2 = static_cast<float>(m.d2);
    Matrix4 at;
    if (p.kind == 1 || p.kind == 2) {
      const float v =
          std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y + p.velocity.z * p.velocity.z);
      // Without speed there is no direction to point along, and the division below would blow up.
      if (v < 0.0001f) continue;
      // Rounding can push the ratio just past 1, where asin returns NaN.
      const float vy = std::clamp(p.velocity.y / v, -1.0f, 1.0f);
      // Read from right to left: centre the model on two axes, put the point three voxels short of
      // its far end at the origin, scale, pitch, turn, move. With d2 = 16, voxel coordinate 13
      // lands on the shot's position.
      at = Matrix4::Translation(p.position.x, p.position.y, p.position.z) *
           Matrix4::RotationY(std::atan2(p.velocity.x, p.velocity.z)) * Matrix4::RotationX(-std::asin(vy)) *
           Matrix4::Scale(0.045f) * Matrix4::Translation(-d0 / 2, -d1 / 2, -(d2 - 3));
    } else {
      const float k = p.kind == 3 ? 0.11f : 0.08f;
      // Centred on all three axes, so it tumbles about its middle, turning around Y at 0.7 of the
      // rate around X.
      at = Matrix4::Translation(p.position.x, p.position.y, p.position.z) * Matrix4::RotationY(0.7f * p.spin) *
           Matrix4::RotationX(p.spin) * Matrix4::Scale(k) * Matrix4::Translation(-d0 / 2, -d1 / 2, -d2 / 2);
    }
    models.DrawModel(&device, p.model, at);
  }
}

void DrawFragments(const CreatureSystem& cs, IRenderDevice& device, const ModelRegistry& models,
                   const Vector3& cameraPos) {
  for (const BodyFragment& f : cs.fragments) {
    const Vector3 p{f.centre[0] + f.offset[0], f.centre[1] + f.offset[1], f.centre[2] + f.offset[2]};
    // 8100 is 90 blocks squared.
    if (DistanceSq(p, cameraPos) > 8100.0f) continue;
    // The piece shrinks over its last half second instead of turning transparent: 0.25 s left
    // gives scale 0.5. The test below also drops pieces past their lifetime.
    float fade = 2.0f * (f.lifetime - f.age);
    if (fade < 0.0f || fade <= 0.01f) continue;
    fade = std::min(fade, 1.0f);
    device.SetModelLight(f.blockLight, f.skyLight);
    Matrix4 stored;
    std::copy(f.matrix, f.matrix + 16, stored.m);
    const Matrix4 turn =
        Matrix4::RotationY(f.angles[1]) * Matrix4::RotationX(f.angles[0]) * Matrix4::RotationZ(f.angles[2]);
    // The stored matrix already places the part in the world, so it is first moved back by its
    // centre; scale and turn then act about that centre before the piece goes to its current
    // place.
    const Matrix4 at = Matrix4::Translation(p.x, p.y, p.z) * turn * Matrix4::Scale(fade) *
                       Matrix4::Translation(-f.centre[0], -f.centre[1], -f.centre[2]) * stored;
    models.Draw(&device, f.model, f.mirrored, at);
  }
}

}  // namespace

void RefreshTypeColours(CreatureSystem& cs, const ModelRegistry& models, const std::vector<CreatureType>& types) {
  // Length alone decides whether the table is current. Changing a body model without changing the
  // number of types needs the table cleared first.
  if (cs.typeColour.size() == types.size()) return;
  cs.typeColour.assign(types.size(), 0);
  for (size_t t = 0; t < types.size(); ++t) {
    const int32_t body = types[t].partOfBone[kBoneBody];
    if (body < 0 || static_cast<size_t>(body) >= types[t].parts.size()) continue;
    const uint16_t id = types[t].parts[static_cast<size_t>(body)].model;
    if (!models.IsModel(id)) continue;
    const VoxelModel& m = models.entries[id].model;
    double r = 0, g = 0, b = 0;
    uint32_t n = 0;
    for (uint8_t v : m.voxels) {
      if (v == 0) continue;
      const uint32_t c = m.palette[v];
      r += c & 0xFF;
      g += (c >> 8) & 0xFF;
      b += (c >> 16) & 0xFF;
      ++n;
    }
    if (n == 0) continue;
    const float ar = static_cast<float>(r / n), ag = static_cast<float>(g / n), ab = static_cast<float>(b / n);
    float best = 1e9f;
    // Palette channels are stretched from a 0 to 100 scale to that of the average, so 50 becomes
    // 127.5. Only a strictly smaller distance replaces the best, so the lowest id wins a tie.
    for (int id2 = 1; id2 <= 227; ++id2) {
      if (id2 == 8 || id2 == 18) continue;
      const PaletteEntry& e = kBlockPalette[static_cast<size_t>(id2)];
      const float dr = e.r / 100.0f * 255.0f - ar, dg = e.g / 100.0f * 255.0f - ag, db = e.b / 100.0f * 255.0f - ab;
      const float d = dr * dr + dg * dg + db * db;
      if (d < best) {
        best = d;
        cs.typeColour[t] = static_cast<uint8_t>(id2);
      }
    }
  }
}

void ShatterCreature(CreatureSystem& cs, const Creature& c, const CreatureType& type, const ModelRegistry& models) {
  // A copy, posed below with a zero step, so the creature's own animation state stays untouched.
  RigAnimState anim = c.anim;
  RigAnimInput in;
  in.velocity[0] = c.velocity.x;
  in.velocity[1] = c.velocity.y;
  in.velocity[2] = c.velocity.z;
  in.onGround = 1;
  in.lookYaw = c.camera.yaw;
  in.actionSeconds = 0.45f;
  RigPose pose;
  PoseRig(type, in, anim, pose, 0.0f);
  if (type.movementType == static_cast<uint8_t>(MovementType::Air) && !c.perched) pose.bodyYaw = c.camera.yaw;
  Matrix4 M[kMaxRigMatrices];
  const uint64_t count = ComputeRigMatrices(type, pose, M, c.body.position.x, c.body.position.y, c.body.position.z);
  // Scaling happens about the body position, so the creature grows from its base and does not
  // slide away from where it stands.
  if (c.scale != 1.0f) {
    const Matrix4 grow = Matrix4::Translation(c.body.position.x, c.body.position.y, c.body.position.z) *
                         Matrix4::Scale(c.scale) *
                         Matrix4::Translation(-c.body.position.x, -c.body.position.y, -c.body.position.z);
    for (uint64_t i = 0; i < count; ++i) M[i] = grow * M[i];
  }
  cs.partScratch.clear();
  for (uint64_t i = 0; i < count; ++i) {
    const RigPart& part = type.parts[i];
    // Matrix i belongs to part i, so unwanted parts are skipped without shifting the index.
    if (part.saddle) continue;
    const uint16_t model = PartModelFor(type, i, c.variant);
    if (!models.IsModel(model)) continue;
    const VoxelModel& vm = models.entries[model].model;
    ShatterPart out;
    out.model = model;
    out.mirrored = part.mirror;
    const Matrix4 draw = M[i] * Matrix4::Translation(-part.pivot[0], -part.pivot[1], -part.pivot[2]);
    std::copy(draw.m, draw.m + 16, out.matrix);
    // The middle of the voxel box in world space becomes the point the fragment tumbles about.
    const Vector3 centre = TransformPoint(draw, vm.d0 / 2.0f, vm.d1 / 2.0f, vm.d2 / 2.0f);
    out.centre[0] = centre.x;
    out.centre[1] = centre.y;
    out.centre[2] = centre.z;
    cs.partScratch.push_back(out);
  }
  float dx = c.body.position.x - c.lastHitFrom.x, dz = c.body.position.z - c.lastHitFrom.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  // A hit from straight above or below has no flat direction, so the pieces then get no sideways
  // push, only scatter.
  if (len > 0.01f) {
    dx /= len;
    dz /= len;
  } else {
    dx = dz = 0.0f;
  }
  const float h = c.scale * type.height;
  // Smaller bodies are pushed harder: height 1.3 gives 2, while 2.6 would give 1 and is raised to
  // 1.2. The height test also avoids dividing by zero.
  const float k = h > 0.5f ? std::clamp(2.6f / h, 1.2f, 5.0f) : 5.0f;
  const size_t fresh = cs.partScratch.size();
  // Room is made by dropping the oldest pieces, which sit at the front, as many as are about to
  // arrive.
  if (cs.fragments.size() + fresh > kMaxBodyFragments) {
    const size_t drop = std::min(fresh, cs.fragments.size());
    cs.fragments.erase(cs.fragments.begin(), cs.fragments.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  for (const ShatterPart& part : cs.partScratch) {
    float r[8];
    for (float& v : r) v = cs.Random();
    const float s = (1.2f * r[3] + 1.2f) * k;
    BodyFragment f;
    f.model = part.model;
    f.mirrored = part.mirrored;
    std::copy(part.matrix, part.matrix + 16, f.matrix);
    std::copy(part.centre, part.centre + 3, f.centre);
    // For draws between 0 and 1, scatter spans -1.6 to 1.6 on each flat axis, and the push away
    // from the last hit is added to it. The upward speed has no push and runs from 3 to 6.5.
    f.velocity[0] = 3.2f * r[0] - 1.6f + s * dx;
    f.velocity[1] = 3.5f * r[1] + 3.0f;
    f.velocity[2] = 3.2f * r[2] - 1.6f + s * dz;
    f.spin[0] = 18.0f * r[4] - 9.0f;
    f.spin[1] = 12.0f * r[5] - 6.0f;
    f.spin[2] = 18.0f * r[6] - 9.0f;
    f.lifetime = 0.8f * r[7] + 2.2f;
    f.blockLight = c.blockLight;
    f.skyLight = c.skyLight;
    cs.fragments.push_back(f);
  }
}

void BuildLeapRing(CreatureSystem& cs) {
  std::vector<SpriteInstance>& ring = cs.leapRing.instances;
  ring.clear();
  for (const Creature& c : cs.creatures) {
    if (c.removed || c.leapState == 0) continue;
    // Pulses between 0.16 and 0.32 blocks. Neighbouring points on the circle are about 0.39 apart,
    // so gaps remain even at the largest size.
    const float size = (0.75f + 0.25f * std::sin(18.0f * c.leapTimer)) * 0.32f;
    const Vector3& at = c.leapTarget;
    for (int i = 0; i < 96; ++i) {
      const float a = static_cast<float>(i) * (2.0f * 3.14159265f / 96.0f);
      ring.push_back(SpriteInstance{at.x + 6.0f * std::cos(a) - 0.5f * size, at.y + 0.06f,
                                    at.z + 6.0f * std::sin(a) - 0.5f * size, -(size + 64.0f)});
    }
  }
}

void ReleaseCreatureMeshes(CreatureSystem& cs, IMeshDevice* device) {
  ReleaseSpriteMeshes(std::span<SpriteMesh>(&cs.leapRing, 1), device);
  // Cleared so that the next leap prepares the mesh again instead of drawing a released one.
  cs.leapRingBuilt = false;
}

void DrawCreatures(CreatureSystem& cs, IRenderDevice& device, ModelRegistry& models,
                   const std::vector<CreatureType>& types, const float viewProj[16], const Vector3& cameraPos,
                   bool shadowPass, float dt, const HiddenSections* hidden) {
  RefreshTypeColours(cs, models, types);
  const Frustum frustum(viewProj);
  device.BeginModelBatch();
  const CharacterAppearance nothing;
  const ItemModelRow empty;
  for (Creature& c : cs.creatures) {
    if (c.typeIndex >= types.size()) continue;
    const CreatureType& type = types[c.typeIndex];
    // Comes before the active and removed tests, because a creature that has just died may already
    // fail them.
    if (!shadowPass && c.shatterPending == 1) {
      c.shatterPending = 0;
      ShatterCreature(cs, c, type, models);
    }
    if (!c.active || c.removed) continue;
    const float reach = shadowPass ? std::min(type.drawDistance, 130.0f) : type.drawDistance;
    if (DistanceSq(c.body.position, cameraPos) > reach * reach) continue;
    const RigAnimInput in = CreatureInput(c, type, cs.playerPosition, shadowPass);
    RigPose pose;
    // Posing comes before the view tests, so creatures out of sight keep animating; those beyond
    // the draw distance do not.
    PoseRig(type, in, c.anim, pose, shadowPass ? 0.0f : PoseStep(c.stats, dt));
    if (type.movementType == static_cast<uint8_t>(MovementType::Air) && !c.perched) pose.bodyYaw = c.camera.yaw;
    const Vector3 middle{c.body.position.x, c.body.position.y + 0.5f * type.height * c.scale, c.body.position.z};
    const float radius = std::max(type.width, type.height) * 1.2f * c.scale + 0.6f;
    if (frustum.Culls(middle, radius)) continue;
    if (hidden != nullptr && hidden->HidesSphere(middle, radius)) continue;
    device.SetModelLight(c.blockLight, c.skyLight);
    if (type.parts.empty()) continue;
    const bool armed = c.siteBound || c.stationary;
    DrawRiggedModel(&device, models, type, pose, c.body.position,
                    armed ? HandRow(type.rightHandModel, type.rightGrip) : empty, c.scale, c.variant,
                    armed ? HandRow(type.leftHandModel, type.leftGrip) : empty, nothing);
  }
  DrawFragments(cs, device, models, cameraPos);
  if (!shadowPass) BuildLeapRing(cs);
  device.EndModelBatch();
  // The last creature's light would otherwise carry over to whatever is drawn next.
  device.SetModelLight(0.0f, 1.0f);
  if (!shadowPass && !cs.leapRing.instances.empty()) {
    // Prepared once and kept until ReleaseCreatureMeshes; the instances themselves are rebuilt in
    // each main pass.
    if (!cs.leapRingBuilt) {
      PrepareSpriteMeshes(std::span<SpriteMesh>(&cs.leapRing, 1), &device);
      cs.leapRingBuilt = true;
    }
    DrawSpriteMeshes(std::span<const SpriteMesh>(&cs.leapRing, 1), &device);
  }
  DrawProjectiles(cs, device, models, frustum);
  DrawHordeUnits(cs, device, models, types, frustum, cameraPos, shadowPass, dt);
}

}  // namespace game

/*
 * Draws the vehicles near the eye with their moving parts, cargo and crew, then the particles they
 * throw up. The same path serves the shadow pass and the main pass. Whatever may happen only once
 * a frame or needs new resources is kept to the main pass: using up the crew's animation time,
 * making cargo colour variants, setting light and drawing particles. The block meshes of the
 * particles are built on first need and kept in the system's draw cache.
 */
#include "vehicles/vehicle_drawing.h"

#include <algorithm>
#include <cmath>

#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "models/rig_pose.h"
#include "render/device.h"
#include "vehicles/crew_types.h"
#include "vehicles/vehicle_motion.h"
#include "world/light.h"
#include "world/world.h"

namespace game {

namespace {

// The device's rotations about the model's own axes (Ry, Rz as column
// vectors; Rx turns y toward z).
Matrix4 Rx(float a) { return Matrix4::RotationX(a); }
Matrix4 Ry(float a) { return Matrix4::RotationY(a); }
Matrix4 Rz(float a) { return Matrix4::RotationZ(a); }

uint8_t Channel(uint32_t colour, int shift) { return static_cast<uint8_t>((colour >> shift) & 0xFFu); }

// The heap model in the cart's cargo colour: a variant made the first time
// the main pass sees the colour at that level; until then, and in the
// shadow pass, the plain heap.
uint16_t CargoHeapFor(VehicleSystem& system, ModelRegistry& models, IRenderDevice* device, const Vehicle& v,
                      bool shadowPass) {
  const int32_t level = CargoHeapLevel(v.cargoFill);
  if (level < 0) return kNoVehicleModel;
  const uint16_t heap = system.cargoHeapModels[static_cast<std::size_t>(level)];
  if (heap == kNoVehicleModel) return kNoVehicleModel;
  const uint8_t rgb[3] = {Channel(v.cargoColour, 0), Channel(v.cargoColour, 8), Channel(v.cargoColour, 16)};
  // The level sits above the 24 colour bits, so one colour at two levels makes two entries. The
  // alpha of the cargo colour plays no part.
  const uint64_t key = static_cast<uint64_t>(level) << 32 | uint64_t{rgb[0]} << 16 | uint64_t{rgb[1]} << 8 | rgb[2];
  if (auto it = system.cargoVariants.find(key); it != system.cargoVariants.end()) return it->second;
  if (shadowPass) return heap;
  // The heap's three greys become a darker, a plain and a lighter shade of the cargo colour.
  const uint16_t id = models.AddVariant(
      heap, 0, {{1, ScaleColour(rgb, 0.7f)}, {2, ScaleColour(rgb, 1.0f)}, {3, ScaleColour(rgb, 1.25f)}});
  // Uploaded at once because the caller draws the variant right after this returns.
  models.UploadPending(device);
  system.cargoVariants.emplace(key, id);
  return id;
}

void DrawParts(VehicleSystem& system, ModelRegistry& models, IRenderDevice* device, const Vehicle& v,
               const VehicleDef& def, const Matrix4& placed, bool shadowPass) {
  for (const VehiclePart& part : def.parts) {
    // Read from right to left: the pivot moves to the origin, the part turns about it, the pivot
    // goes to `at`, and voxels become world units. Whatever the angle, the pivot therefore lands
    // on `at`; without the first step an oar would swing about its model's origin.
    const Matrix4 m = placed * Matrix4::Scale(def.voxelSize) * Matrix4::Translation(part.at.x, part.at.y, part.at.z) *
                      PartRotation(part.name, v) * Matrix4::Translation(-part.pivot.x, -part.pivot.y, -part.pivot.z);
    // Cargo carts share one box model in place of their own part. The heap's offset is in voxels,
    // as it is applied before the scale in m.
    if (part.name == "box" && def.hasCargo && system.minecartBoxModel != kNoVehicleModel) {
      models.DrawModel(device, system.minecartBoxModel, m);
      const uint16_t heap = CargoHeapFor(system, models, device, v, shadowPass);
      if (heap != kNoVehicleModel) models.DrawModel(device, heap, m * Matrix4::Translation(2.0f, 1.0f, 1.0f));
      continue;
    }
    models.DrawModel(device, part.model, m);
  }
}

void DrawCrew(VehicleSystem& system, ModelRegistry& models, IRenderDevice* device,
              const std::vector<CreatureType>* creatureTypes, Vehicle& v, const VehicleDef& def, bool shadowPass) {
  float timeStep = 0.0f;
  // The main pass takes all the time gathered and resets it; the shadow pass poses with a step of
  // 0. If both took it, the pass drawn first would leave nothing for the other.
  if (!shadowPass) {
    timeStep = v.crewAnimTime;
    v.crewAnimTime = 0.0f;
  }
  const RiderDrawContext context{&system, &v, &timeStep, device, &models, creatureTypes};
  for (uint32_t i = 0; i < def.teamSlots.size() && i < 2; ++i)
    DrawVehicleRider(context, def.teamAnimal, i, false, def.teamScale);
  if (!def.teamDriver.empty()) DrawVehicleRider(context, def.teamDriver, 2, true, 1.0f);
  if (!def.teamGuard.empty()) DrawVehicleRider(context, def.teamGuard, 3, true, 1.0f);
}

void DrawParticles(VehicleSystem& system, IRenderDevice* device, const Vector3& eye, float maxDistance) {
  // Full sky light and no block light, replacing what the last vehicle set.
  device->SetModelLight(0.0f, 1.0f);
  VehicleDrawCache& cache = system.draw;
  if (cache.particleMeshes[0].indexCount == 0) {
    if (system.particles.empty()) return;
    system.BuildBlockMeshes(device);
  }
  if (system.particles.empty()) return;
  for (std::vector<SpriteInstance>& list : cache.particleInstances) list.clear();
  const float reach2 = maxDistance * maxDistance;
  for (const VehicleParticle& p : system.particles) {
    // The ratio is the share of life left. A particle without a lifetime gets 0, so its size is 0
    // and it is skipped below.
    float s = ParticleDrawSize(p.size, p.lifetime > 0.0f ? p.life / p.lifetime : 0.0f);
    Vector3 at = p.position;
    if (p.floating) {
      at.y = p.waterLevel + 0.02f;
      if (system.fancyWater) at.y += WaveHeight(at.x, at.z, system.waveTime);
    }
    const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 > reach2) continue;
    // Shrinks particles within 2 blocks of the eye so that they don't fill the view: full size at
    // 2, half at 1.25, nothing from 0.5 inwards.
    if (d2 < 4.0f) s *= std::max(0.0f, (std::sqrt(d2) - 0.5f) / 1.5f);
    if (s < 0.01f) continue;
    const bool fine = p.kind == static_cast<uint8_t>(VehicleParticleKind::FineDebris);
    const std::size_t list = p.kind == 1 || p.kind == 2 ? p.kind : 0;
    // Half the size is taken off each axis to keep the block centred on its particle. The size is
    // passed negated, with 64 more for fine debris: 0.2 goes as -0.2 or as -64.2.
    cache.particleInstances[list].push_back(
        SpriteInstance{at.x - s / 2.0f, at.y - s / 2.0f, at.z - s / 2.0f, fine ? -(s + 64.0f) : -s});
  }
  for (std::size_t kind : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
    const std::vector<SpriteInstance>& list = cache.particleInstances[kind];
    const MeshHandle& mesh = cache.particleMeshes[kind];
    if (list.empty() || mesh.indexCount == 0) continue;
    // The instances are handed over as plain floats starting at x, so the list must not be empty
    // and the layout of SpriteInstance matters.
    device->DrawMeshInstanced(mesh, &list[0].x, static_cast<uint32_t>(list.size()), 0.0f);
  }
}

}  // namespace

Matrix4 PartRotation(std::string_view name, const Vehicle& v) {
  const float phi = v.drivePhase, w = v.wheelAngle;
  // Sweep and dip are a quarter turn apart, so the blade runs round a loop instead of back and
  // forth on a line. The dip swings between -0.04 and 0.28 radians, and the left oar mirrors the
  // signs so that both pull together.
  if (name == "oar_r") return Ry(0.55f * std::sin(phi)) * Rz(-(0.12f + 0.16f * std::cos(phi)));
  if (name == "oar_l") return Ry(-0.55f * std::sin(phi)) * Rz(0.12f + 0.16f * std::cos(phi));
  if (name == "paddle") return Ry(0.35f * std::cos(phi)) * Rz(0.6f * std::sin(phi));
  if (name == "paddle_wheel") return Rx(phi);
  // The prefix covers names such as wheel_fl. A paddle_wheel doesn't begin with it and follows the
  // drive phase, not the rolling angle.
  if (name.size() >= 5 && name.starts_with("wheel")) return Rx(w);
  if (name == "propeller") return Rz(phi);
  if (name == "drill") return Rz(3.0f * w);
  if (name == "rudder") return Ry(v.rudder);
  if (name.starts_with("sail")) return Ry(v.sailYaw);
  return Matrix4::Identity();
}

// Gives an index into the four heap models, or -1 for no heap. A fill of 0.25 gives 0, 0.26 gives
// 1 and 1 gives 3; the clamp holds fills above 1 at 3.
int32_t CargoHeapLevel(float fill) {
  if (fill <= 0.01f) return -1;
  return std::clamp(static_cast<int32_t>(std::ceil(4.0f * fill)) - 1, 0, 3);
}

uint32_t ScaleColour(const uint8_t rgb[3], float factor) {
  uint32_t out = 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    const float v = static_cast<float>(rgb[i]) * factor;
    // Capped before the cast, as brightening can leave the byte range: 220 * 1.25 is 275 and
    // becomes 255.
    const uint32_t c = v >= 255.0f ? 255u : static_cast<uint32_t>(v);
    out |= c << (8 * i);
  }
  return out;
}

// With t as the share of life left, a particle starts at 0.35 of its size, is full grown after
// about a tenth of its life and shrinks over the last third: t 0.1 gives 0.3 of the size.
float ParticleDrawSize(float size, float t) {
  const float grow = (1.0f - t) * 6.0f + 0.35f;
  if (grow < 1.0f) return size * grow;
  if (3.0f * t < 1.0f) return size * 3.0f * t;
  return size;
}

// Depends only on vehicle and role, so a rider keeps the same look from frame to frame. The
// product wraps in 32 bits.
uint32_t CrewSeed(uint32_t vehicleId, uint32_t role) { return ((vehicleId * 2654435761u) >> 8) + 7u * role; }

void DrawVehicleRider(const RiderDrawContext& context, std::string_view creatureName, uint32_t role, bool seated,
                      float scale) {
  // The role indexes the vehicle's crew animation and position arrays, hence the bound.
  if (context.creatureTypes == nullptr || role >= kCrewRoles) return;
  const std::vector<CreatureType>& types = *context.creatureTypes;
  const int32_t index = FindCrewTypeIndex(types, creatureName);
  if (index < 0 || static_cast<std::size_t>(index) >= types.size()) return;
  const CreatureType& type = types[static_cast<std::size_t>(index)];
  Vehicle& v = *context.vehicle;

  RigAnimInput in;
  // Only the team gets the vehicle's velocity, since it walks along; seated crew are carried and
  // keep a velocity of 0.
  if (!seated) {
    in.velocity[0] = v.velocity.x;
    in.velocity[1] = v.velocity.y;
    in.velocity[2] = v.velocity.z;
  }
  in.onGround = 1;
  in.lookYaw = v.yaw;
  in.seated = seated ? 1 : 0;
  in.actionSeconds = 0.45f;
  const bool guard = role == 3;
  if (guard) in.heldPose = type.factionPose;
  RigAnimState& state = v.crewAnim[role];
  state.bodyYaw = v.yaw;
  RigPose pose;
  PoseRig(type, in, state, pose, *context.timeStep);
  // Comes after PoseRig, so the animation state is handled even when there is nothing to draw
  // with.
  if (context.device == nullptr || type.parts.empty()) return;

  ItemModelRow held;
  if (guard) {
    held.modelId = type.rightHandModel;
    std::copy(type.rightGrip, type.rightGrip + 3, held.grip);
  }
  const uint32_t variants = static_cast<uint32_t>(type.variantModels.size());
  // The modulo needs the guard, as a type may have no variants.
  const uint32_t variant = variants == 0 ? 0 : CrewSeed(v.id, role) % variants;
  DrawRiggedModel(context.device, *context.models, type, pose, v.crewPositions[role], held, scale, variant,
                  ItemModelRow{}, CharacterAppearance{});
}

void VehicleSystem::BuildBlockMeshes(IRenderDevice* device) {
  if (device == nullptr) return;
  for (std::size_t i = 0; i < draw.particleMeshes.size(); ++i) {
    // An id of 0 means no mesh yet; an older one is destroyed first, so the meshes can be built
    // again.
    if (draw.particleMeshes[i].id != 0) device->DestroyMesh(draw.particleMeshes[i]);
    SectionMesh mesh;
    draw.particleMeshes[i] = device->CreateMesh(BuildLoneBlockMesh(mesh, sprite_colour::kVehicle[i]));
  }
  if (draw.particleInstances[0].capacity() < 1024) draw.particleInstances[0].reserve(1024);
}

void VehicleSystem::ReleaseMeshes(IRenderDevice* device) {
  if (device == nullptr) return;
  for (MeshHandle& mesh : draw.particleMeshes)
    if (mesh.id != 0) device->DestroyMesh(mesh);
}

void VehicleSystem::Draw(IRenderDevice* device, ModelRegistry& models, const World& world,
                         const std::vector<CreatureType>* creatureTypes, const Vector3& eye, bool shadowPass,
                         float maxDistance) {
  if (device == nullptr) return;
  const float reach2 = maxDistance * maxDistance;
  device->BeginModelBatch();
  for (Vehicle& v : vehicles) {
    const float dx = v.position.x - eye.x, dz = v.position.z - eye.z;
    // Distance is measured on the ground plane only, so height doesn't hide a vehicle. The index
    // test guards the lookup in defs.
    if (dx * dx + dz * dz > reach2 || v.defIndex >= defs.size()) continue;
    const VehicleDef& def = defs[v.defIndex];
    const Matrix4 placed = VehicleModelMatrix(v);
    if (!shadowPass) {
      // Light is sampled a little above the vehicle's middle, and levels 0 to 15 become 0 to 1: 12
      // gives 0.8.
      const float lx = v.position.x, ly = v.position.y + def.height * 0.5f + 0.3f, lz = v.position.z;
      device->SetModelLight(static_cast<float>(SampleBlockLight(world, lx, ly, lz)) / 15.0f,
                            static_cast<float>(SampleSkyLight(world, lx, ly, lz)) / 15.0f);
    }
    DrawParts(*this, models, device, v, def, placed, shadowPass);
    if (def.isCarriage && creatureTypes != nullptr) DrawCrew(*this, models, device, creatureTypes, v, def, shadowPass);
  }
  device->EndModelBatch();
  // Particles use instanced meshes outside the model batch, so they wait until it is closed.
  if (!shadowPass) DrawParticles(*this, device, eye, maxDistance);
}

}  // namespace game

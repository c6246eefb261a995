#pragma once

// The forge's sculpting view: the held weapon's model floats above the
// anvil inside a dotted frame, the camera orbits it, a ray picks the voxel
// face under the pointer, a click glues a voxel of the chosen material onto
// it or takes an added one off, and a pulsing ghost shows where the next
// one would go. The session loop opens and closes it, spends and refunds
// the material and writes the result into the weapon.

#include <cstdint>
#include <vector>

#include "core/matrix4.h"
#include "core/vector.h"
#include "models/sculpted_weapons.h"
#include "render/sprite_meshes.h"

namespace game {

class IRenderDevice;
struct ModelRegistry;
struct VoxelModel;

inline constexpr float kSculptVoxelSize = 0.1f;  // world units per model voxel
inline constexpr float kSculptPitchMin = -1.2f, kSculptPitchMax = 1.3f;
inline constexpr float kSculptDistanceMin = 1.4f, kSculptDistanceMax = 7.0f;

struct SculptSession {
  bool open = false;
  uint16_t modelId = 0xFFFF;        // the weapon's base model
  std::vector<SculptVoxel> voxels;  // in the order they were added
  uint32_t maxVoxels = 8;
  Vector3 target;        // where the model's centre floats
  float baseYaw = 0.0f;  // turns the model; the orbit's origin
  // The orbit keeps its angles and distance from one opening to the next.
  float yaw = 0.35f;  // added to baseYaw, never wrapped
  float pitch = 0.6f;
  float distance = 3.2f;
  bool hoverValid = false;
  int32_t hoverCell[3] = {0, 0, 0};
  int32_t hoverNormal[3] = {0, 0, 0};  // one step back out of the picked face
  float time = 0.0f;                   // the ghost's pulse
  SpriteMesh grid{229, {}, {}};        // the frame's dots
  SpriteMesh ghost{235, {}, {}};       // where the next voxel goes

  void Orbit(float dYaw, float dPitch, float dDistance);
  Vector3 ViewEye() const;
  void PickFace(const ModelRegistry& registry, const Vector3& origin, const Vector3& direction);
  bool AddVoxel(const ModelRegistry& registry, uint8_t material);
  // The material of the added voxel under the pointer, taken off; 0 when
  // there is none or taking it would leave others floating.
  uint8_t RemoveVoxel(const ModelRegistry& registry);
  // Draws the mode for this frame (a render device is needed).
  void Update(IRenderDevice* device, ModelRegistry& registry, SculptModelCache& cache);
  // Frees the two meshes of the frame and the ghost.
  void ReleaseMeshes(IRenderDevice* device);
};

// Whether a voxel may be added at (x, y, z): within -64..63, not on a model
// or added voxel, touching one through a face, and the whole sculpture
// within 32 cells on every axis.
bool SculptFits(const VoxelModel& model, const std::vector<SculptVoxel>& voxels, int32_t x, int32_t y, int32_t z);

// Model space to world space: the model's box centred on the target, turned
// by baseYaw, one voxel a tenth of a block.
Matrix4 SculptWorldMatrix(const SculptSession& session, const VoxelModel& model);

// One frame dot of the given size at a model-space point.
void PushSculptGridDot(const Matrix4& world, SculptSession& session, float size, float x, float y, float z);

}  // namespace game

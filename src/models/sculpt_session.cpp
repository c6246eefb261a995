/*
 * Edits the list of voxels glued onto a weapon model and draws the result. PickFace turns a world
 * ray into a hovered cell and the normal of the face it entered; AddVoxel, RemoveVoxel and the
 * ghost read that shared hover state, so a pick has to come before an edit. SculptFits judges a
 * new cell for both the ghost and AddVoxel, which keeps preview and click in agreement.
 * SculptWorldMatrix places the model and PickFace undoes the same transform by hand, so the two
 * must change together.
 */
#include "models/sculpt_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "core/voxel_model.h"
#include "models/model_registry.h"
#include "render/device.h"

namespace game {

namespace {

constexpr int32_t kFaceSteps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// Cap on the cells one pick visits. Along an axis 400 cells are 40 world units; a full diagonal
// spends its steps on three axes and gets about 23, still well beyond the largest orbit distance
// of 7.
constexpr uint32_t kPickCells = 400;
constexpr float kGridDotSize = 0.022f;

const VoxelModel* BaseModel(const ModelRegistry& registry, uint16_t id) {
  return registry.IsModel(id) ? &registry.entries[id].model : nullptr;
}

// Callers also ask about cells outside the model's box, so this needs At to count those as empty.
bool ModelSolid(const VoxelModel& m, int32_t x, int32_t y, int32_t z) { return m.At(x, y, z) != 0; }

// The result points into the list and is stale once the list changes.
const SculptVoxel* AddedAt(const std::vector<SculptVoxel>& voxels, int32_t x, int32_t y, int32_t z) {
  for (const SculptVoxel& v : voxels)
    if (v.x == x && v.y == y && v.z == z) return &v;
  return nullptr;
}

bool TouchesModel(const VoxelModel& m, const SculptVoxel& v) {
  for (const auto& d : kFaceSteps)
    if (ModelSolid(m, v.x + d[0], v.y + d[1], v.z + d[2])) return true;
  return false;
}

int32_t Manhattan(const SculptVoxel& a, const SculptVoxel& b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
}

// Every voxel reaches the model through face-adjacent voxels.
bool AllConnected(const VoxelModel& m, const std::vector<SculptVoxel>& voxels) {
  std::vector<uint8_t> marked(voxels.size(), 0);
  for (std::size_t i = 0; i < voxels.size(); ++i) marked[i] = TouchesModel(m, voxels[i]) ? 1 : 0;
  bool grew = true;
  while (grew) {
    grew = false;
    for (std::size_t i = 0; i < voxels.size(); ++i) {
      if (marked[i]) continue;
      for (std::size_t j = 0; j < voxels.size(); ++j) {
        // A distance of exactly 1 means a shared face; cells that meet at an edge are 2 apart and
        // do not hold each other.
        if (marked[j] && Manhattan(voxels[i], voxels[j]) == 1) {
          marked[i] = 1;
          grew = true;
          break;
        }
      }
    }
  }
  return std::all_of(marked.begin(), marked.end(), [](uint8_t b) { return b != 0; });
}

// The matrix is column-major with its translation in elements 12 to 14, and the point is taken
// with w = 1.
Vector3 Transform(const Matrix4& m, float x, float y, float z) {
  return Vector3{m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12], m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
                 m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14]};
}

// Refills the grid with dots along the twelve edges of a box that keeps one empty cell around the
// model and the added voxels. A model 5 wide gives cells -1..5, so dots run from x = -1 to x = 6,
// the far side of cell 5.
void PushFrameDots(SculptSession& s, const VoxelModel& m, const Matrix4& world) {
  int32_t lo[3] = {-1, -1, -1};
  int32_t hi[3] = {m.d0, m.d1, m.d2};
  for (const SculptVoxel& v : s.voxels) {
    const int32_t p[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a] - 1);
      hi[a] = std::max(hi[a], p[a] + 1);
    }
  }
  const float x0 = static_cast<float>(lo[0]), x1 = static_cast<float>(hi[0] + 1);
  const float y0 = static_cast<float>(lo[1]), y1 = static_cast<float>(hi[1] + 1);
  const float z0 = static_cast<float>(lo[2]), z1 = static_cast<float>(hi[2] + 1);
  s.grid.instances.clear();
  for (float t = x0; t <= x1; t += 1.0f)
    for (const float* c : {&y0, &y1})
      for (const float* d : {&z0, &z1}) PushSculptGridDot(world, s, kGridDotSize, t, *c, *d);
  for (float t = y0; t <= y1; t += 1.0f)
    for (const float* c : {&x0, &x1})
      for (const float* d : {&z0, &z1}) PushSculptGridDot(world, s, kGridDotSize, *c, t, *d);
  for (float t = z0; t <= z1; t += 1.0f)
    for (const float* c : {&x0, &x1})
      for (const float* d : {&y0, &y1}) PushSculptGridDot(world, s, kGridDotSize, *c, *d, t);
}

void PushGhost(SculptSession& s, const VoxelModel& m, const Matrix4& world) {
  s.ghost.instances.clear();
  // The instances are cleared first, so leaving early here hides the ghost instead of showing last
  // frame's.
  if (!s.hoverValid || s.voxels.size() >= s.maxVoxels) return;
  const int32_t x = s.hoverCell[0] + s.hoverNormal[0];
  const int32_t y = s.hoverCell[1] + s.hoverNormal[1];
  const int32_t z = s.hoverCell[2] + s.hoverNormal[2];
  if (!SculptFits(m, s.voxels, x, y, z)) return;
  const Vector3 c =
      Transform(world, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(z) + 0.5f);
  // The cube swings between 0.65 and 0.95 of a voxel, so it stays inside its cell.
  const float size = (0.8f + 0.15f * std::sin(8.0f * s.time)) * kSculptVoxelSize;
  s.ghost.instances.push_back(SpriteInstance{c.x - size / 2, c.y - size / 2, c.z - size / 2, -(size + 64.0f)});
}

}  // namespace

bool SculptFits(const VoxelModel& model, const std::vector<SculptVoxel>& voxels, int32_t x, int32_t y, int32_t z) {
  const int32_t p[3] = {x, y, z};
  // This range also makes the narrowing to int8_t in AddVoxel lossless.
  for (int32_t c : p)
    if (c < -64 || c > 63) return false;
  if (ModelSolid(model, x, y, z) || AddedAt(voxels, x, y, z)) return false;
  bool touches = false;
  for (const auto& d : kFaceSteps) {
    const int32_t nx = x + d[0], ny = y + d[1], nz = z + d[2];
    if (ModelSolid(model, nx, ny, nz) || AddedAt(voxels, nx, ny, nz)) touches = true;
  }
  if (!touches) return false;
  // The box starts from the whole base model, cell 0 included, then takes in the new cell and the
  // earlier voxels. With a model 20 wide, x = -12 spans -12..19, a difference of 31, and fits; x =
  // -13 does not.
  int32_t lo[3] = {std::min(0, x), std::min(0, y), std::min(0, z)};
  int32_t hi[3] = {std::max(model.d0 - 1, x), std::max(model.d1 - 1, y), std::max(model.d2 - 1, z)};
  for (const SculptVoxel& v : voxels) {
    const int32_t q[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], q[a]);
      hi[a] = std::max(hi[a], q[a]);
    }
  }
  for (int a = 0; a < 3; ++a)
    if (hi[a] - lo[a] > 31) return false;
  return true;
}

// Read from right to left: centre the box on the origin, scale to world size, turn, then move to
// the target. With d0 = 5, model x = 2.5 lands on the target.
Matrix4 SculptWorldMatrix(const SculptSession& s, const VoxelModel& m) {
  return Matrix4::Translation(s.target.x, s.target.y, s.target.z) * Matrix4::RotationY(s.baseYaw) *
         Matrix4::Scale(kSculptVoxelSize) *
         Matrix4::Translation(-static_cast<float>(m.d0) / 2, -static_cast<float>(m.d1) / 2,
                              -static_cast<float>(m.d2) / 2);
}

void PushSculptGridDot(const Matrix4& world, SculptSession& s, float size, float x, float y, float z) {
  const Vector3 p = Transform(world, x, y, z);
  s.grid.instances.push_back(SpriteInstance{p.x - size / 2, p.y - size / 2, p.z - size / 2, -(size + 64.0f)});
}

void SculptSession::Orbit(float dYaw, float dPitch, float dDistance) {
  yaw += dYaw;
  // Both pitch limits stay short of a quarter turn, so the cosine in ViewEye remains positive and
  // the eye cannot swing over the top.
  pitch = std::clamp(pitch + dPitch, kSculptPitchMin, kSculptPitchMax);
  distance = std::clamp(distance + dDistance, kSculptDistanceMin, kSculptDistanceMax);
}

// At a total yaw and pitch of 0 the eye sits on the +z side of the target; positive pitch raises
// it.
Vector3 SculptSession::ViewEye() const {
  const float a = baseYaw + yaw;
  const float cp = std::cos(pitch);
  return Vector3{target.x + distance * cp * std::sin(a), target.y + distance * std::sin(pitch),
                 target.z + distance * cp * std::cos(a)};
}

// Walks the ray cell by cell through model space and stops at the first solid cell, whether it
// belongs to the model or was added. A miss leaves hoverValid false.
void SculptSession::PickFace(const ModelRegistry& registry, const Vector3& origin, const Vector3& direction) {
  const VoxelModel* m = BaseModel(registry, modelId);
  hoverValid = false;
  if (!open || !m) return;
  // Inverse of SculptWorldMatrix: subtract the target, turn back by baseYaw, multiply by 10 (one
  // over kSculptVoxelSize) and add half the box.
  const float c = std::cos(baseYaw), s = std::sin(-baseYaw);
  const float rx = origin.x - target.x, ry = origin.y - target.y, rz = origin.z - target.z;
  const float p[3] = {(c * rx + s * rz) * 10.0f + static_cast<float>(m->d0) / 2,
                      ry * 10.0f + static_cast<float>(m->d1) / 2,
                      (c * rz - s * rx) * 10.0f + static_cast<float>(m->d2) / 2};
  // A direction has no position, so unlike the origin it gets no target or half-box offset.
  float v[3] = {(c * direction.x + s * direction.z) * 10.0f, direction.y * 10.0f,
                (c * direction.z - s * direction.x) * 10.0f};
  int32_t cell[3], step[3] = {-1, -1, -1};
  float tMax[3] = {1e30f, 1e30f, 1e30f}, tDelta[3] = {1e30f, 1e30f, 1e30f};
  // Floor rather than truncation, so that -0.2 falls in cell -1 and not in cell 0.
  for (int a = 0; a < 3; ++a) cell[a] = static_cast<int32_t>(std::floor(p[a]));
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 1e-5f) {
    for (float& component : v) component /= length;
    for (int a = 0; a < 3; ++a) {
      step[a] = v[a] > 0.0f ? 1 : -1;
      // An axis the ray hardly moves along keeps its huge tMax, so the walk does not choose it,
      // and the division below is avoided.
      if (std::fabs(v[a]) < 1e-6f) continue;
      // tMax is the ray length to the next cell border on this axis, tDelta the length between
      // borders. From p = 2.3 with v = 0.5 the border at 3 is 1.4 away; with v = -0.5 the border
      // at 2 is 0.6 away; tDelta is 2 in both cases.
      tMax[a] = v[a] > 0.0f ? (static_cast<float>(cell[a]) + 1.0f - p[a]) / v[a]
                            : (static_cast<float>(cell[a]) - p[a]) / v[a];
      tDelta[a] = 1.0f / std::fabs(v[a]);
    }
  }
  int32_t normal[3] = {0, 0, 0};
  bool stepped = false;
  for (uint32_t i = 0; i < kPickCells; ++i) {
    if (ModelSolid(*m, cell[0], cell[1], cell[2]) || AddedAt(voxels, cell[0], cell[1], cell[2])) {
      for (int a = 0; a < 3; ++a) {
        hoverCell[a] = cell[a];
        hoverNormal[a] = normal[a];
      }
      // A ray that starts inside a solid cell has crossed no face, so there is no normal to build
      // on and the hover stays invalid.
      hoverValid = stepped;
      return;
    }
    // Ties go to y before x and to z before y.
    const int a = (tMax[1] > tMax[0] && tMax[2] > tMax[0]) ? 0 : (tMax[2] > tMax[1] ? 1 : 2);
    cell[a] += step[a];
    tMax[a] += tDelta[a];
    normal[0] = normal[1] = normal[2] = 0;
    // The face just crossed looks back against the step: moving by +1 in x enters through the -x
    // face.
    normal[a] = -step[a];
    stepped = true;
  }
}

// The hover is kept after a success. A second call without a new pick finds the target cell
// occupied, and SculptFits refuses it.
bool SculptSession::AddVoxel(const ModelRegistry& registry, uint8_t material) {
  const VoxelModel* m = BaseModel(registry, modelId);
  if (!m || !hoverValid || material == 0 || voxels.size() >= maxVoxels) return false;
  const int32_t x = hoverCell[0] + hoverNormal[0], y = hoverCell[1] + hoverNormal[1], z = hoverCell[2] + hoverNormal[2];
  if (!SculptFits(*m, voxels, x, y, z)) return false;
  voxels.push_back(SculptVoxel{static_cast<int8_t>(x), static_cast<int8_t>(y), static_cast<int8_t>(z), material});
  return true;
}

uint8_t SculptSession::RemoveVoxel(const ModelRegistry& registry) {
  const VoxelModel* m = BaseModel(registry, modelId);
  if (!m || !hoverValid || voxels.empty()) return 0;
  const SculptVoxel* hit = AddedAt(voxels, hoverCell[0], hoverCell[1], hoverCell[2]);
  if (!hit) return 0;
  const auto at = voxels.begin() + (hit - voxels.data());
  // The removal is tried on a copy, so a refusal leaves the list and its order untouched.
  std::vector<SculptVoxel> rest = voxels;
  rest.erase(rest.begin() + (at - voxels.begin()));
  if (!AllConnected(*m, rest)) return 0;
  // Read before the move below, which replaces the storage this iterator points into.
  const uint8_t material = at->material;
  voxels = std::move(rest);
  // The hovered voxel is gone, so the next edit needs a new pick.
  hoverValid = false;
  return material;
}

void SculptSession::Update(IRenderDevice* device, ModelRegistry& registry, SculptModelCache& cache) {
  const VoxelModel* m = BaseModel(registry, modelId);
  if (!m || !open || !device) return;
  // A fixed sixtieth of a second per call: the pulse follows the number of updates, not the clock.
  time += 0.016666668f;
  const Matrix4 world = SculptWorldMatrix(*this, *m);
  ItemModelRow base;
  base.modelId = modelId;
  ItemModelRow row;
  SculptedModelFor(row, cache, registry, device, base, voxels);
  device->SetModelLight(1.0f, 1.0f);
  // The row's grip carries the variant's shift, and subtracting it keeps the weapon still. With a
  // voxel at x = -1 the variant's cells all move up by 1, and this moves them back.
  registry.DrawModel(device, row.modelId, world * Matrix4::Translation(-row.grip[0], -row.grip[1], -row.grip[2]));
  device->SetModelLight(0.0f, 1.0f);
  // The meshes are made on the first drawn frame; the grid's index count stands for both.
  if (grid.mesh.indexCount == 0) {
    PrepareSpriteMeshes(std::span<SpriteMesh>(&grid, 1), device);
    PrepareSpriteMeshes(std::span<SpriteMesh>(&ghost, 1), device);
  }
  // The model is looked up again above: its box is the base model's, which
  // SculptedModelFor never changes.
  const VoxelModel& model = registry.entries[modelId].model;
  PushFrameDots(*this, model, world);
  PushGhost(*this, model, world);
  DrawSpriteMeshes(std::span<const SpriteMesh>(&grid, 1), device);
  DrawSpriteMeshes(std::span<const SpriteMesh>(&ghost, 1), device);
}

void SculptSession::ReleaseMeshes(IRenderDevice* device) {
  ReleaseSpriteMeshes(std::span<SpriteMesh>(&grid, 1), device);
  ReleaseSpriteMeshes(std::span<SpriteMesh>(&ghost, 1), device);
  // Emptied so that the test in Update prepares both meshes again after a release.
  grid.mesh = {};
  ghost.mesh = {};
}

}  // namespace game

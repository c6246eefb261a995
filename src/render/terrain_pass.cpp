#include "render/terrain_pass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <tuple>
#include <utility>

#include "render/block_materials.h"
#include "render/decoration_models.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/section_mesh.h"

namespace game {

uint8_t FacesTowardEye(const Vector3& eye, const Vector3& corner, float size) {
  const float eyeAxis[3] = {eye.x, eye.y, eye.z};
  const float low[3] = {corner.x, corner.y, corner.z};
  uint8_t mask = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (eyeAxis[axis] < low[axis] + size) mask |= static_cast<uint8_t>(1u << (2 * axis));  // - faces
    if (eyeAxis[axis] > low[axis]) mask |= static_cast<uint8_t>(1u << (2 * axis + 1));     // + faces
  }
  return mask;
}

uint32_t FaceRuns(const MeshFaceRanges& faces, uint8_t mask, IndexRun runs[kMaxIndexRuns]) {
  uint32_t count = 0;
  bool open = false;  // whether the last run may still grow
  for (int n = 0; n < kFaceDirections; ++n) {
    const uint32_t first = faces.start[n], size = faces.start[n + 1] - faces.start[n];
    if (!(mask & (1u << n))) {
      open = false;
      continue;
    }
    if (size == 0) continue;
    if (open && runs[count - 1].first + runs[count - 1].count == first) {
      runs[count - 1].count += size;
    } else if (count < kMaxIndexRuns) {
      runs[count++] = IndexRun{first, size};
      open = true;
    } else {
      // More than three separate runs: stretch the last one over the gap.
      runs[count - 1].count = first + size - runs[count - 1].first;
    }
  }
  return count;
}

uint8_t PlantFacesTowardEye(const Vector3& eye, const PlantModelShape& shape, const float instance[4], float sway) {
  // A fraction of a voxel of a plant at the largest scale: more than any
  // rounding of the vertex shader's sums, less than anything visible.
  constexpr float kSliver = 1.0f / 64.0f;
  const float w = instance[3];
  const float scale = w <= -64.0f ? -w - 64.0f : std::fabs(w);
  // Sheared by s per block of height above the corner, a side face at x = p
  // passes x = p + s (eye.y - y) at the eye's height: that is where the eye
  // must stand beyond to see it.
  const float lean = std::fabs(eye.y - instance[1]) * std::max(sway, 0.0f);
  const float margin[3] = {kPlantSwayReach[0] * lean + kSliver, kSliver, kPlantSwayReach[1] * lean + kSliver};
  const float eyeAxis[3] = {eye.x, eye.y, eye.z};
  uint8_t mask = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const float low = instance[axis] + shape.low[axis] * scale - margin[axis];
    const float high = instance[axis] + shape.high[axis] * scale + margin[axis];
    if (eyeAxis[axis] < high) mask |= static_cast<uint8_t>(1u << (2 * axis));     // - faces
    if (eyeAxis[axis] > low) mask |= static_cast<uint8_t>(1u << (2 * axis + 1));  // + faces
  }
  return mask;
}

uint32_t DecorationStride(float plantDensity) {
  if (plantDensity >= 0.999f) return 1;
  if (!(plantDensity > 0.0f)) return 0;
  const float n = std::floor(1.0f / plantDensity + 0.5f);
  if (n > 4.0e9f) return 0xFFFFFFFFu;
  return std::max<uint32_t>(1, static_cast<uint32_t>(n));
}

namespace {

bool SectionOutside(const FrustumPlanes& f, int32_t cx, int32_t sy, int32_t cz) {
  const float x = static_cast<float>(cx) * 32.0f, y = static_cast<float>(sy) * 32.0f,
              z = static_cast<float>(cz) * 32.0f;
  return BoxOutsideFrustum(f, x, y, z, x + 32.0f, y + 32.0f, z + 32.0f);
}

const Column* ReadyColumn(const World& world, int32_t cx, int32_t cz) {
  const Column* c = world.ColumnAt(cx, cz);
  return c != nullptr && !c->meshDeferred ? c : nullptr;
}

int32_t FloorDiv32(float v) { return static_cast<int32_t>(std::floor(v / 32.0f)); }

// The flood from the camera's section through the faces its open cells
// connect. Sections sealed off from the eye never reach the draw list.
void SearchVisibleSections(const World& world, const FrustumPlanes& frustum, int32_t camCx, int32_t camSy,
                           int32_t camCz, std::unordered_map<uint64_t, uint8_t>& visited) {
  thread_local std::vector<SearchNode> queue;
  queue.clear();
  queue.push_back(SearchNode{camCx, camCz, camSy, 0, 6});
  visited[MakeColumnKey(camCx, camCz)] |= static_cast<uint8_t>(1u << camSy);
  for (size_t i = 0; i < queue.size(); ++i) {
    const SearchNode node = queue[i];
    const Column* column = world.ColumnAt(node.cx, node.cz);
    const SectionRecord& section = column->sections[node.sy];
    const bool useLinks = section.grid != nullptr && section.meshed != 0;
    for (uint8_t f = 0; f < 6; ++f) {
      // A path never turns back along an axis it already travelled the other way.
      if (node.directions & (1u << (f ^ 1))) continue;
      if (useLinks && node.entryFace != 6 && !(section.faceConnectivity[node.entryFace] & (1u << f))) continue;
      const SectionStep& step = kSectionFaceSteps[f];
      const int32_t ncx = node.cx + step.dx, nsy = node.sy + step.dy, ncz = node.cz + step.dz;
      if (nsy < 0 || nsy >= kSectionsPerColumn) continue;
      if (ReadyColumn(world, ncx, ncz) == nullptr) continue;
      const uint64_t key = MakeColumnKey(ncx, ncz);
      auto it = visited.find(key);
      if (it != visited.end() && (it->second & (1u << nsy))) continue;
      if (SectionOutside(frustum, ncx, nsy, ncz)) continue;
      visited[key] |= static_cast<uint8_t>(1u << nsy);
      queue.push_back(
          SearchNode{ncx, ncz, nsy, static_cast<uint8_t>(node.directions | (1u << f)), static_cast<uint8_t>(f ^ 1)});
    }
  }
}

// The columns around the eye's whose ground goes into the occlusion picture.
constexpr int32_t kOccluderColumns = 4;

// The mesh a section is drawn with at `c` columns from the eye's: 0 full
// detail, 1 half, 2 quarter resolution. A section whose full mesh was left
// out (it lay far away) is drawn in half until that is made again.
int DrawnLevel(const World& world, const SectionRecord& section, int32_t c) {
  if (!section.fullMeshLeftOut &&
      (world.meshing.lodFrom < 1 || c < world.meshing.lodFrom || section.meshes[1].indexCount == 0))
    return 0;
  if (world.meshing.lodFarFrom >= 1 && c >= world.meshing.lodFarFrom && section.meshes[2].indexCount != 0) return 2;
  return 1;
}

// The part of the upright side [y0, y1) of a ground run not shared with
// the run of the tile beside it, toward the eye: what is shared lies inside
// that tile's own box, whose faces a ray meets first.
void AddExposedSide(OcclusionBuffer& occlusion, float x0, float z0, float x1, float z1, int32_t y0, int32_t y1,
                    const GroundRun* beside) {
  if (beside == nullptr || beside->top < 0 || beside->top + 1 <= y0 || beside->bottom >= y1) {
    occlusion.AddUprightRectangle(x0, z0, x1, z1, static_cast<float>(y0), static_cast<float>(y1));
    return;
  }
  if (beside->bottom > y0)
    occlusion.AddUprightRectangle(x0, z0, x1, z1, static_cast<float>(y0), static_cast<float>(beside->bottom));
  if (beside->top + 1 < y1)
    occlusion.AddUprightRectangle(x0, z0, x1, z1, static_cast<float>(beside->top + 1), static_cast<float>(y1));
}

// Per 8 x 8 tile of each column near the eye, the highest run of layers
// whose cells all stop sight as the column's meshes draw them, as a solid
// box: its top or bottom and the parts of its sides that face the eye and
// are not shared with the tile beside.
void DrawGroundOccluders(const World& world, const Vector3& eye, int32_t camCx, int32_t camCz,
                         std::vector<GroundRun>& runs, OcclusionBuffer& occlusion) {
  constexpr int32_t kEdge = (2 * kOccluderColumns + 1) * 4;  // tiles across the area
  runs.assign(static_cast<size_t>(kEdge) * kEdge, GroundRun{});
  for (int32_t cz = camCz - kOccluderColumns; cz <= camCz + kOccluderColumns; ++cz)
    for (int32_t cx = camCx - kOccluderColumns; cx <= camCx + kOccluderColumns; ++cx) {
      const Column* column = ReadyColumn(world, cx, cz);
      if (column == nullptr) continue;
      const int32_t c = std::max(std::abs(cx - camCx), std::abs(cz - camCz));
      int levels[kSectionsPerColumn];
      for (int32_t s = 0; s < kSectionsPerColumn; ++s) levels[s] = DrawnLevel(world, column->sections[s], c);
      for (int t = 0; t < kGroundTiles; ++t) {
        uint32_t layers[kSectionsPerColumn];
        for (int32_t s = 0; s < kSectionsPerColumn; ++s) {
          const SectionRecord& section = column->sections[s];
          layers[s] = section.grid != nullptr && section.meshed ? section.solidTileLayers[levels[s]][t] : 0u;
        }
        static_assert(kSectionsPerColumn == 6);
        // The column's 192 layers as three words, and in them the highest
        // set bit and the run of set bits ending there.
        const uint64_t words[3] = {layers[0] | static_cast<uint64_t>(layers[1]) << 32,
                                   layers[2] | static_cast<uint64_t>(layers[3]) << 32,
                                   layers[4] | static_cast<uint64_t>(layers[5]) << 32};
        int32_t top = -1;
        for (int w = 2; w >= 0 && top < 0; --w)
          if (words[w] != 0) top = w * 64 + 63 - std::countl_zero(words[w]);
        if (top < 0) continue;
        int32_t bottom = top;
        for (int w = top / 64; w >= 0; --w) {
          const int from = w == top / 64 ? top % 64 : 63;  // the run reaches down from this bit
          const uint64_t gaps = ~words[w] & (from == 63 ? ~0ull : (2ull << from) - 1);
          if (gaps != 0) {
            bottom = w * 64 + 64 - std::countl_zero(gaps);
            break;
          }
          bottom = w * 64;
        }
        const int32_t tx = (cx - camCx + kOccluderColumns) * 4 + t % 4,
                      tz = (cz - camCz + kOccluderColumns) * 4 + t / 4;
        runs[static_cast<size_t>(tz) * kEdge + tx] = GroundRun{static_cast<int16_t>(bottom), static_cast<int16_t>(top)};
      }
    }
  auto runAt = [&runs](int32_t tx, int32_t tz) -> const GroundRun* {
    if (tx < 0 || tz < 0 || tx >= kEdge || tz >= kEdge) return nullptr;
    return &runs[static_cast<size_t>(tz) * kEdge + tx];
  };
  const float areaX = static_cast<float>((camCx - kOccluderColumns) * 32),
              areaZ = static_cast<float>((camCz - kOccluderColumns) * 32);
  for (int32_t tz = 0; tz < kEdge; ++tz)
    for (int32_t tx = 0; tx < kEdge; ++tx) {
      const GroundRun& run = *runAt(tx, tz);
      if (run.top < 0) continue;
      const float x0 = areaX + static_cast<float>(tx * 8), z0 = areaZ + static_cast<float>(tz * 8);
      const float x1 = x0 + 8.0f, z1 = z0 + 8.0f;
      const int32_t y0 = run.bottom, y1 = run.top + 1;
      if (eye.y > static_cast<float>(y1)) occlusion.AddLevelRectangle(x0, z0, x1, z1, static_cast<float>(y1));
      if (eye.y < static_cast<float>(y0)) occlusion.AddLevelRectangle(x0, z0, x1, z1, static_cast<float>(y0));
      if (eye.x < x0) AddExposedSide(occlusion, x0, z0, x0, z1, y0, y1, runAt(tx - 1, tz));
      if (eye.x > x1) AddExposedSide(occlusion, x1, z0, x1, z1, y0, y1, runAt(tx + 1, tz));
      if (eye.z < z0) AddExposedSide(occlusion, x0, z0, x1, z0, y0, y1, runAt(tx, tz - 1));
      if (eye.z > z1) AddExposedSide(occlusion, x0, z1, x1, z1, y0, y1, runAt(tx, tz + 1));
    }
}

// Whether a section lies wholly behind the ground, with room around its
// cube for what it draws beyond its cells: swaying plants and models on its
// top layer, the coarse meshes one block up and rounded to their larger
// cells.
bool SectionBehindGround(const OcclusionBuffer& occlusion, int32_t cx, int32_t sy, int32_t cz, int level) {
  const float x = static_cast<float>(cx) * 32.0f, y = static_cast<float>(sy) * 32.0f,
              z = static_cast<float>(cz) * 32.0f;
  const float above = level == 0 ? 3.0f : (level == 1 ? 4.0f : 6.0f);
  const float low[3] = {x - 1.0f, y - 1.0f, z - 1.0f};
  const float high[3] = {x + 33.0f, y + 32.0f + above, z + 33.0f};
  return occlusion.BoxHidden(low, high);
}

// Every block model fits in 32 voxels a side at a sixteenth of a block
// each, stands on its cell's floor and turns about the cell's middle, so it
// stays within a block of its cell sideways and two blocks above its floor.
bool ModelBlockBehindGround(const OcclusionBuffer& occlusion, const BlockEntity& b) {
  const float x = static_cast<float>(b.x), y = static_cast<float>(b.y), z = static_cast<float>(b.z);
  const float low[3] = {x - 1.05f, y - 0.55f, z - 1.05f};
  const float high[3] = {x + 2.05f, y + 2.55f, z + 2.05f};
  return occlusion.BoxHidden(low, high);
}

// A plant model spans eight voxels of its scale from its corner, and its
// top sways less than a fifth of a block: this box bounds it.
bool PlantBehindGround(const OcclusionBuffer& occlusion, const PlantInstance& p) {
  const float edge = 8.0f * std::fabs(p.scale);
  const float low[3] = {p.x - 0.3f, p.y - 0.1f, p.z - 0.3f};
  const float high[3] = {p.x + edge + 0.3f, p.y + edge + 0.1f, p.z + edge + 0.3f};
  return occlusion.BoxHidden(low, high);
}

bool HasDecorations(const SectionRecord& s) {
  for (const auto& list : s.plantInstances)
    if (!list.empty()) return true;
  return false;
}

// Where a plant mesh's faces lie, from its vertices as the terrain vertex
// shader decodes them.
PlantModelShape PlantShapeOf(const SectionMesh& mesh) {
  PlantModelShape shape;
  shape.faces = mesh.faces;
  shape.rigid = 1;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const uint32_t d = mesh.vertices[i].packedData;
    const float p[3] = {static_cast<float>(d & 63u), static_cast<float>((d >> 6) & 63u),
                        static_cast<float>((d >> 12) & 63u)};
    for (int axis = 0; axis < 3; ++axis) {
      shape.low[axis] = i == 0 ? p[axis] : std::min(shape.low[axis], p[axis]);
      shape.high[axis] = i == 0 ? p[axis] : std::max(shape.high[axis], p[axis]);
    }
    const uint8_t colour = static_cast<uint8_t>((d >> 23) & 255u);
    if (IsLeafColour(colour) || colour == block::kWater) shape.rigid = 0;
  }
  return shape;
}

// The eighteen plant models, meshed once with every voxel solid.
void BuildDecorationMeshes(World& world, IRenderDevice& device) {
  auto grid = std::make_unique<VoxelGrid32>();
  auto floor = std::make_unique<VoxelGrid32>();
  SectionMesh mesh;
  for (int k = 0; k < kPlantVariants; ++k) {
    BuildDecorationModel(*grid, k);
    MeshSectionInput in;
    in.centre = grid.get();
    in.below = floor.get();
    in.above = nullptr;
    in.allSolid = 1;
    MeshSection(mesh, in);
    device.DestroyMesh(world.meshing.plantMeshes[k]);
    world.meshing.plantMeshes[k] = device.CreateMesh(mesh);
    world.meshing.plantShapes[k] = PlantShapeOf(mesh);
  }
  world.meshing.plantMeshesBuilt = 1;
}

// One kind's plants, in pass.instances. Grouped by the face directions they
// can turn to the eye (at most one per axis outside the model's box), each
// group is drawn with only those directions' indices, in the order the
// plants came. Whole when the pass does not cull faces or the model cannot
// be culled.
void DrawPlantKind(IRenderDevice& device, TerrainPass& pass, const MeshHandle& mesh, const PlantModelShape& shape,
                   float sway, const Vector3& eye) {
  const uint32_t count = static_cast<uint32_t>(pass.instances.size() / 4);
  if (count == 0) return;
  if (!pass.faceCulling || !shape.rigid || shape.faces.start[kFaceDirections] != mesh.indexCount) {
    device.DrawMeshInstanced(mesh, pass.instances.data(), count, sway);
    return;
  }
  constexpr int kMasks = 64;
  uint32_t groupSize[kMasks] = {};
  pass.faceMasks.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t mask = PlantFacesTowardEye(eye, shape, &pass.instances[4 * static_cast<size_t>(i)], sway);
    pass.faceMasks[i] = mask;
    ++groupSize[mask];
  }
  // A group that would leave out fewer triangles than a draw is worth joins
  // the plants drawn whole: the eye's own rows and columns of plants, with
  // two directions on an axis, are few and would cost up to three draws each.
  IndexRun runs[kMasks][kMaxIndexRuns];
  uint32_t runCount[kMasks] = {};
  uint8_t group[kMasks];
  for (int m = 0; m < kMasks; ++m) {
    group[m] = static_cast<uint8_t>(m);
    if (groupSize[m] == 0 || m == 63) continue;
    runCount[m] = FaceRuns(shape.faces, static_cast<uint8_t>(m), runs[m]);
    uint32_t kept = 0;
    for (uint32_t r = 0; r < runCount[m]; ++r) kept += runs[m][r].count;
    const uint64_t left = static_cast<uint64_t>((mesh.indexCount - kept) / 3) * groupSize[m];
    if (left < kTrianglesWorthADraw) {
      group[m] = 63;
      groupSize[63] += groupSize[m];
      groupSize[m] = 0;
    }
  }
  if (groupSize[63] == count) {
    device.DrawMeshInstanced(mesh, pass.instances.data(), count, sway);
    return;
  }
  uint32_t next[kMasks];
  uint32_t at = 0;
  for (int m = 0; m < kMasks; ++m) {
    next[m] = at;
    at += groupSize[m];
  }
  pass.grouped.resize(pass.instances.size());
  for (uint32_t i = 0; i < count; ++i) {
    const size_t to = 4 * static_cast<size_t>(next[group[pass.faceMasks[i]]]++);
    std::copy_n(&pass.instances[4 * static_cast<size_t>(i)], 4, &pass.grouped[to]);
  }
  for (int m = 0; m < kMasks; ++m) {
    if (groupSize[m] == 0) continue;
    const float* first = &pass.grouped[4 * static_cast<size_t>(next[m] - groupSize[m])];
    if (m == 63) {
      device.DrawMeshInstanced(mesh, first, groupSize[m], sway);
    } else if (runCount[m] != 0) {
      device.DrawMeshInstancedRuns(mesh, first, groupSize[m], sway, runs[m], runCount[m]);
    }
  }
}

// One section mesh, with only the face directions that can face the eye
// when the pass culls them and the mesh says where its directions lie.
// False when none of its faces can be seen from the eye: nothing is drawn.
bool DrawSectionMesh(IRenderDevice& device, const TerrainPass& pass, const MeshHandle& mesh,
                     const MeshFaceRanges& faces, const Vector3& origin, float scale, const Vector3& eye) {
  const uint8_t mask = pass.faceCulling ? FacesTowardEye(eye, origin, 32.0f) : 63;
  if (mask == 63 || faces.start[kFaceDirections] != mesh.indexCount) {
    device.DrawMesh(mesh, origin, scale);
    return true;
  }
  IndexRun runs[kMaxIndexRuns];
  const uint32_t count = FaceRuns(faces, mask, runs);
  if (count == 0) return false;
  device.DrawMeshRuns(mesh, origin, scale, runs, count);
  return true;
}

// Whether the eye is in the section's test box or so near it that the
// near plane may cut it: such a box is never tested.
bool EyeNearSectionBox(const Vector3& eye, int32_t cx, int32_t sy, int32_t cz) {
  const OcclusionBox box = SectionTestBox(cx, sy, cz);
  constexpr float kNear = 0.5f;
  return eye.x > box.min.x - kNear && eye.x < box.max.x + kNear && eye.y > box.min.y - kNear &&
         eye.y < box.max.y + kNear && eye.z > box.min.z - kNear && eye.z < box.max.z + kNear;
}

// What the depth drawn before the box tests depends on besides the view:
// the sections listed, the meshes they are drawn with, and whether faces
// turned away are left out. Equal fingerprints, equal land.
uint64_t LandFingerprint(const World& world, const TerrainPass& pass) {
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
  mix(world.meshing.meshChanges);
  mix(pass.faceCulling);
  mix(pass.drawList.size());
  for (const DrawItem& item : pass.drawList) {
    mix(SectionTestKey(item.cx, item.sy, item.cz));
    mix(item.level);
    const MeshHandle& mesh = item.section->meshes[item.level == kNoLandMesh ? 0 : item.level];
    mix(mesh.id);
    mix(mesh.indexCount);
  }
  return h;
}

// Adds the block of `runs` (stacks of the same heights) as one box to be
// tested, with their sections.
void AddHiddenRun(TerrainPass& pass, const ColumnRun* runs, uint32_t count, int32_t wide, int32_t deep) {
  int32_t cx = runs[0].cx, cz = runs[0].cz;
  HiddenRun run;
  run.first = static_cast<uint32_t>(pass.runMembers.size());
  for (uint32_t i = 0; i < count; ++i) {
    cx = std::min(cx, runs[i].cx);
    cz = std::min(cz, runs[i].cz);
    for (uint32_t k = 0; k < runs[i].count; ++k) pass.runMembers.push_back(pass.waitingOrder[runs[i].first + k]);
  }
  run.count = static_cast<uint32_t>(pass.runMembers.size()) - run.first;
  const OcclusionBox box = SectionRunBox(cx, cz, wide, deep, runs[0].low, runs[0].high);
  run.key = box.key;
  pass.boxes.push_back(box);
  pass.hiddenRuns.push_back(run);
}

// The waiting sections in blocks (see HiddenRun), and the box around each,
// to be tested before they are drawn; `alone`, each in its own box, whose
// answer then stays the section's own.
void PutHiddenRunBoxes(TerrainPass& pass, bool alone) {
  const std::vector<DrawItem>& list = pass.drawList;
  std::vector<uint32_t>& order = pass.waitingOrder;
  order.clear();
  for (uint32_t i = 0; i < list.size(); ++i) {
    if (list[i].tested && list[i].hidden && !list[i].kept) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const DrawItem &p = list[a], &q = list[b];
    return std::tie(p.cx, p.cz, p.sy) < std::tie(q.cx, q.cz, q.sy);
  });
  // The stacks of each column.
  std::vector<ColumnRun>& stacks = pass.columnRuns;
  stacks.clear();
  for (uint32_t i = 0; i < order.size();) {
    const DrawItem& low = list[order[i]];
    uint32_t j = i + 1;
    while (j < order.size() && list[order[j]].cx == low.cx && list[order[j]].cz == low.cz &&
           list[order[j]].sy == list[order[j - 1]].sy + 1) {
      ++j;
    }
    stacks.push_back(ColumnRun{low.cx, low.cz, low.sy, list[order[j - 1]].sy, i, j - i});
    i = j;
  }
  // Stacks of the same heights in one 2 x 2 cell: four fill it, two side by
  // side make a row; any other shape is tested stack by stack.
  std::sort(stacks.begin(), stacks.end(), [](const ColumnRun& a, const ColumnRun& b) {
    return std::make_tuple(a.cx >> 1, a.cz >> 1, a.low, a.high, a.cx, a.cz) <
           std::make_tuple(b.cx >> 1, b.cz >> 1, b.low, b.high, b.cx, b.cz);
  });
  pass.hiddenRuns.clear();
  pass.runMembers.clear();
  pass.boxes.clear();
  for (uint32_t i = 0; i < stacks.size();) {
    const ColumnRun& a = stacks[i];
    uint32_t j = i + 1;
    while (j < stacks.size() && stacks[j].cx >> 1 == a.cx >> 1 && stacks[j].cz >> 1 == a.cz >> 1 &&
           stacks[j].low == a.low && stacks[j].high == a.high) {
      ++j;
    }
    const uint32_t n = j - i;
    if (alone) {
      for (uint32_t k = i; k < j; ++k) {
        for (uint32_t m = 0; m < stacks[k].count; ++m) {
          ColumnRun one = stacks[k];
          one.first += m;
          one.count = 1;
          one.low = one.high = list[order[one.first]].sy;
          AddHiddenRun(pass, &one, 1, 1, 1);
        }
      }
    } else if (n == 4) {
      AddHiddenRun(pass, &stacks[i], 4, 2, 2);
    } else if (n == 2 && (stacks[i].cx == stacks[i + 1].cx || stacks[i].cz == stacks[i + 1].cz)) {
      const bool alongX = stacks[i].cz == stacks[i + 1].cz;
      AddHiddenRun(pass, &stacks[i], 2, alongX ? 2 : 1, alongX ? 1 : 2);
    } else {
      for (uint32_t k = i; k < j; ++k) AddHiddenRun(pass, &stacks[k], 1, 1, 1);
    }
    i = j;
  }
}

// The boxes of the drawn sections to be tested for the next frame: those
// with no answer yet and those whose turn it is; not the ones just tested.
void PutDrawnSectionBoxes(TerrainPass& pass) {
  pass.boxes.clear();
  for (const DrawItem& item : pass.drawList) {
    if (!item.tested || item.hidden || item.answered) continue;
    const OcclusionBox box = SectionTestBox(item.cx, item.sy, item.cz);
    if (item.inSight && !InSightTestTurn(box.key, pass.frame)) continue;
    pass.boxes.push_back(box);
  }
}

// One section of the draw list; the coarse meshes sit one block up so their
// rounded-off tops do not sink under the water line.
void DrawListedSection(IRenderDevice& device, TerrainPass& pass, const DrawItem& item, const Vector3& eye) {
  const float ox = static_cast<float>(item.cx) * 32.0f, oy = static_cast<float>(item.sy) * 32.0f,
              oz = static_cast<float>(item.cz) * 32.0f;
  // Every level's mesh spans the section's 32 blocks, so the same cube
  // bounds its faces.
  const SectionRecord& section = *item.section;
  bool drawn = false;
  if (item.level == kNoLandMesh) return;
  if (item.level != 0) {
    drawn = DrawSectionMesh(device, pass, section.meshes[item.level], section.meshFaces[item.level],
                            Vector3{ox, oy + 1.0f, oz}, item.level == 2 ? 4.0f : 2.0f, eye);
  } else if (section.meshes[0].indexCount != 0) {
    drawn = DrawSectionMesh(device, pass, section.meshes[0], section.meshFaces[0], Vector3{ox, oy, oz}, 1.0f, eye);
  }
  if (drawn) ++pass.drawnSections;
}

}  // namespace

uint64_t SectionTestKey(int32_t cx, int32_t sy, int32_t cz) {
  // 28 bits of each column coordinate (a billion blocks either way) and
  // the section's 8.
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx) & 0xFFFFFFFu) << 36) |
         (static_cast<uint64_t>(static_cast<uint32_t>(cz) & 0xFFFFFFFu) << 8) | (static_cast<uint32_t>(sy) & 0xFFu);
}

bool HiddenSections::HidesSphere(const Vector3& c, float r) const {
  if (keys.empty()) return false;
  const auto cx = static_cast<int32_t>(std::floor(c.x / 32.0f)), sy = static_cast<int32_t>(std::floor(c.y / 32.0f)),
             cz = static_cast<int32_t>(std::floor(c.z / 32.0f));
  if (!std::binary_search(keys.begin(), keys.end(), SectionTestKey(cx, sy, cz))) return false;
  const OcclusionBox box = SectionTestBox(cx, sy, cz);
  return c.x - r >= box.min.x && c.x + r <= box.max.x && c.y - r >= box.min.y && c.y + r <= box.max.y &&
         c.z - r >= box.min.z && c.z + r <= box.max.z;
}

float SwarmRadius(const SwarmInstance& m) { return 12.0f * std::fabs(m.scale) + 0.5f; }

void DropHiddenAnimals(std::vector<SwarmInstance>& members, const HiddenSections& hidden) {
  if (hidden.keys.empty()) return;
  std::erase_if(members, [&](const SwarmInstance& m) {
    return hidden.HidesSphere(Vector3{m.x, m.y, m.z}, SwarmRadius(m));
  });
}

bool InSightTestTurn(uint64_t key, uint32_t frame) {
  // The key's top bits after a multiplicative hash, so that neighbours
  // take different turns.
  const auto turn = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 62);
  static_assert(kInSightTestFrames == 4, "two bits of the hash pick the turn");
  return turn == frame % kInSightTestFrames;
}

bool HiddenTestTurn(int32_t cx, int32_t cz, uint32_t frame) {
  static_assert(kHiddenTestFrames == kInSightTestFrames, "the cells take the sections' turns");
  return InSightTestTurn(SectionTestKey(cx >> 1, 0, cz >> 1), frame);
}

OcclusionBox SectionRunBox(int32_t cx, int32_t cz, int32_t wide, int32_t deep, int32_t low, int32_t high) {
  OcclusionBox box = SectionTestBox(cx, low, cz);
  box.max = SectionTestBox(cx + wide - 1, high, cz + deep - 1).max;
  if (wide == 1 && deep == 1 && low == high) return box;
  // Sections are numbered below 6, so a section byte of 0x80 and up is no
  // section's key: there the block's shape and its heights (low <= high,
  // 21 pairs) take the byte.
  static_assert(kSectionsPerColumn <= 6);
  const int32_t heights = high * (high + 1) / 2 + low;
  box.key = SectionTestKey(cx, 0x80 | ((wide - 1) << 6) | ((deep - 1) << 5) | heights, cz);
  return box;
}

OcclusionBox SectionTestBox(int32_t cx, int32_t sy, int32_t cz) {
  const float x = static_cast<float>(cx) * 32.0f, y = static_cast<float>(sy) * 32.0f,
              z = static_cast<float>(cz) * 32.0f;
  OcclusionBox box;
  box.key = SectionTestKey(cx, sy, cz);
  box.min = Vector3{x - 1.0f, y - 1.0f, z - 1.0f};
  box.max = Vector3{x + 33.0f, y + 35.0f, z + 33.0f};
  return box;
}

void DrawTerrain(World& world, IRenderDevice* device, const float* viewProjection, const Vector3& eye,
                 TerrainPass& pass) {
  if (device == nullptr || viewProjection == nullptr) return;

  // 1. Plant radii, squared, per kind; a section is near when the widest reaches it.
  float radiusSquared[kPlantVariants];
  float widestSquared = 0.0f;
  for (int k = 0; k < kPlantVariants; ++k) {
    const DecorationKindInfo& info = kDecorationKindInfo[k];
    const float r =
        kDecorationBaseRadius + (pass.farLife ? info.radiusFactorFarLife : info.radiusFactor) * pass.plantDistance;
    radiusSquared[k] = r * r;
    widestSquared = std::max(widestSquared, radiusSquared[k]);
  }

  // 2. The side planes; near and far are left to the depth buffer.
  const FrustumPlanes frustum = SideFrustumPlanes(viewProjection);

  // 3. The flood from the eye's section.
  const int32_t camCx = FloorDiv32(eye.x), camCz = FloorDiv32(eye.z), camSy = FloorDiv32(eye.y);
  pass.visited.clear();
  pass.searched =
      pass.caveCulling && camSy >= 0 && camSy < kSectionsPerColumn && ReadyColumn(world, camCx, camCz) != nullptr;
  if (pass.searched) SearchVisibleSections(world, frustum, camCx, camSy, camCz, pass.visited);

  // 4. The solid ground near the eye.
  pass.hiddenSections = 0;
  if (pass.occlusionCulling) {
    pass.occlusion.Begin(viewProjection);
    DrawGroundOccluders(world, eye, camCx, camCz, pass.groundRuns, pass.occlusion);
  }

  // 5. The draw list, near to far.
  pass.drawList.clear();
  for (const auto& [key, column] : world.store.columns) {
    if (column.meshDeferred) continue;
    uint8_t mask = 63;
    if (pass.searched) {
      auto it = pass.visited.find(key);
      mask = it == pass.visited.end() ? 0 : it->second;
    }
    if (mask == 0) continue;
    const int32_t cx = ColumnKeyX(key), cz = ColumnKeyZ(key);
    const int32_t c = std::max(std::abs(cx - camCx), std::abs(cz - camCz));
    bool listedCoarse = false;
    for (int32_t s = 0; s < kSectionsPerColumn; ++s) {
      const bool coarseBelow = std::exchange(listedCoarse, false);
      if (!(mask & (1u << s))) continue;
      const SectionRecord& section = column.sections[s];
      const bool decorated = HasDecorations(section);
      if (!decorated && section.meshes[0].indexCount == 0 && !section.fullMeshLeftOut && section.blockEntities.empty())
        continue;
      if (SectionOutside(frustum, cx, s, cz)) continue;
      int level = DrawnLevel(world, section, c);
      // A coarse mesh one block up reads the first layer of the section
      // above it: where all of a section's land lies in that layer (a sea's
      // surface) and the section below is drawn coarse, that one draws it.
      // Drawn in full as well it would cost every block of it again. (The
      // section below is coarse only in a coarse ring, where this one's
      // empty coarse mesh leaves it at full detail.)
      if (coarseBelow && section.landInCoarseBelow) {
        if (!decorated && section.blockEntities.empty()) continue;
        level = kNoLandMesh;
      }
      if (pass.occlusionCulling && SectionBehindGround(pass.occlusion, cx, s, cz, level)) {
        ++pass.hiddenSections;
        continue;
      }
      const float dx = static_cast<float>(cx) * 32.0f + 16.0f - eye.x;
      const float dy = static_cast<float>(s) * 32.0f + 16.0f - eye.y;
      const float dz = static_cast<float>(cz) * 32.0f + 16.0f - eye.z;
      DrawItem item;
      item.section = &section;
      item.distance2 = dx * dx + dy * dy + dz * dz;
      item.cx = cx;
      item.sy = s;
      item.cz = cz;
      item.level = static_cast<uint8_t>(level);
      item.nearDecorations = decorated && item.distance2 < widestSquared;
      pass.drawList.push_back(item);
      listedCoarse = level == 1 || level == 2;
    }
  }
  std::sort(pass.drawList.begin(), pass.drawList.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance2 < b.distance2; });

  // 6. The sections themselves, but those whose box was hidden at its last
  // test wait, or stay out until their turn.
  pass.drawnSections = 0;
  pass.occludedSections = 0;
  pass.testedBoxes = 0;
  pass.occludedBefore.swap(pass.occluded.keys);
  pass.occluded.keys.clear();
  const bool tests = pass.queryCulling && device->TestsOcclusionCheaply();
  const uint64_t land = LandFingerprint(world, pass);
  const bool sameView = pass.lastValid && land == pass.lastLand && eye.x == pass.lastEye.x && eye.y == pass.lastEye.y &&
                        eye.z == pass.lastEye.z &&
                        std::equal(viewProjection, viewProjection + 16, pass.lastViewProjection);
  pass.stillPasses = sameView ? pass.stillPasses + 1 : 0;
  std::copy_n(viewProjection, 16, pass.lastViewProjection);
  pass.lastEye = eye;
  pass.lastLand = land;
  pass.lastValid = true;
  // Settled: the last passes tested every waiting section under this very
  // view, so what the last pass left out stays out untested, and what it
  // drew is drawn; only a section whose own box came back hidden since is
  // tested once more, on its own, before it goes.
  const bool settled = pass.stillPasses >= kSettledPasses;
  uint32_t waiting = 0;
  for (DrawItem& item : pass.drawList) {
    item.tested = tests && !EyeNearSectionBox(eye, item.cx, item.sy, item.cz) ? 1 : 0;
    const uint64_t key = SectionTestKey(item.cx, item.sy, item.cz);
    // Hidden at the last pass, on its own answer or its run's.
    const bool occludedBefore =
        item.tested && std::binary_search(pass.occludedBefore.begin(), pass.occludedBefore.end(), key);
    const int8_t answer = item.tested && !occludedBefore ? device->OcclusionResult(key, false) : -1;
    item.hidden = answer == 0 || occludedBefore ? 1 : 0;
    item.inSight = answer == 1 && !occludedBefore ? 1 : 0;
    if (occludedBefore && (settled || !HiddenTestTurn(item.cx, item.cz, pass.frame))) {
      item.kept = 1;
      ++pass.occludedSections;
      pass.occluded.keys.push_back(key);
      continue;
    }
    if (item.hidden) {
      ++waiting;
      continue;
    }
    DrawListedSection(*device, pass, item, eye);
  }
  // 6a. The waiting ones are tested against what is drawn now, a run at a
  // time, and those of a run in sight drawn after all. A run of one section
  // was its own box's test; the sections of a longer run take their own at
  // the end of the frame. The rest are tested for the next frame.
  if (waiting > 0) {
    PutHiddenRunBoxes(pass, settled);
    pass.testedBoxes += static_cast<uint32_t>(pass.boxes.size());
    device->TestOcclusion(pass.boxes.data(), static_cast<uint32_t>(pass.boxes.size()));
    for (const HiddenRun& run : pass.hiddenRuns) {
      const bool hidden = device->OcclusionResult(run.key, true) == 0;
      for (uint32_t i = run.first; i < run.first + run.count; ++i) {
        DrawItem& item = pass.drawList[pass.runMembers[i]];
        if (hidden) {
          ++pass.occludedSections;
          pass.occluded.keys.push_back(SectionTestKey(item.cx, item.sy, item.cz));
          continue;
        }
        item.hidden = 0;
        item.inSight = 0;
        item.answered = run.count == 1 ? 1 : 0;
        item.revealed = 1;
      }
    }
    for (DrawItem& item : pass.drawList) {
      if (item.revealed) DrawListedSection(*device, pass, item, eye);
    }
  }
  std::sort(pass.occluded.keys.begin(), pass.occluded.keys.end());
  if (tests && !settled) {
    PutDrawnSectionBoxes(pass);
    pass.testedBoxes += static_cast<uint32_t>(pass.boxes.size());
    device->TestOcclusion(pass.boxes.data(), static_cast<uint32_t>(pass.boxes.size()));
  }
  ++pass.frame;

  // 7. Model blocks near the eye, for the block-model pass, but not those
  // behind the ground (stalactites in the caves under the eye).
  pass.nearModelBlocks.clear();
  pass.hiddenModelBlocks = 0;
  const float nearSquared = kNearModelBlockDistance * kNearModelBlockDistance;
  for (const DrawItem& item : pass.drawList) {
    if (item.hidden) continue;
    for (const BlockEntity& b : item.section->blockEntities) {
      const float dx = static_cast<float>(b.x) + 0.5f - eye.x;
      const float dy = static_cast<float>(b.y) + 0.5f - eye.y;
      const float dz = static_cast<float>(b.z) + 0.5f - eye.z;
      if (dx * dx + dy * dy + dz * dz >= nearSquared) continue;
      if (pass.occlusionCulling && ModelBlockBehindGround(pass.occlusion, b)) {
        ++pass.hiddenModelBlocks;
        continue;
      }
      pass.nearModelBlocks.push_back(b);
    }
  }

  // 8. The plant models, once per set of world meshes.
  if (!world.meshing.plantMeshesBuilt) BuildDecorationMeshes(world, *device);

  // 9. Plants: instanced draws per kind, thinned by the density, but not
  // those behind the ground near the eye.
  const uint32_t stride = DecorationStride(pass.plantDensity);
  pass.hiddenPlants = 0;
  for (int k = 0; k < kPlantVariants; ++k) {
    pass.instances.clear();
    if (pass.plantDensity > 0.001f) {
      for (const DrawItem& item : pass.drawList) {
        if (!item.nearDecorations || item.hidden || item.distance2 > radiusSquared[k]) continue;
        const std::vector<PlantInstance>& list = item.section->plantInstances[k];
        for (size_t i = 0; i < list.size(); i += stride) {
          const PlantInstance& p = list[i];
          if (pass.occlusionCulling && PlantBehindGround(pass.occlusion, p)) {
            ++pass.hiddenPlants;
            continue;
          }
          pass.instances.insert(pass.instances.end(), {p.x, p.y, p.z, p.scale});
        }
      }
    }
    DrawPlantKind(*device, pass, world.meshing.plantMeshes[k], world.meshing.plantShapes[k],
                  kDecorationKindInfo[k].sway, eye);
  }
}

void ApplyTerrainSettings(World& world, TerrainPass& pass, const TerrainSettings& s) {
  const int32_t view = std::clamp(s.viewDistance, 2, 16);
  if (view != world.store.viewDistance) world.store.replanRequested = 1;
  world.store.viewDistance = view;
  pass.caveCulling = s.caveCulling ? 1 : 0;
  pass.occlusionCulling = s.caveCulling ? 1 : 0;
  pass.queryCulling = s.caveCulling ? 1 : 0;
  // Which sections keep their full-detail meshes follows the near distance.
  if (std::max(s.lodFrom, 0) != world.meshing.lodFrom) world.store.replanRequested = 1;
  world.meshing.lodFrom = std::max(s.lodFrom, 0);
  world.meshing.lodFarFrom = std::max(s.lodFarFrom, 0);
  pass.farLife = s.farLife ? 1 : 0;
  float density, distance;
  if (s.plantDensity >= 0.0f) {
    density = s.plantDensity;
    switch (s.plantLevel) {
      case 0:
        distance = 0.0f;
        break;
      case 1:
        distance = 0.5f;
        break;
      case 2:
        distance = 0.6f;
        break;
      default:
        distance = 1.0f;
        break;
    }
  } else {
    switch (s.plantLevel) {
      case 0:
        density = 0.0f, distance = 0.0f;
        break;
      case 1:
        density = 0.25f, distance = 0.5f;
        break;
      case 2:
        density = 0.5f, distance = 0.6f;
        break;
      default:
        density = 1.0f, distance = 1.0f;
        break;
    }
  }
  if (s.plantDistance >= 0.0f) distance = s.plantDistance;
  pass.plantDensity = density;
  pass.plantDistance = distance;
}

std::string TerrainDebugLine(const World& world, const TerrainPass& pass, bool loading) {
  char line[96];
  std::snprintf(line, sizeof line, "VISTA %d  CHUNKS %u/%zu%s", world.store.viewDistance, pass.drawnSections,
                world.store.columns.size() * kSectionsPerColumn, loading ? "  (cargando)" : "");
  return line;
}

}  // namespace game

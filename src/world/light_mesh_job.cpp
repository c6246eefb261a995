/*
 * Turns one section and its surroundings into light, up to three levels of mesh and the visibility
 * data that goes with them. World::MakeJob copies what is needed out of the world into a
 * ColumnJobResult, and LightAndMeshJob then works from that copy alone, so it can run on another
 * thread. Inside a job the order matters: the floods fill the light arrays, the full mesh reads
 * them, and the coarse meshes are built from grids halved once and then once more. Job objects
 * come from a pool and scratch outlives a job, so flags and outputs left by an earlier use must be
 * set again.
 */
#include "world/light_mesh_job.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// Per-thread scratch of the jobs, kept between jobs so they allocate nothing
// once grown.
struct JobScratch {
  // Shared by both floods in turn, 62^3 cells for block light and 48^3 for sky light, so the first
  // result must be copied out before the second flood starts.
  std::vector<uint8_t> light;
  LevelQueues queues;
  std::vector<uint32_t> skyQueue;
  // One flag per cell of a section: 32 * 32 * 32 = 32768.
  uint8_t visited[32768];
  std::vector<uint16_t> stack;
  // A half grid uses only cells 0 to 15 on each axis and a quarter grid 0 to 7. Entries 1 and 2
  // still hold an earlier job's cells when this job has no such neighbour, so they may be used
  // only under hasBelow and hasAbove.
  VoxelGrid32 half[3];     // centre, below, above
  VoxelGrid32 quarter[3];  // centre, below, above
};

// Created at a thread's first job and freed when the thread ends. Each thread has its own, so no
// lock is needed, but the reference must not be handed to another thread.
JobScratch& Scratch() {
  static thread_local std::unique_ptr<JobScratch> scratch;
  if (!scratch) scratch = std::make_unique<JobScratch>();
  return *scratch;
}

// Open for the visibility search: what the eye can look through.
inline bool IsOpenForSight(uint8_t b) {
  return b == block::kAir || b == block::kWater || b == block::kGlass || IsPassable(b) || IsModelBlock(b);
}

// Drawn as a closed surface that nothing shows through: solid blocks and
// leaves (which hide each other's faces), not water, glass, plants or models.
inline bool StopsSight(uint8_t b) {
  if (b == block::kAir || b == block::kWater || b == block::kGlass || b == block::kKelp || b == block::kSeaGrass)
    return false;
  return (kBlockClasses[b] & (kClassSmallPlant | kClassPassable | kClassModel)) == 0;
}

// Finds which faces of a section can see each other through open cells. Each open region is
// flooded once and the faces it touches are gathered as bits: 1 and 2 for low and high x, 4 and 8
// for y, 16 and 32 for z. links[f] ends up as the union of the face sets of the regions that touch
// face f.
void FaceConnectivity(const VoxelGrid32& grid, uint8_t links[6], JobScratch& s) {
  std::memset(links, 0, 6);
  // Only air: every face reaches every face, and 63 is all six bits.
  if (grid.nonAirCount == 0) {
    std::memset(links, 63, 6);
    return;
  }
  std::memset(s.visited, 0, sizeof s.visited);
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Starting at the section's boundary is enough, because a closed cave inside touches no
        // face and could add no link.
        const bool boundary = x == 0 || x == 31 || y == 0 || y == 31 || z == 0 || z == 31;
        if (!boundary) continue;
        const int start = VoxelGrid32::Index(x, y, z);
        if (s.visited[start] || !IsOpenForSight(grid.blocks[start])) continue;
        // Cells are marked when pushed, not when popped, so none enters the stack twice.
        s.visited[start] = 1;
        s.stack.clear();
        s.stack.push_back(static_cast<uint16_t>(start));
        uint8_t faces = 0;
        while (!s.stack.empty()) {
          const int c = s.stack.back();
          s.stack.pop_back();
          // Undoes the grid's index x + 32 * y + 1024 * z. The largest, 32767, fits the 16-bit
          // stack entries.
          const int cx = c & 31, cy = (c >> 5) & 31, cz = c >> 10;
          if (cx == 0) faces |= 1;
          if (cx == 31) faces |= 2;
          if (cy == 0) faces |= 4;
          if (cy == 31) faces |= 8;
          if (cz == 0) faces |= 16;
          if (cz == 31) faces |= 32;
          auto visit = [&](int n) {
            if (!s.visited[n] && IsOpenForSight(grid.blocks[n])) {
              s.visited[n] = 1;
              s.stack.push_back(static_cast<uint16_t>(n));
            }
          };
          if (cx > 0) visit(c - 1);
          if (cx < 31) visit(c + 1);
          if (cy > 0) visit(c - 32);
          if (cy < 31) visit(c + 32);
          if (cz > 0) visit(c - 1024);
          if (cz < 31) visit(c + 1024);
        }
        // A region touching low x and high y has faces = 1 | 8 = 9, so links[0] and links[3] both
        // gain 9. Each face is thereby linked to itself as well.
        for (int f = 0; f < 6; ++f)
          if (faces & (1 << f)) links[f] |= faces;
      }
}

// The 34^3 sub-volume of an edge^3 volume that starts at (start, start, start).
void CopyPadded(const uint8_t* src, int edge, int start, uint8_t* dst) {
  // The volumes run x, then z, then y, unlike VoxelGrid32, which runs x, then y, then z. 1156 is
  // 34 * 34, one layer of the padded volume.
  for (int y = 0; y < kPaddedEdge; ++y)
    for (int z = 0; z < kPaddedEdge; ++z)
      std::memcpy(dst + y * 1156 + z * 34, src + (start + y) * edge * edge + (start + z) * edge + start, kPaddedEdge);
}

// Spreads sky light breadth first through the 48^3 snapshot taken by MakeJob. Light-passing cells
// at or above their column's height entry start at 15 and all others at 0, and the queue then
// carries light sideways and under overhangs.
void SkyFlood(ColumnJobResult& job, JobScratch& s) {
  constexpr int E = kSkyLightEdge;
  s.light.resize(static_cast<size_t>(E) * E * E);
  s.skyQueue.clear();
  uint8_t* light = s.light.data();
  const uint8_t* ids = job.skyIds.data();
  const int y0 = job.section * 32 - 8;
  for (int y = 0; y < E; ++y)
    for (int z = 0; z < E; ++z)
      for (int x = 0; x < E; ++x) {
        const uint32_t i = static_cast<uint32_t>(x + E * z + E * E * y);
        if (y0 + y < job.heights[x + 48 * z])
          light[i] = 0;
        else if (IsLightPassing(ids[i])) {
          light[i] = 15;
          s.skyQueue.push_back(i);
        } else
          light[i] = 0;
      }
  SkyFloodState st{light, ids, 0, &s.skyQueue};
  // The queue can grow while it is walked, which may move its storage, so it is read by index and
  // its size is asked for again each time.
  for (size_t qi = 0; qi < s.skyQueue.size(); ++qi) {
    const uint32_t i = s.skyQueue[qi];
    const uint8_t v = light[i];
    // The level offered to the neighbours is two lower: a cell at 15 offers 13 and one at 3 offers
    // 1. At 2 or less nothing would be left, and the unsigned subtraction must not go below zero.
    if (v <= 2) continue;
    st.level = static_cast<uint8_t>(v - 2);
    const uint32_t x = i % E, z = (i / E) % E, y = i / (E * E);
    // The edge tests keep a step from wrapping into the next row or layer, since i - 1 at x = 0
    // would be the last cell of another row.
    if (x > 0) AdmitLightCell(st, i - 1);
    if (x + 1 < E) AdmitLightCell(st, i + 1);
    if (z > 0) AdmitLightCell(st, i - E);
    if (z + 1 < E) AdmitLightCell(st, i + E);
    if (y > 0) AdmitLightCell(st, i - E * E);
    if (y + 1 < E) AdmitLightCell(st, i + E * E);
  }
  // The volume starts at section-relative -8, so cell 7 is -1: the mesh gets the section plus one
  // cell all round, -1 to 32.
  CopyPadded(light, E, 7, job.skyLight);
}

// Quarter-resolution copy of a half-resolution grid, no row shift.
void Quarter(const VoxelGrid32& half, VoxelGrid32& out) { DownsampleSection(half, out, 16, 0); }

}  // namespace

// For each of the 16 ground tiles, tests one cell layer at a time and sets the height bits of the
// layers without a gap. With cellSize 2 a tile is 4 x 4 cells, and a full layer 0 sets bits 1 and
// 2.
void SolidTileLayers(const VoxelGrid32& grid, int cellSize, uint32_t layers[kGroundTiles]) {
  for (int t = 0; t < kGroundTiles; ++t) layers[t] = 0;
  const int cells = 32 / cellSize, tile = 8 / cellSize;
  // The coarse grids are drawn one block up: cell layer j covers heights
  // cellSize * j + 1 up to cellSize * (j + 1).
  const int shift = cellSize == 1 ? 0 : 1;
  // A single full layer already takes tile * tile cells, so a grid with fewer blocks than that
  // cannot have one.
  if (grid.nonAirCount < static_cast<uint32_t>(tile * tile)) return;
  for (int t = 0; t < kGroundTiles; ++t) {
    const int x0 = (t % 4) * tile, z0 = (t / 4) * tile;
    for (int j = 0; j < cells; ++j) {
      bool full = true;
      for (int z = z0; z < z0 + tile && full; ++z)
        for (int x = x0; x < x0 + tile; ++x)
          if (!StopsSight(grid.blocks[VoxelGrid32::Index(x, j, z)])) {
            full = false;
            break;
          }
      if (!full) continue;
      // The shift pushes the topmost coarse layer past the section: with cellSize 4, layer 7
      // covers 29 to 32. Height 32 has no bit, and shifting a 32-bit value by 32 would be
      // undefined.
      for (int y = cellSize * j + shift; y < cellSize * (j + 1) + shift && y < 32; ++y) layers[t] |= 1u << y;
    }
  }
}

// Produces each output of the job in dependency order. Every path out leaves the coarse meshes and
// their tile layers either built or emptied, so a pooled job cannot hand on results from its last
// use.
void LightAndMeshJob(ColumnJobResult& job) {
  if (!job.meshWanted) {
    for (SectionMesh* m : {&job.fullMesh, &job.lod1Mesh, &job.lod2Mesh}) {
      m->vertices.clear();
      m->indices.clear();
      m->faces = MeshFaceRanges{};
      std::memset(m->faceLinks, 63, 6);
    }
    std::memset(job.solidTileLayers, 0, sizeof job.solidTileLayers);
    for (auto& plants : job.things.plants) plants.clear();
    job.things.entities.clear();
    return;
  }
  JobScratch& s = Scratch();
  ListSectionThings(job.centre, job.things);
  // When no flood is asked for, MakeJob has already filled blockLight with zeros, or lighting is
  // off and the mesher gets no block light.
  if (job.blockFloodNeeded) {
    s.light.resize(job.blockIds.size());
    FloodFillLight(job.blockIds.data(), kBlockLightEdge, kBlockLightEdge, kBlockLightEdge, job.emission, s.light.data(),
                   s.queues);
    // The volume starts at -15, so cell 14 is section-relative -1.
    CopyPadded(s.light.data(), kBlockLightEdge, 14, job.blockLight);
  }
  if (job.skyFloodNeeded) SkyFlood(job, s);

  SectionMesh mesh;
  mesh.vertices = std::move(job.fullMesh.vertices);
  mesh.indices = std::move(job.fullMesh.indices);
  MeshSectionInput in;
  in.centre = &job.centre;
  // Null rather than the job's grid when the neighbour is absent: the grid may hold a section from
  // an earlier use.
  in.below = job.hasBelow ? &job.below : nullptr;
  in.above = job.hasAbove ? &job.above : nullptr;
  in.allSolid = 0;
  in.blockLight = job.lightingEnabled ? job.blockLight : nullptr;
  in.skyLight = job.skyLight;
  in.ambientOcclusion = static_cast<int8_t>(job.meshAO ? 1 : 0);
  MeshSection(mesh, in);
  FaceConnectivity(job.centre, mesh.faceLinks, s);
  SolidTileLayers(job.centre, 1, job.solidTileLayers[0]);
  // Cleared here because the returns below can leave before the coarse layers are worked out.
  std::memset(job.solidTileLayers[1], 0, sizeof job.solidTileLayers[1]);
  std::memset(job.solidTileLayers[2], 0, sizeof job.solidTileLayers[2]);
  job.fullMesh = std::move(mesh);

  job.lod1Mesh.vertices.clear();
  job.lod1Mesh.indices.clear();
  job.lod1Mesh.faces = MeshFaceRanges{};
  std::memset(job.lod1Mesh.faceLinks, 63, 6);
  job.lod2Mesh.vertices.clear();
  job.lod2Mesh.indices.clear();
  job.lod2Mesh.faces = MeshFaceRanges{};
  std::memset(job.lod2Mesh.faceLinks, 63, 6);
  if (!job.buildLod1 || job.centre.nonAirCount == 0) return;

  // Half resolution: rows shifted up one block, so a cell covers heights
  // 2j + 1 and 2j + 2 and the top row reads the section above.
  DownsampleWithAbove(job.centre, job.hasAbove ? &job.above : nullptr, s.half[0], 32, 1);
  // The shifted top row of the section below reads layer 0 of the centre, so both coarse grids
  // agree along their seam. The section above has no further neighbour in the snapshot, and its
  // top row takes air instead.
  if (job.hasBelow) DownsampleWithAbove(job.below, &job.centre, s.half[1], 32, 1);
  if (job.hasAbove) DownsampleSection(job.above, s.half[2], 32, 1);
  MeshSectionInput lo;
  lo.centre = &s.half[0];
  lo.below = job.hasBelow ? &s.half[1] : nullptr;
  lo.above = job.hasAbove ? &s.half[2] : nullptr;
  lo.ambientOcclusion = in.ambientOcclusion;
  MeshSection(job.lod1Mesh, lo);
  SolidTileLayers(s.half[0], 2, job.solidTileLayers[1]);

  if (!job.buildLod2) return;
  // Made from the half grids, which already carry the one-block shift, so the rows are not shifted
  // a second time.
  Quarter(s.half[0], s.quarter[0]);
  if (job.hasBelow) Quarter(s.half[1], s.quarter[1]);
  if (job.hasAbove) Quarter(s.half[2], s.quarter[2]);
  lo.centre = &s.quarter[0];
  lo.below = job.hasBelow ? &s.quarter[1] : nullptr;
  lo.above = job.hasAbove ? &s.quarter[2] : nullptr;
  MeshSection(job.lod2Mesh, lo);
  SolidTileLayers(s.quarter[0], 4, job.solidTileLayers[2]);
}

// A coarse mesh drawn from `from` columns out is built for a column at
// least one column inside that, so a player who walks a little finds it
// there; nearer ones would only take memory and the workers' time. Without
// a player (tools, tests) every column gets it.
bool World::CoarseMeshWanted(int32_t cx, int32_t cz, int32_t from) const {
  if (store.playerColumnX == kNoPlayerColumn) return true;
  // Distance is the larger of the two axis distances, so rings are square. With from = 10, columns
  // 9 or more away qualify.
  const int32_t away = std::max(std::abs(cx - store.playerColumnX), std::abs(cz - store.playerColumnZ));
  return away >= from - 1;
}

// Without coarse meshes or without a player the full mesh is the only choice. Otherwise it is kept
// kFullMeshMargin columns past the point where the coarse one takes over.
bool World::FullMeshWanted(int32_t cx, int32_t cz) const {
  if (meshing.lodFrom < 1 || store.playerColumnX == kNoPlayerColumn) return true;
  const int32_t away = std::max(std::abs(cx - store.playerColumnX), std::abs(cz - store.playerColumnZ));
  return away < meshing.lodFrom + kFullMeshMargin;
}

// Snapshots section s of the column, whose grid must exist. Light that can be settled from the
// sources and heights alone is written here, and otherwise the volume is copied and a flood is
// requested from the job.
std::unique_ptr<ColumnJobResult> World::MakeJob(Column& column, int32_t s) {
  std::unique_ptr<ColumnJobResult> job;
  if (!meshing.jobPool.empty()) {
    job = std::move(meshing.jobPool.back());
    meshing.jobPool.pop_back();
  } else {
    job = std::make_unique<ColumnJobResult>();
  }
  SectionRecord& sec = column.sections[s];
  const VoxelGrid32& grid = *sec.grid;
  const int32_t cx = grid.columnX, cz = grid.columnZ;
  job->key = MakeColumnKey(cx, cz);
  job->section = s;
  job->buildLod1 = meshing.lodFrom > 0 && CoarseMeshWanted(cx, cz, meshing.lodFrom);
  job->buildLod2 = job->buildLod1 && meshing.lodFarFrom > 0 &&
                   CoarseMeshWanted(cx, cz, std::max(meshing.lodFrom, meshing.lodFarFrom));
  // The same fresh number goes to the job and the section. A later request for this section
  // overwrites meshStamp, which is how CollectMeshJobs recognises the older result as outdated.
  job->stamp = ++meshing.jobStamp;
  sec.meshStamp = job->stamp;
  job->meshAO = MeshAmbientOcclusion() ? 1 : 0;
  job->meshWanted = meshing.drawn;
  if (!meshing.drawn) {
    // Nothing to snapshot: the job only comes back, empty, in its turn.
    job->hasBelow = job->hasAbove = 0;
    job->blockFloodNeeded = job->skyFloodNeeded = 0;
    job->buildLod1 = job->buildLod2 = 0;
    return job;
  }

  job->centre = grid;
  job->hasBelow = s > 0;
  if (s > 0) {
    // A section below without a grid is passed on as explicit air, so only the world's bottom
    // section has hasBelow at 0. Above, a missing grid simply means hasAbove is 0.
    if (const VoxelGrid32* b = column.sections[s - 1].grid.get())
      job->below = *b;
    else {
      job->below.Clear();
      job->below.columnX = cx;
      job->below.sectionY = s - 1;
      job->below.columnZ = cz;
    }
  }
  job->hasAbove = s < kSectionsPerColumn - 1 && column.sections[s + 1].grid;
  if (job->hasAbove) job->above = *column.sections[s + 1].grid;
  job->lightingEnabled = lighting.enabled;
  job->blockFloodNeeded = 0;

  if (lighting.enabled == 1) {
    constexpr int E = kBlockLightEdge;
    const int32_t x0 = cx * 32 - 15, y0 = s * 32 - 15, z0 = cz * 32 - 15;
    bool found = false;
    LightSourcesInBox(x0, y0, z0, x0 + E - 1, y0 + E - 1, z0 + E - 1, &found);
    // No source within the box means no block light can reach the section, which saves both the
    // copy and the flood.
    if (!found) {
      std::memset(job->blockLight, 0, sizeof job->blockLight);
    } else {
      // Stone is the default for whatever the loops below skip: columns that are not loaded and
      // heights outside the world.
      job->blockIds.assign(static_cast<size_t>(E) * E * E, block::kStone);
      for (int32_t ncz = ColumnOf(z0); ncz <= ColumnOf(z0 + E - 1); ++ncz)
        for (int32_t ncx = ColumnOf(x0); ncx <= ColumnOf(x0 + E - 1); ++ncx) {
          const Column* c = ColumnAt(ncx, ncz);
          if (!c) continue;
          // Cuts the box to this column. For cx = 0 the box is -15 to 46, giving runs of 15, 32
          // and 15 blocks from columns -1, 0 and 1, 62 in all.
          const int32_t bx0 = std::max(x0, ncx * 32), bx1 = std::min(x0 + E - 1, ncx * 32 + 31);
          const int32_t bz0 = std::max(z0, ncz * 32), bz1 = std::min(z0 + E - 1, ncz * 32 + 31);
          const int len = bx1 - bx0 + 1;
          for (int32_t wy = std::max(y0, 0); wy <= std::min(y0 + E - 1, kWorldHeight - 1); ++wy) {
            const VoxelGrid32* g = c->sections[wy >> 5].grid.get();
            for (int32_t wz = bz0; wz <= bz1; ++wz) {
              uint8_t* dst = job->blockIds.data() + (bx0 - x0) + E * (wz - z0) + E * E * (wy - y0);
              // x runs fastest in both layouts, so a whole run is copied at once even though y and
              // z are ordered differently.
              if (g)
                std::memcpy(dst, g->blocks + VoxelGrid32::Index(LocalOf(bx0), wy & 31, LocalOf(wz)), len);
              else
                std::memset(dst, 0, len);
            }
          }
        }
      std::memcpy(job->emission, lighting.emission, sizeof lighting.emission);
      job->blockFloodNeeded = 1;
    }
  }

  // Sky snapshot.
  constexpr int E = kSkyLightEdge;
  const int32_t x0 = cx * 32 - 8, y0 = s * 32 - 8, z0 = cz * 32 - 8;
  int hMin = 255, hMax = 0;
  for (int z = 0; z < E; ++z)
    for (int x = 0; x < E; ++x) {
      const uint8_t h = HeightMapAt(x0 + x, z0 + z, column, cx, cz);
      job->heights[x + 48 * z] = h;
      hMin = std::min<int>(hMin, h);
      hMax = std::max<int>(hMax, h);
    }
  job->skyFloodNeeded = 0;
  // The lowest layer is already at or above every height entry, so all of it is open sky. The next
  // test is the opposite: the top layer lies below the lowest entry.
  if (hMax <= y0) {
    std::memset(job->skyLight, 15, sizeof job->skyLight);
  } else if (y0 + E - 1 < hMin) {
    std::memset(job->skyLight, 0, sizeof job->skyLight);
  } else {
    job->skyIds.resize(static_cast<size_t>(E) * E * E);
    for (int32_t ncz = ColumnOf(z0); ncz <= ColumnOf(z0 + E - 1); ++ncz)
      for (int32_t ncx = ColumnOf(x0); ncx <= ColumnOf(x0 + E - 1); ++ncx) {
        const Column* c = (ncx == cx && ncz == cz) ? &column : ColumnAt(ncx, ncz);
        const int32_t bx0 = std::max(x0, ncx * 32), bx1 = std::min(x0 + E - 1, ncx * 32 + 31);
        const int32_t bz0 = std::max(z0, ncz * 32), bz1 = std::min(z0 + E - 1, ncz * 32 + 31);
        const int len = bx1 - bx0 + 1;
        for (int y = 0; y < E; ++y) {
          const int32_t wy = y0 + y;
          for (int32_t wz = bz0; wz <= bz1; ++wz) {
            uint8_t* dst = job->skyIds.data() + (bx0 - x0) + E * (wz - z0) + E * E * y;
            if (wy < 0)
              std::memset(dst, block::kStone, len);
            else if (wy >= kWorldHeight)
              std::memset(dst, 0, len);
            else if (c) {
              const VoxelGrid32* g = c->sections[wy >> 5].grid.get();
              if (g)
                std::memcpy(dst, g->blocks + VoxelGrid32::Index(LocalOf(bx0), wy & 31, LocalOf(wz)), len);
              else
                std::memset(dst, 0, len);
            } else {
              // Not loaded: ground below the height-map entry, air above.
              for (int i = 0; i < len; ++i)
                dst[i] = wy < job->heights[(bx0 - x0 + i) + 48 * (wz - z0)] ? block::kStone : 0;
            }
          }
        }
      }
    job->skyFloodNeeded = 1;
  }
  return job;
}

namespace {
// Level-of-detail cell rule: four solid cells win with their most frequent
// id, else four wet-or-solid cells make water, else air. The upper four
// cells count twice: they are what is seen from above, so a grass layer
// over dirt stays grass from afar instead of turning into a dirt patch.
inline uint8_t ReduceCell(const uint8_t ids[8]) {
  int solid = 0, water = 0;
  for (int i = 0; i < 8; ++i) {
    uint8_t b = ids[i];
    if (b == 0) continue;
    if (b == block::kWater)
      ++water;
    else if (!IsSmallPlant(b) && !IsModelBlock(b))
      ++solid;
  }
  // The threshold counts cells plainly. The double weight of the upper four only decides which id
  // wins.
  if (solid >= 4) {
    uint8_t best = 0;
    int bestCount = 0;
    for (int i = 0; i < 8; ++i) {
      uint8_t b = ids[i];
      if (b == 0 || b == block::kWater || IsSmallPlant(b) || IsModelBlock(b)) continue;
      int count = 0;
      // Bit 1 of k is the y offset, so cells 2, 3, 6 and 7 are the upper ones. Four grass over
      // four dirt scores 8 to 4. On a tie the id met first stays, as only a higher count replaces
      // it.
      for (int k = 0; k < 8; ++k) count += (ids[k] == b) * (1 + ((k >> 1) & 1));
      if (count > bestCount) best = b, bestCount = count;
    }
    return best;
  }
  // Two solid and two water cells become water, while three solid cells alone become air.
  if (solid + water >= 4) return block::kWater;
  return 0;
}
}  // namespace

void DownsampleSection(const VoxelGrid32& src, VoxelGrid32& dst, int32_t n, int32_t y0) {
  DownsampleWithAbove(src, nullptr, dst, n, y0);
}

// Same rule with the rows shifted by y0, reading heights past the grid's
// top from the first layer of `above` (air when there is none).
void DownsampleWithAbove(const VoxelGrid32& src, const VoxelGrid32* above, VoxelGrid32& dst, int32_t n, int32_t y0) {
  // Cells past half on each axis are not written below, so clearing leaves them air, as do cells
  // that reduce to air.
  dst.Clear();
  const int half = n / 2;
  for (int z = 0; z < half; ++z)
    for (int y = 0; y < half; ++y)
      for (int x = 0; x < half; ++x) {
        uint8_t ids[8];
        for (int i = 0; i < 8; ++i) {
          // Bits 0, 1 and 2 of i step x, y and z. With n = 32 and y0 = 1, row 15 reads heights 31
          // and 32, and 32 becomes layer 0 of `above`.
          const int sx = 2 * x + (i & 1), sy = y0 + 2 * y + ((i >> 1) & 1), sz = 2 * z + (i >> 2);
          ids[i] = sy < n ? src.Get(sx, sy, sz) : (above ? above->Get(sx, sy - n, sz) : 0);
        }
        uint8_t b = ReduceCell(ids);
        if (b) dst.SetUnchecked(x, y, z, b);
      }
}

}  // namespace game

/*
 * Turns section meshes into GPU buffers and draws them whole, by index runs or instanced.
 * CreateMesh builds a vertex array and files a record under a new id; the draw methods look that
 * record up by handle, make a program current and issue the draws, with per-instance data passing
 * through the StreamBuffer ring. Attributes 0 and 2 come from the vertices, while attribute 1
 * carries the placement, as a constant or as an instance array. Vertex arrays remember attribute
 * state, so the instanced paths undo their changes before unbinding.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "render/block_materials.h"
#include "render/gl/device.h"
#include "render/gl/gl_api.h"
#include "world/section_mesh.h"

namespace game {

namespace {

constexpr uint32_t kRingStart = 2u * 1024u * 1024u;
// Up to this many bytes of vertex data (65,535 vertices) the indices fit in
// 16 bits.
constexpr std::size_t kShortIndexLimit = 524280;

}  // namespace

// Decides where the next write of size bytes goes, without touching GL. A buffer that is too small
// grows by doubling, starting from kRingStart when there is none yet; otherwise the write follows
// the used part, or starts over at offset 0 in fresh storage. With a capacity of 2097152, a write
// of 3000000 bytes gives 4194304.
RingWrite PlanRingWrite(uint32_t capacity, uint32_t used, uint32_t size) {
  RingWrite w;
  if (capacity < size) {
    uint32_t grown = capacity == 0 ? kRingStart : capacity;
    while (grown < size) grown *= 2;
    w.capacity = grown;
    w.respecify = true;
    w.offset = 0;
    return w;
  }
  w.capacity = capacity;
  // Rounds up to a multiple of 16: used 50 gives 64, and 64 stays 64.
  w.offset = (used + 15u) & ~15u;
  // Added in 64 bits so that the sum cannot wrap round and seem to fit. With capacity 100 and
  // offset 64, a write of 36 bytes still fits and one of 37 starts over.
  if (static_cast<uint64_t>(w.offset) + size > capacity) {
    w.respecify = true;
    w.offset = 0;
  }
  return w;
}

// Copies the data into the stream's buffer and returns the byte offset that the caller must add to
// its attribute pointers. The buffer is left bound to target, which the VertexAttribPointer calls
// that follow rely on. When mapping is switched off, unavailable or fails, orphan replaces the
// whole storage with just this data and the offset is 0.
uint32_t OpenGLRenderDevice::StreamBuffer(StreamRecord& stream, uint32_t target, const void* data, uint32_t size) {
  if (stream.buffer == 0) gl::GenBuffers(1, &stream.buffer);
  gl::BindBuffer(target, stream.buffer);
  auto orphan = [&]() -> uint32_t {
    gl::BufferData(target, size, data, GL_STREAM_DRAW);
    stream.capacity = size;
    stream.used = size;
    return 0;
  };
  if (streamMode_ == 0 || gl::MapBufferRange == nullptr || gl::UnmapBuffer == nullptr) return orphan();
  const RingWrite w = PlanRingWrite(stream.capacity, stream.used, size);
  if (w.respecify) {
    // Gives the same buffer name new storage. Draws already issued keep reading the old one, so
    // writing can begin again at 0 without waiting for them.
    gl::BufferData(target, w.capacity, nullptr, GL_STREAM_DRAW);
    stream.capacity = w.capacity;
    stream.used = 0;
  }
  // Unsynchronized mapping does not wait for earlier draws. It works because each write lies past
  // stream.used or in storage just respecified, so it overwrites nothing that a pending draw still
  // reads.
  void* mapped = gl::MapBufferRange(target, w.offset, size,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (mapped == nullptr) return orphan();
  std::memcpy(mapped, data, size);
  // GL_FALSE means the contents were lost while mapped, so the data is sent again.
  if (gl::UnmapBuffer(target) == GL_FALSE) return orphan();
  stream.used = w.offset + size;
  return w.offset;
}

// Returns an empty handle when there is no context or the mesh has no vertices or no indices.
// Indices take one of three forms: the shared quad pattern, 32-bit ones of the mesh's own above
// kShortIndexLimit, or its own narrowed to 16 bits. The element buffer binding belongs to the
// vertex array, so it has to be made while that array is bound.
MeshHandle OpenGLRenderDevice::CreateMesh(const SectionMesh& mesh) {
  if (mesh.vertices.empty() || mesh.indices.empty() || context_ == nullptr) return {};
  MeshRecord r;
  r.shading = TerrainShadingOf(mesh.vertices.data(), mesh.vertices.size());
  gl::GenVertexArrays(1, &r.vertexArray);
  gl::BindVertexArray(r.vertexArray);
  gl::GenBuffers(1, &r.vertexBuffer);
  gl::BindBuffer(GL_ARRAY_BUFFER, r.vertexBuffer);
  const std::size_t vertexBytes = mesh.vertices.size() * sizeof(TerrainVertex);
  // The size is tested first because the shared pattern holds 16-bit indices.
  const bool plainQuads = vertexBytes <= kShortIndexLimit && HasPlainQuadIndices(mesh);
  const TerrainVertex* vertices = mesh.vertices.data();
  if (plainQuads && r.shading != 0) {
    // The quads that need no ore, pattern or water code first in each face
    // group, for the plain program.
    thread_local std::vector<TerrainVertex> sorted;
    sorted.assign(mesh.vertices.begin(), mesh.vertices.end());
    // If the split is refused, vertices still points at the mesh's own data and the original order
    // is uploaded.
    if (SplitQuadsByShading(sorted, mesh.faces, static_cast<uint32_t>(mesh.indices.size()), r.groups)) {
      r.split = 1;
      vertices = sorted.data();
    }
  }
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
  if (plainQuads) {
    // The terrain's quads all share one buffer of the plain pattern.
    r.indexType = GL_UNSIGNED_SHORT;
    BindQuadIndices(static_cast<uint32_t>(mesh.indices.size() / 6));
  } else if (vertexBytes > kShortIndexLimit) {
    gl::GenBuffers(1, &r.indexBuffer);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.indexBuffer);
    r.indexType = GL_UNSIGNED_INT;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(),
                   GL_STATIC_DRAW);
  } else {
    gl::GenBuffers(1, &r.indexBuffer);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.indexBuffer);
    thread_local std::vector<uint16_t> narrow;
    narrow.resize(mesh.indices.size());
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) narrow[i] = static_cast<uint16_t>(mesh.indices[i]);
    r.indexType = GL_UNSIGNED_SHORT;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * 2), narrow.data(), GL_STATIC_DRAW);
  }
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribIPointer(0, 1, GL_UNSIGNED_INT, 8, nullptr);
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribIPointer(2, 1, GL_UNSIGNED_INT, 8, reinterpret_cast<const void*>(4));
  gl::BindVertexArray(0);
  const uint64_t id = nextMeshId_++;
  meshes_.emplace(id, r);
  return {id, 0, static_cast<uint32_t>(mesh.indices.size())};
}

// Attaches the shared indices to the vertex array that is bound, growing them first if they cover
// fewer than the given quads. A larger pattern begins with the same values as the smaller one, so
// meshes made earlier draw as before.
void OpenGLRenderDevice::BindQuadIndices(uint32_t quads) {
  if (quadIndexBuffer_ == 0) gl::GenBuffers(1, &quadIndexBuffer_);
  // Bound to the vertex array being made; growing the buffer keeps it bound
  // to every one made before.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  if (quads <= quadIndexQuads_) return;
  // Growth at least doubles the size, to keep uploads rare: asking for 5000 quads when 4096 are
  // held gives 8192. The ceiling is where 16-bit indices run out, since the last index of 16384
  // quads is 16383 * 4 + 3 = 65535.
  const uint32_t grown = std::min<uint32_t>(std::max({quads, quadIndexQuads_ * 2, 4096u}), 16384u);
  std::vector<uint16_t> pattern(static_cast<std::size_t>(grown) * 6);
  for (uint32_t q = 0; q < grown; ++q)
    for (int k = 0; k < 6; ++k) pattern[q * 6 + k] = static_cast<uint16_t>(q * 4 + kQuadCorners[k]);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * 2), pattern.data(), GL_STATIC_DRAW);
  quadIndexQuads_ = grown;
}

// Frees the GL objects in the record and clears the caller's handle even if its id is not found.
// Ids count up, so a stale copy of the handle misses in FindMesh and does not reach a newer mesh.
// The shared quad indices are not held in the record and stay alive.
void OpenGLRenderDevice::DestroyMesh(MeshHandle& handle) {
  auto it = meshes_.find(handle.id);
  if (it != meshes_.end()) {
    gl::DeleteVertexArrays(1, &it->second.vertexArray);
    gl::DeleteBuffers(1, &it->second.vertexBuffer);
    gl::DeleteBuffers(1, &it->second.indexBuffer);
    meshes_.erase(it);
  }
  handle.id = 0;
  handle.indexCount = 0;
}

const OpenGLRenderDevice::MeshRecord* OpenGLRenderDevice::FindMesh(const MeshHandle& handle) const {
  if (handle.indexCount == 0) return nullptr;
  auto it = meshes_.find(handle.id);
  return it == meshes_.end() ? nullptr : &it->second;
}

// Picks the terrain program for the shading bits and makes it current. The sway is set on each
// call because a program keeps the value from its last use, and an unswayed draw may follow a
// swayed one.
void OpenGLRenderDevice::UseTerrainProgram(uint8_t shading, float sway) {
  if (shadeFully_) shading = kTerrainShadings - 1;
  // Without a carried or point light their terms are zero: the program
  // that leaves them out draws the same picture.
  const bool localLights = environment_.values[18] > 0.0f || pointLightCount_ > 0;
  if (!localLights && !shadeFully_) shading |= kWithoutLocalLights;
  // A build that does not compile draws with the full program.
  if (!BuildTerrainShading(shading)) shading = kTerrainShadings - 1;
  if (frameDirty_) UploadFrameUniforms();
  gl::UseProgram(terrainPrograms_[shading]);
  // UseModelProgram skips its bind while this flag is set, so it must be cleared whenever another
  // program becomes current.
  modelProgramCurrent_ = 0;
  if (terrainU_[shading].sway >= 0) gl::Uniform1f(terrainU_[shading].sway, sway);
  // The mask keeps the index below kTerrainShadings, the size of the counter array.
  ++shadingDraws_[shading & (kTerrainShadings - 1)];
}

std::array<uint32_t, kTerrainShadings> OpenGLRenderDevice::TakeShadingDraws() {
  const std::array<uint32_t, kTerrainShadings> draws = shadingDraws_;
  shadingDraws_ = {};
  return draws;
}

// The terrain program, unswayed, over a mesh placed at an origin and scale.
void OpenGLRenderDevice::BindTerrainMesh(const MeshRecord& r, uint8_t shading, const Vector3& origin, float scale) {
  UseTerrainProgram(shading, 0.0f);
  gl::BindVertexArray(r.vertexArray);
  // With no array enabled for attribute 1, this constant serves every vertex of the draw.
  gl::VertexAttrib4f(1, origin.x, origin.y, origin.z, scale);
}

// Expects the program and the vertex array to be bound already. Several runs go out as one
// multi-draw where the driver has it, else one by one.
void OpenGLRenderDevice::DrawTerrainRuns(const MeshRecord& r, const IndexRun* runs, uint32_t count) {
  if (count == 0) return;
  GLsizei counts[kMaxSplitRuns];
  const void* offsets[kMaxSplitRuns];
  const uintptr_t indexBytes = r.indexType == GL_UNSIGNED_INT ? 4 : 2;
  uint64_t indices = 0;
  count = std::min(count, kMaxSplitRuns);
  for (uint32_t i = 0; i < count; ++i) {
    counts[i] = static_cast<GLsizei>(runs[i].count);
    // Runs count in indices but GL wants a byte offset: first 6 becomes 12 with 16-bit indices and
    // 24 with 32-bit ones.
    offsets[i] = reinterpret_cast<const void*>(static_cast<uintptr_t>(runs[i].first) * indexBytes);
    indices += runs[i].count;
  }
  ++stats_.drawCalls;
  stats_.triangles += indices / 3;
  if (count == 1) {
    glDrawElements(GL_TRIANGLES, counts[0], r.indexType, offsets[0]);
  } else if (gl::MultiDrawElements != nullptr) {
    gl::MultiDrawElements(GL_TRIANGLES, counts, r.indexType, offsets, static_cast<GLsizei>(count));
  } else {
    for (uint32_t i = 0; i < count; ++i) glDrawElements(GL_TRIANGLES, counts[i], r.indexType, offsets[i]);
  }
}

void OpenGLRenderDevice::DrawMesh(MeshHandle mesh, const Vector3& origin, float scale) {
  const IndexRun whole{0, mesh.indexCount};
  DrawMeshRuns(mesh, origin, scale, &whole, 1);
}

// Draws the runs that pass the range check. In a split mesh the plain parts use shading 0 and the
// others the mesh's own shading; with shadeFully_ set one program draws everything, so splitting
// would gain nothing.
void OpenGLRenderDevice::DrawMeshRuns(MeshHandle mesh, const Vector3& origin, float scale, const IndexRun* runs,
                                      uint32_t runCount) {
  MarkSceneDrawn();
  const MeshRecord* r = FindMesh(mesh);
  if (r == nullptr || terrainPrograms_[0] == 0 || runs == nullptr) return;
  // Only runs that lie inside the mesh's indices reach the driver.
  IndexRun kept[kMaxIndexRuns];
  uint32_t used = 0;
  for (uint32_t i = 0; i < runCount && used < kMaxIndexRuns; ++i) {
    const IndexRun& run = runs[i];
    // Comparing with the difference avoids a sum that could overflow, and the test on first keeps
    // the difference from wrapping. With 96 indices, a run from 90 may hold at most 6.
    if (run.count == 0 || run.first > mesh.indexCount || run.count > mesh.indexCount - run.first) continue;
    kept[used++] = run;
  }
  if (used == 0) return;
  if (r->split && !shadeFully_) {
    // Each stretch of parts of one kind in one draw, in the mesh's order.
    ShadedRun parts[kMaxSplitRuns];
    const uint32_t n = SplitRunsByShading(r->groups, kept, used, parts);
    IndexRun batch[kMaxSplitRuns];
    // Each pass consumes at least one part, because the inner loop starts on the part that set
    // plain. Parts with plain 1, 1, 0, 1 make three batches of 2, 1 and 1.
    for (uint32_t i = 0; i < n;) {
      uint32_t size = 0;
      const uint8_t plain = parts[i].plain;
      const uint8_t shading = plain ? 0 : r->shading;
      if (i == 0) {
        BindTerrainMesh(*r, shading, origin, scale);
      } else {
        UseTerrainProgram(shading, 0.0f);  // the mesh stays bound
      }
      for (; i < n && parts[i].plain == plain; ++i) batch[size++] = parts[i].run;
      DrawTerrainRuns(*r, batch, size);
    }
  } else {
    BindTerrainMesh(*r, r->shading, origin, scale);
    DrawTerrainRuns(*r, kept, used);
  }
  gl::BindVertexArray(0);
}

void OpenGLRenderDevice::DrawMeshInstanced(MeshHandle mesh, const float* instances, uint32_t count, float sway) {
  MarkSceneDrawn();
  const MeshRecord* r = FindMesh(mesh);
  if (r == nullptr || instances == nullptr || count == 0 || terrainPrograms_[0] == 0) return;
  const IndexRun whole{0, mesh.indexCount};
  DrawInstancedRuns(*r, instances, count, sway, &whole, 1);
}

void OpenGLRenderDevice::DrawMeshInstancedRuns(MeshHandle mesh, const float* instances, uint32_t count, float sway,
                                               const IndexRun* runs, uint32_t runCount) {
  MarkSceneDrawn();
  const MeshRecord* r = FindMesh(mesh);
  if (r == nullptr || instances == nullptr || count == 0 || terrainPrograms_[0] == 0 || runs == nullptr) return;
  // Only runs that lie inside the mesh's indices reach the driver.
  IndexRun kept[kMaxIndexRuns];
  uint32_t used = 0;
  for (uint32_t i = 0; i < runCount && used < kMaxIndexRuns; ++i) {
    const IndexRun& run = runs[i];
    if (run.count == 0 || run.first > mesh.indexCount || run.count > mesh.indexCount - run.first) continue;
    kept[used++] = run;
  }
  if (used == 0) return;
  DrawInstancedRuns(*r, instances, count, sway, kept, used);
}

// The instances go up once; GL 3.3 has no instanced multi-draw, so each run
// is a draw of its own over them.
void OpenGLRenderDevice::DrawInstancedRuns(const MeshRecord& r, const float* instances, uint32_t count, float sway,
                                           const IndexRun* runs, uint32_t runCount) {
  UseTerrainProgram(r.shading, sway);
  gl::BindVertexArray(r.vertexArray);
  // Each instance is four floats, 16 bytes. This call also binds the buffer that the attribute
  // pointer below picks up.
  const uint32_t offset = StreamBuffer(instanceStream_, GL_ARRAY_BUFFER, instances, count * 16);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
  // Steps the attribute once per instance instead of once per vertex.
  gl::VertexAttribDivisor(1, 1);
  const uintptr_t indexBytes = r.indexType == GL_UNSIGNED_INT ? 4 : 2;
  stats_.instances += count;
  for (uint32_t i = 0; i < runCount; ++i) {
    ++stats_.instancedDrawCalls;
    stats_.triangles += static_cast<uint64_t>(runs[i].count / 3) * count;
    gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(runs[i].count), r.indexType,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(runs[i].first) * indexBytes),
                              static_cast<GLsizei>(count));
  }
  // Left enabled, the array would make a later DrawMeshRuns on this mesh read its placement from
  // the stream buffer and not from the constant.
  gl::VertexAttribDivisor(1, 0);
  gl::DisableVertexAttribArray(1);
  gl::BindVertexArray(0);
}

// Draws the whole mesh for each instance with the swarm program. An instance is 32 bytes:
// attribute 1 takes the first four floats and attribute 3 the last four, both advancing once per
// instance.
void OpenGLRenderDevice::DrawSwarm(MeshHandle mesh, const SwarmInstance* instances, uint32_t count) {
  MarkSceneDrawn();
  const MeshRecord* r = FindMesh(mesh);
  if (r == nullptr || instances == nullptr || count == 0 || swarmProgram_ == 0) return;
  if (frameDirty_) UploadFrameUniforms();
  gl::UseProgram(swarmProgram_);
  modelProgramCurrent_ = 0;
  UploadSceneValues(swarmU_, false);
  gl::BindVertexArray(r->vertexArray);
  const uint32_t offset = StreamBuffer(swarmStream_, GL_ARRAY_BUFFER, instances, count * 32);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
  gl::VertexAttribDivisor(1, 1);
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 32,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) + 16));
  gl::VertexAttribDivisor(3, 1);
  ++stats_.instancedDrawCalls;
  stats_.instances += count;
  stats_.triangles += static_cast<uint64_t>(mesh.indexCount / 3) * count;
  gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), r->indexType, nullptr,
                            static_cast<GLsizei>(count));
  gl::VertexAttribDivisor(1, 0);
  gl::VertexAttribDivisor(3, 0);
  gl::DisableVertexAttribArray(1);
  gl::DisableVertexAttribArray(3);
  gl::BindVertexArray(0);
}

}  // namespace game

#pragma once

// A software rasteriser runs every branch of a shader for every pixel: a
// mesh holding a few ore, pattern or water quads would shade all of its
// pixels with their code. So within each face group of a mesh the quads
// that need none of it (shading 0) come first, drawn by the plain program,
// and the mesh's own program draws only the rest.

#include <cstdint>
#include <vector>

#include "render/device.h"
#include "world/section_mesh.h"

namespace game {

struct ShadingSplit {
  uint32_t start[kFaceDirections + 1] = {};  // index offsets of the face groups
  uint32_t plainEnd[kFaceDirections] = {};   // where each group's other quads begin
};

// Reorders the quads (four vertices each, drawn by the plain quad indices)
// of each face group of `faces` so that those of shading 0 come first, in
// their order, then the others, in theirs, and fills `split`. False, with
// the vertices untouched, when the groups do not cover the `indexCount`
// indices' quads.
bool SplitQuadsByShading(std::vector<TerrainVertex>& vertices, const MeshFaceRanges& faces, uint32_t indexCount,
                         ShadingSplit& split);

// A part of a run, and whether the plain program draws it.
struct ShadedRun {
  IndexRun run;
  uint8_t plain = 0;
};

// Each of at most kMaxIndexRuns runs cut at the groups' plain ends, in the
// runs' order: drawn so, the faces of one direction still come before the
// next direction's, as in the mesh (where faces meet at an edge, the later
// one drawn keeps the pixel). Adjoining parts of one kind are joined; a run
// yields at most two parts a group. Returns the number of parts.
inline constexpr uint32_t kMaxSplitRuns = 2 * kMaxIndexRuns * kFaceDirections;
uint32_t SplitRunsByShading(const ShadingSplit& split, const IndexRun* runs, uint32_t count,
                            ShadedRun parts[kMaxSplitRuns]);

}  // namespace game

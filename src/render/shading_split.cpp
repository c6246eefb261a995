/*
 * Sorts the quads of each face direction so that those with shading 0 come first, then cuts index
 * runs at these borders into plain and other parts. The split must be filled before runs are cut
 * with it. Both steps count four vertices and six indices to a quad.
 */
#include "render/shading_split.h"

#include <algorithm>

#include "render/block_materials.h"

namespace game {

bool SplitQuadsByShading(std::vector<TerrainVertex>& vertices, const MeshFaceRanges& faces, uint32_t indexCount,
                         ShadingSplit& split) {
  // All checks come before the first move, so a false return leaves vertices and split as they
  // were.
  if (faces.start[0] != 0 || faces.start[kFaceDirections] != indexCount || indexCount % 6 != 0 ||
      vertices.size() != static_cast<std::size_t>(indexCount / 6) * 4) {
    return false;
  }
  for (int g = 0; g < kFaceDirections; ++g) {
    if (faces.start[g] > faces.start[g + 1] || faces.start[g] % 6 != 0) return false;
  }
  thread_local std::vector<TerrainVertex> others;
  for (int g = 0; g < kFaceDirections; ++g) {
    const uint32_t first = faces.start[g] / 6, end = faces.start[g + 1] / 6;
    others.clear();
    uint32_t kept = first;
    for (uint32_t q = first; q < end; ++q) {
      const TerrainVertex* quad = vertices.data() + static_cast<std::size_t>(q) * 4;
      if (TerrainShadingOf(quad, 4) == 0) {
        // kept never passes q, so no unread quad is overwritten. Plain, other, plain becomes
        // plain, plain, other, with plainEnd 12 indices past a start of 0.
        std::copy(quad, quad + 4, vertices.begin() + static_cast<std::ptrdiff_t>(kept) * 4);
        ++kept;
      } else {
        others.insert(others.end(), quad, quad + 4);
      }
    }
    std::copy(others.begin(), others.end(), vertices.begin() + static_cast<std::ptrdiff_t>(kept) * 4);
    split.start[g] = faces.start[g];
    split.plainEnd[g] = kept * 6;
  }
  split.start[kFaceDirections] = indexCount;
  return true;
}

uint32_t SplitRunsByShading(const ShadingSplit& split, const IndexRun* runs, uint32_t count,
                            ShadedRun parts[kMaxSplitRuns]) {
  uint32_t n = 0;
  auto add = [&](uint32_t first, uint32_t end, uint8_t plain) {
    if (end <= first) return;
    ShadedRun* last = n > 0 ? &parts[n - 1] : nullptr;
    // Touching parts of the same kind merge, even across face directions.
    if (last != nullptr && last->plain == plain && last->run.first + last->run.count == first) {
      last->run.count += end - first;
    } else if (n < kMaxSplitRuns) {
      parts[n++] = ShadedRun{IndexRun{first, end - first}, plain};
    }
  };
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t first = runs[i].first, end = runs[i].first + runs[i].count;
    for (int g = 0; g < kFaceDirections; ++g) {
      const uint32_t lo = std::max(first, split.start[g]), hi = std::min(end, split.start[g + 1]);
      if (lo >= hi) continue;
      // A run over 0 to 24 with plainEnd 12 gives 0 to 12 plain and 12 to 24 other; a side with
      // nothing in it has end <= first and is dropped by add.
      add(lo, std::min(hi, split.plainEnd[g]), 1);
      add(std::max(lo, split.plainEnd[g]), hi, 0);
    }
  }
  return n;
}

}  // namespace game

#include "render/shading_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "render/block_materials.h"
#include "world/blocks.h"

namespace game {
namespace {

// A quad of four vertices of one colour and face direction, its place in
// the mesh kept in the light word so the test can follow it.
void AddQuad(std::vector<TerrainVertex>& v, uint32_t colour, uint32_t normal, uint32_t tag) {
  for (uint32_t k = 0; k < 4; ++k) v.push_back({k | (normal << 18) | (colour << 23), tag});
}

// A mesh of random quads in six face groups (some empty): stone and grass
// (plain), water tops, ore and glass. After the split each group holds the
// same quads, the plain ones first and each kind in its old order; the runs
// over any choice of groups cut into parts, in order, cover the same
// indices, each part of one kind only.
TEST(ShadingSplit, PlainQuadsLeadEachFaceGroupAndRunsSplitAtThem) {
  std::mt19937 rng(46);
  const uint8_t plainColours[] = {block::kStone, block::kGrass, block::kDirt};
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<TerrainVertex> v;
    MeshFaceRanges faces;
    uint32_t tag = 0;
    for (int g = 0; g < kFaceDirections; ++g) {
      faces.start[g] = static_cast<uint32_t>(v.size() / 4 * 6);
      const uint32_t quads = rng() % 3 == 0 ? 0 : rng() % 9;
      for (uint32_t q = 0; q < quads; ++q) {
        const uint32_t kind = rng() % 5;
        if (kind < 3)
          AddQuad(v, plainColours[kind], static_cast<uint32_t>(g ^ 1), tag++);
        else if (kind == 3)
          AddQuad(v, block::kWater, 2, tag++);
        else
          AddQuad(v, rng() % 2 ? 96u : block::kGlass, static_cast<uint32_t>(g ^ 1), tag++);
      }
    }
    const uint32_t indexCount = static_cast<uint32_t>(v.size() / 4 * 6);
    faces.start[kFaceDirections] = indexCount;
    const std::vector<TerrainVertex> before = v;
    ShadingSplit split;
    ASSERT_TRUE(SplitQuadsByShading(v, faces, indexCount, split));
    auto plainQuad = [](const TerrainVertex* q) { return TerrainShadingOf(q, 4) == 0; };
    for (int g = 0; g < kFaceDirections; ++g) {
      EXPECT_EQ(split.start[g], faces.start[g]);
      ASSERT_GE(split.plainEnd[g], split.start[g]);
      ASSERT_LE(split.plainEnd[g], faces.start[g + 1]);
      std::vector<uint32_t> plainBefore, otherBefore, plainAfter, otherAfter;
      for (uint32_t q = faces.start[g] / 6; q < faces.start[g + 1] / 6; ++q) {
        (plainQuad(&before[q * 4]) ? plainBefore : otherBefore).push_back(before[q * 4].light);
        const bool inPlainPart = q * 6 < split.plainEnd[g];
        EXPECT_EQ(plainQuad(&v[q * 4]), inPlainPart) << trial << " " << g << " " << q;
        (inPlainPart ? plainAfter : otherAfter).push_back(v[q * 4].light);
        for (uint32_t k = 1; k < 4; ++k) EXPECT_EQ(v[q * 4 + k].light, v[q * 4].light);
      }
      EXPECT_EQ(plainAfter, plainBefore);
      EXPECT_EQ(otherAfter, otherBefore);
    }
    EXPECT_EQ(split.start[kFaceDirections], indexCount);

    // Runs as the land pass makes them: whole groups, neighbours joined.
    for (uint8_t mask = 1; mask < 64; mask = static_cast<uint8_t>(mask + 7)) {
      IndexRun runs[kMaxIndexRuns];
      uint32_t count = 0;
      for (int g = 0; g < kFaceDirections && count < kMaxIndexRuns; ++g) {
        if (!(mask & (1u << g)) || faces.start[g + 1] == faces.start[g]) continue;
        if (count > 0 && runs[count - 1].first + runs[count - 1].count == faces.start[g])
          runs[count - 1].count += faces.start[g + 1] - faces.start[g];
        else
          runs[count++] = IndexRun{faces.start[g], faces.start[g + 1] - faces.start[g]};
      }
      ShadedRun parts[kMaxSplitRuns];
      const uint32_t n = SplitRunsByShading(split, runs, count, parts);
      // The parts go up through the indices, each of one kind, neighbours
      // of one kind joined, and cover exactly the runs' indices.
      std::vector<int> covered(indexCount, 0), wanted(indexCount, 0);
      for (uint32_t i = 0; i < count; ++i)
        for (uint32_t k = runs[i].first; k < runs[i].first + runs[i].count; ++k) wanted[k] = 1;
      for (uint32_t i = 0; i < n; ++i) {
        const IndexRun& part = parts[i].run;
        EXPECT_GT(part.count, 0u);
        if (i > 0) {
          const IndexRun& before = parts[i - 1].run;
          EXPECT_LE(before.first + before.count, part.first);
          if (parts[i - 1].plain == parts[i].plain) {
            EXPECT_LT(before.first + before.count, part.first);
          }
        }
        for (uint32_t k = part.first; k < part.first + part.count; ++k) {
          ++covered[k];
          EXPECT_EQ(plainQuad(&v[k / 6 * 4]), parts[i].plain != 0) << trial << " index " << k;
        }
      }
      EXPECT_EQ(covered, wanted) << trial << " mask " << int(mask);
    }
  }
}

// Groups that do not cover the quads leave the mesh as it was.
TEST(ShadingSplit, GroupsThatDoNotCoverTheQuadsLeaveTheMesh) {
  std::vector<TerrainVertex> v;
  AddQuad(v, block::kWater, 2, 0);
  AddQuad(v, block::kStone, 2, 1);
  const std::vector<TerrainVertex> before = v;
  ShadingSplit split;
  MeshFaceRanges none;  // never filled
  EXPECT_FALSE(SplitQuadsByShading(v, none, 12, split));
  MeshFaceRanges short_;
  for (int g = 1; g <= kFaceDirections; ++g) short_.start[g] = 6;  // only the first quad
  EXPECT_FALSE(SplitQuadsByShading(v, short_, 12, split));
  EXPECT_FALSE(SplitQuadsByShading(v, short_, 6, split));  // vertices for two quads, indices for one
  EXPECT_TRUE(std::equal(v.begin(), v.end(), before.begin(), [](const TerrainVertex& a, const TerrainVertex& b) {
    return a.packedData == b.packedData && a.light == b.light;
  }));
}

}  // namespace
}  // namespace game

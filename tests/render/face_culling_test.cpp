// The terrain pass sends only the face directions of a section that can face
// the eye: checked against the eight corners of the section's cube and, for
// a real mesh, against every quad that faces the eye.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "render/recording_render_device.h"
#include "render/terrain_pass.h"
#include "world/section_mesh.h"
#include "world/world_fixture.h"

namespace game {
namespace {

using test::RecordingRenderDevice;

using test::NoLand;

// Outward normals of the section faces, in the order of MeshFaceRanges.
constexpr int kFaceNormal[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// Brute force: a face direction can face the eye when, for some corner of
// the cube, the eye lies on the outer side of a face with that normal
// through the corner (a linear function peaks at a corner of a box).
uint8_t FacesByCorners(const Vector3& eye, const Vector3& corner, float size) {
  uint8_t mask = 0;
  for (int f = 0; f < 6; ++f)
    for (int c = 0; c < 8; ++c) {
      const double p[3] = {corner.x + ((c & 1) ? size : 0.0f), corner.y + ((c & 2) ? size : 0.0f),
                           corner.z + ((c & 4) ? size : 0.0f)};
      const double e[3] = {eye.x, eye.y, eye.z};
      double d = 0;
      for (int k = 0; k < 3; ++k) d += (e[k] - p[k]) * kFaceNormal[f][k];
      if (d > 0) mask |= static_cast<uint8_t>(1u << f);
    }
  return mask;
}

TEST(FaceCulling, DirectionsTowardTheEyeEqualTheCornerTest) {
  std::mt19937 rng(4242);
  std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
  const Vector3 corner{32, 64, -32};
  std::vector<Vector3> eyes = {
      {48, 80, -16},   // inside: everything
      {32, 80, -16},   // on the low x side: +X faces are edge-on, never seen
      {64, 80, -16},   // on the high x side
      {0, 200, 100},   // beyond three sides: three directions
      {48, 64, 200},   // on the floor plane, beyond +Z
      {-5, 10, -100},  // below and beyond the low sides
  };
  for (int i = 0; i < 2000; ++i) eyes.push_back({coord(rng) + 32, coord(rng) + 64, coord(rng) - 32});
  size_t three = 0, six = 0;
  for (const Vector3& eye : eyes) {
    const uint8_t got = FacesTowardEye(eye, corner, 32.0f);
    EXPECT_EQ(got, FacesByCorners(eye, corner, 32.0f)) << eye.x << " " << eye.y << " " << eye.z;
    three += std::popcount(got) == 3;
    six += got == 63;
  }
  EXPECT_GT(three, 100u);  // both ends of the range were met
  EXPECT_GT(six, 0u);
}

TEST(FaceCulling, RunsMergeNeighbouringDirections) {
  MeshFaceRanges faces;
  const uint32_t sizes[6] = {6, 12, 0, 18, 6, 24};  // -Y holds nothing
  for (int f = 0; f < 6; ++f) faces.start[f + 1] = faces.start[f] + sizes[f];
  struct Case {
    uint8_t mask;
    std::vector<std::array<uint32_t, 2>> runs;  // first, count
  };
  const Case cases[] = {
      {0b000000, {}},
      {0b111111, {{0, 66}}},
      {0b101010, {{6, 12}, {18, 18}, {42, 24}}},  // +X, +Y, +Z
      {0b010101, {{0, 6}, {36, 6}}},              // -X, (-Y empty), -Z
      {0b011001, {{0, 6}, {18, 24}}},             // -X; +Y and -Z together
      {0b001110, {{6, 30}}},                      // +X, -Y (empty) and +Y in one
      {0b000100, {}},                             // only the empty direction
      {0b100000, {{42, 24}}},
  };
  for (const Case& c : cases) {
    IndexRun runs[kMaxIndexRuns];
    const uint32_t n = FaceRuns(faces, c.mask, runs);
    ASSERT_EQ(n, c.runs.size()) << int(c.mask);
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ(runs[i].first, c.runs[i][0]) << int(c.mask);
      EXPECT_EQ(runs[i].count, c.runs[i][1]) << int(c.mask);
    }
  }
}

// A hilly section with caves, meshed for real, drawn from eyes all around:
// every quad whose plane faces the eye is among the indices sent, and every
// quad sent belongs to a direction the corner test allows.
TEST(FaceCulling, EveryQuadFacingTheEyeIsDrawn) {
  auto grid = std::make_unique<VoxelGrid32>();
  grid->columnX = 2;
  grid->sectionY = 1;
  grid->columnZ = -1;
  std::mt19937 rng(99);
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) {
      const int h = 10 + static_cast<int>(8 * std::sin(x * 0.3) + 6 * std::cos(z * 0.25));
      for (int y = 0; y < h; ++y)
        if (rng() % 9 != 0) grid->Set(x, y, z, y + 1 == h ? 1 : 3);
    }
  SectionMesh mesh;
  MeshSectionInput in;
  in.centre = grid.get();
  MeshSection(mesh, in);
  ASSERT_GT(mesh.indices.size(), 600u);
  ASSERT_EQ(mesh.faces.start[6], mesh.indices.size());
  for (int f = 0; f < 6; ++f)
    for (uint32_t i = mesh.faces.start[f]; i < mesh.faces.start[f + 1]; ++i)
      ASSERT_EQ(((mesh.vertices[mesh.indices[i]].packedData >> 18) & 7u) ^ 1u, static_cast<uint32_t>(f));

  World world(
      7u, [](uint32_t) { return std::make_unique<NoLand>(); }, 1);
  RecordingRenderDevice device;
  Column& column = world.store.columns[MakeColumnKey(2, -1)];
  SectionRecord& section = column.sections[1];
  section.meshes[0] = device.CreateMesh(mesh);
  section.meshFaces[0] = mesh.faces;
  const Vector3 origin{64, 32, -32};

  // A view-projection that sees everything: the frustum test keeps all.
  std::array<float, 16> wide{};
  wide[0] = wide[5] = wide[10] = 1e-6f;
  wide[15] = 1.0f;
  std::uniform_real_distribution<float> around(-60.0f, 90.0f);
  size_t partial = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const Vector3 eye{origin.x + around(rng), origin.y + around(rng), origin.z + around(rng)};
    device.ClearDraws();
    TerrainPass pass;
    pass.caveCulling = 0;
    DrawTerrain(world, &device, wide.data(), eye, pass);
    ASSERT_EQ(device.meshDraws.size(), 1u);
    const auto& draw = device.meshDraws[0];
    std::vector<bool> sent(mesh.indices.size(), draw.runs.empty());
    for (const IndexRun& r : draw.runs)
      for (uint32_t i = r.first; i < r.first + r.count; ++i) sent[i] = true;
    partial += !draw.runs.empty();
    const uint8_t allowed = FacesByCorners(eye, origin, 32.0f);
    for (size_t q = 0; q < mesh.indices.size() / 6; ++q) {
      const TerrainVertex& v = mesh.vertices[mesh.indices[q * 6]];
      const uint32_t face = ((v.packedData >> 18) & 7u) ^ 1u;
      const float p[3] = {origin.x + static_cast<float>(v.packedData & 63u),
                          origin.y + static_cast<float>((v.packedData >> 6) & 63u),
                          origin.z + static_cast<float>((v.packedData >> 12) & 63u)};
      const float e[3] = {eye.x, eye.y, eye.z};
      float facing = 0;
      for (int k = 0; k < 3; ++k) facing += (e[k] - p[k]) * static_cast<float>(kFaceNormal[face][k]);
      if (facing > 0) {
        EXPECT_TRUE(sent[q * 6]) << "quad " << q << " faces the eye but was not sent";
      }
      if (sent[q * 6] && !draw.runs.empty()) {
        EXPECT_TRUE(allowed & (1u << face)) << "quad " << q;
      }
    }
  }
  EXPECT_GT(partial, 250u);

  // The sun's shadow map sees the faces the eye does not: all of them.
  device.ClearDraws();
  TerrainPass shadow;
  shadow.caveCulling = 0;
  shadow.faceCulling = 0;
  DrawTerrain(world, &device, wide.data(), Vector3{0, 500, 0}, shadow);
  ASSERT_EQ(device.meshDraws.size(), 1u);
  EXPECT_TRUE(device.meshDraws[0].runs.empty());
  world.ReleaseMeshes(&device);
}

}  // namespace
}  // namespace game

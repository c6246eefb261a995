#include "render/terrain_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "render/recording_render_device.h"
#include "render/terrain_preload.h"
#include "world/world_fixture.h"

namespace game {
namespace {

using test::RecordingRenderDevice;
using SectionId = std::tuple<int32_t, int32_t, int32_t>;  // cx, sy, cz

using test::NoLand;

std::unique_ptr<World> EmptyWorld() {
  auto w = std::make_unique<World>(
      7u, [](uint32_t) { return std::make_unique<NoLand>(); }, 1);
  return w;
}

// The pass over an EmptyWorld draws without cave culling unless a test asks
// for it.
TerrainPass OpenPass() {
  TerrainPass pass;
  pass.caveCulling = 0;
  return pass;
}

// Mesh ids say which section and which detail they stand for.
uint64_t MeshId(int32_t cx, int32_t sy, int32_t cz, int lod) {
  return (static_cast<uint64_t>(cx + 500) * 1000 + static_cast<uint64_t>(cz + 500)) * 100 + sy * 10 + lod + 1;
}
SectionId SectionOfId(uint64_t id) {
  const uint64_t v = (id - 1) / 10;
  const int32_t sy = static_cast<int32_t>(v % 10);
  const uint64_t rest = v / 10;
  return {static_cast<int32_t>(rest / 1000) - 500, sy, static_cast<int32_t>(rest % 1000) - 500};
}
int LodOfId(uint64_t id) { return static_cast<int>((id - 1) % 10); }

Column& AddColumn(World& w, int32_t cx, int32_t cz, bool withLods = false) {
  Column& c = w.store.columns[MakeColumnKey(cx, cz)];
  for (int32_t s = 0; s < kSectionsPerColumn; ++s) {
    SectionRecord& r = c.sections[s];
    r.meshes[0] = MeshHandle{MeshId(cx, s, cz, 0), 0, 36};
    if (withLods) {
      r.meshes[1] = MeshHandle{MeshId(cx, s, cz, 1), 0, 12};
      r.meshes[2] = MeshHandle{MeshId(cx, s, cz, 2), 0, 6};
    }
  }
  return c;
}

// ---- Matrices in the device's convention: p' = p M, row-major.

using Mat = std::array<float, 16>;

Mat Multiply(const Mat& a, const Mat& b) {
  Mat r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
      r[i * 4 + j] = s;
    }
  return r;
}

// Camera at eye looking along (yaw, pitch), 70 degree vertical field, 16:9.
Mat ViewProjection(const Vector3& eye, float yaw, float pitch, float fovDeg = 70.0f) {
  const float fx = std::cos(pitch) * std::sin(yaw), fy = std::sin(pitch), fz = -std::cos(pitch) * std::cos(yaw);
  // Right = forward x up, then true up = right x forward.
  float rx = -fz, ry = 0, rz = fx;
  const float rl = std::sqrt(rx * rx + rz * rz);
  rx /= rl;
  rz /= rl;
  const float ux = ry * fz - rz * fy, uy = rz * fx - rx * fz, uz = rx * fy - ry * fx;
  Mat view{rx, ux, -fx, 0, ry, uy, -fy, 0, rz, uz, -fz, 0, 0, 0, 0, 1};
  view[12] = -(rx * eye.x + ry * eye.y + rz * eye.z);
  view[13] = -(ux * eye.x + uy * eye.y + uz * eye.z);
  view[14] = fx * eye.x + fy * eye.y + fz * eye.z;
  const float f = 1.0f / std::tan(fovDeg * 3.14159265f / 360.0f), aspect = 16.0f / 9.0f;
  const float n = 0.1f, far = 1000.0f;
  Mat proj{f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, far / (n - far), -1, 0, 0, n * far / (n - far), 0};
  return Multiply(view, proj);
}

// The brute-force answer: a box is out when all eight corners fall on the
// outer side of one of the four side planes in clip space.
bool OutsideByCorners(const Mat& m, int32_t cx, int32_t sy, int32_t cz) {
  int out[4] = {0, 0, 0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    const double p[4] = {32.0 * cx + ((corner & 1) ? 32 : 0), 32.0 * sy + ((corner & 2) ? 32 : 0),
                         32.0 * cz + ((corner & 4) ? 32 : 0), 1.0};
    double clip[4] = {0, 0, 0, 0};
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) clip[j] += p[k] * m[k * 4 + j];
    if (clip[3] + clip[0] < 0) ++out[0];
    if (clip[3] - clip[0] < 0) ++out[1];
    if (clip[3] + clip[1] < 0) ++out[2];
    if (clip[3] - clip[1] < 0) ++out[3];
  }
  for (int o : out)
    if (o == 8) return true;
  return false;
}

std::set<SectionId> DrawnFullSections(const RecordingRenderDevice& d) {
  std::set<SectionId> s;
  for (const auto& draw : d.meshDraws) s.insert(SectionOfId(draw.id));
  return s;
}

float CentreDistance2(const SectionId& s, const Vector3& eye) {
  const float dx = 32.0f * std::get<0>(s) + 16 - eye.x, dy = 32.0f * std::get<1>(s) + 16 - eye.y,
              dz = 32.0f * std::get<2>(s) + 16 - eye.z;
  return dx * dx + dy * dy + dz * dz;
}

TEST(TerrainPass, FrustumCullingEqualsCornerTestAndDrawsNearToFar) {
  auto w = EmptyWorld();
  for (int32_t cz = -5; cz <= 5; ++cz)
    for (int32_t cx = -5; cx <= 5; ++cx) AddColumn(*w, cx, cz);
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> pos(-150.0f, 150.0f), height(-20.0f, 230.0f), angle(-3.14f, 3.14f),
      tilt(-1.4f, 1.4f);
  for (int trial = 0; trial < 60; ++trial) {
    const Vector3 eye{pos(rng), height(rng), pos(rng)};
    const Mat vp = ViewProjection(eye, angle(rng), tilt(rng));
    device.ClearDraws();
    DrawTerrain(*w, &device, vp.data(), eye, pass);

    std::set<SectionId> expected;
    for (int32_t cz = -5; cz <= 5; ++cz)
      for (int32_t cx = -5; cx <= 5; ++cx)
        for (int32_t s = 0; s < kSectionsPerColumn; ++s)
          if (!OutsideByCorners(vp, cx, s, cz)) expected.insert({cx, s, cz});
    EXPECT_EQ(DrawnFullSections(device), expected) << "trial " << trial;
    EXPECT_EQ(pass.drawnSections, expected.size());
    for (size_t i = 1; i < device.meshDraws.size(); ++i)
      EXPECT_LE(CentreDistance2(SectionOfId(device.meshDraws[i - 1].id), eye),
                CentreDistance2(SectionOfId(device.meshDraws[i].id), eye));
    for (const auto& d : device.meshDraws) {
      const SectionId s = SectionOfId(d.id);
      EXPECT_EQ(d.scale, 1.0f);
      EXPECT_EQ(d.origin.x, 32.0f * std::get<0>(s));
      EXPECT_EQ(d.origin.y, 32.0f * std::get<1>(s));
      EXPECT_EQ(d.origin.z, 32.0f * std::get<2>(s));
    }
  }
}

// ---- The flood, written again from the rules with other containers.

struct Links {
  std::map<SectionId, std::array<uint8_t, 6>> masks;  // missing: no grid, everything open
};

std::set<SectionId> FloodOracle(const std::set<std::pair<int32_t, int32_t>>& ready, const Links& links, const Mat& vp,
                                SectionId start) {
  struct Step {
    SectionId at;
    unsigned dirs;
    int entry;
  };
  std::set<SectionId> seen{start};
  std::deque<Step> open{{start, 0u, 6}};
  const int d[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  while (!open.empty()) {
    const Step st = open.front();
    open.pop_front();
    auto found = links.masks.find(st.at);
    for (int f = 0; f < 6; ++f) {
      const int back = f % 2 == 0 ? f + 1 : f - 1;
      if (st.dirs & (1u << back)) continue;
      if (found != links.masks.end() && st.entry != 6 && !(found->second[st.entry] >> f & 1)) continue;
      const SectionId next{std::get<0>(st.at) + d[f][0], std::get<1>(st.at) + d[f][1], std::get<2>(st.at) + d[f][2]};
      if (std::get<1>(next) < 0 || std::get<1>(next) > 5) continue;
      if (!ready.count({std::get<0>(next), std::get<2>(next)})) continue;
      if (seen.count(next) || OutsideByCorners(vp, std::get<0>(next), std::get<1>(next), std::get<2>(next))) continue;
      seen.insert(next);
      open.push_back({next, st.dirs | (1u << f), back});
    }
  }
  return seen;
}

TEST(TerrainPass, CaveCullingEqualsFloodOracle) {
  std::mt19937 rng(777);
  int trialsThatCulled = 0;
  for (int trial = 0; trial < 15; ++trial) {
    auto w = EmptyWorld();
    std::set<std::pair<int32_t, int32_t>> ready;
    Links links;
    std::bernoulli_distribution openLink(0.45), hasGrid(0.8), notReady(0.08);
    for (int32_t cz = -3; cz <= 3; ++cz)
      for (int32_t cx = -3; cx <= 3; ++cx) {
        Column& c = AddColumn(*w, cx, cz);
        if (notReady(rng) && !(cx == 0 && cz == 0)) {
          c.meshDeferred = 1;
        } else {
          ready.insert({cx, cz});
        }
        for (int32_t s = 0; s < kSectionsPerColumn; ++s) {
          SectionRecord& r = c.sections[s];
          if (!hasGrid(rng)) continue;
          r.grid = std::make_unique<VoxelGrid32>();
          r.meshed = 1;
          std::array<uint8_t, 6> m{};
          for (int f = 0; f < 6; ++f)
            for (int g = 0; g < 6; ++g)
              if (openLink(rng)) m[f] |= static_cast<uint8_t>(1u << g);
          std::copy(m.begin(), m.end(), r.faceConnectivity);
          links.masks[{cx, s, cz}] = m;
        }
      }
    std::uniform_real_distribution<float> pos(0.0f, 32.0f), height(1.0f, 191.0f), angle(-3.14f, 3.14f),
        tilt(-1.2f, 1.2f);
    const Vector3 eye{pos(rng), height(rng), pos(rng)};
    const Mat vp = ViewProjection(eye, angle(rng), tilt(rng), 100.0f);
    RecordingRenderDevice device;
    TerrainPass pass = OpenPass();
    pass.caveCulling = 1;
    DrawTerrain(*w, &device, vp.data(), eye, pass);
    ASSERT_TRUE(pass.searched);

    const SectionId start{0, static_cast<int32_t>(std::floor(eye.y / 32)), 0};
    std::set<SectionId> expected;
    for (const SectionId& s : FloodOracle(ready, links, vp, start))
      if (!OutsideByCorners(vp, std::get<0>(s), std::get<1>(s), std::get<2>(s))) expected.insert(s);
    EXPECT_EQ(DrawnFullSections(device), expected) << "trial " << trial;
    size_t inView = 0;
    for (const auto& [cx, cz] : ready)
      for (int32_t s = 0; s < kSectionsPerColumn; ++s) inView += OutsideByCorners(vp, cx, s, cz) ? 0 : 1;
    if (expected.size() < inView) ++trialsThatCulled;
  }
  EXPECT_GE(trialsThatCulled, 5);
}

// A cave sealed off from the surface is not drawn from above, and the
// surface is not drawn from inside the sealed cave.
TEST(TerrainPass, SealedCaveAndSurfaceHideEachOther) {
  auto w = EmptyWorld();
  for (int32_t cz = -1; cz <= 1; ++cz)
    for (int32_t cx = -1; cx <= 1; ++cx) {
      Column& c = AddColumn(*w, cx, cz);
      for (int32_t s = 0; s < kSectionsPerColumn; ++s) {
        SectionRecord& r = c.sections[s];
        r.grid = std::make_unique<VoxelGrid32>();
        r.meshed = 1;
        // Sections 0..1 are solid rock around closed caves: nothing links.
        const uint8_t m = s <= 1 ? 0 : 63;
        std::fill(std::begin(r.faceConnectivity), std::end(r.faceConnectivity), m);
      }
    }
  const Vector3 surface{16, 100, 16};
  const Mat down = ViewProjection(surface, 0.0f, -1.5f, 120.0f);
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  pass.caveCulling = 1;
  DrawTerrain(*w, &device, down.data(), surface, pass);
  std::set<int32_t> levels;
  for (const SectionId& s : DrawnFullSections(device)) levels.insert(std::get<1>(s));
  // Section 1 is entered (it touches section 2) but leads nowhere; section 0 is never reached.
  EXPECT_EQ(levels.count(0), 0u);
  EXPECT_EQ(levels.count(1), 1u);

  const Vector3 cave{16, 10, 16};
  const Mat up = ViewProjection(cave, 0.0f, 1.5f, 120.0f);
  device.ClearDraws();
  DrawTerrain(*w, &device, up.data(), cave, pass);
  // The eye's own section opens on every side; past its neighbours the rock
  // lets nothing through, so nothing of the surface is drawn.
  for (const SectionId& s : DrawnFullSections(device)) EXPECT_LE(std::get<1>(s), 1) << std::get<0>(s);
  EXPECT_FALSE(DrawnFullSections(device).count({1, 1, 1}));

  // With cave culling off everything in view is drawn again.
  pass.caveCulling = 0;
  device.ClearDraws();
  DrawTerrain(*w, &device, up.data(), cave, pass);
  EXPECT_GT(device.meshDraws.size(), 1u);
  EXPECT_TRUE(pass.visited.empty());
}

// Solid ground whose top layer is 63 over the columns around the eye hides
// the sections wholly under it, not those reaching above it; a shaft open in
// one tile shows the section under it again, and the pass draws everything
// with the ground picture switched off.
// Columns -5..5 each way, meshed, with rock from 0 up to 63 (sections 0
// and 1) and air above.
std::unique_ptr<World> RockWorld() {
  auto w = EmptyWorld();
  for (int32_t cz = -5; cz <= 5; ++cz)
    for (int32_t cx = -5; cx <= 5; ++cx) {
      Column& c = AddColumn(*w, cx, cz);
      for (int32_t s = 0; s < kSectionsPerColumn; ++s) {
        SectionRecord& r = c.sections[s];
        r.grid = std::make_unique<VoxelGrid32>();
        r.meshed = 1;
        for (uint32_t& layers : r.solidTileLayers[0]) layers = s <= 1 ? 0xFFFFFFFFu : 0u;
      }
    }
  return w;
}

TEST(TerrainPass, SectionsUnderSolidGroundAreHidden) {
  auto w = RockWorld();
  const Vector3 eye{16, 70, 16};
  const Mat view = ViewProjection(eye, 0.6f, -0.5f);
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  DrawTerrain(*w, &device, view.data(), eye, pass);
  std::set<SectionId> drawn = DrawnFullSections(device);
  EXPECT_GT(pass.hiddenSections, 10u);
  // A section of rock is drawn only when its box reaches behind the eye,
  // where nothing is taken as hidden.
  auto reachesBehind = [&view](const SectionId& id) {
    for (int corner = 0; corner < 8; ++corner) {
      const float p[3] = {32.0f * std::get<0>(id) + ((corner & 1) ? 33.0f : -1.0f),
                          32.0f * std::get<1>(id) + ((corner & 2) ? 35.0f : -1.0f),
                          32.0f * std::get<2>(id) + ((corner & 4) ? 33.0f : -1.0f)};
      if (p[0] * view[3] + p[1] * view[7] + p[2] * view[11] + view[15] < 0.1f) return true;
    }
    return false;
  };
  for (const SectionId& s : drawn) {
    if (std::get<1>(s) == 0) {
      EXPECT_TRUE(reachesBehind(s)) << std::get<0>(s) << " " << std::get<2>(s);
    }
  }
  EXPECT_TRUE(drawn.count({1, 1, -1}));  // its box reaches past the ground's top

  // Straight over tile 5 of column (1, -1) (x 40..48, z -24..-16): the rock
  // under it hides section (1, 0, -1) until a shaft opens through the tile.
  const Vector3 over{44, 70, -20};
  const Mat down = ViewProjection(over, 0.0f, -1.5f);
  device.ClearDraws();
  DrawTerrain(*w, &device, down.data(), over, pass);
  EXPECT_FALSE(DrawnFullSections(device).count({1, 0, -1}));
  Column& shaft = w->store.columns[MakeColumnKey(1, -1)];
  shaft.sections[0].solidTileLayers[0][5] = 0;
  shaft.sections[1].solidTileLayers[0][5] = 0;
  device.ClearDraws();
  DrawTerrain(*w, &device, down.data(), over, pass);
  EXPECT_TRUE(DrawnFullSections(device).count({1, 0, -1}));

  pass.occlusionCulling = 0;
  device.ClearDraws();
  DrawTerrain(*w, &device, view.data(), eye, pass);
  EXPECT_EQ(pass.hiddenSections, 0u);
  EXPECT_GT(DrawnFullSections(device).size(), drawn.size() + 10);
}

// A model block or a plant deep in the rock under the eye (a stalactite in
// a cave) is left out; one standing on the ground is kept, and so is the
// deep one once a shaft opens over it or the ground picture is off.
TEST(TerrainPass, ModelBlocksAndPlantsUnderSolidGroundAreLeftOut) {
  auto w = RockWorld();
  Column& column = w->store.columns[MakeColumnKey(1, -1)];
  BlockEntity deep, standing;
  deep.x = standing.x = 44;
  deep.z = standing.z = -20;
  deep.y = 40;
  standing.y = 64;
  deep.block = standing.block = 1;
  column.sections[1].blockEntities.push_back(deep);
  column.sections[2].blockEntities.push_back(standing);
  column.sections[1].plantInstances[0].push_back(PlantInstance{44.2f, 40, -19.8f, 0.125f});
  column.sections[2].plantInstances[0].push_back(PlantInstance{44.2f, 64, -19.8f, 0.125f});
  auto kept = [](const TerrainPass& pass, int32_t y) {
    for (const BlockEntity& b : pass.nearModelBlocks)
      if (b.y == y) return true;
    return false;
  };
  auto plantsAt = [&w](const RecordingRenderDevice& device) {
    std::vector<float> heights;
    for (const auto& d : device.instancedDraws)
      if (d.id == w->meshing.plantMeshes[0].id)
        for (size_t i = 1; i < d.instances.size(); i += 4) heights.push_back(d.instances[i]);
    std::sort(heights.begin(), heights.end());
    return heights;
  };
  const Vector3 over{44, 70, -20};
  const Mat down = ViewProjection(over, 0.0f, -1.5f);
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  DrawTerrain(*w, &device, down.data(), over, pass);
  EXPECT_FALSE(kept(pass, 40));
  EXPECT_TRUE(kept(pass, 64));
  EXPECT_EQ(pass.hiddenModelBlocks, 1u);
  EXPECT_EQ(plantsAt(device), std::vector<float>{64});
  EXPECT_EQ(pass.hiddenPlants, 1u);

  column.sections[0].solidTileLayers[0][5] = 0;
  column.sections[1].solidTileLayers[0][5] = 0;
  device.ClearDraws();
  DrawTerrain(*w, &device, down.data(), over, pass);
  EXPECT_TRUE(kept(pass, 40));
  EXPECT_EQ(pass.hiddenModelBlocks, 0u);
  EXPECT_EQ(plantsAt(device), (std::vector<float>{40, 64}));
  EXPECT_EQ(pass.hiddenPlants, 0u);

  column.sections[0].solidTileLayers[0][5] = column.sections[1].solidTileLayers[0][5] = 0xFFFFFFFFu;
  pass.occlusionCulling = 0;
  device.ClearDraws();
  DrawTerrain(*w, &device, down.data(), over, pass);
  EXPECT_TRUE(kept(pass, 40));
  EXPECT_TRUE(kept(pass, 64));
  EXPECT_EQ(pass.hiddenModelBlocks, 0u);
  EXPECT_EQ(plantsAt(device), (std::vector<float>{40, 64}));
  EXPECT_EQ(pass.hiddenPlants, 0u);
}

// Up and then down again is a turn back: a section reachable only that way
// is never entered, while the same chain bent sideways is.
TEST(TerrainPass, PathsNeverTurnBackAlongAnAxis) {
  auto w = EmptyWorld();
  for (auto [cx, cz] : {std::pair{0, 0}, {1, 0}, {0, -1}, {1, -1}, {1, -2}}) {
    Column& c = AddColumn(*w, cx, cz);
    for (SectionRecord& r : c.sections) {
      r.grid = std::make_unique<VoxelGrid32>();
      r.meshed = 1;
      std::fill(std::begin(r.faceConnectivity), std::end(r.faceConnectivity), uint8_t{0});
    }
  }
  auto section = [&](int32_t cx, int32_t sy, int32_t cz) -> SectionRecord& {
    return w->store.columns[MakeColumnKey(cx, cz)].sections[sy];
  };
  // Start (0, 1, 0) -Z-> A (0, 1, -1) +Y-> B (0, 2, -1) +X-> C (1, 2, -1);
  // from C, -Y to D (1, 1, -1) turns back, -Z to E (1, 2, -2) does not.
  section(0, 1, -1).faceConnectivity[5] = 1u << 3;
  section(0, 2, -1).faceConnectivity[2] = 1u << 1;
  section(1, 2, -1).faceConnectivity[0] = (1u << 2) | (1u << 4);
  const Vector3 eye{16, 40, 31};
  const Mat vp = ViewProjection(eye, 0.0f, 0.0f, 150.0f);
  for (const SectionId& s : {SectionId{0, 1, -1}, {0, 2, -1}, {1, 2, -1}, {1, 1, -1}, {1, 2, -2}})
    ASSERT_FALSE(OutsideByCorners(vp, std::get<0>(s), std::get<1>(s), std::get<2>(s)));
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  pass.caveCulling = 1;
  DrawTerrain(*w, &device, vp.data(), eye, pass);
  const std::set<SectionId> drawn = DrawnFullSections(device);
  EXPECT_TRUE(drawn.count({1, 2, -1}));
  EXPECT_TRUE(drawn.count({1, 2, -2}));
  EXPECT_FALSE(drawn.count({1, 1, -1}));
}

TEST(TerrainPass, NoSearchOutsideTheWorldHeight) {
  for (float y : {192.0f, 250.0f, -0.5f, -40.0f}) {
    auto w = EmptyWorld();
    for (int32_t cx = -2; cx <= 2; ++cx) {
      Column& c = AddColumn(*w, cx, 0);
      for (SectionRecord& r : c.sections) {
        r.grid = std::make_unique<VoxelGrid32>();
        r.meshed = 1;
        std::fill(std::begin(r.faceConnectivity), std::end(r.faceConnectivity), uint8_t{0});
      }
    }
    const Vector3 eye{16, y, 16};
    const Mat vp = ViewProjection(eye, 0.0f, y > 0 ? -1.2f : 1.2f, 120.0f);
    RecordingRenderDevice device;
    TerrainPass pass = OpenPass();
    pass.caveCulling = 1;
    DrawTerrain(*w, &device, vp.data(), eye, pass);
    EXPECT_FALSE(pass.searched);
    EXPECT_TRUE(pass.visited.empty());
    std::set<SectionId> expected;
    for (int32_t cx = -2; cx <= 2; ++cx)
      for (int32_t s = 0; s < 6; ++s)
        if (!OutsideByCorners(vp, cx, s, 0)) expected.insert({cx, s, 0});
    EXPECT_EQ(DrawnFullSections(device), expected) << y;
  }
}

TEST(TerrainPass, CoarseMeshesFollowTheColumnDistance) {
  struct Case {
    int32_t lodFrom, lodFarFrom;
    int32_t columnsAway;
    bool hasLod1, hasLod2;
    int expectLod;             // -1: not drawn
    bool fullLeftOut = false;  // the full mesh was left out far away and is not made again yet
  };
  const Case cases[] = {
      {0, 0, 9, true, true, 0},
      {0, 2, 9, true, true, 0},  // lodFrom 0: never coarse
      {4, 0, 3, true, true, 0},
      {4, 0, 4, true, true, 1},
      {4, 0, 9, true, true, 1},
      {4, 6, 5, true, true, 1},
      {4, 6, 6, true, true, 2},
      {4, 6, 6, true, false, 1},
      {4, 6, 6, false, true, 0},
      {4, 2, 3, true, true, 0},  // far level below near: only where near applies
      {4, 2, 4, true, true, 2},
      {1, 1, 0, true, true, 0},
      {1, 1, 1, true, true, 2},
      // No full mesh: the half one stands in for it, nearer than the coarse
      // ring too; farther out as ever.
      {4, 6, 3, true, true, 1, true},
      {4, 0, 0, true, true, 1, true},
      {0, 0, 9, true, true, 1, true},
      {4, 6, 6, true, true, 2, true},
      {4, 6, 9, true, false, 1, true},
  };
  for (const Case& c : cases) {
    auto w = EmptyWorld();
    w->meshing.lodFrom = c.lodFrom;
    w->meshing.lodFarFrom = c.lodFarFrom;
    Column& col = AddColumn(*w, c.columnsAway, 0, true);
    for (SectionRecord& r : col.sections) {
      if (!c.hasLod1) r.meshes[1] = {};
      if (!c.hasLod2) r.meshes[2] = {};
      if (c.fullLeftOut) {
        r.meshes[0] = {};
        r.fullMeshLeftOut = 1;
      }
    }
    // Looking straight down the +X axis from the middle of column 0.
    const Vector3 eye{16, 48, 16};
    const Mat vp = ViewProjection(eye, 1.5707963f, 0.0f, 120.0f);
    RecordingRenderDevice device;
    TerrainPass pass = OpenPass();
    DrawTerrain(*w, &device, vp.data(), eye, pass);
    ASSERT_FALSE(device.meshDraws.empty());
    for (const auto& d : device.meshDraws) {
      const SectionId s = SectionOfId(d.id);
      EXPECT_EQ(LodOfId(d.id), c.expectLod)
          << c.lodFrom << " " << c.lodFarFrom << " " << c.columnsAway << " " << c.fullLeftOut;
      const float scale = c.expectLod == 0 ? 1.0f : (c.expectLod == 1 ? 2.0f : 4.0f);
      EXPECT_EQ(d.scale, scale);
      EXPECT_EQ(d.origin.y, 32.0f * std::get<1>(s) + (c.expectLod == 0 ? 0.0f : 1.0f));
      EXPECT_EQ(d.origin.x, 32.0f * c.columnsAway);
    }
  }
}

// A sea's surface lies in the first layer of its section, which the coarse
// mesh of the section below draws: the section's own coarse mesh comes out
// empty, and it must not be drawn in full beside it.
TEST(TerrainPass, SectionWithAnEmptyCoarseMeshLeavesItsLandToTheOneBelow) {
  struct Case {
    const char* what;
    int32_t columnsAway;
    bool made;       // the coarse meshes were made, and its land is in its first layer
    bool belowLand;  // the section below has land to draw
    int expectLod;   // of section 2; -1: not drawn
  };
  const Case cases[] = {
      {"drawn by the coarse one below", 4, true, true, -1},
      {"coarse meshes not made yet, or land above the first layer", 4, false, true, 0},
      {"nothing below to draw it", 4, true, false, 0},
      {"nearer than the coarse ring", 3, true, true, 0},
  };
  for (const Case& c : cases) {
    auto w = EmptyWorld();
    w->meshing.lodFrom = 4;
    w->meshing.lodFarFrom = 6;
    Column& col = AddColumn(*w, c.columnsAway, 0, true);
    col.sections[2].landInCoarseBelow = c.made ? 1 : 0;
    col.sections[2].meshes[1] = {};
    col.sections[2].meshes[2] = {};
    if (!c.belowLand) col.sections[1] = SectionRecord{};
    const Vector3 eye{16, 48, 16};
    const Mat vp = ViewProjection(eye, 1.5707963f, 0.0f, 120.0f);
    RecordingRenderDevice device;
    TerrainPass pass = OpenPass();
    DrawTerrain(*w, &device, vp.data(), eye, pass);
    int lod = -1, below = -1;
    for (const auto& d : device.meshDraws) {
      if (std::get<1>(SectionOfId(d.id)) == 2) lod = LodOfId(d.id);
      if (std::get<1>(SectionOfId(d.id)) == 1) below = LodOfId(d.id);
    }
    EXPECT_EQ(lod, c.expectLod) << c.what;
    if (c.belowLand) {
      EXPECT_EQ(below, c.columnsAway >= 4 ? 1 : 0) << c.what;
    }
  }
}

TEST(TerrainPass, DensityStride) {
  struct Case {
    float density;
    uint32_t stride;
  };
  for (const Case& c :
       {Case{1.0f, 1}, Case{0.999f, 1}, Case{0.6f, 2}, Case{0.5f, 2}, Case{0.3f, 3}, Case{0.25f, 4}, Case{0.1f, 10}})
    EXPECT_EQ(DecorationStride(c.density), c.stride) << c.density;
}

// One section 38 blocks out with ten plants of every kind: what each
// density and distance draws.
TEST(TerrainPass, PlantsThinnedAndLimitedByRadius) {
  struct Case {
    float density, distance;
    bool farLife;
    size_t land;   // instances drawn per kind other than 11..14
    size_t water;  // kinds 11..14
  };
  const Case cases[] = {
      {1.0f, 1.0f, false, 10, 10},  // radii 123.84 and 47.84
      {0.3f, 1.0f, false, 4, 4},    // instances 0, 3, 6, 9
      {0.6f, 1.0f, false, 5, 5},    {0.001f, 1.0f, false, 0, 0},
      {0.0005f, 1.0f, false, 0, 0}, {1.0f, 0.0f, false, 0, 0},  // only sections closer than 27.84
      {1.0f, 0.4f, false, 10, 0},                               // water radius 35.84
      {1.0f, 0.4f, true, 10, 10},                               // water radius 40.64
      {1.0f, 0.3f, true, 10, 0},                                // water radius 37.44
  };
  for (const Case& c : cases) {
    auto w = EmptyWorld();
    Column& col = AddColumn(*w, 1, 0);
    for (int k = 0; k < kPlantVariants; ++k)
      for (int i = 0; i < 10; ++i)
        col.sections[1].plantInstances[k].push_back(PlantInstance{40.0f + i, 40, 40, 0.125f});
    // Eye at (10, 48, 16); section (1, 1, 0) has its centre at (48, 48, 16).
    const Vector3 eye{10, 48, 16};
    const Mat vp = ViewProjection(eye, 1.5707963f, 0.0f, 120.0f);
    RecordingRenderDevice device;
    TerrainPass pass = OpenPass();
    pass.plantDensity = c.density;
    pass.plantDistance = c.distance;
    pass.farLife = c.farLife;
    DrawTerrain(*w, &device, vp.data(), eye, pass);
    std::map<uint64_t, size_t> counts;
    std::map<uint64_t, float> sways;
    for (const auto& d : device.instancedDraws) {
      counts[d.id] += d.instances.size() / 4;
      sways[d.id] = d.sway;
    }
    for (int k = 0; k < kPlantVariants; ++k) {
      const size_t want = (k >= 11 && k <= 14) ? c.water : c.land;
      const uint64_t id = w->meshing.plantMeshes[k].id;
      EXPECT_EQ(counts.count(id) ? counts[id] : 0u, want)
          << "kind " << k << " density " << c.density << " distance " << c.distance;
      if (want) {
        EXPECT_EQ(sways[id], kDecorationKindInfo[k].sway);
      }
    }
    EXPECT_LE(device.instancedDraws.size(), 18u);
    if (c.land == 4) {
      const auto& first = device.instancedDraws.front().instances;
      EXPECT_EQ((std::vector<float>{first[0], first[4], first[8], first[12]}), (std::vector<float>{40, 43, 46, 49}));
    }
  }
}

TEST(TerrainPass, WaterPlantsHaveTheShorterRadius) {
  auto w = EmptyWorld();
  for (int32_t cx = 0; cx <= 2; ++cx) {
    Column& col = AddColumn(*w, cx, 0);
    col.sections[1].plantInstances[0].push_back(PlantInstance{32.0f * cx, 40, 8, 0.125f});
    col.sections[1].plantInstances[13].push_back(PlantInstance{32.0f * cx, 40, 8, 0.125f});
  }
  // Eye at the centre of section (0, 1, 0): the others lie 32 and 64 away.
  const Vector3 eye{16, 48, 16};
  const Mat vp = ViewProjection(eye, 1.5707963f, 0.0f, 170.0f);
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  pass.plantDistance = 0.5f;  // land radius 75.84, water radius 37.84
  DrawTerrain(*w, &device, vp.data(), eye, pass);
  std::map<uint64_t, size_t> counts;
  for (const auto& d : device.instancedDraws) counts[d.id] += d.instances.size() / 4;
  EXPECT_EQ(counts[w->meshing.plantMeshes[0].id], 3u);
  EXPECT_EQ(counts[w->meshing.plantMeshes[13].id], 2u);
}

// On a device that tests boxes cheaply, a section whose box was hidden at
// its last test waits: the others are drawn, its box is tested against them
// and it is drawn after them only if the box is in sight; while hidden, its
// plants and model blocks stay out too. Every other section's box is tested
// after the draws for the next frame, but not the one the eye is in.
// A view turning by a hair every frame: to the pass each frame's view is
// a new one, as while the player moves, so the boxes are tested on their
// turns and no answer is taken as settled.
struct SwayingView {
  Vector3 eye;
  float yaw = 0, pitch = 0, fov = 70;
  uint32_t n = 0;
  Mat Next() { return ViewProjection(eye, yaw + ((n++ & 1) != 0 ? 1e-4f : 0.0f), pitch, fov); }
};

// The boxes of a frame's calls, by key.
std::set<uint64_t> TestedKeys(const RecordingRenderDevice& d) {
  std::set<uint64_t> keys;
  for (const auto& call : d.occlusionCalls)
    for (const OcclusionBox& b : call.boxes) keys.insert(b.key);
  return keys;
}

TEST(TerrainPass, SectionsWhoseBoxWasHiddenWaitAndAreDrawnOnlyIfInSight) {
  auto w = EmptyWorld();
  for (int32_t cx = 0; cx <= 3; ++cx) AddColumn(*w, cx, 0);
  SectionRecord& far = w->store.columns[MakeColumnKey(2, 0)].sections[1];
  far.plantInstances[0].push_back(PlantInstance{80, 40, 16, 0.125f});
  BlockEntity lamp;
  lamp.x = 80;
  lamp.y = 40;
  lamp.z = 16;
  lamp.block = 1;
  far.blockEntities.push_back(lamp);
  const SectionId farId{2, 1, 0};
  const uint64_t farKey = SectionTestKey(2, 1, 0);
  const Vector3 eye{16, 48, 16};
  SwayingView view{eye, 1.5707963f, 0.0f, 120.0f};
  RecordingRenderDevice device;
  device.testsOcclusion = true;
  TerrainPass pass = OpenPass();
  auto frame = [&] {
    device.ClearDraws();
    const Mat vp = view.Next();
    DrawTerrain(*w, &device, vp.data(), eye, pass);
  };
  auto plants = [&] {
    size_t n = 0;
    for (const auto& d : device.instancedDraws) n += d.instances.size() / 4;
    return n;
  };

  // Nothing answered yet: everything is drawn, then tested.
  frame();
  const std::set<SectionId> all = DrawnFullSections(device);
  ASSERT_TRUE(all.count(farId));
  ASSERT_EQ(device.occlusionCalls.size(), 1u);
  EXPECT_EQ(device.occlusionCalls[0].drawsBefore, device.meshDraws.size());
  std::set<uint64_t> boxed;
  for (const OcclusionBox& b : device.occlusionCalls[0].boxes) boxed.insert(b.key);
  EXPECT_EQ(boxed.size(), all.size() - 1);
  EXPECT_FALSE(boxed.count(SectionTestKey(0, 1, 0)));  // the eye's own
  EXPECT_TRUE(boxed.count(farKey));
  const OcclusionBox box = SectionTestBox(2, 1, 0);
  EXPECT_EQ(box.min.x, 63.0f);
  EXPECT_EQ(box.max.y, 67.0f);
  EXPECT_EQ(plants(), 1u);

  // In sight, each box is tested again once in kInSightTestFrames frames,
  // on its own turn, and the turns are shared out.
  std::map<uint64_t, int> retests;
  size_t mostInAFrame = 0;
  for (uint32_t f = 0; f < kInSightTestFrames; ++f) {
    frame();
    EXPECT_EQ(DrawnFullSections(device), all);
    ASSERT_EQ(device.occlusionCalls.size(), 1u);
    mostInAFrame = std::max(mostInAFrame, device.occlusionCalls[0].boxes.size());
    for (const OcclusionBox& b : device.occlusionCalls[0].boxes) ++retests[b.key];
  }
  EXPECT_EQ(retests.size(), all.size() - 1);
  for (const auto& [key, times] : retests) EXPECT_EQ(times, 1) << key;
  EXPECT_LT(mostInAFrame, all.size() - 1);

  // Hidden from now on: drawn while its last answer says "in sight", until
  // its turn comes round; then left out, its plant and its lamp too.
  device.hiddenKeys.insert(farKey);
  uint32_t stillDrawn = 0;
  for (;;) {
    frame();
    if (!DrawnFullSections(device).count(farId)) break;
    ++stillDrawn;
    ASSERT_LE(stillDrawn, kInSightTestFrames);
  }
  EXPECT_GE(stillDrawn, 1u);
  std::set<SectionId> without = all;
  without.erase(farId);
  EXPECT_EQ(DrawnFullSections(device), without);
  ASSERT_EQ(device.occlusionCalls.size(), 2u);
  ASSERT_EQ(device.occlusionCalls[0].boxes.size(), 1u);
  EXPECT_EQ(device.occlusionCalls[0].boxes[0].key, farKey);
  EXPECT_EQ(device.occlusionCalls[0].drawsBefore, device.meshDraws.size());
  for (const OcclusionBox& b : device.occlusionCalls[1].boxes) EXPECT_NE(b.key, farKey);
  EXPECT_EQ(pass.occludedSections, 1u);
  EXPECT_EQ(pass.occluded.keys, std::vector<uint64_t>{farKey});
  EXPECT_TRUE(pass.occluded.HidesSphere(Vector3{80, 48, 16}, 4.0f));
  EXPECT_FALSE(pass.occluded.HidesSphere(Vector3{80, 48, 16}, 18.0f));  // reaches out of the box
  EXPECT_FALSE(pass.occluded.HidesSphere(Vector3{112, 48, 16}, 1.0f));  // another section
  EXPECT_EQ(plants(), 0u);
  EXPECT_TRUE(pass.nearModelBlocks.empty());

  // In sight again: left out on its last answer until its turn, untested;
  // then tested before anything of it is drawn, drawn last, and not tested
  // again in that frame.
  device.hiddenKeys.clear();
  uint32_t stillHidden = 0;
  for (;;) {
    frame();
    if (DrawnFullSections(device).count(farId)) break;
    EXPECT_FALSE(TestedKeys(device).count(farKey));
    EXPECT_EQ(pass.occluded.keys, std::vector<uint64_t>{farKey});
    ++stillHidden;
    ASSERT_LT(stillHidden, kHiddenTestFrames);
  }
  EXPECT_EQ(DrawnFullSections(device), all);
  EXPECT_EQ(SectionOfId(device.meshDraws.back().id), farId);
  EXPECT_EQ(device.occlusionCalls[0].drawsBefore, device.meshDraws.size() - 1);
  ASSERT_EQ(device.occlusionCalls.size(), 2u);
  for (const OcclusionBox& b : device.occlusionCalls[1].boxes) EXPECT_NE(b.key, farKey);
  EXPECT_EQ(pass.occludedSections, 0u);
  EXPECT_TRUE(pass.occluded.keys.empty());
  EXPECT_EQ(plants(), 1u);
  EXPECT_EQ(pass.nearModelBlocks.size(), 1u);

  // Without the setting, or on a device that would stall, nothing is tested.
  for (int without = 0; without < 2; ++without) {
    device.hiddenKeys.insert(farKey);
    frame();
    pass.queryCulling = without == 0 ? 0 : 1;
    device.testsOcclusion = without == 1 ? false : true;
    frame();
    EXPECT_EQ(DrawnFullSections(device), all);
    EXPECT_TRUE(device.occlusionCalls.empty());
    pass.queryCulling = 1;
    device.testsOcclusion = true;
  }
}

// Waiting sections are tested in blocks: a 2 x 2 cell of columns whose
// stacks of hidden sections have the same heights takes one box around
// them all. In sight, the block's sections are drawn after the others and
// tested one by one at the end of the frame; then those still hidden are
// tested in the blocks their shape allows (three stacks of a cell, and a
// stack of other heights, one by one).
TEST(TerrainPass, WaitingSectionsAreTestedInBlocks) {
  auto w = EmptyWorld();
  for (int32_t cx = 0; cx <= 3; ++cx)
    for (int32_t cz = 0; cz <= 1; ++cz) AddColumn(*w, cx, cz);
  const Vector3 eye{16, 176, 16};
  SwayingView view{eye, 1.5707963f, -0.9f, 110.0f};
  RecordingRenderDevice device;
  device.testsOcclusion = true;
  TerrainPass pass = OpenPass();
  auto frame = [&] {
    device.ClearDraws();
    const Mat vp = view.Next();
    DrawTerrain(*w, &device, vp.data(), eye, pass);
  };
  std::set<SectionId> block;
  std::set<uint64_t> blockKeys;
  for (int32_t cx = 2; cx <= 3; ++cx)
    for (int32_t cz = 0; cz <= 1; ++cz)
      for (int32_t sy = 0; sy <= 1; ++sy) {
        block.insert({cx, sy, cz});
        blockKeys.insert(SectionTestKey(cx, sy, cz));
      }
  // The space the eight sections' boxes fill, hidden.
  const OcclusionBox cell = SectionRunBox(2, 0, 2, 2, 0, 1);
  EXPECT_EQ(cell.min.x, 63.0f);
  EXPECT_EQ(cell.min.y, -1.0f);
  EXPECT_EQ(cell.max.x, 129.0f);
  EXPECT_EQ(cell.max.y, 67.0f);
  EXPECT_EQ(cell.max.z, 65.0f);
  device.hiddenSpaces.push_back({cell.min, cell.max});

  frame();
  const std::set<SectionId> all = DrawnFullSections(device);
  for (const SectionId& s : block) ASSERT_TRUE(all.count(s));
  std::set<SectionId> others = all;
  for (const SectionId& s : block) others.erase(s);

  // Hidden at their own tests: the next frame tests one box for all eight,
  // and so does the cell's turn, once in kHiddenTestFrames frames; in
  // between they stay out untested.
  uint32_t cellTests = 0;
  for (uint32_t f = 0; f <= kHiddenTestFrames; ++f) {
    frame();
    EXPECT_EQ(DrawnFullSections(device), others);
    const std::set<uint64_t> tested = TestedKeys(device);
    for (uint64_t key : blockKeys) EXPECT_FALSE(tested.count(key)) << key;
    if (tested.count(cell.key)) {
      ++cellTests;
      const OcclusionBox& first = device.occlusionCalls[0].boxes[0];
      ASSERT_EQ(device.occlusionCalls[0].boxes.size(), 1u);
      EXPECT_EQ(first.key, cell.key);
      EXPECT_EQ(first.min.x, cell.min.x);
      EXPECT_EQ(first.max.y, cell.max.y);
    }
    EXPECT_EQ(f == 0 || HiddenTestTurn(2, 0, pass.frame - 1), tested.count(cell.key) == 1) << f;
    EXPECT_EQ(pass.occludedSections, 8u);
    EXPECT_EQ(std::set<uint64_t>(pass.occluded.keys.begin(), pass.occluded.keys.end()), blockKeys);
    EXPECT_TRUE(std::is_sorted(pass.occluded.keys.begin(), pass.occluded.keys.end()));
  }
  EXPECT_EQ(cellTests, 2u);
  // The device forgets answers not asked for a while (the sections' own
  // were last asked in the first frame): hidden in the last frame, they
  // still wait, and are not drawn on the way.
  device.answers.clear();
  frame();
  EXPECT_EQ(DrawnFullSections(device), others);
  for (uint64_t key : TestedKeys(device)) EXPECT_TRUE(key == cell.key || !blockKeys.count(key)) << key;

  // The upper section of column (3, 1) comes into sight: on the cell's turn
  // the block's box is in sight, so all eight are drawn after the others
  // and tested one by one.
  device.hiddenSpaces.clear();
  device.hiddenSpaces.push_back({Vector3{63, -1, -1}, Vector3{129, 67, 33}});
  device.hiddenSpaces.push_back({Vector3{63, -1, 31}, Vector3{97, 67, 65}});
  device.hiddenSpaces.push_back({Vector3{95, -1, 31}, Vector3{129, 35, 65}});
  for (uint32_t f = 0;; ++f) {
    ASSERT_LT(f, kHiddenTestFrames);
    frame();
    if (DrawnFullSections(device) != others) break;
  }
  EXPECT_EQ(DrawnFullSections(device), all);
  ASSERT_EQ(device.occlusionCalls.size(), 2u);
  EXPECT_EQ(device.occlusionCalls[0].drawsBefore, device.meshDraws.size() - 8);
  for (size_t i = device.meshDraws.size() - 8; i < device.meshDraws.size(); ++i)
    EXPECT_TRUE(block.count(SectionOfId(device.meshDraws[i].id)));
  std::set<uint64_t> retested;
  for (const OcclusionBox& b : device.occlusionCalls[1].boxes) retested.insert(b.key);
  for (uint64_t key : blockKeys) EXPECT_TRUE(retested.count(key)) << key;
  EXPECT_EQ(pass.occludedSections, 0u);

  // Then the seven still hidden wait: the three whole stacks of the cell
  // and the lone lower section, box by box; the one in sight is drawn.
  frame();
  std::set<SectionId> shown = others;
  shown.insert({3, 1, 1});
  EXPECT_EQ(DrawnFullSections(device), shown);
  ASSERT_GE(device.occlusionCalls.size(), 1u);
  std::set<uint64_t> boxes;
  for (const OcclusionBox& b : device.occlusionCalls[0].boxes) boxes.insert(b.key);
  const std::set<uint64_t> expected = {SectionRunBox(2, 0, 1, 1, 0, 1).key, SectionRunBox(3, 0, 1, 1, 0, 1).key,
                                       SectionRunBox(2, 1, 1, 1, 0, 1).key, SectionTestKey(3, 0, 1)};
  EXPECT_EQ(boxes, expected);
  EXPECT_EQ(pass.occludedSections, 7u);
}

// Standing still over unchanged land the depth the boxes meet is the same
// every frame: once every waiting section has had its turn under that view
// the pass tests no box and draws exactly what it drew before. An edit
// (a section's mesh replaced) or a step wakes the tests, and a section the
// edit or the step brings into sight shows within kHiddenTestFrames frames.
TEST(TerrainPass, StillViewReusesItsAnswersUntilTheViewOrTheLandChanges) {
  auto w = EmptyWorld();
  for (int32_t cx = 0; cx <= 3; ++cx)
    for (int32_t cz = 0; cz <= 1; ++cz) AddColumn(*w, cx, cz);
  Vector3 eye{16, 176, 16};
  RecordingRenderDevice device;
  device.testsOcclusion = true;
  TerrainPass pass = OpenPass();
  // Everything of the two far columns (3, 0) and (3, 1) lies behind the land.
  device.hiddenSpaces.push_back({Vector3{95, -1, -1}, Vector3{129, 1000, 65}});
  auto frame = [&] {
    device.ClearDraws();
    const Mat vp = ViewProjection(eye, 1.5707963f, -0.9f, 110.0f);
    DrawTerrain(*w, &device, vp.data(), eye, pass);
  };
  auto draws = [&] {
    std::vector<std::pair<uint64_t, float>> d;
    for (const auto& m : device.meshDraws) d.emplace_back(m.id, m.origin.x + m.origin.y * 1e3f + m.origin.z * 1e6f);
    return d;
  };
  auto farColumn = [](const SectionId& id) { return std::get<0>(id) == 3; };
  frame();
  const std::set<SectionId> all = DrawnFullSections(device);
  std::set<SectionId> near;
  for (const SectionId& id : all)
    if (!farColumn(id)) near.insert(id);
  ASSERT_LT(near.size(), all.size());

  // The tests settle: the far sections go out, then no box is tested at all
  // and every frame draws the same meshes in the same order.
  uint32_t f = 0;
  while (!device.occlusionCalls.empty()) {
    ASSERT_LT(++f, kSettledPasses + 2) << "the tests never stop";
    frame();
  }
  EXPECT_EQ(DrawnFullSections(device), near);
  const auto settled = draws();
  const std::vector<uint64_t> hidden = pass.occluded.keys;
  EXPECT_EQ(hidden.size(), all.size() - near.size());
  for (int k = 0; k < 10; ++k) {
    frame();
    EXPECT_TRUE(device.occlusionCalls.empty());
    EXPECT_EQ(pass.testedBoxes, 0u);
    EXPECT_EQ(draws(), settled);
    EXPECT_EQ(pass.occluded.keys, hidden);
  }
  // The device forgets the answers nobody asks for: the settled pass does
  // not need them.
  device.answers.clear();
  frame();
  EXPECT_TRUE(device.occlusionCalls.empty());
  EXPECT_EQ(draws(), settled);

  // An edit opens the hill: the section's mesh is built anew, and the far
  // column's upper sections come into sight.
  SectionRecord& edited = w->store.columns[MakeColumnKey(2, 0)].sections[1];
  edited.meshes[0].id += 500000;
  device.hiddenSpaces = {{Vector3{95, -1, -1}, Vector3{129, 35, 65}}};
  std::set<SectionId> expected = near;
  for (const SectionId& id : all)
    if (farColumn(id) && std::get<1>(id) >= 1) expected.insert(id);
  ASSERT_GT(expected.size(), near.size());
  uint32_t late = 0;
  for (;;) {
    frame();
    std::set<SectionId> drawn = DrawnFullSections(device);
    drawn.erase(SectionOfId(edited.meshes[0].id));
    drawn.insert({2, 1, 0});  // drawn under its new mesh id
    if (std::includes(drawn.begin(), drawn.end(), expected.begin(), expected.end())) break;
    ASSERT_LT(++late, kHiddenTestFrames) << "the opened sections stay hidden";
  }
  // Settled again, with the opened sections in.
  for (f = 0; !device.occlusionCalls.empty();) {
    ASSERT_LT(++f, kSettledPasses + 2);
    frame();
  }
  std::set<SectionId> opened = DrawnFullSections(device);
  opened.erase(SectionOfId(edited.meshes[0].id));
  opened.insert({2, 1, 0});
  EXPECT_EQ(opened, expected);

  // A step sideways wakes the tests at once; the land behind the hill comes
  // into sight and shows within kHiddenTestFrames frames.
  device.hiddenSpaces.clear();
  eye.z += 0.25f;
  late = 0;
  for (;;) {
    frame();
    EXPECT_FALSE(device.occlusionCalls.empty());
    if (draws().size() == all.size()) break;
    ASSERT_LT(++late, kHiddenTestFrames) << "the far land stays hidden";
  }
  EXPECT_TRUE(pass.occluded.keys.empty());
}

// Every block's key differs from every other block's and from every
// section's, and one section's block is the section's own box.
TEST(TerrainPass, BlockKeysAreTheirOwn) {
  std::map<uint64_t, std::string> seen;
  auto add = [&](uint64_t key, const std::string& what) {
    const auto [it, fresh] = seen.emplace(key, what);
    EXPECT_TRUE(fresh) << what << " and " << it->second;
  };
  for (int32_t cx = -3; cx <= 3; ++cx)
    for (int32_t cz = -3; cz <= 3; ++cz) {
      for (int32_t sy = 0; sy < kSectionsPerColumn; ++sy) add(SectionTestKey(cx, sy, cz), "section");
      for (int32_t wide = 1; wide <= 2; ++wide)
        for (int32_t deep = 1; deep <= 2; ++deep)
          for (int32_t high = 0; high < kSectionsPerColumn; ++high)
            for (int32_t low = 0; low <= high; ++low) {
              const OcclusionBox box = SectionRunBox(cx, cz, wide, deep, low, high);
              if (wide == 1 && deep == 1 && low == high) {
                const OcclusionBox own = SectionTestBox(cx, low, cz);
                EXPECT_EQ(box.key, own.key);
                EXPECT_EQ(box.min.x, own.min.x);
                EXPECT_EQ(box.max.y, own.max.y);
                continue;
              }
              add(box.key, "block " + std::to_string(cx) + "," + std::to_string(cz) + " " + std::to_string(wide) + "x" +
                               std::to_string(deep) + " " + std::to_string(low) + ".." + std::to_string(high));
            }
    }
}

// Small animals wholly inside a hidden section's box are dropped, in their
// order otherwise; one whose picture (twelve voxels of its scale and half a
// block) reaches out of the box, or in another section, stays.
TEST(TerrainPass, AnimalsInHiddenSectionsAreDropped) {
  HiddenSections hidden;
  hidden.keys = {SectionTestKey(0, 2, 0)};  // box x -1..33, y 63..99
  auto animal = [](float x, float y, float scale) { return SwarmInstance{x, y, 16, scale, 0, 0, 0, 0}; };
  // Radius 12 x 0.1 + 0.5 = 1.7.
  std::vector<SwarmInstance> members = {animal(16, 80, 0.1f),    animal(16, 80, -0.1f),   animal(31.2f, 80, 0.1f),
                                        animal(31.4f, 80, 0.1f), animal(16, 64.6f, 0.1f), animal(16, 80, 3.0f),
                                        animal(48, 80, 0.1f)};
  DropHiddenAnimals(members, hidden);
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0].x, 31.4f);
  EXPECT_EQ(members[1].y, 64.6f);
  EXPECT_EQ(members[2].scale, 3.0f);
  EXPECT_EQ(members[3].x, 48.0f);
  DropHiddenAnimals(members, HiddenSections{});
  EXPECT_EQ(members.size(), 4u);
}

TEST(TerrainPass, ModelBlocksWithinEightyBlocks) {
  auto w = EmptyWorld();
  Column& col = AddColumn(*w, 0, 0);
  // Centres 79.9 and 80 blocks from the eye along +Y... the eye sits at the
  // bottom of the world looking up.
  auto& list = col.sections[0].blockEntities;
  list.push_back(BlockEntity{0, 0, 0, 57, 0, 0xFFFF});
  const Vector3 eye{0.5f, 0.5f - 79.9f, 0.5f};
  const Vector3 eye80{0.5f, 0.5f - 80.0f, 0.5f};
  const Mat vp = ViewProjection(eye, 0.0f, 1.55f, 120.0f);
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  DrawTerrain(*w, &device, vp.data(), eye, pass);
  EXPECT_EQ(pass.nearModelBlocks.size(), 1u);
  DrawTerrain(*w, &device, vp.data(), eye80, pass);
  EXPECT_EQ(pass.nearModelBlocks.size(), 0u);

  // A section with nothing but a model block stays in the list without a draw.
  col.sections[0].meshes[0] = {};
  for (int s = 1; s < 6; ++s) col.sections[s].meshes[0] = {};
  device.ClearDraws();
  DrawTerrain(*w, &device, vp.data(), eye, pass);
  EXPECT_EQ(pass.nearModelBlocks.size(), 1u);
  EXPECT_EQ(pass.drawList.size(), 1u);
  EXPECT_EQ(pass.drawnSections, 0u);
  EXPECT_TRUE(device.meshDraws.empty());
}

TEST(TerrainPass, DecorationMeshesBuiltOnceAndReleasedWithTheWorld) {
  auto w = EmptyWorld();
  RecordingRenderDevice device;
  TerrainPass pass = OpenPass();
  const Vector3 eye{0, 80, 0};
  const Mat vp = ViewProjection(eye, 0, 0);
  DrawTerrain(*w, nullptr, vp.data(), eye, pass);
  EXPECT_EQ(device.created, 0u);
  EXPECT_FALSE(w->meshing.plantMeshesBuilt);

  DrawTerrain(*w, &device, vp.data(), eye, pass);  // nothing to draw, meshes still built
  EXPECT_EQ(device.created, 18u);
  EXPECT_TRUE(w->meshing.plantMeshesBuilt);
  EXPECT_EQ(pass.drawnSections, 0u);
  EXPECT_TRUE(device.instancedDraws.empty());
  for (const MeshHandle& m : w->meshing.plantMeshes) EXPECT_GT(m.indexCount, 0u);
  DrawTerrain(*w, &device, vp.data(), eye, pass);
  EXPECT_EQ(device.created, 18u);

  w->ReleaseMeshes(&device);
  EXPECT_TRUE(device.live.empty());
  DrawTerrain(*w, &device, vp.data(), eye, pass);
  EXPECT_EQ(device.created, 36u);
  w->ReleaseMeshes(&device);
  EXPECT_TRUE(device.live.empty());
}

// Flat ground at 64 with a tuft of grass on every fourth block and one chest
// beside the origin.
struct MeadowSource : TerrainSource {
  void Configure(const GeneratorParams&) override {}
  void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) override {
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        for (int y = 0; y <= 64; ++y) grids[y >> 5]->Set(x, y & 31, z, y == 64 ? 1 : 3);
        if ((x + z) % 4 == 0) grids[2]->Set(x, 65 & 31, z, 17);
      }
    if (cx == 0 && cz == 0) grids[2]->Set(5, 65 & 31, 6, 57);
  }
  Vector3 FindSpawnPoint() override { return Vector3{16.5f, 65.0f, 16.5f}; }
};

// The whole road on a small world: streamed in and meshed by the world's
// own jobs, drawn, and every mesh handed back when the world lets go.
TEST(TerrainPass, StreamedWorldDrawsAndGivesEveryMeshBack) {
  World world(
      3u, [](uint32_t) { return std::make_unique<MeadowSource>(); }, 1);
  RecordingRenderDevice device;
  ASSERT_TRUE(LoadTerrainAround(world, device, 16.5f, 16.5f, 2, 120.0));
  EXPECT_GE(world.store.columns.size(), 9u);
  const Vector3 eye{16.5f, 67.0f, 16.5f};
  const Mat vp = ViewProjection(eye, 0.0f, -0.6f, 90.0f);
  TerrainPass pass;
  DrawTerrain(world, &device, vp.data(), eye, pass);
  EXPECT_GT(pass.drawnSections, 0u);
  EXPECT_EQ(pass.drawnSections, device.meshDraws.size());
  ASSERT_EQ(pass.nearModelBlocks.size(), 1u);
  EXPECT_EQ(pass.nearModelBlocks[0].x, 5);
  EXPECT_EQ(pass.nearModelBlocks[0].y, 65);
  EXPECT_EQ(pass.nearModelBlocks[0].block, 57);
  size_t grass = 0;
  for (const auto& d : device.instancedDraws) {
    EXPECT_TRUE(d.id == world.meshing.plantMeshes[0].id || d.id == world.meshing.plantMeshes[1].id) << d.id;
    grass += d.instances.size() / 4;
  }
  EXPECT_GT(grass, 100u);
  EXPECT_GT(device.live.size(), 18u);
  world.ReleaseMeshes(&device);
  EXPECT_TRUE(device.live.empty()) << device.live.size() << " meshes still alive";
}

TEST(TerrainSettings, CopiedIntoTheWorld) {
  struct Case {
    float density, distance;
    int32_t level;
    float wantDensity, wantDistance;
  };
  const Case cases[] = {
      {-1, -1, -1, 1.0f, 1.0f},  {-1, -1, 0, 0.0f, 0.0f},    {-1, -1, 1, 0.25f, 0.5f},    {-1, -1, 2, 0.5f, 0.6f},
      {-1, -1, 7, 1.0f, 1.0f},   {-1, 0.3f, 1, 0.25f, 0.3f}, {0.4f, -1, 0, 0.4f, 0.0f},   {0.4f, -1, 1, 0.4f, 0.5f},
      {0.4f, -1, 2, 0.4f, 0.6f}, {0.4f, -1, 3, 0.4f, 1.0f},  {0.0f, 0.7f, 2, 0.0f, 0.7f},
  };
  for (const Case& c : cases) {
    auto w = EmptyWorld();
    TerrainSettings s;
    s.plantDensity = c.density;
    s.plantDistance = c.distance;
    s.plantLevel = c.level;
    TerrainPass pass;
    ApplyTerrainSettings(*w, pass, s);
    EXPECT_EQ(pass.plantDensity, c.wantDensity) << c.density << " " << c.distance << " " << c.level;
    EXPECT_EQ(pass.plantDistance, c.wantDistance) << c.density << " " << c.distance << " " << c.level;
  }
  auto w = EmptyWorld();
  TerrainPass pass;
  TerrainSettings s;
  s.viewDistance = 40;
  s.lodFrom = -3;
  s.lodFarFrom = 5;
  s.caveCulling = false;
  s.farLife = true;
  ApplyTerrainSettings(*w, pass, s);
  EXPECT_EQ(w->store.viewDistance, 16);
  EXPECT_EQ(w->meshing.lodFrom, 0);
  EXPECT_EQ(w->meshing.lodFarFrom, 5);
  EXPECT_EQ(pass.caveCulling, 0);
  EXPECT_EQ(pass.farLife, 1);
  s.viewDistance = 1;
  ApplyTerrainSettings(*w, pass, s);
  EXPECT_EQ(w->store.viewDistance, 2);
  pass.drawnSections = 17;
  EXPECT_EQ(TerrainDebugLine(*w, pass, true), "VISTA 2  CHUNKS 17/0  (cargando)");
}

}  // namespace
}  // namespace game

// The terrain pass sends each plant only the face directions that can face
// the eye: checked triangle by triangle against the vertex shader's own sums
// (sway included) on a recording device, and pixel by pixel on the real
// OpenGL device against the same frames drawn with every face.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/decoration_models.h"
#include "render/gl/shader_sources.h"
#include "render/recording_render_device.h"
#include "render/terrain_pass.h"
#include "world/section_mesh.h"
#include "world/world_fixture.h"
// Xlib's macros last.
#include "gl_window.h"

namespace game {
namespace {

using test::RecordingRenderDevice;

using test::NoLand;

std::unique_ptr<World> MeadowWorld() {
  auto w = std::make_unique<World>(
      11u, [](uint32_t) { return std::make_unique<NoLand>(); }, 1);
  // A thick field of every kind on the ground at y = 64 of column (0, 0):
  // three plants to a block, sizes as the game picks them, a second layer
  // standing on the first here and there.
  Column& column = w->store.columns[MakeColumnKey(0, 0)];
  std::mt19937 rng(2026);
  std::uniform_real_distribution<float> spot(0.0f, 1.0f), size(0.11f, 0.14f);
  int n = 0;
  for (int z = 3; z < 29; ++z)
    for (int x = 3; x < 29; ++x)
      for (int i = 0; i < 3; ++i, ++n) {
        const float s = size(rng);
        const PlantInstance p{x + spot(rng) - 4.0f * s, 64.0f, z + spot(rng) - 4.0f * s, s};
        column.sections[2].plantInstances[n % kPlantVariants].push_back(p);
        if (n % 7 == 0)
          column.sections[2].plantInstances[(n / 7) % kPlantVariants].push_back(
              PlantInstance{p.x + 0.31f, 65.0f, p.z - 0.27f, 0.125f});
      }
  return w;
}

struct Eye {
  Vector3 at;
  Vector3 forward;
  const char* where;
};
// Among the plants, above them looking down, from the ground up, from
// outside the field, and inside a plant's box.
std::vector<Eye> Eyes(const World& w) {
  std::vector<Eye> eyes = {
      {{16.5f, 64.6f, 9.3f}, {0.2f, -0.1f, 1.0f}, "among the plants"},
      {{15.9f, 66.1f, 16.2f}, {0.4f, -0.8f, 0.3f}, "just over the tops"},
      {{16.0f, 78.0f, 16.0f}, {0.05f, -1.0f, 0.1f}, "high above, looking down"},
      {{21.0f, 70.0f, 7.0f}, {-0.3f, -0.6f, 0.7f}, "above, looking across"},
      {{1.0f, 64.2f, 1.0f}, {1.0f, 0.0f, 1.0f}, "outside the field"},
      {{30.0f, 64.9f, 18.0f}, {-1.0f, 0.1f, -0.2f}, "at the edge"},
  };
  const PlantInstance& p = w.ColumnAt(0, 0)->sections[2].plantInstances[0][40];
  eyes.push_back({{p.x + 4.1f * p.scale, p.y + 2.3f * p.scale, p.z + 3.9f * p.scale},
                  {1.0f, 0.05f, 0.3f},
                  "inside a plant's box"});
  return eyes;
}

int KindOf(const World& w, uint64_t id) {
  for (int k = 0; k < kPlantVariants; ++k)
    if (w.meshing.plantMeshes[k].id == id) return k;
  return -1;
}

// Outward normals of the face directions, in the order of MeshFaceRanges.
constexpr double kOutward[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

struct Vec {
  double x, y, z;
};
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Where the terrain vertex shader puts a vertex of an instance, with the
// wind's sideways push at fractions sx, sz (-1 to 1) of its reach.
Vec Place(uint32_t packed, const float* instance, float sway, double sx, double sz) {
  const double p[3] = {static_cast<double>(packed & 63u), static_cast<double>((packed >> 6) & 63u),
                       static_cast<double>((packed >> 12) & 63u)};
  const double scale = instance[3];
  const double bend = p[1] * scale;
  return {p[0] * scale + instance[0] + sx * 0.12 * bend * sway, p[1] * scale + instance[1],
          p[2] * scale + instance[2] + sz * 0.08 * bend * sway};
}

// Whether a triangle of direction `face` turns its front to the eye at some
// push of the wind; the push is linear in the two fractions, so the corners
// of their square (and the calm middle) are all there is to try. `calm` says
// whether it does so without wind.
bool CanFaceEye(const SectionMesh& mesh, size_t triangle, int face, const float* instance, float sway,
                const Vector3& eye, bool& calm) {
  const uint32_t* idx = &mesh.indices[triangle * 3];
  const Vec e{eye.x, eye.y, eye.z};
  // The winding that points out of the face, from the unmoved triangle.
  const Vec a0 = Place(mesh.vertices[idx[0]].packedData, instance, 0, 0, 0);
  const Vec b0 = Place(mesh.vertices[idx[1]].packedData, instance, 0, 0, 0);
  const Vec c0 = Place(mesh.vertices[idx[2]].packedData, instance, 0, 0, 0);
  const Vec out{kOutward[face][0], kOutward[face][1], kOutward[face][2]};
  const double sign = Dot(Cross(Sub(b0, a0), Sub(c0, a0)), out) > 0 ? 1.0 : -1.0;
  bool any = false;
  calm = false;
  for (double sx : {0.0, -1.0, 1.0})
    for (double sz : {0.0, -1.0, 1.0}) {
      const Vec a = Place(mesh.vertices[idx[0]].packedData, instance, sway, sx, sz);
      const Vec b = Place(mesh.vertices[idx[1]].packedData, instance, sway, sx, sz);
      const Vec c = Place(mesh.vertices[idx[2]].packedData, instance, sway, sx, sz);
      const bool facing = sign * Dot(Cross(Sub(b, a), Sub(c, a)), Sub(e, a)) > 0;
      if (facing && sx == 0.0 && sz == 0.0) calm = true;
      any = any || facing;
    }
  return any;
}

// The plant models as the test meshes them itself, with each triangle's
// direction from its vertex normal.
struct Models {
  SectionMesh mesh[kPlantVariants];
  std::vector<int> face[kPlantVariants];  // per triangle
};
std::unique_ptr<Models> MeshModels() {
  auto m = std::make_unique<Models>();
  auto grid = std::make_unique<VoxelGrid32>();
  auto floor = std::make_unique<VoxelGrid32>();
  for (int k = 0; k < kPlantVariants; ++k) {
    BuildDecorationModel(*grid, k);
    MeshSectionInput in;
    in.centre = grid.get();
    in.below = floor.get();
    in.allSolid = 1;
    MeshSection(m->mesh[k], in);
    for (size_t t = 0; t < m->mesh[k].indices.size() / 3; ++t) {
      const uint32_t normal = (m->mesh[k].vertices[m->mesh[k].indices[t * 3]].packedData >> 18) & 7u;
      m->face[k].push_back(static_cast<int>(normal ^ 1u));
    }
  }
  return m;
}

// Every triangle that can face the eye reaches the device, wind or no wind;
// every plant is drawn exactly once; about half the triangles stay home.
TEST(PlantFaces, EveryTriangleThatCanFaceTheEyeIsSent) {
  auto w = MeadowWorld();
  const auto models = MeshModels();
  // A view-projection that sees everything: the frustum test keeps all.
  std::array<float, 16> wide{};
  wide[0] = wide[5] = wide[10] = 1e-6f;
  wide[15] = 1.0f;
  std::vector<Vector3> eyes;
  for (const Eye& e : Eyes(*w)) eyes.push_back(e.at);
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> across(-4.0f, 36.0f), up(63.0f, 90.0f);
  for (int i = 0; i < 12; ++i) eyes.push_back({across(rng), up(rng), across(rng)});

  uint64_t sentAll = 0, sentCulled = 0;
  size_t checked = 0, withheld = 0, windOnly = 0, parted = 0;
  RecordingRenderDevice device;
  for (const Vector3& eye : eyes) {
    std::map<std::array<float, 5>, int> drawn;  // kind and instance -> times drawn with culling
    uint64_t triangles[2] = {0, 0};
    for (int culling : {0, 1}) {
      device.ClearDraws();
      TerrainPass pass;
      pass.caveCulling = 0;
      pass.faceCulling = static_cast<uint8_t>(culling);
      DrawTerrain(*w, &device, wide.data(), eye, pass);
      for (const auto& d : device.instancedDraws) {
        const int k = KindOf(*w, d.id);
        ASSERT_GE(k, 0);
        EXPECT_EQ(d.sway, kDecorationKindInfo[k].sway);
        const SectionMesh& mesh = models->mesh[k];
        ASSERT_EQ(w->meshing.plantMeshes[k].indexCount, mesh.indices.size());
        if (!culling) {
          EXPECT_TRUE(d.runs.empty());
        }
        uint32_t indices = 0;
        std::vector<bool> sent(mesh.indices.size() / 3, d.runs.empty());
        for (const IndexRun& r : d.runs) {
          ASSERT_LE(r.first + r.count, mesh.indices.size());
          indices += r.count;
          for (uint32_t i = r.first; i < r.first + r.count; i += 3) sent[i / 3] = true;
        }
        if (d.runs.empty()) indices = static_cast<uint32_t>(mesh.indices.size());
        parted += !d.runs.empty();
        if (!d.runs.empty()) {
          // A draw of part of the model leaves out enough to be worth it.
          EXPECT_GE((mesh.indices.size() - indices) / 3 * (d.instances.size() / 4), kTrianglesWorthADraw);
        }
        const size_t count = d.instances.size() / 4;
        triangles[culling] += static_cast<uint64_t>(indices / 3) * count;
        for (size_t i = 0; i < count; ++i) {
          const float* inst = &d.instances[i * 4];
          drawn[{static_cast<float>(k), inst[0], inst[1], inst[2], inst[3]}] += culling ? 1 : -1;
          if (!culling || d.runs.empty()) continue;
          bool windy[6] = {}, still[6] = {}, kept[6] = {};
          for (size_t t = 0; t < sent.size(); ++t) {
            const int f = models->face[k][t];
            bool calm = false;
            const bool facing = CanFaceEye(mesh, t, f, inst, d.sway, eye, calm);
            ++checked;
            windy[f] = windy[f] || facing;
            still[f] = still[f] || calm;
            kept[f] = kept[f] || sent[t];
            if (sent[t]) continue;
            ++withheld;
            if (facing) {
              ADD_FAILURE() << "kind " << k << " triangle " << t << " can face the eye (" << eye.x << ", " << eye.y
                            << ", " << eye.z << ") but was not sent";
              return;
            }
          }
          // Directions no face of which turns to the eye without wind, but
          // some does in it: a pass blind to the wind would have dropped them.
          for (int f = 0; f < 6; ++f) windOnly += windy[f] && !still[f] && kept[f];
        }
      }
    }
    for (const auto& [key, times] : drawn) EXPECT_EQ(times, 0) << "an instance drawn a different number of times";
    EXPECT_LT(triangles[1], triangles[0]) << eye.x << " " << eye.y << " " << eye.z;
    sentAll += triangles[0];
    sentCulled += triangles[1];
  }
  EXPECT_GT(checked, 100000u);
  EXPECT_GT(withheld, 0u);
  EXPECT_GT(parted, 100u);
  EXPECT_GT(windOnly, 0u) << "no eye met a face that only the wind turns toward it";
  // About half the plants' triangles face away from any eye outside them.
  const double share = static_cast<double>(sentCulled) / static_cast<double>(sentAll);
  EXPECT_LT(share, 0.62);
  EXPECT_GT(share, 0.35);
  w->ReleaseMeshes(&device);
}

// The wind's reach the culling allows for is the one the vertex shader bends
// the plants by.
TEST(PlantFaces, SwayReachIsTheShadersBend) {
  const std::string shader = shaders::TerrainVertex();
  char line[2][64];
  std::snprintf(line[0], sizeof line[0], "world.x += sin(phase) * %.2f * bend * u_Sway;",
                static_cast<double>(kPlantSwayReach[0]));
  std::snprintf(line[1], sizeof line[1], "world.z += cos(phase * 0.7) * %.2f * bend * u_Sway;",
                static_cast<double>(kPlantSwayReach[1]));
  for (const char* l : line) EXPECT_NE(shader.find(l), std::string::npos) << l;
  EXPECT_NE(shader.find("float bend = v.pos.y * scale;"), std::string::npos);
}

// The sun's shadow map, a model without face ranges and the pass with face
// culling off draw every plant whole, as one draw per kind.
TEST(PlantFaces, WholeWhenFacesCannotBeCulled) {
  auto w = MeadowWorld();
  std::array<float, 16> wide{};
  wide[0] = wide[5] = wide[10] = 1e-6f;
  wide[15] = 1.0f;
  RecordingRenderDevice device;
  const Vector3 eye{16.0f, 70.0f, 16.0f};
  TerrainPass pass;
  pass.caveCulling = 0;
  DrawTerrain(*w, &device, wide.data(), eye, pass);  // builds the models
  w->meshing.plantShapes[3].faces.start[kFaceDirections] = 0;
  w->meshing.plantShapes[5].rigid = 0;
  for (int culling : {0, 1}) {
    device.ClearDraws();
    pass.faceCulling = static_cast<uint8_t>(culling);
    DrawTerrain(*w, &device, wide.data(), eye, pass);
    std::map<int, int> draws;
    std::set<int> parted;
    for (const auto& d : device.instancedDraws) {
      const int k = KindOf(*w, d.id);
      ++draws[k];
      if (!d.runs.empty()) parted.insert(k);
    }
    for (int k = 0; k < kPlantVariants; ++k) {
      if (!culling || k == 3 || k == 5) {
        EXPECT_EQ(draws[k], 1) << "kind " << k;
        EXPECT_EQ(parted.count(k), 0u) << "kind " << k;
      }
    }
    // The others are drawn in parts.
    EXPECT_GE(parted.size(), culling ? 12u : 0u);
  }
  w->ReleaseMeshes(&device);
}

// ---- The real device.

constexpr uint32_t kW = 200;
constexpr uint32_t kH = 150;

class PlantFacesOnDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!window_.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  }
  test::TestGlWindow window_;
};

// The clear colour of the frames' sky, as bytes (blue, green, red).
bool IsSky(const uint8_t* p) {
  return std::abs(p[0] - 242) <= 6 && std::abs(p[1] - 184) <= 6 && std::abs(p[2] - 135) <= 6;
}

// The same frames with and without face culling, wind blowing, from every
// eye: the pictures are the same, the plants fill a good part of them, and
// the device counted fewer triangles with the same plants.
TEST_F(PlantFacesOnDevice, PictureIsTheSameWithFewerTriangles) {
  auto device = std::make_unique<OpenGLRenderDevice>();
  ASSERT_TRUE(device->Initialize(&window_.binding, kW, kH, false));
  GraphicsQuality q;  // the defaults: the wind in the plants is on
  ASSERT_EQ(q.leafSway, 1);
  device->SetQuality(q);
  FrameEnvironment environment;
  const float light[3] = {0.35f, 0.85f, 0.4f}, sky[3] = {0.53f, 0.72f, 0.95f};
  for (int i = 0; i < 3; ++i) {
    environment.values[i] = light[i];
    environment.values[3 + i] = 1.0f;
    environment.values[6 + i] = environment.values[9 + i] = sky[i];
  }
  environment.values[12] = 0.45f;
  environment.values[13] = 200.0f;
  environment.values[14] = 300.0f;
  auto w = MeadowWorld();
  uint64_t triangles[2] = {0, 0};
  for (const Eye& eye : Eyes(*w)) {
    for (float time : {0.0f, 1.3f, 2.9f}) {
      std::vector<uint8_t> picture[2];
      FrameStats stats[2];
      for (int culling : {0, 1}) {
        device->SetTime(time);
        device->SetEnvironment(environment);
        device->BeginFrame(sky[0], sky[1], sky[2]);
        float vp[16];
        MakeViewProjection(vp, eye.at, eye.forward, 70.0f, static_cast<float>(kW) / kH, 0.05f, 200.0f);
        device->SetCamera(vp, eye.at);
        TerrainPass pass;
        pass.caveCulling = 0;
        pass.faceCulling = static_cast<uint8_t>(culling);
        DrawTerrain(*w, device.get(), vp, eye.at, pass);
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(device->ReadPixels(picture[culling], width, height));
        device->EndFrame();
        device->BeginFrame(0, 0, 0);  // the counts of a frame come with the next
        stats[culling] = device->GetFrameStats();
        device->EndFrame();
      }
      ASSERT_EQ(picture[0].size(), static_cast<size_t>(kW) * kH * 4);
      ASSERT_EQ(picture[1].size(), picture[0].size());
      size_t differ = 0, plant = 0;
      for (size_t p = 0; p < picture[0].size(); p += 4) {
        differ += !std::equal(&picture[0][p], &picture[0][p] + 3, &picture[1][p]);
        plant += !IsSky(&picture[0][p]);
      }
      EXPECT_EQ(differ, 0u) << eye.where << " at time " << time;
      EXPECT_GT(plant, static_cast<size_t>(kW) * kH / 10) << eye.where;
      EXPECT_EQ(stats[1].instances, stats[0].instances) << eye.where;
      EXPECT_GT(stats[0].instances, 600u) << eye.where;
      EXPECT_LT(stats[1].triangles, stats[0].triangles) << eye.where;
      triangles[0] += stats[0].triangles;
      triangles[1] += stats[1].triangles;
      EXPECT_GT(stats[1].instancedDrawCalls, stats[0].instancedDrawCalls) << eye.where;
    }
  }
  // Fewer than two in three of the plants' triangles were sent, over all.
  EXPECT_LT(triangles[1] * 3, triangles[0] * 2) << triangles[1] << " of " << triangles[0];
  EXPECT_EQ(device->TakeGlError(), 0u);
  w->ReleaseMeshes(device.get());
  device->Shutdown();
}

}  // namespace
}  // namespace game

// The 48 ambient animals: each picture against its row of the table (cells,
// extent, colours, shared cells), kind 11 cell by cell, the meshes' faces
// against a brute-force count of exposed cell faces, and all of them drawn as
// swarms under Xvfb (fauna_meshes.bmp stays in the build folder to look at).

#include "render/fauna_meshes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/screenshot.h"
#include "gl_window.h"
#include "recording_render_device.h"
#include "render/camera.h"
#include "render/gl/device.h"

namespace game {
namespace {

// The bounds are the lowest and highest cell coordinates, both inclusive, so x0 = 1 and x1 = 7
// span seven cells. The counts in colours add up to cells: for kind 0 that is 2 + 11 + 3 + 2 + 2 +
// 18 + 2 = 40. A kind in sameCells fills the same positions but may colour them differently.
struct Row {
  int kind;
  int cells;
  int x0, x1, y0, y1, z0, z1;
  std::map<int, int> colours;
  std::vector<int> sameCells;
};

// The picture table: cells, extent and colours (palette index: cells) of
// every kind, and the kinds drawn with exactly the same cells.
const std::vector<Row>& Table() {
  // Built once on the first call and kept for the whole run, so the returned reference stays
  // valid. A group of equal shapes is listed from each member's side: 0 names 5 and 10, 5 names 0
  // and 10, and 10 names 0 and 5.
  static const std::vector<Row> rows = {
      {0, 40, 1, 7, 2, 5, 1, 7, {{4, 2}, {6, 11}, {10, 3}, {11, 2}, {45, 2}, {72, 18}, {93, 2}}, {5, 10}},
      {1, 45, 0, 8, 3, 5, 1, 8, {{4, 8}, {9, 1}, {10, 2}, {11, 13}, {41, 21}}, {8}},
      {2, 38, 1, 7, 3, 5, 1, 8, {{4, 36}, {24, 2}}, {}},
      {3, 44, 0, 8, 3, 5, 1, 7, {{4, 9}, {10, 1}, {45, 4}, {72, 28}, {96, 2}}, {}},
      {4, 42, 1, 7, 2, 6, 1, 7, {{4, 10}, {9, 3}, {10, 2}, {11, 4}, {45, 4}, {72, 19}}, {}},
      {5, 40, 1, 7, 2, 5, 1, 7, {{4, 20}, {10, 17}, {11, 2}, {58, 1}}, {0, 10}},
      {6, 41, 0, 8, 4, 5, 0, 7, {{26, 26}, {63, 4}, {66, 8}, {116, 3}}, {}},
      {7, 36, 1, 7, 3, 5, 1, 7, {{4, 9}, {45, 2}, {79, 24}, {93, 1}}, {}},
      {8, 45, 0, 8, 3, 5, 1, 8, {{6, 18}, {10, 3}, {11, 10}, {72, 12}, {96, 2}}, {1}},
      {9, 38, 1, 7, 3, 5, 2, 7, {{4, 3}, {11, 32}, {72, 1}, {96, 2}}, {}},
      {10, 40, 1, 7, 2, 5, 1, 7, {{4, 2}, {10, 2}, {11, 7}, {63, 11}, {71, 18}}, {0, 5}},
      {11, 28, 1, 7, 3, 5, 2, 8, {{4, 4}, {9, 1}, {20, 12}, {45, 2}, {82, 9}}, {12, 13}},
      {12, 28, 1, 7, 3, 5, 2, 8, {{4, 4}, {10, 2}, {74, 12}, {92, 9}, {96, 1}}, {11, 13}},
      {13, 28, 1, 7, 3, 5, 2, 8, {{4, 4}, {26, 12}, {45, 2}, {65, 9}, {82, 1}}, {11, 12}},
      {14, 38, 1, 7, 4, 5, 2, 7, {{4, 22}, {11, 4}, {93, 12}}, {15, 17, 18}},
      {15, 38, 1, 7, 4, 5, 2, 7, {{4, 12}, {11, 4}, {63, 12}, {79, 10}}, {14, 17, 18}},
      {16, 40, 1, 7, 4, 5, 1, 7, {{4, 24}, {10, 12}, {63, 4}}, {}},
      {17, 38, 1, 7, 4, 5, 2, 7, {{4, 12}, {7, 10}, {10, 12}, {74, 4}}, {14, 15, 18}},
      {18, 38, 1, 7, 4, 5, 2, 7, {{4, 12}, {26, 4}, {65, 12}, {66, 10}}, {14, 15, 17}},
      {19, 20, 1, 7, 4, 5, 0, 6, {{26, 10}, {98, 2}, {101, 8}}, {20, 21}},
      {20, 20, 1, 7, 4, 5, 0, 6, {{9, 8}, {26, 10}, {108, 2}}, {19, 21}},
      {21, 20, 1, 7, 4, 5, 0, 6, {{48, 10}, {102, 2}, {112, 8}}, {19, 20}},
      {22, 27, 3, 5, 2, 4, 1, 7, {{4, 13}, {72, 14}}, {24, 25}},
      {23, 34, 3, 5, 2, 6, 1, 7, {{4, 2}, {7, 4}, {20, 3}, {72, 14}, {92, 11}}, {}},
      {24, 27, 3, 5, 2, 4, 1, 7, {{4, 2}, {5, 2}, {33, 9}, {49, 14}}, {22, 25}},
      {25, 27, 3, 5, 2, 4, 1, 7, {{4, 2}, {58, 14}, {110, 11}}, {22, 24}},
      {26, 44, 2, 6, 2, 5, 2, 7, {{4, 28}, {24, 2}, {72, 14}}, {}},
      {27, 38, 2, 6, 2, 4, 3, 8, {{2, 3}, {4, 33}, {19, 2}}, {}},
      {28, 41, 2, 6, 2, 4, 2, 6, {{4, 2}, {65, 6}, {96, 20}, {98, 13}}, {31}},
      {29, 47, 2, 6, 2, 4, 2, 8, {{4, 27}, {6, 12}, {24, 2}, {72, 6}}, {}},
      {30, 38, 2, 6, 2, 4, 2, 6, {{4, 11}, {10, 1}, {79, 9}, {93, 17}}, {}},
      {31, 41, 2, 6, 2, 4, 2, 6, {{97, 39}, {108, 2}}, {28}},
      {32, 29, 3, 5, 2, 4, 3, 6, {{4, 17}, {9, 10}, {11, 2}}, {}},
      {33, 28, 2, 6, 2, 5, 2, 6, {{4, 2}, {33, 4}, {49, 3}, {58, 3}, {93, 16}}, {}},
      {34, 31, 1, 7, 2, 5, 3, 5, {{4, 2}, {11, 10}, {45, 19}}, {}},
      {35, 26, 2, 6, 2, 4, 0, 7, {{4, 2}, {20, 9}, {23, 15}}, {}},
      {36, 22, 3, 5, 2, 5, 1, 6, {{7, 20}, {82, 2}}, {}},
      {37, 25, 2, 6, 2, 4, 0, 7, {{4, 2}, {5, 8}, {33, 13}, {49, 2}}, {}},
      {38, 24, 3, 5, 2, 5, 2, 6, {{4, 2}, {33, 2}, {45, 13}, {95, 7}}, {}},
      {39, 37, 3, 5, 2, 4, 1, 8, {{69, 3}, {72, 30}, {93, 4}}, {}},
      {40, 13, 2, 6, 3, 4, 3, 6, {{4, 3}, {24, 2}, {66, 4}, {72, 4}}, {41, 42}},
      {41, 13, 2, 6, 3, 4, 3, 6, {{4, 3}, {10, 4}, {24, 2}, {72, 4}}, {40, 42}},
      {42, 13, 2, 6, 3, 4, 3, 6, {{4, 3}, {9, 4}, {24, 2}, {72, 4}}, {40, 41}},
      {43, 36, 1, 7, 4, 5, 0, 7, {{4, 2}, {45, 6}, {65, 10}, {82, 14}, {96, 4}}, {}},
      {44, 30, 1, 7, 4, 5, 2, 7, {{4, 2}, {11, 12}, {45, 12}, {96, 4}}, {45}},
      {45, 30, 1, 7, 4, 5, 2, 7, {{4, 2}, {45, 6}, {65, 12}, {96, 4}, {111, 6}}, {44}},
      {46, 33, 1, 7, 3, 6, 3, 6, {{4, 12}, {11, 1}, {24, 8}, {72, 12}}, {}},
      {47, 39, 0, 8, 3, 6, 3, 6, {{4, 12}, {11, 1}, {24, 8}, {72, 18}}, {}},
  };
  return rows;
}

using Cell = std::tuple<int, int, int>;

// Draws a kind into a fresh grid and collects its filled cells by position, as the reference the
// table and mesh tests compare with. The whole 32-cell grid is scanned, not just the picture's
// corner, so a stray cell far away is found too.
std::map<Cell, int> PictureCells(uint8_t kind) {
  auto grid = std::make_unique<VoxelGrid32>();
  DrawFaunaPicture(*grid, kind);
  std::map<Cell, int> cells;
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (grid->Get(x, y, z) != 0) cells[{x, y, z}] = grid->Get(x, y, z);
  // The grid keeps its own count of filled cells; it has to agree with what the scan found.
  EXPECT_EQ(grid->nonAirCount, cells.size());
  return cells;
}

// Drops the colours, so that kinds which differ only in palette compare equal.
std::set<Cell> Positions(const std::map<Cell, int>& cells) {
  std::set<Cell> s;
  for (const auto& [c, colour] : cells) s.insert(c);
  return s;
}

TEST(FaunaMeshes, EveryKindMatchesItsRow) {
  ASSERT_EQ(Table().size(), static_cast<size_t>(kFaunaKinds));
  for (const Row& row : Table()) {
    const auto cells = PictureCells(static_cast<uint8_t>(row.kind));
    EXPECT_EQ(static_cast<int>(cells.size()), row.cells) << "kind " << row.kind;
    // The starting values lie outside the grid's 0 to 31, so the first cell replaces both ends of
    // each range. A picture without cells would keep them and fail against its row.
    int x0 = 99, x1 = -1, y0 = 99, y1 = -1, z0 = 99, z1 = -1;
    std::map<int, int> colours;
    for (const auto& [c, colour] : cells) {
      const auto [x, y, z] = c;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      z0 = std::min(z0, z), z1 = std::max(z1, z);
      ++colours[colour];
    }
    EXPECT_EQ(std::make_tuple(x0, x1, y0, y1, z0, z1), std::make_tuple(row.x0, row.x1, row.y0, row.y1, row.z0, row.z1))
        << "kind " << row.kind;
    EXPECT_EQ(colours, row.colours) << "kind " << row.kind;
    // The other kind is drawn again and compared by position only; its colours are checked when
    // its own row comes up.
    for (int other : row.sameCells)
      EXPECT_EQ(Positions(PictureCells(static_cast<uint8_t>(other))), Positions(cells))
          << "kinds " << row.kind << " and " << other;
  }
}

TEST(FaunaMeshes, KindElevenCellByCell) {
  // Fourteen cells are listed here and the loop below adds two rows of seven, at z = 4 and z = 5,
  // which makes the 28 cells in the table. Within those rows x = 4 takes 82 and the other six
  // cells take 20.
  std::map<Cell, int> want = {{{4, 3, 6}, 9},  {{4, 3, 5}, 45}, {{4, 3, 4}, 45}, {{4, 4, 8}, 4},  {{4, 4, 7}, 4},
                              {{3, 4, 6}, 4},  {{4, 4, 6}, 82}, {{5, 4, 6}, 4},  {{4, 4, 3}, 82}, {{3, 4, 2}, 82},
                              {{4, 4, 2}, 82}, {{5, 4, 2}, 82}, {{4, 5, 5}, 82}, {{4, 5, 4}, 82}};
  for (int z : {4, 5})
    for (int x = 1; x <= 7; ++x) want[{x, 4, z}] = x == 4 ? 82 : 20;
  EXPECT_EQ(PictureCells(11), want);
  // Kinds 12 and 13 repeat these cells: 4 stays, 9 becomes 96 or 82, 45
  // becomes 10 or 45, 20 becomes 74 or 26, 82 becomes 92 or 65.
  const std::map<int, int> to12 = {{4, 4}, {9, 96}, {45, 10}, {20, 74}, {82, 92}};
  const std::map<int, int> to13 = {{4, 4}, {9, 82}, {45, 45}, {20, 26}, {82, 65}};
  std::map<Cell, int> want12, want13;
  for (const auto& [c, colour] : want) {
    // The lookup with at throws on a colour missing from the map, so an incomplete mapping stops
    // the test instead of quietly putting in colour 0.
    want12[c] = to12.at(colour);
    want13[c] = to13.at(colour);
  }
  EXPECT_EQ(PictureCells(12), want12);
  EXPECT_EQ(PictureCells(13), want13);
}

// One rectangle of a mesh, decoded from its vertices. Its area is counted in cell faces, so a
// merged rectangle weighs as much as the single faces it replaces.
struct Quad {
  int normal;
  int area;
  int colour;
  std::vector<std::tuple<int, int, int>> corners;
};

// Takes each four consecutive vertices as one rectangle. In packedData x, y and z have six bits
// each from bits 0, 6 and 12, the normal has three bits from bit 18 and the colour eight from bit
// 23. Normal and colour are read at every corner and the last one stays, which relies on the four
// corners agreeing.
std::vector<Quad> Quads(const SectionMesh& mesh) {
  std::vector<Quad> quads;
  // Adding 3 to the index, rather than subtracting from the size, keeps an empty mesh from
  // wrapping the unsigned size around.
  for (size_t q = 0; q + 3 < mesh.vertices.size(); q += 4) {
    Quad quad;
    int lo[3] = {99, 99, 99}, hi[3] = {-1, -1, -1};
    for (int k = 0; k < 4; ++k) {
      const uint32_t d = mesh.vertices[q + k].packedData;
      const int p[3] = {static_cast<int>(d & 63), static_cast<int>((d >> 6) & 63), static_cast<int>((d >> 12) & 63)};
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
      quad.corners.emplace_back(p[0], p[1], p[2]);
      quad.normal = static_cast<int>((d >> 18) & 7);
      quad.colour = static_cast<int>((d >> 23) & 255);
    }
    quad.area = 1;
    // The axis along the normal has equal ends and is left out, or the product would be 0. Corners
    // spanning x 1 to 4 and y 3 to 5 at one z give 3 * 2 = 6.
    for (int a = 0; a < 3; ++a)
      if (hi[a] > lo[a]) quad.area *= hi[a] - lo[a];
    quads.push_back(quad);
  }
  return quads;
}

// Every outer face of every cell is in the mesh (the all-solid rules show
// the faces on x = 0 and z = 0 too), nothing else is, and the mesh lies in
// x and z 0..9, y 2..7.
TEST(FaunaMeshes, MeshesShowEveryOuterFaceAndStayInTheirBox) {
  // One mesh serves all kinds, so BuildFaunaMesh has to replace its contents; faces left over from
  // the kind before would upset the totals below.
  SectionMesh mesh;
  for (int kind = 0; kind < kFaunaKinds; ++kind) {
    BuildFaunaMesh(mesh, static_cast<uint8_t>(kind));
    const auto cells = PictureCells(static_cast<uint8_t>(kind));
    // Brute force: per normal (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z) and
    // colour, the cell faces with an empty neighbour.
    const int steps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::map<std::pair<int, int>, int> exposed, meshed;
    for (const auto& [c, colour] : cells) {
      // A neighbour outside the grid, such as x = -1, is simply absent from the map and counts as
      // empty, so faces on the grid's border are expected as well.
      const auto [x, y, z] = c;
      for (int n = 0; n < 6; ++n)
        if (cells.count({x + steps[n][0], y + steps[n][1], z + steps[n][2]}) == 0) ++exposed[{n, colour}];
    }
    // Two triangles for each four-vertex rectangle, hence six indices.
    ASSERT_EQ(mesh.indices.size(), mesh.vertices.size() / 4 * 6);
    for (const Quad& q : Quads(mesh)) {
      // Areas are summed because merging makes the number of rectangles differ from the number of
      // cell faces. The sums are kept by normal and colour, so a surplus in one direction cannot
      // hide a gap in another.
      meshed[{q.normal, q.colour}] += q.area;
      for (const auto& [x, y, z] : q.corners) {
        // Corners lie on cell borders, one past the last cell: the highest x and z in the table
        // are 8 and end at 9, and the highest y is 6 and ends at 7.
        EXPECT_LE(x, 9);
        EXPECT_LE(z, 9);
        EXPECT_GE(y, 2);
        EXPECT_LE(y, 7);
      }
    }
    EXPECT_EQ(meshed, exposed) << "kind " << kind;
  }
}

// 48 is the first number past the table and 255 the largest the parameter can hold; both must give
// the mesh of kind 0. Kind 5 fills the same cells as kind 0 in other colours, so its mismatch
// shows that the comparison notices colour and not just shape.
TEST(FaunaMeshes, DefaultPictureForKindZeroAndUnknownKinds) {
  SectionMesh zero, k48, k255, k5;
  BuildFaunaMesh(zero, 0);
  BuildFaunaMesh(k48, 48);
  BuildFaunaMesh(k255, 255);
  BuildFaunaMesh(k5, 5);
  ASSERT_FALSE(zero.vertices.empty());
  auto same = [](const SectionMesh& a, const SectionMesh& b) {
    // The sizes are compared first, so the loop below can index both vertex lists with one
    // counter.
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
      if (a.vertices[i].packedData != b.vertices[i].packedData || a.vertices[i].light != b.vertices[i].light)
        return false;
    return true;
  };
  EXPECT_TRUE(same(zero, k48));
  EXPECT_TRUE(same(zero, k255));
  EXPECT_FALSE(same(zero, k5));
}

TEST(FaunaMeshes, KindsElevenTwelveThirteenShareEveryPosition) {
  SectionMesh m11, m12, m13;
  BuildFaunaMesh(m11, 11);
  BuildFaunaMesh(m12, 12);
  BuildFaunaMesh(m13, 13);
  // Greedy merging follows colours, so compare the covered faces by
  // position rather than vertex by vertex.
  auto faces = [](const SectionMesh& m) {
    // A multiset keeps repeats, so a cell face covered by two rectangles shows up as a difference.
    std::multiset<std::tuple<int, int, int, int>> f;
    for (const Quad& q : Quads(m)) {
      int lo[3] = {99, 99, 99}, hi[3] = {-1, -1, -1};
      for (const auto& [x, y, z] : q.corners) {
        const int p[3] = {x, y, z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
      }
      // Splits a rectangle back into unit faces. A side from 2 to 5 gives 2, 3 and 4; on the flat
      // axis the upper end would fall below the lower one, and the max keeps it at a single step.
      for (int x = lo[0]; x <= std::max(lo[0], hi[0] - 1); ++x)
        for (int y = lo[1]; y <= std::max(lo[1], hi[1] - 1); ++y)
          for (int z = lo[2]; z <= std::max(lo[2], hi[2] - 1); ++z) f.insert({q.normal, x, y, z});
    }
    return f;
  };
  EXPECT_EQ(faces(m11), faces(m12));
  EXPECT_EQ(faces(m11), faces(m13));
  // Equal positions would also result if all three kinds were drawn alike, so the colours of 11
  // and 12 must differ.
  std::set<int> c11, c12;
  for (const Quad& q : Quads(m11)) c11.insert(q.colour);
  for (const Quad& q : Quads(m12)) c12.insert(q.colour);
  EXPECT_NE(c11, c12);
}

TEST(FaunaMeshes, TableBuiltInKindOrderAndReleased) {
  test::RecordingRenderDevice device;
  FaunaMeshTable table;
  BuildFaunaMeshTable(table, device);
  EXPECT_EQ(table.built, 1);
  EXPECT_EQ(device.live.size(), 48u);
  // Handles that rise by one from kind to kind show that the meshes were created in kind order,
  // with nothing else created between them.
  for (int k = 1; k < kFaunaKinds; ++k) EXPECT_EQ(table.meshes[k].id, table.meshes[k - 1].id + 1);
  ReleaseFaunaMeshTable(table, device);
  EXPECT_EQ(table.built, 0);
  EXPECT_TRUE(device.live.empty());
  // Release must clear the handles too, so that the table holds no ids of destroyed meshes.
  for (const MeshHandle& m : table.meshes) EXPECT_EQ(m.id, 0u);
}

// All 48 animals in rows of eight, seen from the front and a little above,
// lit by day: no GL error, each one on the screen.
TEST(FaunaMeshes, AllAnimalsDrawnAsSwarms) {
  // The last argument 0 leaves a value already set in the environment alone. This comes before the
  // window is opened, because the GL library reads the variable when it starts up.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow window;
  constexpr uint32_t kW = 512, kH = 384;
  if (!window.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  ASSERT_TRUE(device.Initialize(&window.binding, kW, kH, false));
  FaunaMeshTable table;
  BuildFaunaMeshTable(table, device);
  FrameEnvironment e;
  float* v = e.values;
  const float dir[3] = {0.3f, 0.8f, 0.5f}, sky[3] = {0.53f, 0.72f, 0.95f};
  // The first twelve values are four triples: the direction, three ones, and the sky colour twice.
  // The clear colour below is the same sky, which lets the pixel check tell animals from
  // background.
  for (int i = 0; i < 3; ++i) v[i] = dir[i], v[3 + i] = 1.0f, v[6 + i] = sky[i], v[9 + i] = sky[i];
  v[12] = 0.5f, v[13] = 100.0f, v[14] = 200.0f;
  device.SetEnvironment(e);
  const Vector3 eye{0.0f, 9.0f, 14.0f};
  float vp[16];
  MakeViewProjection(vp, eye, Vector3{0.0f, -0.55f, -1.0f}, 60.0f, static_cast<float>(kW) / kH, 0.1f, 100.0f);
  device.SetCamera(vp, eye);
  device.BeginFrame(sky[0], sky[1], sky[2]);
  std::vector<std::pair<float, float>> places;
  for (int k = 0; k < kFaunaKinds; ++k) {
    // Heads towards +Z, so every animal faces the camera.
    SwarmInstance s;
    // Subtracting 3.5 and 2.5 centres the eight columns and six rows on the origin. Kind 0 stands
    // at x = -7.7, z = -5.5 and kind 47 at x = 7.7, z = 5.5.
    s.x = (static_cast<float>(k % 8) - 3.5f) * 2.2f;
    s.y = 0.0f;
    s.z = (static_cast<float>(k / 8) - 2.5f) * 2.2f;
    s.scale = 0.22f;
    s.yaw = 0.0f;
    s.pitch = 0.0f;
    // Each kind has its own mesh, so each swarm here has a single member.
    device.DrawSwarm(table.meshes[k], &s, 1);
    places.emplace_back(s.x, s.z);
  }
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  // Read after the last draw and before EndFrame, while the frame is still in progress.
  ASSERT_TRUE(device.ReadPixels(px, w, h));
  device.EndFrame();
  EXPECT_EQ(device.TakeGlError(), 0u);
  // Something other than sky where each animal stands.
  for (int k = 0; k < kFaunaKinds; ++k) {
    float sx, sy, depth;
    ASSERT_TRUE(ProjectPoint(vp, Vector3{places[k].first, 0.0f, places[k].second}, sx, sy, depth));
    // Screen coordinates run from -1 to 1 with y up, while pixel rows run downwards, so y is
    // flipped. The centre 0, 0 becomes pixel 256, 192, and y = 1 becomes row 0.
    const int cx = static_cast<int>((sx * 0.5f + 0.5f) * kW), cy = static_cast<int>((0.5f - sy * 0.5f) * kH);
    int notSky = 0;
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -8; dx <= 8; ++dx) {
        // Clamping keeps the 17 by 17 window inside the picture when an animal stands near its
        // edge; a border pixel may then be counted more than once.
        const int x = std::clamp(cx + dx, 0, static_cast<int>(w) - 1),
                  y = std::clamp(cy + dy, 0, static_cast<int>(h) - 1);
        const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
        // Pixels are stored blue first. The sky 0.53, 0.72, 0.95 times 255 rounds to 135, 184 and
        // 242, and a summed difference of up to 30 still passes as sky.
        notSky += std::abs(p[2] - 135) + std::abs(p[1] - 184) + std::abs(p[0] - 242) > 30 ? 1 : 0;
      }
    // At least 5 of the 289 samples must differ, so a few odd pixels do not pass for an animal.
    EXPECT_GT(notSky, 4) << "kind " << k;
  }
  const std::vector<uint8_t> bmp = BuildScreenshotBmp(px, w, h);
  std::ofstream file(std::string(GH_BINARY_DIR) + "/fauna_meshes.bmp", std::ios::binary);
  file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  // The meshes are released while the device is still running, so that the live count can show
  // that none remain before Shutdown.
  ReleaseFaunaMeshTable(table, device);
  EXPECT_EQ(device.LiveMeshCount(), 0u);
  device.Shutdown();
}

}  // namespace
}  // namespace game

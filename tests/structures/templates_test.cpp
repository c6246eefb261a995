/*
 * Covers the path of a structure template from file to use: filtering its voxels, finding markers
 * and exits, turning coordinates, choosing rules by id and loading a whole registry. The first
 * half builds templates in memory from fill functions. The second writes real model files and a
 * JSON list into a temporary mods folder and runs the loader on it. Loader tests compare the
 * complete list of messages, so the order of the entries in the JSON matters as much as their
 * content.
 */
#include "structures/templates.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/vox_file.h"
#include "temp_mods.h"

namespace game {
namespace {

// A template of W x H x D from a fill function of (x, y, z).
template <typename Fn>
StructureTemplate Make(int32_t W, int32_t H, int32_t D, Fn&& fill, uint32_t* bad = nullptr) {
  // The voxels run x fastest, then y, then z, the same order FillTemplateVoxels receives them in.
  // Its return value is the number of voxels it emptied as unknown, passed on when the caller
  // gives a pointer.
  std::vector<uint8_t> v(static_cast<std::size_t>(W) * H * D);
  for (int32_t z = 0; z < D; ++z)
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) v[(static_cast<std::size_t>(z) * H + y) * W + x] = fill(x, y, z);
  StructureTemplate t;
  t.id = "t";
  const uint32_t n = FillTemplateVoxels(t, W, H, D, v.data());
  if (bad) *bad = n;
  return t;
}

TEST(StructureTemplates, RotationRoundTrips) {
  const StructureTemplate t = Make(5, 4, 3, [](int32_t, int32_t, int32_t) { return uint8_t{3}; });
  for (uint8_t r = 0; r < 8; ++r) {
    SettlementPlacement p;
    p.tmpl = &t;
    p.rotation = r;
    p.x = -17;
    p.z = 40;
    p.y = 70;
    // Odd rotations are quarter turns, so the 5 x 3 template covers 3 x 5 cells of the world.
    p.sizeX = (r & 1) ? 3 : 5;
    p.sizeZ = (r & 1) ? 5 : 3;
    int seen = 0;
    // The two extra cells on each side make sure that positions outside the footprint are refused,
    // and the corner at x = -17 brings in negative coordinates.
    for (int32_t wz = p.z - 2; wz < p.z + p.sizeZ + 2; ++wz) {
      for (int32_t wx = p.x - 2; wx < p.x + p.sizeX + 2; ++wx) {
        int32_t tx = -1, tz = -1;
        const bool inside = wx >= p.x && wx < p.x + p.sizeX && wz >= p.z && wz < p.z + p.sizeZ;
        ASSERT_EQ(RotateTemplateCoords(p, wx, wz, tx, tz), inside);
        if (!inside) continue;
        ++seen;
        ASSERT_TRUE(tx >= 0 && tx < 5 && tz >= 0 && tz < 3);
        int32_t bx = 0, by = 0, bz = 0;
        // Takes the template cell back to the world. Since each of the 15 footprint cells returns
        // to itself, no two of them can share a template cell, so the whole 5 x 3 template is
        // covered. Layer 2 is an arbitrary choice to check the height as well.
        StructureTemplate::Rotate(p, tx, 2, tz, bx, by, bz);
        EXPECT_EQ(bx, wx);
        EXPECT_EQ(bz, wz);
        EXPECT_EQ(by, 70 + 2 - t.floorY);
      }
    }
    EXPECT_EQ(seen, 15);
  }
  // A quarter turn of a 5 x 3 template: (0, 0, 0) lands at (x + 2, y - floorY, z).
  SettlementPlacement p;
  p.tmpl = &t;
  // The offset of 2 is the template's depth of 3 less 1, because the turn lays the z axis along x.
  // The placement's sizes are not filled in for this part.
  p.rotation = 1;
  p.x = 10;
  p.z = 20;
  p.y = 64;
  int32_t wx = 0, wy = 0, wz = 0;
  StructureTemplate::Rotate(p, 0, 0, 0, wx, wy, wz);
  EXPECT_EQ(wx, 12);
  EXPECT_EQ(wy, 64 - t.floorY);
  EXPECT_EQ(wz, 20);
}

TEST(StructureTemplates, UnknownBlocksAreEmptiedAndCounted) {
  // The first five values are the unknown ones and become 0. The range 250 to 255 must survive
  // although it lies above them, and 227 is kept while its neighbour 228 is not.
  const uint8_t values[] = {185, 186, 188, 228, 249, 250, 251, 252, 253, 254, 255, 18, 1, 227};
  uint32_t bad = 0;
  const StructureTemplate t = Make(
      14, 1, 1, [&](int32_t x, int32_t, int32_t) { return values[x]; }, &bad);
  EXPECT_EQ(bad, 5u);
  const uint8_t kept[] = {0, 0, 0, 0, 0, 250, 251, 252, 253, 254, 255, 18, 1, 227};
  for (int32_t x = 0; x < 14; ++x) EXPECT_EQ(t.At(x, 0, 0), kept[x]) << x;
  ASSERT_EQ(t.markers.size(), 1u);
  // The 250 at index 5 is the one marker, and the marker yields one exit even in a template
  // without a door.
  EXPECT_EQ(t.markers[0], (Vector3i{5, 0, 0}));
  ASSERT_EQ(t.exits.size(), 1u);
}

// A 7 x 3 x 7 house: floor at layer 0, a ring of walls at layers 1 and 2
// around the cells 2..4, the marker at (3, 1, 3).
uint8_t House(int32_t x, int32_t y, int32_t z, uint8_t opening) {
  if (y == 0) return 40;
  if (x == 3 && y == 1 && z == 3) return 250;
  // The ring leaves a margin of one empty cell on each side of the template, so a way out through
  // the wall has a cell to end in.
  const bool wall = (x == 1 || x == 5 || z == 1 || z == 5) && x >= 1 && x <= 5 && z >= 1 && z <= 5;
  if (!wall) return 0;
  // The opening fills the wall at (3, 1) on both upper layers, so a single value decides whether
  // the room has a door, a gap or a solid wall.
  if (x == 3 && z == 1) return opening;
  return 41;
}

TEST(StructureTemplates, ExitSearch) {
  struct Case {
    uint8_t opening;
    StructureExit want;
  };
  // Each row holds the door cell and then the cell outside, both as x, z. From the marker at (3,
  // 3) the way leads through (3, 2) to the opening at (3, 1) and on to (3, 0). With no way out,
  // both cells fall back to the marker's own.
  const Case kCases[] = {
      {254, {3, 1, 3, 0}},  // the door in the wall, the cell outside it
      {41, {3, 3, 3, 3}},   // a closed room
      {0, {3, 3, 3, 2}},    // a gap without a door: the marker's cell, the next on the way
  };
  for (const Case& c : kCases) {
    const StructureTemplate t =
        Make(7, 3, 7, [&](int32_t x, int32_t y, int32_t z) { return House(x, y, z, c.opening); });
    ASSERT_EQ(t.exits.size(), 1u);
    EXPECT_EQ(t.exits[0].doorX, c.want.doorX) << int{c.opening};
    EXPECT_EQ(t.exits[0].doorZ, c.want.doorZ) << int{c.opening};
    EXPECT_EQ(t.exits[0].outX, c.want.outX) << int{c.opening};
    EXPECT_EQ(t.exits[0].outZ, c.want.outZ) << int{c.opening};
  }
  // A door on the template's edge is both door and way out.
  const StructureTemplate edge = Make(5, 3, 5, [](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (y == 0) return 40;
    if (x == 2 && y == 1 && z == 2) return 250;
    // Row z = 0 is the template's border, so there is no cell beyond the door to report.
    if (x == 2 && z == 0) return 254;
    return (x == 0 || x == 4 || z == 0 || z == 4) ? 41 : 0;
  });
  ASSERT_EQ(edge.exits.size(), 1u);
  EXPECT_EQ(edge.exits[0].doorX, 2);
  EXPECT_EQ(edge.exits[0].doorZ, 0);
  EXPECT_EQ(edge.exits[0].outX, 2);
  EXPECT_EQ(edge.exits[0].outZ, 0);
  // A marker on the edge has its own cell twice.
  const StructureTemplate onEdge =
      Make(3, 2, 3, [](int32_t x, int32_t y, int32_t z) -> uint8_t { return x == 0 && y == 1 && z == 1 ? 250 : 0; });
  EXPECT_EQ(onEdge.exits[0].doorX, 0);
  EXPECT_EQ(onEdge.exits[0].outX, 0);
  EXPECT_EQ(onEdge.exits[0].outZ, 1);
}

TEST(StructureTemplates, RulesTable) {
  struct Case {
    const char* id;
    uint32_t weight;
    uint8_t excluded;
    int32_t maxSlope;
    uint8_t waterfront;
  };
  // The columns are weight, excluded, maxSlope and waterfront. The last row is an id without
  // special treatment and shows the default: weight 8 and slope 7.
  const Case kCases[] = {
      {"fishing_hut", 14, 0, 6, 1},
      {"well", 2, 0, 6, 0},
      {"ogre_cave", 12, 0, 16, 0},
      {"farm_plot", 0, 1, 5, 0},
      {"city_manor_desert", 0, 1, 6, 0},
      {"waypost", 6, 0, 10, 0},
      // The guard post is a city building like the others, never drawn at random.
      {"city_guard_post", 0, 1, 6, 0},
      {"my_own_house", 8, 0, 7, 0},
  };
  for (const Case& c : kCases) {
    const StructureRules r = StructureRulesFor(c.id);
    EXPECT_EQ(r.weight, c.weight) << c.id;
    EXPECT_EQ(r.excluded, c.excluded) << c.id;
    EXPECT_EQ(r.maxSlope, c.maxSlope) << c.id;
    EXPECT_EQ(r.waterfront, c.waterfront) << c.id;
  }
}

TEST(StructureTemplates, ModelFilesStayInsideMods) {
  struct Case {
    const char* file;
    bool safe;
  };
  // The check works on the text alone, so none of these files has to exist. A part that is exactly
  // two dots is refused after either kind of slash and at the end of the path, while a file name
  // that merely begins with two dots passes.
  const Case kCases[] = {
      {"structures/well.vox", true},
      {"structures/a/b.vox", true},
      {"structures/..well.vox", true},
      {"/etc/passwd", false},
      {"\\server\\x.vox", false},
      {"C:/x.vox", false},
      {"../x.vox", false},
      {"structures/../../x.vox", false},
      {"structures\\..\\x.vox", false},
      {"structures/..", false},
      {"..", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsSafeTemplateFile(c.file), c.safe) << c.file;
}

TEST(StructureTemplates, FindTakesTheFirst) {
  StructureRegistry reg;
  reg.templates.resize(3);
  reg.templates[0].id = "a";
  reg.templates[1].id = "b";
  reg.templates[2].id = "a";
  // The comparison is by address because both "a" entries carry the same id. The result points
  // into the vector, so it holds only until the templates are resized.
  EXPECT_EQ(StructureRegistry::Find(reg, "a"), &reg.templates[0]);
  EXPECT_EQ(StructureRegistry::Find(reg, "b"), &reg.templates[1]);
  EXPECT_EQ(StructureRegistry::Find(reg, ""), nullptr);
  EXPECT_EQ(StructureRegistry::Find(reg, "A"), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A .vox file of the given cells (x, y up, z) through the game's own writer.
std::string Vox(int32_t W, int32_t H, int32_t D, const std::vector<std::pair<Vector3i, uint8_t>>& cells) {
  VoxelModel m;
  m.Init(W, H, D);
  // Cells are set in list order, so a repeated cell keeps its last value.
  for (const auto& [c, v] : cells) m.Set(c.x, c.y, c.z, v);
  const std::vector<uint8_t> bytes = WriteVoxFile(m);
  // Built from the byte range, not from a C string, because the model data may contain zero bytes.
  return std::string(bytes.begin(), bytes.end());
}

struct Loaded {
  StructureRegistry reg;
  std::vector<std::string> problems;
};

Loaded Load(const TempMods& mods) {
  Loaded l;
  // A message already in the list shows that the loader appends to it instead of clearing it. It
  // also shifts the loader's own messages to start at index 1.
  l.problems.push_back("earlier");
  LoadStructureRegistry(l.reg, mods.Mods(), l.problems);
  return l;
}

TEST(StructureRegistryLoad, EntriesAndMessages) {
  TempMods mods;
  const std::string box = Vox(3, 4, 2, {{{0, 0, 0}, 3}, {{1, 3, 1}, 40}});
  mods.Write("structures/box.vox", box);
  mods.Write("structures/odd.vox", Vox(2, 2, 2, {{{0, 0, 0}, 185}, {{1, 0, 0}, 228}, {{0, 1, 0}, 5}}));
  mods.Write("structures/markers.vox", Vox(2, 1, 1, {{{0, 0, 0}, 250}, {{1, 0, 0}, 251}}));
  mods.Write("structures/empty.vox", Vox(2, 2, 2, {}));
  mods.Write("structures/broken.vox", "VOX nonsense");
  // A valid model outside the structures folder. Entry j would reach it through its path, so its
  // rejection must come from the path check and not from a missing file.
  mods.Write("secret.vox", box);
  mods.Write("structures/meta/structures.json", R"({"structures": [
    {"id": "a", "file": "structures/box.vox", "biomes": ["plains", "PLAINS", 3, "forest"], "floorY": 2.9},
    {"id": "b", "name": "", "file": "structures/box.vox", "biomes": ["desert"], "floorY": -1},
    {"id": "c", "file": "structures/box.vox", "biomes": ["desert"], "floorY": 4},
    {"id": "d", "file": "structures/box.vox", "biomes": ["tundra"]},
    {"id": "e", "file": "structures/odd.vox", "biomes": ["snowy"]},
    {"id": "f", "file": "structures/markers.vox", "biomes": ["snowy"]},
    {"id": "g", "file": "structures/empty.vox", "biomes": ["snowy"]},
    {"id": "h", "file": "structures/broken.vox", "biomes": ["snowy"]},
    {"id": "i", "file": "structures/missing.vox", "biomes": ["snowy"]},
    {"id": "j", "file": "structures/../secret.vox", "biomes": ["snowy"]},
    {"id": "k", "file": "/tmp/secret.vox", "biomes": ["snowy"]},
    {"file": "structures/box.vox", "biomes": ["snowy"]},
    7,
    {"id": "a", "name": "Otra", "file": "structures/box.vox", "biomes": ["snowy"]}
  ]})");
  const Loaded l = Load(mods);
  // The six kept entries are a, b, c, e, f and the second a. A duplicate id is no reason to drop
  // an entry.
  ASSERT_EQ(l.reg.templates.size(), 6u);
  const StructureTemplate& a = l.reg.templates[0];
  EXPECT_EQ(a.id, "a");
  EXPECT_EQ(a.name, "a");
  // Four listed biomes give two bits: the repeated name in capitals adds no further bit, and the
  // number 3 is passed over without rejecting the entry.
  EXPECT_EQ(a.biomeMask, (1u << 2) | (1u << 3));
  // The fraction of 2.9 is cut off, not rounded.
  EXPECT_EQ(a.floorY, 2);
  EXPECT_EQ(a.sizeX, 3);
  EXPECT_EQ(a.sizeY, 4);
  EXPECT_EQ(a.sizeZ, 2);
  EXPECT_EQ(a.At(0, 0, 0), 3);
  EXPECT_EQ(a.At(1, 3, 1), 40);
  EXPECT_EQ(a.weight, 8u);
  // An empty name stays empty; the id stands in when the name is absent, as for the first entry.
  EXPECT_EQ(l.reg.templates[1].name, "");
  EXPECT_EQ(l.reg.templates[1].floorY, 0);  // -1 becomes 0
  // The model is 4 high, so its layers are 0 to 3 and a floor of 4 is out of range.
  EXPECT_EQ(l.reg.templates[2].floorY, 0);  // not below the height: 0
  EXPECT_EQ(l.reg.templates[3].id, "e");
  EXPECT_EQ(l.reg.templates[3].At(0, 0, 0), 0);
  EXPECT_EQ(l.reg.templates[3].At(0, 1, 0), 5);
  EXPECT_EQ(l.reg.templates[4].id, "f");  // markers and chests count as voxels
  EXPECT_EQ(l.reg.templates[4].markers.size(), 1u);
  EXPECT_EQ(l.reg.templates[5].name, "Otra");
  EXPECT_EQ(StructureRegistry::Find(l.reg, "a"), &l.reg.templates[0]);

  // The messages follow the order of the JSON entries. The broken model's text comes from the
  // reader, so that row borrows the actual ending and checks just the prefix. The entry without an
  // id and the bare number 7 add a single message between them.
  const std::vector<std::string> want = {
      "earlier",
      "mods/structures: entrada sin id, archivo o biomas válidos (d)",
      "mods/structures/odd.vox: 2 vóxeles con bloques que no existen",
      "mods/structures/empty.vox: no se puede leer",
      "mods/structures/broken.vox: " + l.problems[4].substr(std::string("mods/structures/broken.vox: ").size()),
      "mods/structures/missing.vox: no se puede leer",
      "mods/structures: entrada sin id, archivo o biomas válidos (j)",
      "mods/structures: entrada sin id, archivo o biomas válidos (k)",
      "mods/structures: entrada sin id, archivo o biomas válidos ()",
  };
  EXPECT_EQ(l.problems, want);
  EXPECT_NE(l.problems[4], "mods/structures/broken.vox: no se puede leer");  // the reader's own message
  EXPECT_EQ(l.reg.problems, l.problems);
}

TEST(StructureRegistryLoad, BadOrMissingList) {
  TempMods mods;
  // A folder without the list is a normal state: no templates and no message beyond the seeded
  // one.
  EXPECT_TRUE(Load(mods).reg.templates.empty());
  EXPECT_EQ(Load(mods).problems.size(), 1u);
  mods.Write("structures/meta/structures.json", "[1, 2]");
  Loaded l = Load(mods);
  ASSERT_EQ(l.problems.size(), 2u);
  // The text is well-formed JSON, but its top level is an array where an object is expected, and
  // that gets the same message as unreadable JSON.
  EXPECT_EQ(l.problems[1], "mods/structures/meta/structures.json: JSON inválido");
  mods.Write("structures/meta/structures.json", R"({"structures": {}})");
  // An object in place of the entry array counts as an empty list and adds no message.
  EXPECT_EQ(Load(mods).problems.size(), 1u);
}

}  // namespace
}  // namespace game

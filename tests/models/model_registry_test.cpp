// The model registry: palettes and their sharing, variants, names and the
// files behind them, the export of the built-in models, and the meshes and
// draws it asks of the device.

#include "models/model_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "core/vox_file.h"
#include "models/builtin_models.h"
#include "models/model_files.h"
#include "models/model_mesh.h"
#include "models/model_device.h"
#include "render/block_palette.h"

namespace {

using namespace game;

// Every voxel holds the same palette index, so the cube has one colour and side * side * side
// filled voxels. Entry 0 is cleared after the colour is set, so a value of 0 would lose its
// colour.
VoxelModel Cube(int32_t side, uint8_t value, uint32_t colour) {
  VoxelModel m;
  m.Init(side, side, side);
  for (uint8_t& v : m.voxels) v = value;
  m.palette[value] = colour;
  m.palette[0] = 0;
  return m;
}

// Puts a model straight into the entries, past the name check and the file lookup of LoadModel.
// The id is the entry's index: the first model registered in a fresh registry gets 0. The base id
// keeps its default, so the entry counts as a root with meshes of its own.
uint16_t Register(ModelRegistry& r, const std::string& name, const VoxelModel& m) {
  ModelEntry e;
  e.name = name;
  e.model = m;
  e.paletteSlot = r.AddPalette(m, nullptr);
  r.entries.push_back(e);
  return static_cast<uint16_t>(r.entries.size() - 1);
}

// --- Palettes.

TEST(ModelRegistry, FirstPaletteIsTheBlockPalette) {
  ModelRegistry r;
  // One call on a fresh registry leaves two palettes: the block palette takes slot 0 first, then
  // the model's own goes to slot 1.
  const uint32_t slot = r.AddPalette(Cube(2, 1, 0xFF0000FFu), nullptr);
  ASSERT_EQ(r.palettes.size(), 2u);
  EXPECT_EQ(slot, 1u);
  float colours[256 * 4];
  BlockPaletteFloats(colours);
  for (int i = 0; i < 256; ++i) {
    // Four bytes per entry: the float colour is scaled by 255 and truncated, and the fourth byte,
    // the glow, is 0 for the blocks.
    EXPECT_EQ(r.palettes[0][i * 4], static_cast<uint8_t>(colours[i * 4] * 255.0f));
    EXPECT_EQ(r.palettes[0][i * 4 + 3], 0);
  }
  // A model coloured like the blocks gets slot 0.
  ModelRegistry fresh;
  // The block palette is already in slot 0 when the model's colours are compared, so they match it
  // and no second palette is added.
  EXPECT_EQ(fresh.AddPalette(BlockPaletteModel(), nullptr), 0u);
  EXPECT_EQ(fresh.palettes.size(), 1u);
}

TEST(ModelRegistry, PalettesAreSharedByColourAndGlow) {
  ModelRegistry r;
  VoxelModel a = Cube(2, 1, 0xFF112233u);
  VoxelModel b = a;
  b.palette[0] = 0x12345678u;  // entry 0 never counts
  b.palette[1] = 0x00112233u;  // nor does the alpha
  const uint32_t sa = r.AddPalette(a, nullptr);
  EXPECT_EQ(r.AddPalette(b, nullptr), sa);
  VoxelModel glowing = a;
  glowing.emissive[1] = 9;
  EXPECT_NE(r.AddPalette(glowing, nullptr), sa);
  // Three palettes: the blocks in slot 0, the one shared by a and b in slot 1, the glowing one in
  // slot 2. Glow has to be part of the comparison, or the glowing model would be drawn with the
  // dull palette.
  EXPECT_EQ(r.palettes.size(), 3u);
  // Byte 7 is entry 1 times 4 plus 3.
  EXPECT_EQ(r.palettes[2][7], 9);  // the glow rides in the fourth byte
}

TEST(ModelRegistry, PaletteOverflowFallsBackToTheBlockPalette) {
  ModelRegistry r;
  VoxelModel m = Cube(1, 1, 0);
  // Starts at 1 because slot 0 goes to the block palette. The counter is spread over red and green
  // to keep each colour distinct: 300 gives red 44 and green 1. Blue stays 7, so the colours tried
  // after the loop, with blue 3 and 1, cannot match a stored palette.
  for (uint32_t i = 1; i < kMaxPalettes; ++i) {
    m.palette[1] = PackRgba(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7, 255);
    ASSERT_EQ(r.AddPalette(m, nullptr), i);
  }
  EXPECT_EQ(r.palettes.size(), kMaxPalettes);
  data::ProblemList problems;
  m.palette[1] = PackRgba(1, 2, 3, 255);
  EXPECT_EQ(r.AddPalette(m, &problems), 0u);
  m.palette[1] = PackRgba(3, 2, 1, 255);
  EXPECT_EQ(r.AddPalette(m, &problems), 0u);
  EXPECT_EQ(r.AddPalette(m, nullptr), 0u);
  // Three models overflowed but only two calls passed a list. Each overflow is reported on its own
  // call, and a null list just drops the message.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "Modelos: demasiadas paletas distintas (máx. 4096); se usa la de bloques");
}

// --- Variants.

TEST(ModelRegistry, VariantsShareTheRootsMeshesAndAccumulateColours) {
  ModelRegistry r;
  const uint16_t base = Register(r, "items/thing", Cube(2, 1, 0xFF0000FFu));
  // The records are pairs of palette index and new colour, laid over a copy of the source's
  // palette.
  const uint16_t v1 = r.AddVariant(base, 0, {{1, 0xFF00FF00u}});
  ASSERT_EQ(v1, 1);
  EXPECT_EQ(r.entries[v1].name, "items/thing#1");
  EXPECT_EQ(r.entries[v1].baseId, base);
  // Built from v1, so it starts with v1's green in entry 1 and changes entry 2 only. The mirror
  // bits 2 are passed on to the root, since that is where the meshes are built.
  const uint16_t v2 = r.AddVariant(v1, 2, {{2, 0xFFFF0000u}, {2, 0xFF00FFFFu}});
  EXPECT_EQ(r.entries[v2].name, "items/thing#1#2");
  EXPECT_EQ(r.entries[v2].baseId, base);  // the root, not the variant
  EXPECT_EQ(r.entries[v2].model.palette[1], 0xFF00FF00u);
  EXPECT_EQ(r.entries[v2].model.palette[2], 0xFF00FFFFu);  // later records win
  EXPECT_EQ(r.entries[base].mirrorWanted, 2);
  // With no records the palette equals the base's and its slot is reused, yet a new entry with its
  // own id is still made.
  const uint16_t same = r.AddVariant(base, 0, {});
  EXPECT_EQ(same, 3);
  EXPECT_EQ(r.entries[same].paletteSlot, r.entries[base].paletteSlot);
  EXPECT_EQ(r.AddVariant(999, 0, {}), 999);  // not registered: nothing new
  // The base, v1, v2 and same; the unknown id added no entry.
  EXPECT_EQ(r.Count(), 4u);
}

TEST(ModelRegistry, StandAloneModels) {
  ModelRegistry r;
  VoxelModel empty;
  empty.Init(2, 2, 2);
  // A model without a filled voxel, or without any size, is refused before an entry is made, which
  // is why the first real model below still gets id 0.
  EXPECT_EQ(r.AddVariantFromModel("nada", empty), kNoModelId);
  EXPECT_EQ(r.AddVariantFromModel("nada", VoxelModel()), kNoModelId);
  EXPECT_EQ(r.Count(), 0u);
  const uint16_t id = r.AddVariantFromModel("barco_3", Cube(2, 1, 0xFF0000FFu));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(r.entries[id].name, "#barco_3");
  // No base: the entry is its own root and needs its own mesh.
  EXPECT_EQ(r.entries[id].baseId, kNoModelId);
}

TEST(ModelRegistry, RowsRacesTipsAndColours) {
  ModelRegistry r;
  r.itemModels.resize(3);
  r.itemModels[1].modelId = 7;
  EXPECT_EQ(r.ItemModelFor(1).modelId, 7);
  EXPECT_EQ(r.ItemModelFor(0xFFFF).modelId, kNoModelId);
  // 3 is the first index past the three rows. An index out of range reads a default row, with no
  // model and a zero grip, so callers need no check of their own.
  EXPECT_EQ(r.ItemModelFor(3).grip[0], 0.0f);

  EXPECT_EQ(CreatureTypeAt(r, 0), nullptr);
  std::vector<CreatureType> races(2);
  races[0].id = "human";
  races[1].id = "elf";
  r.races = &races;
  EXPECT_EQ(CreatureTypeAt(r, 1)->id, "elf");
  // An index past the end falls back to the first race. Null comes back only while the registry
  // has no race list.
  EXPECT_EQ(CreatureTypeAt(r, 2)->id, "human");

  VoxelModel stick;
  stick.Init(4, 10, 2);
  // One voxel is enough, because the tip is measured on the whole 4 x 10 x 2 box and not on its
  // filled part. From the grip (2, 1, 1) the top face centre (2, 10, 1) is 9 away, the bottom one
  // 1, and the side ones less than 5, so the top wins.
  stick.voxels[0] = 1;
  ItemModelRow row;
  row.modelId = Register(r, "items/stick", stick);
  row.grip[0] = 2;
  row.grip[1] = 1;
  row.grip[2] = 1;
  const ItemModelRow tipped = ModelTipPoint(row, r);
  EXPECT_EQ(tipped.hasTip, 1);
  EXPECT_FLOAT_EQ(tipped.tip[0], 2);
  EXPECT_FLOAT_EQ(tipped.tip[1], 10);
  EXPECT_FLOAT_EQ(tipped.tip[2], 1);
  ItemModelRow cube = row;
  cube.modelId = Register(r, "items/cube", Cube(4, 1, 0xFFFFFFFFu));
  cube.grip[0] = cube.grip[1] = cube.grip[2] = 2;  // every face centre equally far: the first wins
  const ItemModelRow first = ModelTipPoint(cube, r);
  // All six centres are 2 away from the grip (2, 2, 2); the low x face comes first, which puts the
  // tip at (0, 2, 2).
  EXPECT_FLOAT_EQ(first.tip[0], 0);
  EXPECT_FLOAT_EQ(first.tip[1], 2);
  ItemModelRow none;
  EXPECT_EQ(ModelTipPoint(none, r).hasTip, 0);

  const float c[3] = {1.0f, 0.5f, 0.2f};
  // Channels are truncated, not rounded: 0.5 * 255 = 127.5 becomes 127. The alpha keeps only its
  // low byte, so 300 becomes 300 - 256 = 44.
  EXPECT_EQ(PackColorRGBA(c, 300, 1.0f), 255u | 127u << 8 | 51u << 16 | 44u << 24);
  // The last argument multiplies the colour, which is then clamped at 1: red 2.0 becomes 255,
  // green 0.5 * 2 becomes 255, blue 0.2 * 2 becomes 102.
  EXPECT_EQ(PackColorRGBA(c, 255, 2.0f), 255u | 255u << 8 | 102u << 16 | 255u << 24);
}

// --- Names and files.

TEST(ModelFiles, NameRules) {
  struct Case {
    std::string name;
    bool ok;
  };
  // 64 characters is the longest name accepted. A slash may only stand between two parts that are
  // not empty, and capitals, dots, spaces and backslashes are refused.
  const Case cases[] = {{"a", true},
                        {std::string(64, 'a'), true},
                        {std::string(65, 'a'), false},
                        {"items/arrow", true},
                        {"a/b_c/9", true},
                        {"", false},
                        {"/items", false},
                        {"items/", false},
                        {"items//arrow", false},
                        {"Items/arrow", false},
                        {"items/arrow.vox", false},
                        {"items\\arrow", false},
                        {"it ems", false}};
  // The name is added to the message because all cases fail on this same line.
  for (const Case& c : cases) EXPECT_EQ(IsValidModelName(c.name), c.ok) << c.name;
}

TEST(ModelFiles, FilePaths) {
  // The slashes of a name become backslashes and the extension is added here, which is why names
  // must come without one.
  EXPECT_EQ(ModelFilePath(L"C\\mods\\models", "items/arrow"), L"C\\mods\\models\\items\\arrow.vox");
  // Names under skins/ go beside the models folder instead of inside it: the folder's last part is
  // dropped first.
  EXPECT_EQ(ModelFilePath(L"C\\mods\\models", "skins/orc/head"), L"C\\mods\\skins\\orc\\head.vox");
  // The last part of the folder is found after either kind of slash; what is joined on uses
  // backslashes.
  EXPECT_EQ(ModelFilePath(L"/x/mods/models", "skins/orc/head"), L"/x/mods\\skins\\orc\\head.vox");
  // With no parent to go up to, the skin stays under the given folder.
  EXPECT_EQ(ModelFilePath(L"models", "skins/a"), L"models\\skins\\a.vox");
}

struct ModsFixture : ::testing::Test {
  TempFolder temp;
  std::wstring models;
  // A fatal failure here keeps the test body from running, so the tests can count on the items
  // folder being there.
  void SetUp() override {
    models = temp.wide + L"\\mods\\models";
    ASSERT_TRUE(CreateDirectories(models + L"\\items"));
  }
  void Write(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size(), false, false, nullptr));
  }
};

TEST_F(ModsFixture, LoadModelPrefersFilesAndFallsBackToBuiltIns) {
  ModelRegistry r;
  r.modelsFolder = models;
  Write(models + L"\\items\\arrow.vox", WriteVoxFile(Cube(3, 4, 0xFF00FF00u)));
  data::ProblemList problems;
  const uint16_t arrow = r.LoadModel("items/arrow", 0, problems);
  ASSERT_EQ(arrow, 0);
  EXPECT_EQ(r.entries[arrow].model.d0, 3);  // the file, not the built-in 3 x 3 x 17
  // This is the size that tells the two apart: the file's cube is 3 deep and the built-in 17,
  // while d0 is 3 in both.
  EXPECT_EQ(r.entries[arrow].model.d2, 3);
  const uint16_t dart = r.LoadModel("items/dart", 0, problems);
  EXPECT_EQ(r.entries[dart].model.d2, 9);
  // A missing file is no problem as long as a built-in model has the name: dart had none and
  // nothing was reported.
  EXPECT_TRUE(problems.empty());
  // Again by name: the same id, mirror bits added.
  EXPECT_EQ(r.LoadModel("items/dart", 1, problems), dart);
  EXPECT_EQ(r.entries[dart].mirrorWanted, 1);
  EXPECT_EQ(r.Count(), 2u);
}

TEST_F(ModsFixture, LoadModelFailures) {
  ModelRegistry r;
  r.modelsFolder = models;
  // The first four bytes are right and the header ends right after them, so this is told as
  // truncated; dart below fails on those four bytes and is told as not a .vox file.
  Write(models + L"\\items\\broken.vox", {'V', 'O', 'X', ' ', 1});
  Write(models + L"\\items\\dart.vox", {'N', 'O', 'P', 'E'});
  VoxelModel hollow;
  hollow.Init(2, 2, 2);
  // A well-formed file that reads without error but has no filled voxel; it is refused for being
  // empty.
  Write(models + L"\\items\\hollow.vox", WriteVoxFile(hollow));
  data::ProblemList problems;
  // The capital letter fails the name check before any file is looked for, so the message names
  // the model and no path.
  EXPECT_EQ(r.LoadModel("items/Broken", 0, problems), kNoModelId);
  EXPECT_EQ(r.LoadModel("items/broken", 0, problems), kNoModelId);
  // This load succeeds with the built-in model and still adds a problem. Each of the six loads
  // adds exactly one, so the list below follows the order of the calls.
  const uint16_t dart = r.LoadModel("items/dart", 0, problems);
  EXPECT_EQ(r.LoadModel("items/hollow", 0, problems), kNoModelId);
  EXPECT_EQ(r.LoadModel("items/missing", 0, problems), kNoModelId);
  // Something other than a file in a model file's place is told as such,
  // and the built-in model of that name stands in.
  ASSERT_TRUE(CreateDirectories(models + L"\\items\\arrow.vox\\dentro"));
  const uint16_t arrow = r.LoadModel("items/arrow", 0, problems);
  EXPECT_TRUE(r.IsModel(arrow));
  // The files are named as the system opens them, with "/".
  const std::string folder = temp.native + "/mods/models";
  // A damaged file is said once, with what is wrong with it, never as a
  // file that does not exist.
  ASSERT_EQ(problems.size(), 6u);
  EXPECT_EQ(problems[0], "Modelo 'items/Broken': nombre inválido (a-z, 0-9, _ y /)");
  EXPECT_EQ(problems[1], folder + "/items/broken.vox: cabecera truncada; no hay un modelo integrado con ese nombre");
  EXPECT_EQ(problems[2], folder + "/items/dart.vox: no es un archivo .vox; se usa el modelo integrado con ese nombre");
  EXPECT_EQ(problems[3], folder + "/items/hollow.vox: modelo vacío; no hay un modelo integrado con ese nombre");
  EXPECT_EQ(problems[4],
            "Modelo 'items/missing': no existe mods/models/items/missing.vox ni un modelo integrado con ese nombre");
  EXPECT_EQ(problems[5], folder +
                             "/items/arrow.vox: no es un archivo (una carpeta u otra cosa ocupa su sitio); se usa "
                             "el modelo integrado con ese nombre");
  // The broken file fell back on the built-in dart.
  ASSERT_TRUE(r.IsModel(dart));
  EXPECT_EQ(r.entries[dart].model.d2, 9);
}

TEST_F(ModsFixture, FilesUpToFourMebibytes) {
  // A valid file padded with an unknown chunk to exactly the limit.
  std::vector<uint8_t> bytes = WriteVoxFile(Cube(2, 1, 0xFF0000FFu));
  // The 12 bytes are the chunk's header: four for its name, four for the length of its content,
  // four for its children, here none. If the file took 1000 bytes, the padding would be 4194304 -
  // 1000 - 12 = 4193292.
  const std::size_t pad = kMaxModelFileBytes - bytes.size() - 12;
  const uint32_t n = static_cast<uint32_t>(pad);
  // The length goes in low byte first: 4193292 is 0x3FFC0C, stored as 0C FC 3F 00.
  const uint8_t head[12] = {'P', 'A', 'D', ' ', uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24),
                            0,   0,   0,   0};
  bytes.insert(bytes.end(), head, head + 12);
  // Fills the chunk's content with zeros up to the length its header announces, ending exactly on
  // the limit.
  bytes.resize(kMaxModelFileBytes, 0);
  Write(models + L"\\items\\arrow.vox", bytes);
  // The same bytes plus one, so size alone separates the two files.
  bytes.push_back(0);
  Write(models + L"\\items\\dart.vox", bytes);
  ModelRegistry r;
  r.modelsFolder = models;
  data::ProblemList problems;
  EXPECT_EQ(r.entries.size(), 0u);
  const uint16_t arrow = r.LoadModel("items/arrow", 0, problems);
  const uint16_t dart = r.LoadModel("items/dart", 0, problems);
  EXPECT_EQ(r.entries[arrow].model.d0, 2);  // the file
  EXPECT_EQ(r.entries[dart].model.d2, 9);   // one byte over: the built-in, and a word on the file
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0],
            temp.native +
                "/mods/models/items/dart.vox: no se pudo leer (¿más de 4 MiB?); se usa el modelo integrado con ese "
                "nombre");
}

// --- Meshes and draws.

TEST(ModelMeshes, UploadDrawAndRelease) {
  ModelRegistry r;
  test::ModelRecordingDevice device;
  data::ProblemList problems;
  // Mirror bit 1 asks for a mirrored mesh besides the plain one.
  const uint16_t chest = r.LoadModel("blocks/chest", 1, problems);
  const uint16_t variant = r.AddVariant(chest, 0, {{1, 0xFF0000FFu}});
  VoxelModel hollow;
  hollow.Init(2, 2, 2);
  const uint16_t empty = Register(r, "empty", hollow);
  const Matrix4 m = Matrix4::Translation(1, 2, 3);
  r.Draw(&device, variant, 0, m);
  EXPECT_TRUE(device.draws.empty());  // nothing uploaded yet

  // The counter is global and other tests may have moved it, so only the difference counts.
  const uint32_t before = ReadPulseCount.load();
  r.UploadPending(&device);
  EXPECT_EQ(ReadPulseCount.load() - before, 2u);  // one per mesh-owning entry
  EXPECT_EQ(device.paletteOrder.size(), r.palettes.size());
  EXPECT_EQ(device.paletteOrder.front(), 0u);
  EXPECT_EQ(device.created, 3u);  // chest, its mirror, the empty model
  // A mesh is created for the empty model too, with no indices; Draw has to skip it on that count.
  EXPECT_EQ(r.entries[empty].mesh.indexCount, 0u);
  EXPECT_GT(r.entries[chest].mesh.indexCount, 0u);

  // Of the next four calls only this one draws: the empty model has no indices, 4000 is no
  // registered id, and the last has no device.
  r.Draw(&device, variant, 0, m);
  r.DrawModel(&device, empty, m);
  r.Draw(&device, 4000, 0, m);
  r.Draw(nullptr, chest, 0, m);
  ASSERT_EQ(device.draws.size(), 1u);
  // The variant owns no mesh: it borrows the chest's and brings its own palette slot, which is all
  // that tells the two apart on the device.
  EXPECT_EQ(device.draws[0].mesh, r.entries[chest].mesh.id);
  EXPECT_EQ(device.draws[0].slot, r.entries[variant].paletteSlot);
  EXPECT_NE(r.entries[variant].paletteSlot, r.entries[chest].paletteSlot);
  // Element 13 is the y of the translation (1, 2, 3).
  EXPECT_EQ(device.draws[0].matrix[13], 2.0f);
  r.Draw(&device, chest, 1, m);
  EXPECT_EQ(device.draws.back().mesh, r.entries[chest].mirroredMesh.id);

  // A second upload builds nothing new.
  r.UploadPending(&device);
  EXPECT_EQ(device.created, 3u);

  // Release frees everything; the next upload sends every palette again.
  r.auxBlockMeshes[1] = device.CreateMesh(MeshVoxelModel(Cube(1, 3, 0)));
  // The block mesh set just above belongs to no entry, so walking the entries alone would leave it
  // alive on the device.
  r.ReleaseMeshes(&device);
  EXPECT_TRUE(device.live.empty());
  // Back to zero along with the mesh flags; otherwise the next upload would take the palettes as
  // already sent.
  EXPECT_EQ(r.palettesUploaded, 0u);
  EXPECT_EQ(r.entries[chest].meshUploaded, 0);
  // Cleared so that the checks below see the second upload alone.
  device.paletteOrder.clear();
  r.UploadPending(&device);
  EXPECT_EQ(device.paletteOrder.size(), r.palettes.size());
  EXPECT_EQ(device.paletteOrder.front(), 0u);
}

TEST(ModelMeshes, MirroredOnlyWhenAsked) {
  ModelRegistry r;
  test::ModelRecordingDevice device;
  data::ProblemList problems;
  const uint16_t dart = r.LoadModel("items/dart", 0, problems);
  r.UploadPending(&device);
  // The dart was loaded with no mirror bits. Asking for its mirrored side draws nothing rather
  // than the plain mesh the wrong way round.
  r.Draw(&device, dart, 1, Matrix4());
  EXPECT_TRUE(device.draws.empty());
  // With no device there is nothing to destroy on, but the entries still drop their handles, and
  // id 0 means no mesh.
  r.ReleaseMeshes(nullptr);
  EXPECT_EQ(r.entries[dart].mesh.id, 0u);
}

TEST(ModelMeshes, MeshesShowEveryOuterFaceWithItsPaletteIndex) {
  VoxelModel m;
  // The gap at index 1 keeps the two voxels from touching, so neither hides a face of the other.
  m.Init(3, 1, 1);
  m.voxels[0] = 5;
  m.voxels[2] = 9;
  const SectionMesh mesh = MeshVoxelModel(m);
  // Two separate voxels: six faces each, two triangles per face.
  EXPECT_EQ(mesh.indices.size(), 2u * 6u * 6u);
  std::set<uint32_t> colours;
  // The palette index sits in bits 23 to 30 of the packed vertex; the set keeps each index once.
  for (const TerrainVertex& v : mesh.vertices) colours.insert((v.packedData >> 23) & 255);
  EXPECT_EQ(colours, (std::set<uint32_t>{5, 9}));
  const SectionMesh mirrored = MeshVoxelModel(m, true);
  EXPECT_EQ(mirrored.indices.size(), mesh.indices.size());
  test::ModelRecordingDevice device;
  const MeshHandle column = MakeColumnMesh(device, 7, 8);
  // 36 indices: one box of six faces, two triangles each.
  EXPECT_EQ(column.indexCount, 6u * 6u);
}

// --- Export.

struct ExportFixture : ::testing::Test {
  TempFolder temp;
  std::wstring mods;
  std::string saved;
  void SetUp() override {
    mods = temp.wide + L"\\mods";
    ASSERT_TRUE(CreateDirectories(mods));
  }
  // Runs the export with standard output captured.
  int Export(std::string& out) { return Export(mods, out); }
  // Descriptor 1 itself is pointed at a temporary file, so the text is caught however the export
  // prints it. The status is returned and the text left in out.
  int Export(const std::wstring& folder, std::string& out) {
    // Text still buffered from before would otherwise land in the captured file.
    std::fflush(stdout);
    char name[] = "/tmp/gh_export_XXXXXX";
    const int fd = mkstemp(name);
    // A copy of the real standard output, needed to put it back afterwards.
    const int keep = dup(1);
    dup2(fd, 1);
    const int status = ExportModels(folder);
    // Must come before descriptor 1 is restored, or the end of the export's text would go to the
    // real output and be missing from out.
    std::fflush(stdout);
    dup2(keep, 1);
    close(keep);
    // Opened again by name, so reading starts at the beginning while fd stands at the end of what
    // was written. The file can only be unlinked after this.
    std::ifstream in(name);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    close(fd);
    unlink(name);
    return status;
  }
  // Counts the lines that begin with the given text, the last one too when it has no newline. In
  // "a\nb\na" the line starts are 0, 2 and 4, and "a" is counted twice.
  static int Lines(const std::string& text, const std::string& start) {
    int n = 0;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      if (text.compare(at, start.size(), start) == 0) ++n;
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return n;
  }
};

TEST_F(ExportFixture, WritesEveryBuiltInOnceAndNeverOverwrites) {
  std::string out;
  // The captured text is shown on failure, since it never reached the terminal.
  ASSERT_EQ(Export(out), 0) << out;
  // One line per built-in model; adding one to the table changes this number here and in the tests
  // below.
  EXPECT_EQ(Lines(out, "exportado: "), 79);
  const std::string folder = temp.native + "/mods/models/";
  EXPECT_NE(out.find("exportado: " + folder + "items/arrow.vox\n"), std::string::npos);
  EXPECT_TRUE(IsRegularFile(Utf8ToWide(folder + "items/arrow.vox")));
  // Each file is read back and compared with the model built afresh, which tests the writer and
  // the reader together.
  for (const BuiltinModelRow& row : BuiltinModelTable()) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(ModelFilePath(mods + L"\\models", row.name), bytes, kMaxModelFileBytes)) << row.name;
    VoxelModel read, built;
    std::string error;
    ASSERT_TRUE(ReadVoxFile(bytes.size(), bytes.data(), read, error)) << row.name << error;
    ASSERT_TRUE(FindBuiltinModel(row.name, built));
    EXPECT_EQ(read.voxels, built.voxels) << row.name;
    // Entry 0 is left out: it stands for an empty voxel and its colour does not count.
    for (int i = 1; i < 256; ++i) EXPECT_EQ(read.palette[i], built.palette[i]) << row.name;
    struct stat st;
    ASSERT_EQ(stat(NativePath(ModelFilePath(mods + L"\\models", row.name)).c_str(), &st), 0);
  }
  // A second run leaves every file alone.
  std::string again;
  // Finding a file already there is not a failure, so the status stays 0.
  EXPECT_EQ(Export(again), 0);
  EXPECT_EQ(Lines(again, "ya existe, no se toca: "), 79);
  EXPECT_EQ(Lines(again, "exportado: "), 0);
}

TEST_F(ExportFixture, FailuresEndNonZero) {
  // Permission bits do not stop root, so the export would succeed and the checks would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_TRUE(CreateDirectories(mods + L"\\models"));
  ASSERT_EQ(chmod(NativePath(mods + L"\\models").c_str(), 0555), 0);
  std::string out;
  EXPECT_NE(Export(out), 0);
  // The export goes on after a failure and reports each model. These checks do not end the test
  // when they fail, so the permissions below are put back either way.
  EXPECT_EQ(Lines(out, "ERROR al escribir: "), 79);
  chmod(NativePath(mods + L"\\models").c_str(), 0775);
}

TEST_F(ExportFixture, AModelsFolderThatCannotBeMadeFailsEveryModel) {
  // A file where the folder should be: nothing can be written, even by root.
  const std::vector<uint8_t> bytes = {'x'};
  ASSERT_TRUE(WriteFileBytes(mods + L"\\models", bytes.data(), bytes.size(), false, false, nullptr));
  std::string out;
  EXPECT_EQ(Export(out), 1);
  EXPECT_EQ(Lines(out, "ERROR al escribir: "), 79);
}

TEST_F(ExportFixture, ALinkWhereAModelGoesIsNotWrittenThrough) {
  ASSERT_TRUE(CreateDirectories(mods + L"\\models\\items"));
  // Nothing exists at this path, so a file there afterwards could only come from writing through
  // the link.
  const std::string target = temp.native + "/elsewhere";
  ASSERT_EQ(symlink(target.c_str(), NativePath(mods + L"\\models\\items\\arrow.vox").c_str()), 0);
  std::string out;
  // One failed model is enough for a non-zero status, although the others are still tried.
  EXPECT_NE(Export(out), 0);
  EXPECT_EQ(Lines(out, "ERROR al escribir: "), 1);
  EXPECT_NE(access(target.c_str(), F_OK), 0);
}

TEST_F(ExportFixture, NoModsFolder) {
  std::string out;
  EXPECT_EQ(Export(L"", out), 1);
  // The whole output is compared, so this message must be the only thing printed, with no line per
  // model.
  EXPECT_EQ(out, "No se encontró la carpeta 'mods' junto al ejecutable ni en la carpeta padre\n");
}

}  // namespace

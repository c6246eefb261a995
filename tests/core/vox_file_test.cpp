// The .vox reader and writer: hand-made files for every refusal and every
// rule of the chunks, files written by voxel editors and other tools, and
// the writer read back by this reader and by an independent decoder.

#include "core/vox_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/files.h"
#include "temp_folder.h"

namespace {

using game::ReadVoxFile;
using game::VoxelModel;

// A file built chunk by chunk, independently of the writer under test.
struct VoxBuilder {
  // Holds only the chunks that go inside MAIN. The file header is added by Bytes, so offsets in
  // here are 20 less than in the finished file.
  std::vector<uint8_t> chunks;
  uint32_t version = 150;

  // Writes the lowest byte first whatever the machine's own order: 150 becomes 96 00 00 00 in hex.
  static void U32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The default of declared means "use the real content size". Another value is written as it is
  // while the content stays whole, which is how a test makes a chunk that lies about its length.
  VoxBuilder& Chunk(const char* id, const std::vector<uint8_t>& content, uint32_t declared = 0xFFFFFFFFu) {
    // Copies exactly four characters without the terminator, so id needs at least four.
    chunks.insert(chunks.end(), id, id + 4);
    U32(chunks, declared == 0xFFFFFFFFu ? static_cast<uint32_t>(content.size()) : declared);
    // The size of the child chunks, zero because the chunks built here hold none.
    U32(chunks, 0);
    chunks.insert(chunks.end(), content.begin(), content.end());
    return *this;
  }
  VoxBuilder& Size(uint32_t x, uint32_t y, uint32_t z) {
    std::vector<uint8_t> c;
    U32(c, x);
    U32(c, y);
    U32(c, z);
    return Chunk("SIZE", c);
  }
  // The count comes first, then four bytes a record: x, y, z and the palette index. The count
  // follows the list, so a wrong count has to be built with Chunk instead.
  VoxBuilder& Voxels(const std::vector<std::array<uint8_t, 4>>& records) {
    std::vector<uint8_t> c;
    U32(c, static_cast<uint32_t>(records.size()));
    for (const auto& r : records) c.insert(c.end(), r.begin(), r.end());
    return Chunk("XYZI", c);
  }
  // A dictionary is a count of pairs, then key and value in turn, both as a length followed by the
  // characters with no terminator. Pairs keep the order given, so a test can put a strength before
  // its type.
  VoxBuilder& Material(uint32_t id, const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<uint8_t> c;
    U32(c, id);
    U32(c, static_cast<uint32_t>(pairs.size()));
    for (const auto& [k, v] : pairs) {
      U32(c, static_cast<uint32_t>(k.size()));
      c.insert(c.end(), k.begin(), k.end());
      U32(c, static_cast<uint32_t>(v.size()));
      c.insert(c.end(), v.begin(), v.end());
    }
    return Chunk("MATL", c);
  }
  // The header takes 20 bytes: magic at 0, version at 4, the MAIN id at 8, its own content size at
  // 12 and the size of its children at 16. The builder is left unchanged, so it can be changed and
  // asked for bytes again.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> f = {'V', 'O', 'X', ' '};
    U32(f, version);
    f.insert(f.end(), {'M', 'A', 'I', 'N'});
    U32(f, 0);
    U32(f, static_cast<uint32_t>(chunks.size()));
    f.insert(f.end(), chunks.begin(), chunks.end());
    return f;
  }
};

struct ReadResult {
  bool ok = false;
  VoxelModel model;
  std::string error;
};

// Starts from a fresh model and error, so nothing from an earlier read can make a later check
// pass.
ReadResult Read(const std::vector<uint8_t>& bytes) {
  ReadResult r;
  r.ok = ReadVoxFile(bytes.size(), bytes.data(), r.model, r.error);
  return r;
}

uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return game::PackRgba(r, g, b, a); }

// The smallest valid file here: 20 bytes of header, 24 of SIZE and 20 of XYZI, 64 in total.
std::vector<uint8_t> OneVoxel() { return VoxBuilder().Size(1, 1, 1).Voxels({{0, 0, 0, 1}}).Bytes(); }

TEST(VoxFile, RefusesBrokenFilesWithTheirMessage) {
  std::vector<uint8_t> good = OneVoxel();
  // n must not exceed the 64 bytes of the good file, or the range would run past its end.
  auto cut = [&](std::size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  std::vector<uint8_t> badMagic = good;
  badMagic[3] = 'X';
  std::vector<uint8_t> badMain = good;
  // Byte 8 is the first letter of the MAIN id.
  badMain[8] = 'm';
  std::vector<uint8_t> mainTooLong = good;
  mainTooLong[12] = 200;  // MAIN content size past the end
  // A palette needs 256 colours of 4 bytes, 1024 in total, so this one is a single byte short.
  std::vector<uint8_t> withRgba1023 =
      VoxBuilder().Size(1, 1, 1).Voxels({{0, 0, 0, 1}}).Chunk("RGBA", std::vector<uint8_t>(1023, 7)).Bytes();
  // Three sides of 4 bytes need 12 bytes; 8 leave the last side out.
  std::vector<uint8_t> shortSize =
      VoxBuilder().Chunk("SIZE", std::vector<uint8_t>(8, 1)).Voxels({{0, 0, 0, 1}}).Bytes();
  // Two bytes cannot even hold the 4-byte count.
  std::vector<uint8_t> shortXyzi = VoxBuilder().Size(1, 1, 1).Chunk("XYZI", {1, 0}).Bytes();
  // The count says 2, which needs 8 bytes of records, but only the 4 bytes of one record follow.
  std::vector<uint8_t> overCount = VoxBuilder().Size(1, 1, 1).Chunk("XYZI", {2, 0, 0, 0, 0, 0, 0, 1}).Bytes();
  // A MATL that declares 8 bytes but whose dictionary runs on inside the file.
  VoxBuilder longMaterial;
  longMaterial.Size(1, 1, 1).Voxels({{0, 0, 0, 1}});
  {
    std::vector<uint8_t> c;
    VoxBuilder::U32(c, 1);
    VoxBuilder::U32(c, 1);
    // The content comes to 26 bytes: 4 for the id, 4 for the pair count and 9 for either string
    // with its length. The declared 8 end right after the count, so the strings lie outside the
    // chunk yet inside the file.
    for (const char* t : {"_type", "_emit"}) {
      VoxBuilder::U32(c, 5);
      c.insert(c.end(), t, t + 5);
    }
    longMaterial.Chunk("MATL", c, 8);
  }
  std::vector<uint8_t> chunkPastEnd =
      VoxBuilder().Size(1, 1, 1).Voxels({{0, 0, 0, 1}}).Chunk("nTRN", {1, 2, 3}, 50).Bytes();

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // A file cut at 20 still declares 44 bytes of children but is refused for having no model, so
  // that size is not what stops the reader. Cut at 31, the 11 bytes left are less than the 12 of a
  // chunk header and also count as the end. Size messages use the file's x, y, z order and print
  // signed numbers, hence 1x0x1 for a zero y and -1 for 0xFFFFFFFF.
  const Case cases[] = {
      {"empty", {}, "no es un archivo .vox"},
      {"three bytes", cut(3), "no es un archivo .vox"},
      {"wrong magic", badMagic, "no es un archivo .vox"},
      {"magic only", cut(4), "cabecera truncada"},
      {"seven bytes", cut(7), "cabecera truncada"},
      {"no MAIN id", cut(8), "falta el bloque MAIN"},
      {"wrong MAIN id", badMain, "falta el bloque MAIN"},
      {"MAIN sizes cut", cut(19), "falta el bloque MAIN"},
      {"MAIN content past the end", mainTooLong, "bloque MAIN truncado"},
      {"nothing after MAIN", cut(20), "el archivo no contiene ningún modelo"},
      {"eleven bytes after MAIN", cut(31), "el archivo no contiene ningún modelo"},
      {"SIZE without XYZI", VoxBuilder().Size(2, 2, 2).Bytes(), "el archivo no contiene ningún modelo"},
      {"XYZI without SIZE", VoxBuilder().Voxels({{0, 0, 0, 1}}).Bytes(), "el archivo no contiene ningún modelo"},
      {"chunk past the end", chunkPastEnd, "bloque con tamaño fuera del archivo"},
      {"SIZE of 8 bytes", shortSize, "bloque SIZE inválido"},
      {"XYZI of 2 bytes", shortXyzi, "bloque XYZI inválido"},
      {"XYZI counts 2 holds 1", overCount, "XYZI declara más vóxeles de los que contiene"},
      {"RGBA of 1023 bytes", withRgba1023, "bloque RGBA incompleto"},
      {"MATL reads past its size", longMaterial.Bytes(), "bloque con más datos de los que declara"},
      {"33 wide", VoxBuilder().Size(33, 1, 1).Voxels({{0, 0, 0, 1}}).Bytes(),
       "el modelo mide 33x1x1; el máximo por lado es 32"},
      {"0 deep", VoxBuilder().Size(1, 0, 1).Voxels({{0, 0, 0, 1}}).Bytes(),
       "el modelo mide 1x0x1; el máximo por lado es 32"},
      {"huge side", VoxBuilder().Size(0xFFFFFFFFu, 1, 1).Voxels({{0, 0, 0, 1}}).Bytes(),
       "el modelo mide -1x1x1; el máximo por lado es 32"},
  };
  for (const Case& c : cases) {
    ReadResult r = Read(c.bytes);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, c.message) << c.what;
  }
  // Shows that the base file is accepted, so the refusals above come from the changes made to it.
  EXPECT_TRUE(Read(good).ok);
}

TEST(VoxFile, MapsFileAxesToModelAxes) {
  // File x 3, y 2, z 4 (z up) -> model 3 wide, 4 high, 2 deep.
  ReadResult r = Read(VoxBuilder().Size(3, 2, 4).Voxels({{0, 0, 0, 5}, {2, 1, 3, 6}, {1, 0, 2, 7}}).Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.d0, 3);
  EXPECT_EQ(r.model.d1, 4);
  EXPECT_EQ(r.model.d2, 2);
  EXPECT_EQ(r.model.At(2, 0, 1), 5);  // (xs-1-0, z, ys-1-0)
  // Record {2, 1, 3} lands at (3-1-2, 3, 2-1-1). File x and y are mirrored, while z becomes the
  // height without being turned round.
  EXPECT_EQ(r.model.At(0, 3, 0), 6);
  EXPECT_EQ(r.model.At(1, 2, 1), 7);
  EXPECT_EQ(r.model.SolidCount(), 3u);
}

TEST(VoxFile, LargestModelLoadsAndLaterRecordsWin) {
  // 32 is the largest side allowed. The first record tests the far corner, which mirrors to (0,
  // 31, 0), and the last two share one cell.
  ReadResult r = Read(VoxBuilder().Size(32, 32, 32).Voxels({{31, 31, 31, 2}, {0, 0, 0, 3}, {0, 0, 0, 4}}).Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.At(0, 31, 0), 2);
  EXPECT_EQ(r.model.At(31, 0, 31), 4);
}

TEST(VoxFile, DropsEmptyAndOutsideRecords) {
  // Index 0 means empty, and a coordinate equal to the side of 2 is already outside. Such records
  // are skipped without failing the file, so only {1, 1, 1, 9} is left, at (2-1-1, 1, 2-1-1).
  ReadResult r =
      Read(VoxBuilder()
               .Size(2, 2, 2)
               .Voxels({{0, 0, 0, 0}, {2, 0, 0, 1}, {0, 2, 0, 1}, {0, 0, 2, 1}, {255, 0, 0, 1}, {1, 1, 1, 9}})
               .Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.SolidCount(), 1u);
  EXPECT_EQ(r.model.At(0, 1, 0), 9);
}

TEST(VoxFile, VersionDoesNotMatter) {
  VoxBuilder b;
  b.Size(2, 1, 1).Voxels({{1, 0, 0, 3}});
  ReadResult v150 = Read(b.Bytes());
  // The version is read when Bytes runs, so both files hold the same chunks and differ only in
  // that field.
  b.version = 200;
  ReadResult v200 = Read(b.Bytes());
  ASSERT_TRUE(v150.ok && v200.ok);
  EXPECT_EQ(v150.model.voxels, v200.model.voxels);
  EXPECT_EQ(v150.model.palette, v200.model.palette);
}

TEST(VoxFile, ReadsTheFirstModelOnly) {
  // An XYZI before any SIZE is skipped; the second SIZE and XYZI are ignored.
  ReadResult r = Read(VoxBuilder()
                          .Voxels({{0, 0, 0, 9}})
                          .Chunk("nTRN", {1, 2, 3, 4})
                          .Size(2, 1, 1)
                          .Voxels({{1, 0, 0, 4}})
                          .Size(5, 5, 5)
                          .Voxels({{4, 4, 4, 8}, {0, 0, 0, 8}})
                          .Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.d0, 2);
  EXPECT_EQ(r.model.SolidCount(), 1u);
  // The record has x 1 in a model 2 wide, so it mirrors to 2-1-1 = 0.
  EXPECT_EQ(r.model.At(0, 0, 0), 4);
}

TEST(VoxFile, WithoutAPaletteChunkTheEditorsDefaultPaletteApplies) {
  ReadResult r = Read(OneVoxel());
  ASSERT_TRUE(r.ok);
  // Entries 1 to 215 are a colour cube in steps of 51 with blue falling fastest, then green, then
  // red: 2 is one step less blue, and 7, six entries after 1, is one step less green. Black would
  // be the 216th colour and is left out. Four ramps of ten follow from 216: red, green, blue and
  // grey, running from 0xEE down to 0x11.
  const auto& p = r.model.palette;
  EXPECT_EQ(p[0], 0u);
  EXPECT_EQ(p[1], Rgba(255, 255, 255, 255));
  EXPECT_EQ(p[2], Rgba(255, 255, 204, 255));
  EXPECT_EQ(p[7], Rgba(255, 204, 255, 255));
  EXPECT_EQ(p[215], Rgba(0, 0, 51, 255));
  EXPECT_EQ(p[216], Rgba(0xEE, 0, 0, 255));
  EXPECT_EQ(p[235], Rgba(0, 0x11, 0, 255));
  EXPECT_EQ(p[236], Rgba(0, 0, 0xEE, 255));
  EXPECT_EQ(p[245], Rgba(0, 0, 0x11, 255));
  EXPECT_EQ(p[246], Rgba(0xEE, 0xEE, 0xEE, 255));
  EXPECT_EQ(p[255], Rgba(0x11, 0x11, 0x11, 255));
}

TEST(VoxFile, DefaultPaletteMatchesTheFormatDescription) {
  const std::string path = std::string(GH_SHARED_DIR) + "/testdata/vox/default_palette.txt";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << "shared test data absent: " << path;
  const auto& palette = game::VoxDefaultPalette();
  std::string line;
  int i = 0;
  // Each line is 0xAABBGGRR for palette index i.
  while (std::getline(in, line) && i < 256) {
    const uint32_t abgr = static_cast<uint32_t>(std::stoul(line, nullptr, 16));
    // Index 0 stands for an empty cell, so its line is counted but its colour is not compared.
    if (i > 0) {
      EXPECT_EQ(palette[i], abgr) << "index " << i;
    }
    ++i;
  }
  // Catches a list that is too short, which would otherwise pass with the missing colours
  // unchecked.
  EXPECT_EQ(i, 256);
}

TEST(VoxFile, PaletteChunkGivesIndexKPlusOne) {
  // Twice the 1024 bytes needed, so this also shows that a longer palette chunk is accepted.
  std::vector<uint8_t> rgba(2048, 0);
  for (int k = 0; k < 256; ++k) {
    // Red counts up and alpha counts down, so a colour one place off shows up in both.
    rgba[4 * k] = static_cast<uint8_t>(k);
    rgba[4 * k + 1] = 10;
    rgba[4 * k + 2] = 20;
    rgba[4 * k + 3] = static_cast<uint8_t>(255 - k);
  }
  ReadResult r = Read(VoxBuilder().Size(1, 1, 1).Voxels({{0, 0, 0, 1}}).Chunk("RGBA", rgba).Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.palette[0], 0u);
  EXPECT_EQ(r.model.palette[1], Rgba(0, 10, 20, 255));
  // Index 255 takes entry k = 254, giving red 254 and alpha 255-254 = 1. The last entry, k = 255,
  // would belong to index 256, which does not exist.
  EXPECT_EQ(r.model.palette[255], Rgba(254, 10, 20, 1));
}

TEST(VoxFile, EmissiveMaterials) {
  struct Case {
    const char* what;
    uint32_t material;
    std::vector<std::pair<std::string, std::string>> pairs;
    int index;
    uint8_t level;
  };
  // A glow needs the _type _emit. Its strength is held between 0.25 and 1, multiplied by 255 and
  // cut to a whole number: 0.1 becomes 0.25 and gives 63.75, so 63, and 0.5 gives 127. Without a
  // strength the glow is full. From x0.7a8 the letters are dropped, leaving 0.78 and so 198. The
  // order of the pairs makes no difference.
  const Case cases[] = {
      {"emit without strength", 3, {{"_type", "_emit"}}, 3, 255},
      {"strength 0.1 is clamped", 4, {{"_type", "_emit"}, {"_emit", "0.1"}}, 4, 63},
      {"strength 0.5", 5, {{"_emit", "0.5"}, {"_type", "_emit"}}, 5, 127},
      {"strength with noise", 5, {{"_type", "_emit"}, {"_emit", "x0.7a8"}}, 5, 198},
      {"strength above one", 6, {{"_type", "_emit"}, {"_emit", "3"}}, 6, 255},
      {"no _type", 7, {{"_emit", "1.0"}}, 7, 0},
      {"another type", 8, {{"_type", "_glass"}, {"_emit", "1.0"}}, 8, 0},
      {"material 0 ignored", 0, {{"_type", "_emit"}}, 0, 0},
      {"material 256 ignored", 256, {{"_type", "_emit"}}, 0, 0},
      {"no pairs", 9, {}, 9, 0},
  };
  for (const Case& c : cases) {
    ReadResult r = Read(VoxBuilder().Size(1, 1, 1).Voxels({{0, 0, 0, 1}}).Material(c.material, c.pairs).Bytes());
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.model.emissive[c.index], c.level) << c.what;
    // The sum over the whole table equals the one expected level, so a glow stored at a wrong
    // index, or at two, fails here.
    uint32_t total = 0;
    for (uint8_t e : r.model.emissive) total += e;
    EXPECT_EQ(total, c.level) << c.what;
  }
  // A later material of the same index wins; a key longer than 256 bytes
  // stops the dictionary and glows at 0.
  ReadResult twice = Read(VoxBuilder()
                              .Size(1, 1, 1)
                              .Voxels({{0, 0, 0, 1}})
                              .Material(2, {{"_type", "_emit"}})
                              .Material(2, {{"_type", "_emit"}, {"_emit", "0.5"}})
                              .Material(3, {{"_type", "_emit"}})
                              .Material(3, {{std::string(257, 'k'), "_emit"}})
                              .Bytes());
  ASSERT_TRUE(twice.ok) << twice.error;
  EXPECT_EQ(twice.model.emissive[2], 127);
  // The first material 3 had set this to 255, so the 0 shows that the second one replaced it
  // rather than being skipped.
  EXPECT_EQ(twice.model.emissive[3], 0);
}

// Random models through the writer and back.
VoxelModel RandomModel(std::mt19937& rng) {
  VoxelModel m;
  std::uniform_int_distribution<int> side(1, 32);
  // Sides stay within the 32 the reader accepts. The same seed can give other models under another
  // standard library, so tests must compare with the model they drew and not with fixed numbers.
  m.Init(side(rng), side(rng), side(rng));
  std::uniform_int_distribution<int> byte(0, 255);
  // About a third of the cells get a value, which may itself be 0, so models mix solid and empty
  // cells.
  for (uint8_t& v : m.voxels) v = byte(rng) < 90 ? static_cast<uint8_t>(byte(rng)) : 0;
  for (uint32_t& c : m.palette) c = static_cast<uint32_t>(rng());
  // Keeps index 0 as the empty entry; the glow loop below starts at 1 for the same reason.
  m.palette[0] = 0;
  for (int i = 1; i < 256; ++i) m.emissive[i] = byte(rng) < 40 ? static_cast<uint8_t>(byte(rng)) : 0;
  return m;
}

uint8_t GlowAfterRoundTrip(uint8_t level) {
  // Without this, 0 would be raised to the lowest strength and come out as 63.
  if (level == 0) return 0;
  // The writer keeps two decimals, so the level is first rounded to hundredths. For 200, (20000 +
  // 127) / 255 gives 78, and 0.78 * 255 = 198.9 is cut to 198. For 1 the hundredths are 0, which
  // the lower limit lifts to 0.25, so 63 comes back.
  const uint32_t q = (level * 100u + 127u) / 255u;
  const double strength = q / 100.0;
  return static_cast<uint8_t>((strength < 0.25 ? 0.25 : strength > 1.0 ? 1.0 : strength) * 255.0);
}

TEST(VoxFile, WrittenModelsReadBackToTheSameCellsAndColours) {
  // The fixed seed repeats the same 40 models on a given library, so a failure can be run again.
  std::mt19937 rng(1234);
  for (int n = 0; n < 40; ++n) {
    const VoxelModel m = RandomModel(rng);
    const std::vector<uint8_t> bytes = game::WriteVoxFile(m);
    ReadResult r = Read(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.model.d0, m.d0);
    EXPECT_EQ(r.model.d1, m.d1);
    EXPECT_EQ(r.model.d2, m.d2);
    EXPECT_EQ(r.model.voxels, m.voxels);
    for (int i = 1; i < 256; ++i) {
      // The drawn colours have random alpha, so this compares alpha as well as red, green and
      // blue.
      EXPECT_EQ(r.model.palette[i], m.palette[i]);
      EXPECT_EQ(r.model.emissive[i], GlowAfterRoundTrip(m.emissive[i]));
    }
    // Glow levels may change on the first trip, 1 to 63 for instance, so the second file is
    // compared by size and not byte by byte.
    EXPECT_EQ(game::WriteVoxFile(r.model).size(), bytes.size());
  }
}

TEST(VoxFile, GlowLevelsComeBackCloseToWhatWasWritten) {
  struct Case {
    uint8_t written, read;
  };
  // 254 rounds to 1.00 and comes back as 255. 64, 63 and 1 all come back as 63, the lowest glow a
  // strength can give.
  const Case cases[] = {{255, 255}, {254, 255}, {200, 198}, {128, 127}, {64, 63}, {63, 63}, {1, 63}};
  for (const Case& c : cases) {
    VoxelModel m;
    m.Init(1, 1, 1);
    m.voxels[0] = 1;
    m.emissive[1] = c.written;
    ReadResult r = Read(game::WriteVoxFile(m));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.model.emissive[1], c.read) << int(c.written);
  }
}

TEST(VoxFile, WriterLayout) {
  VoxelModel m;
  m.Init(2, 3, 4);
  m.voxels[m.Index(1, 2, 3)] = 5;
  m.emissive[5] = 128;
  const std::vector<uint8_t> f = game::WriteVoxFile(m);
  // The top byte is widened to unsigned before its shift, since 0x80 or more moved up 24 places
  // would not fit a signed int.
  auto u32 = [&](std::size_t at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24; };
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "VOX ");
  EXPECT_EQ(u32(4), 150u);
  // The rest of the file after the 20-byte header must be counted as children of MAIN.
  EXPECT_EQ(u32(16), f.size() - 20);
  // SIZE holds (d0, d2, d1).
  EXPECT_EQ(u32(32), 2u);
  // SIZE starts at 20 and its content at 32, after a 12-byte chunk header. The second side written
  // is the model's depth, 4, and the height of 3 comes last.
  EXPECT_EQ(u32(36), 4u);
  EXPECT_EQ(u32(40), 3u);
  // One record: (d0-1-i0, d2-1-i2, i1, value).
  EXPECT_EQ(u32(56), 1u);
  // XYZI starts at 44, its count is at 56 and its first record at 60. Cell (1, 2, 3) becomes x =
  // 2-1-1 = 0, y = 4-1-3 = 0 and z = 2.
  EXPECT_EQ(f[60], 0);
  EXPECT_EQ(f[61], 0);
  EXPECT_EQ(f[62], 2);
  EXPECT_EQ(f[63], 5);
  const std::string tail(f.end() - 10, f.end());
  // The last four bytes are the strength of the only glowing index: (12800 + 127) / 255 is 50
  // hundredths, written with both decimals.
  EXPECT_EQ(tail.substr(6), "0.50");
}

// --- Files written by editors and other tools.

std::string TestData(const std::string& name) { return std::string(GH_SHARED_DIR) + "/testdata/vox/" + name; }

bool Load(const std::string& path, std::vector<uint8_t>& bytes) {
  return game::ReadFileBytes(game::Utf8ToWide(path), bytes, 1u << 30);
}

// The file voxel and colour of every model cell, with the reader's axes
// undone: (x, y, z) of the file -> "rrggbb".
std::map<std::tuple<int, int, int>, std::string> FileVoxels(const VoxelModel& m) {
  std::map<std::tuple<int, int, int>, std::string> out;
  for (int i2 = 0; i2 < m.d2; ++i2)
    for (int i1 = 0; i1 < m.d1; ++i1)
      for (int i0 = 0; i0 < m.d0; ++i0) {
        const uint8_t v = m.At(i0, i1, i2);
        // Empty cells are left out, so two maps are equal only if they have the same solid cells.
        if (v == 0) continue;
        char colour[8];
        const uint32_t c = m.palette[v];
        // Red is the lowest byte of a packed colour. Alpha is left out, so these maps say nothing
        // about it.
        std::snprintf(colour, sizeof colour, "%02x%02x%02x", c & 255, (c >> 8) & 255, (c >> 16) & 255);
        // Undoes the mirroring of the reader: i0 = 0 in a model 3 wide goes back to file x 2, and
        // the height is the file's z.
        out[{m.d0 - 1 - i0, m.d2 - 1 - i2, i1}] = colour;
      }
  return out;
}

// voxdump.py's decode of the first model of a file, same keys.
std::map<std::tuple<int, int, int>, std::string> Voxdump(const std::string& file) {
  std::map<std::tuple<int, int, int>, std::string> out;
  // The quotes keep a path with spaces together as one argument of the shell command.
  const std::string cmd = "/usr/bin/python3 '" + TestData("voxdump.py") + "' '" + file + "' --txt";
  FILE* p = ::popen(cmd.c_str(), "r");
  // An empty map also stands for a decoder that could not be started, so a caller must not take it
  // as proof of an empty model.
  if (!p) return out;
  char line[128];
  while (std::fgets(line, sizeof line, p)) {
    int model, x, y, z;
    char colour[16];
    // Lines that do not give four numbers and a colour are passed over. Only model 0 is kept,
    // because the reader takes the first model of a file. The limit of 15 leaves room for the
    // terminator in colour.
    if (std::sscanf(line, "%d %d %d %d %15s", &model, &x, &y, &z, colour) == 5 && model == 0) {
      out[{x, y, z}] = colour;
    }
  }
  ::pclose(p);
  return out;
}

bool HavePython() { return ::access("/usr/bin/python3", X_OK) == 0; }

TEST(VoxFile, MayorMatchesTheEditorsDecodeCellByCell) {
  std::vector<uint8_t> bytes;
  std::ifstream txt(TestData("goxel/goxel_chr_mayor_reexport.txt"));
  if (!Load(TestData("mmmm_chr_mayor.vox"), bytes) || !txt) GTEST_SKIP() << "shared test data absent";
  ReadResult r = Read(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.d0, 8);
  EXPECT_EQ(r.model.d1, 13);
  EXPECT_EQ(r.model.d2, 6);
  // goxel moves the model by its own origin: compare from the lowest corner.
  std::map<std::tuple<int, int, int>, std::string> theirs;
  std::string line;
  // Starts above any coordinate expected, so the first row replaces it.
  int lo[3] = {1 << 30, 1 << 30, 1 << 30};
  std::vector<std::tuple<int, int, int, std::string>> rows;
  while (std::getline(txt, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int x, y, z;
    std::string c;
    in >> x >> y >> z >> c;
    // Rows are kept until the end because the lowest corner is known only once the whole list has
    // been read.
    rows.emplace_back(x, y, z, c);
    lo[0] = std::min(lo[0], x);
    lo[1] = std::min(lo[1], y);
    lo[2] = std::min(lo[2], z);
  }
  for (const auto& [x, y, z, c] : rows) theirs[{x - lo[0], y - lo[1], z - lo[2]}] = c;
  std::map<std::tuple<int, int, int>, std::string> ours;
  const auto mine = FileVoxels(r.model);
  int ml[3] = {1 << 30, 1 << 30, 1 << 30};
  for (const auto& [k, c] : mine) {
    ml[0] = std::min(ml[0], std::get<0>(k));
    ml[1] = std::min(ml[1], std::get<1>(k));
    ml[2] = std::min(ml[2], std::get<2>(k));
  }
  // Our cells are moved to their lowest corner too, so both maps start at 0 on the three axes and
  // only shape and colour are compared.
  for (const auto& [k, c] : mine) ours[{std::get<0>(k) - ml[0], std::get<1>(k) - ml[1], std::get<2>(k) - ml[2]}] = c;
  // A fixed count keeps two maps that are both empty or both cut short from passing as equal.
  EXPECT_EQ(ours.size(), 340u);
  EXPECT_EQ(ours, theirs);
  // goxel's own re-export, which carries a palette chunk, reads the same.
  std::vector<uint8_t> again;
  ASSERT_TRUE(Load(TestData("goxel/goxel_chr_mayor_reexport.vox"), again));
  ReadResult r2 = Read(again);
  ASSERT_TRUE(r2.ok) << r2.error;
  // Compared without moving either model, so the two files must also agree on where the cells lie
  // in the box.
  EXPECT_EQ(FileVoxels(r2.model), mine);
}

TEST(VoxFile, ReadsRealFilesLikeAnIndependentDecoder) {
  if (!HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  struct Case {
    const char* file;
    int d0, d1, d2;
  };
  const Case cases[] = {
      {"mmmm_chr_mayor.vox", 8, 13, 6},
      {"mmmm_obj_splatter1.vox", 6, 1, 7},
      {"goxel/goxel_chr_mayor_reexport.vox", 8, 13, 6},
      {"dotvox_placeholder-with-materials.vox", 2, 2, 2},  // version 150 with scene and layer chunks
      {"ogt_test_multiple_model_scene.vox", 8, 8, 8},      // 41 models: the first one is read
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    // GTEST_SKIP leaves the whole test, so the files after the first absent one are not read
    // either.
    if (!Load(TestData(c.file), bytes)) GTEST_SKIP() << "shared test data absent: " << c.file;
    ReadResult r = Read(bytes);
    ASSERT_TRUE(r.ok) << c.file << ": " << r.error;
    EXPECT_EQ(r.model.d0, c.d0) << c.file;
    EXPECT_EQ(r.model.d1, c.d1) << c.file;
    EXPECT_EQ(r.model.d2, c.d2) << c.file;
    const auto expected = Voxdump(TestData(c.file));
    // Had the decoder failed, its map would be empty; this tells that apart from a real difference
    // in the cells.
    EXPECT_FALSE(expected.empty()) << c.file;
    EXPECT_EQ(FileVoxels(r.model), expected) << c.file;
  }
}

TEST(VoxFile, RefusesRealFilesItCannotHold) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"dotvox_not_a.vox", "no es un archivo .vox"},
      {"dotvox_axes.vox", "el modelo mide 40x40x40; el máximo por lado es 32"},          // version 200, scene graph
      {"ogt_test_meta_chunk.vox", "el modelo mide 40x40x40; el máximo por lado es 32"},  // META before SIZE
      {"mmmm_scene_store8.vox", "el modelo mide 124x124x68; el máximo por lado es 32"},
      {"goxel/goxel_sphere256.vox", "el modelo mide 256x256x256; el máximo por lado es 32"},
      {"goxel/goxel_wide300_invalid.vox", "el modelo mide 300x1x1; el máximo por lado es 32"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    if (!Load(TestData(c.file), bytes)) GTEST_SKIP() << "shared test data absent: " << c.file;
    // A refusal must come with the exact message, so a file turned down for another reason fails
    // the test.
    ReadResult r = Read(bytes);
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_EQ(r.error, c.message) << c.file;
  }
}

TEST(VoxFile, AnIndependentDecoderReadsOurFiles) {
  // Both the interpreter and the script must be there; an empty map from a missing one would look
  // like a fault of the writer.
  if (!HavePython() || ::access(TestData("voxdump.py").c_str(), R_OK) != 0) GTEST_SKIP() << "no voxdump.py";
  TempFolder t;
  std::mt19937 rng(99);
  for (int n = 0; n < 5; ++n) {
    VoxelModel m = RandomModel(rng);
    // Alpha is made full here. FileVoxels leaves it out, and the round trip test above is the one
    // that compares it.
    for (uint32_t& c : m.palette) c |= 0xFF000000u;
    const std::vector<uint8_t> bytes = game::WriteVoxFile(m);
    const std::string path = t.native + "/m" + std::to_string(n) + ".vox";
    ASSERT_TRUE(game::WriteFileBytes(game::Utf8ToWide(path), bytes.data(), bytes.size(), false, false, nullptr));
    // The decoder's cells are compared with the model as drawn, not as read back, so a mistake
    // that writer and reader share, such as the same axis turned in both, still shows.
    EXPECT_EQ(Voxdump(path), FileVoxels(m));
  }
}

}  // namespace

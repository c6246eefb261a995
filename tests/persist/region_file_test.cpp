/*
 * Checks the binary region format in both directions, then the loading of a whole folder. Files
 * are put together by hand with Bytes, so writer and parser are measured against a separate
 * encoder and not just against each other. The refusal tests start from a log that already holds
 * an edit, because a refused file must leave it unchanged. The folder tests write files under a
 * temporary world and check the log, the messages and which files were set aside.
 */
#include "persist/region_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "core/files.h"
#include "core/hash.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "persist/bytes.h"
#include "world/keys.h"

namespace {

using game::EditLog;

// Region files put together by hand, apart from the writer.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& U16(uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  // Starts the buffer afresh with 20 bytes: signature, version 1, a zero, the region and the
  // column count. The count is written as given and not tied to the columns added later, so a test
  // can announce a wrong one.
  Bytes& Header(int32_t rx, int32_t rz, uint32_t columns) {
    b = {'G', 'L', 'R', 'G'};
    return U16(1).U16(0).I32(rx).I32(rz).U32(columns);
  }
  Bytes& Column(int32_t cx, int32_t cz, std::vector<uint32_t> words) {
    I32(cx).I32(cz).U32(static_cast<uint32_t>(words.size()));
    for (uint32_t w : words) U32(w);
    return *this;
  }
  std::vector<uint8_t> Sealed() const {
    // Works on a copy, so the unsealed bytes stay usable. The checksum covers every byte before it
    // and takes the last 4.
    Bytes out = *this;
    out.U32(game::Fnv1a32(b.data(), b.size()));
    return out.b;
  }
};

// The id takes the low 8 bits, lx and lz 5 each, and y the top, so words sort by y, then z, then
// x. For y 64, lz 2, lx 1, id 5: 0x1000000 + 0x4000 + 0x100 + 5 = 0x01004105.
uint32_t Word(uint32_t y, uint32_t lz, uint32_t lx, uint32_t id) { return y << 18 | lz << 13 | lx << 8 | id; }

TEST(RegionFile, TheWorkedExample) {
  EditLog log;
  log.Set(32 + 1, 64, 64 + 2, 5);  // column (1, 2), local (1, 2), y 64
  const std::vector<uint8_t> file = game::BuildRegionFile(0, 0, log);
  const std::vector<uint8_t> want = Bytes().Header(0, 0, 1).Column(1, 2, {0x01004105}).Sealed();
  EXPECT_EQ(file, want);
  // 20 header bytes, 12 for the column, 4 for its word and 4 for the checksum. The literal
  // checksum below pins the hash itself, since Sealed calls Fnv1a32 too and would follow a change
  // in it.
  ASSERT_EQ(file.size(), 40u);
  EXPECT_EQ(game::GetU32(file.data() + 36), 0x685C2256u);
}

TEST(RegionFile, RegionsOfColumnsAndNames) {
  // A region is 16 columns wide and the division rounds down: column -1 lies in region -1, where a
  // truncating division would say 0.
  const std::pair<int32_t, int32_t> cases[] = {{-1, -1}, {-16, -1}, {-17, -2}, {0, 0}, {15, 0}, {16, 1}};
  for (auto [column, region] : cases) EXPECT_EQ(game::RegionOfColumn(column), region) << column;
  EXPECT_EQ(game::RegionFileName(-1, 3), "r.-1.3.bin");
  struct Name {
    const char* name;
    bool ok;
    int32_t rx, rz;
  };
  // A leading zero is accepted, so two different names can mean the same region. A value past
  // int32_t, a plus sign, capitals or anything after .bin is refused.
  const Name names[] = {
      {"r.0.0.bin", true, 0, 0},
      {"r.-1.3.bin", true, -1, 3},
      {"r.01.0.bin", true, 1, 0},
      {"r.-2147483648.2147483647.bin", true, INT32_MIN, INT32_MAX},
      {"r.2147483648.0.bin", false, 0, 0},
      {"R.0.0.BIN", false, 0, 0},
      {"r.a.b.bin", false, 0, 0},
      {"r.+1.0.bin", false, 0, 0},
      {"r.1.bin", false, 0, 0},
      {"r.-.0.bin", false, 0, 0},
      {"r.0.0.0.bin", false, 0, 0},
      {"r.0.0.bin.damaged-20240309-174501", false, 0, 0},
  };
  for (const Name& n : names) {
    int32_t rx = 7, rz = 7;
    EXPECT_EQ(game::ParseRegionFileName(n.name, rx, rz), n.ok) << n.name;
    if (n.ok) {
      EXPECT_EQ(rx, n.rx);
      EXPECT_EQ(rz, n.rz);
    }
  }
}

TEST(RegionFile, ColumnsAreWrittenByXThenZ) {
  EditLog log;
  log.Set(3 * 32, 1, 5 * 32, 1);
  log.Set(3 * 32, 1, -2 * 32, 1);
  log.Set(-32, 1, -32, 1);  // another region
  // Column row -2 falls in region row -1, so only (3, -2) is written: 24 fixed bytes, 12 for the
  // column and 4 for its word.
  const std::vector<uint8_t> a = game::BuildRegionFile(0, -1, log);
  EXPECT_EQ(a.size(), 24u + 16);
  EXPECT_EQ(game::GetU32(a.data() + 20), 3u);
  EXPECT_EQ(static_cast<int32_t>(game::GetU32(a.data() + 24)), -2);
  EditLog two;
  two.Set(3 * 32, 1, 5 * 32, 1);
  two.Set(3 * 32, 1, -2 * 32 + 16 * 32, 1);
  two.Set(-32, 1, 9 * 32, 1);
  two.Set(2 * 32, 1, 0, 1);
  // (-1, 9) lies in region (-1, 0); (2, 0), (3, 5), (3, 14) in (0, 0).
  const std::vector<uint8_t> b = game::BuildRegionFile(0, 0, two);
  const int32_t order[][2] = {{2, 0}, {3, 5}, {3, 14}};
  std::size_t at = 20;
  for (auto& c : order) {
    EXPECT_EQ(static_cast<int32_t>(game::GetU32(b.data() + at)), c[0]);
    EXPECT_EQ(static_cast<int32_t>(game::GetU32(b.data() + at + 4)), c[1]);
    at += 16;
  }
}

TEST(RegionFile, ParseChecksInOrder) {
  const std::vector<uint8_t> good = Bytes().Header(2, 3, 1).Column(32, 48, {Word(1, 0, 0, 1)}).Sealed();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t rx, rz;
    std::string error;
  };
  std::vector<uint8_t> flipped = good;
  // Byte 30 is part of the column's word count, yet the checksum's error is expected: the sum is
  // compared before any column is read.
  flipped[30] ^= 0x40;
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  // Cases aimed at a check after the checksum reach the parser with a right sum, or its error
  // would hide theirs. 257 is one more than 16 x 16 columns, 196609 one more than 192 x 32 x 32
  // blocks, and 0x3000000 is y 192. Id 250 is dropped as a newer kind, but its place still counts
  // for the order.
  const Case cases[] = {
      {"short", std::vector<uint8_t>(23, 0), 0, 0, "archivo demasiado corto (23 bytes)"},
      {"magic", badMagic, 2, 3, "no es un archivo de región (firma incorrecta)"},
      {"version", Bytes().Header(0, 0, 0).Sealed(), 0, 0, ""},
      {"flipped", flipped, 2, 3, "la suma de control no cuadra: el archivo está dañado o cortado"},
      {"cut", cut, 2, 3, "la suma de control no cuadra: el archivo está dañado o cortado"},
      {"name", good, 2, 4, "la cabecera no coincide con el nombre del archivo"},
      {"many", Bytes().Header(0, 0, 257).Sealed(), 0, 0, "demasiadas columnas (257)"},
      {"trailing", Bytes().Header(0, 0, 0).U16(0).b, 0, 0, ""},
      {"column cut", Bytes().Header(0, 0, 1).U32(1).Sealed(), 0, 0, "columna 0 cortada"},
      {"elsewhere", Bytes().Header(0, 0, 1).Column(16, 0, {}).Sealed(), 0, 0,
       "la columna (16, 0) no pertenece a esta región"},
      {"twice", Bytes().Header(0, 0, 2).Column(1, 1, {}).Column(1, 1, {}).Sealed(), 0, 0, "columna repetida"},
      {"too much", Bytes().Header(-1, 0, 1).I32(-1).I32(0).U32(2).U32(5).Sealed(), -1, 0,
       "la columna (-1, 0) dice tener más datos de los que hay"},
      {"huge n", Bytes().Header(0, 0, 1).I32(0).I32(0).U32(196609).Sealed(), 0, 0,
       "la columna (0, 0) dice tener más datos de los que hay"},
      {"equal", Bytes().Header(0, 0, 1).Column(0, 0, {Word(1, 0, 0, 1), Word(1, 0, 0, 2)}).Sealed(), 0, 0,
       "ediciones desordenadas o fuera de rango"},
      {"descending", Bytes().Header(0, 0, 1).Column(0, 0, {Word(2, 0, 0, 1), Word(1, 0, 0, 2)}).Sealed(), 0, 0,
       "ediciones desordenadas o fuera de rango"},
      {"dropped breaks order", Bytes().Header(0, 0, 1).Column(0, 0, {Word(2, 0, 0, 250), Word(1, 0, 0, 2)}).Sealed(), 0,
       0, "ediciones desordenadas o fuera de rango"},
      {"above range", Bytes().Header(0, 0, 1).Column(0, 0, {0x3000000}).Sealed(), 0, 0,
       "ediciones desordenadas o fuera de rango"},
      {"left over", Bytes().Header(0, 0, 1).Column(0, 0, {}).U16(7).Sealed(), 0, 0, "sobran 2 bytes al final"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    std::string want = c.error;
    // The version byte is changed after sealing, so the old 4-byte sum is cut off and a new one
    // computed; otherwise the file would have two errors.
    if (std::string(c.what) == "version") {
      bytes[4] = 2;
      bytes = Bytes{std::vector<uint8_t>(bytes.begin(), bytes.end() - 4)}.Sealed();
      want = "versión de región 2 no soportada";
    }
    if (std::string(c.what) == "trailing") {
      bytes = Bytes{bytes}.Sealed();
      want = "sobran 2 bytes al final";
    }
    EditLog log;
    // This edit lies in column (0, 0), which several cases also name, so a parser that stored
    // columns before finishing its checks would change it.
    log.Set(5, 5, 5, 9);
    const auto before = log.columns;
    std::string error;
    uint32_t skipped = 99;
    EXPECT_FALSE(game::ParseRegionFile(bytes, c.rx, c.rz, log, error, skipped)) << c.what;
    EXPECT_EQ(error, want) << c.what;
    EXPECT_EQ(log.columns, before) << c.what;
  }
}

TEST(RegionFile, EmptyFilesAndNewerBlocks) {
  EditLog log;
  log.Set(5, 5, 5, 9);
  const auto before = log.columns;
  std::string error;
  uint32_t skipped = 0;
  EXPECT_TRUE(game::ParseRegionFile(Bytes().Header(0, 0, 0).Sealed(), 0, 0, log, error, skipped));
  EXPECT_EQ(log.columns, before);
  // A column whose words are all of newer block kinds removes its entry.
  const std::vector<uint8_t> newer = Bytes()
                                         .Header(0, 0, 2)
                                         .Column(0, 0, {Word(1, 0, 0, 228), Word(2, 0, 0, 255)})
                                         .Column(0, 1, {Word(3, 1, 1, 7), Word(4, 1, 1, 240)})
                                         .Sealed();
  // Ids 228, 255 and 240 are skipped, which makes 3. Column (0, 0) thereby loses the entry set at
  // the start, while (0, 1) keeps its word with id 7.
  ASSERT_TRUE(game::ParseRegionFile(newer, 0, 0, log, error, skipped)) << error;
  EXPECT_EQ(skipped, 3u);
  EXPECT_EQ(log.Find(game::MakeColumnKey(0, 0)), nullptr);
  ASSERT_NE(log.Find(game::MakeColumnKey(0, 1)), nullptr);
  EXPECT_EQ(*log.Find(game::MakeColumnKey(0, 1)), std::vector<uint32_t>{Word(3, 1, 1, 7)});
}

// Every single flipped byte and every truncation of a real file is refused
// and leaves the log as it was.
TEST(RegionFile, EveryFlipAndCutIsRefused) {
  EditLog source;
  std::mt19937 rng(7);
  for (int i = 0; i < 60; ++i) source.Set(-40 + int32_t(rng() % 80), rng() % 192, int32_t(rng() % 90), rng() % 200);
  const std::vector<uint8_t> file = game::BuildRegionFile(-1, 0, source);
  ASSERT_GT(file.size(), 24u);
  EditLog log;
  log.Set(1, 1, 1, 1);
  const auto before = log.columns;
  std::string error;
  uint32_t skipped = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    for (uint8_t bit : {uint8_t(1), uint8_t(0x80)}) {
      // Each FNV-1a step maps different states to different states, so one changed byte ahead of
      // the sum always gives another sum; no flip passes by luck.
      std::vector<uint8_t> bad = file;
      bad[i] ^= bit;
      ASSERT_FALSE(game::ParseRegionFile(bad, -1, 0, log, error, skipped)) << i;
      ASSERT_EQ(log.columns, before);
    }
  }
  for (std::size_t n = 0; n < file.size(); ++n) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + n);
    ASSERT_FALSE(game::ParseRegionFile(cut, -1, 0, log, error, skipped)) << n;
    ASSERT_EQ(log.columns, before);
  }
}

TEST(RegionFile, RoundTripOfRandomLogs) {
  std::mt19937 rng(99);
  for (int round = 0; round < 20; ++round) {
    EditLog source;
    for (int i = 0; i < 400; ++i) {
      // x and z from -1000 to 999 span columns -32 to 31, so up to 16 regions on both sides of
      // zero. Ids stay below 228, as higher ones would be dropped on reading.
      source.Set(int32_t(rng() % 2000) - 1000, rng() % 192, int32_t(rng() % 2000) - 1000, rng() % 228);
    }
    EditLog back;
    for (game::EditedRegion& region : game::GroupEditedRegions(source)) {
      const std::vector<uint8_t> bytes = game::BuildRegionFile(region);
      // Building from a grouped region and from the whole log must give the same bytes. All
      // regions are then read into one log, so each must leave the others' columns alone.
      EXPECT_EQ(bytes, game::BuildRegionFile(region.rx, region.rz, source));
      std::string error;
      uint32_t skipped = 0;
      ASSERT_TRUE(game::ParseRegionFile(bytes, region.rx, region.rz, back, error, skipped)) << error;
      EXPECT_EQ(skipped, 0u);
    }
    EXPECT_EQ(back.columns, source.columns);
  }
}

struct RegionFolder : ::testing::Test {
  TempFolder t;
  std::wstring world, regions;
  void SetUp() override {
    world = t / L"mundo";
    regions = world + L"\\regions";
    game::CreateDirectories(regions);
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(game::WriteFileBytes(regions + L"\\" + game::Utf8ToWide(name), bytes.data(), bytes.size(), false, false,
                                     nullptr));
  }
  // DigitShape turns each run of digits into #, so a set-aside name can be compared without
  // knowing its digits beforehand.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const std::wstring& p : game::ListFiles(regions, L"*"))
      out.push_back(DigitShape(game::WideToUtf8(p.substr(regions.size() + 1))));
    return out;
  }
};

TEST_F(RegionFolder, LoadReportsAndSetsAsideDamagedFiles) {
  Put("r.1.0.bin", Bytes().Header(1, 0, 1).Column(16, 0, {Word(1, 0, 0, 3)}).Sealed());
  Put("r.01.0.bin", Bytes().Header(1, 0, 1).Column(16, 0, {Word(1, 0, 0, 4)}).Sealed());
  // The header says (2, 3) but the name (2, 4), so this file is set aside. The next one only holds
  // a block of a newer kind and stays in place; the three after it are left alone without a
  // message.
  Put("r.2.4.bin", Bytes().Header(2, 3, 0).Sealed());
  Put("r.0.0.bin", Bytes().Header(0, 0, 1).Column(0, 0, {Word(1, 0, 0, 230)}).Sealed());
  Put("R.5.5.BIN", {1, 2, 3});
  Put("r.a.b.bin", {1, 2, 3});
  Put("r.0.0.bin.damaged-20240309-174501", {1, 2, 3});
  EditLog log;
  std::vector<std::string> problems;
  game::LoadRegionFiles(world, log, problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "Región r.0.0.bin: 1 bloques de una versión más nueva del juego se han ignorado");
  EXPECT_EQ(DigitShape(problems[1]),
            "Región r.#.#.bin: la cabecera no coincide con el nombre del archivo. Sus cambios no se cargan; se ha "
            "apartado como r.#.#.bin.damaged-#-#");
  // Both files naming region (1, 0) load in name order: r.01 before r.1.
  ASSERT_NE(log.Find(game::MakeColumnKey(16, 0)), nullptr);
  EXPECT_EQ(log.Find(game::MakeColumnKey(16, 0))->at(0) & 0xFF, 3u);
  const std::vector<std::string> want = {"R.#.#.BIN", "r.#.#.bin", "r.#.#.bin.damaged-#-#",
                                         "r.#.#.bin", "r.#.#.bin", "r.#.#.bin.damaged-#-#",
                                         "r.a.b.bin"};
  EXPECT_EQ(Names(), want);
  EXPECT_FALSE(game::IsRegularFile(regions + L"\\r.2.4.bin"));
  // Nothing left to complain about at the next start.
  problems.clear();
  // The message that remains is the one about r.0.0.bin: loading does not rewrite that file, so
  // its newer block is reported again.
  game::LoadRegionFiles(world, log, problems);
  EXPECT_EQ(problems.size(), 1u);
}

// A folder or a FIFO under a region file's name is told, never skipped in
// silence nor waited on.
TEST_F(RegionFolder, AFolderOrAFifoInARegionsPlaceIsTold) {
  ASSERT_TRUE(game::CreateDirectories(regions + L"\\r.3.3.bin\\dentro"));
  ASSERT_TRUE(game::CreateDirectories(regions + L"\\otra"));
  ASSERT_EQ(mkfifo(game::NativePath(regions + L"\\r.4.4.bin").c_str(), 0600), 0);
  EditLog log;
  std::vector<std::string> problems;
  game::LoadRegionFiles(world, log, problems);
  // The FIFO's message comes first although r.3.3 sorts before r.4.4, so folders are reported
  // after files. The FIFO is set aside; the folder stays where it is.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(DigitShape(problems[0]),
            "Región r.#.#.bin: no se pudo leer. Sus cambios no se cargan; se ha apartado como r.#.#.bin.damaged-#-#");
  EXPECT_EQ(problems[1],
            "Región r.3.3.bin: hay una carpeta en lugar del archivo. Sus cambios no se cargan ni se guardan mientras "
            "siga ahí");
}

TEST_F(RegionFolder, NoRegionsFolderIsNoProblem) {
  EditLog log;
  std::vector<std::string> problems;
  game::LoadRegionFiles(t / L"otro", log, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(log.columns.empty());
}

// The writer can make files far past 64 MiB; the reader takes every one of
// them (a full region would be about 192 MiB).
TEST_F(RegionFolder, TheLargestFilesTheWriterMakesAreRead) {
  // A column has 192 x 32 x 32 = 196608 blocks at 4 bytes each, plus 12; 256 such columns and 24
  // fixed bytes make 201329688.
  EXPECT_EQ(game::kRegionFileMaxBytes, 24u + 256u * (12u + 4u * 196608u));
  EditLog full;
  // 86 full columns: 67.6 MiB, past the old 64 MiB limit.
  for (int32_t c = 0; c < 86; ++c) {
    std::vector<uint32_t>& words = full.columns[game::MakeColumnKey(c % 16, c / 16)];
    words.reserve(196608);
    // i runs through the block places of a column in ascending order, each with id 1. The words go
    // in without Set, so they must already have the order the parser demands.
    for (uint32_t i = 0; i < 196608; ++i) words.push_back(i << 8 | 1);
  }
  const std::vector<uint8_t> bytes = game::BuildRegionFile(0, 0, full);
  // 86 x 786444 + 24 is 67634208 bytes; 85 columns would still stay below 64 MiB.
  ASSERT_GT(bytes.size(), 67108864u);
  Put("r.0.0.bin", bytes);
  EditLog log;
  std::vector<std::string> problems;
  game::LoadRegionFiles(world, log, problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(log.columns.size(), 86u);
}

}  // namespace

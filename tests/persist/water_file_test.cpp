/*
 * Checks the binary water file through LoadWater and SaveWater, both by round trips and with files
 * built by hand from Header and Record. The layout is a 12-byte header (magic, version, count)
 * followed by 13-byte records. A load replaces the levels in the WaterState even when it fails,
 * and moves a file it refuses aside under a new name. The save that follows then writes a fresh
 * file, unless the state says that a damaged one is still in place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "persist/water_file.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path dir;
  TempFolder() {
    // The process id and the object's address keep apart test processes running side by side, and
    // two folders alive in one process.
    dir = fs::temp_directory_path() /
          ("gh_water_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(dir);
  }
  ~TempFolder() { fs::remove_all(dir); }
  std::wstring Wide(const std::string& name) const { return Utf8ToWide((dir / name).string()); }
};

// Files are put together byte by byte here, independently of the writer.
std::vector<uint8_t> Header(const char* magic, uint32_t version, uint32_t count) {
  std::vector<uint8_t> b(magic, magic + 4);
  // Lowest byte first: version 1 becomes 01 00 00 00.
  for (uint32_t v : {version, count})
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}
// Adds 13 bytes: three 4-byte coordinates, lowest byte first, then the level. The cast to uint32_t
// turns -1 into FF FF FF FF before the shift.
void Record(std::vector<uint8_t>& b, int32_t x, int32_t y, int32_t z, uint8_t level) {
  for (int32_t v : {x, y, z})
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  b.push_back(level);
}
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(WaterFile, AMissingFileIsAnEmptyState) {
  TempFolder t;
  WaterState s;
  // A leftover level, to show that a missing file empties the state and does not merely leave it
  // alone.
  s.levels[5] = 3;
  std::string error;
  EXPECT_TRUE(LoadWater(s, t.Wide("agua.bin"), error));
  EXPECT_TRUE(s.levels.empty());
  EXPECT_TRUE(error.empty());
}

// A folder or a FIFO in the water file's place is not "no water yet": it is
// told, set aside as it is (so the next save never replaces it unseen), and
// the save after it writes a fresh file beside it.
TEST(WaterFile, WhatIsNotAFileIsToldAndSetAside) {
  struct Case {
    const char* what;
    bool fifo;
  };
  for (const Case& c : {Case{"a folder", false}, Case{"a FIFO", true}}) {
    TempFolder t;
    const fs::path at = t.dir / "agua.bin";
    if (c.fifo) {
      ASSERT_EQ(mkfifo(at.c_str(), 0600), 0) << c.what;
    } else {
      // The inner folder makes the outer one non-empty, and finding it later under the new name
      // proves that the contents moved too.
      fs::create_directories(at / "dentro");
    }
    WaterState s;
    s.levels[5] = 3;
    std::string error;
    std::wstring moved;
    EXPECT_FALSE(LoadWater(s, t.Wide("agua.bin"), error, &moved)) << c.what;
    EXPECT_EQ(error, "agua.bin: no es un archivo (una carpeta u otra cosa ocupa su sitio)") << c.what;
    EXPECT_TRUE(s.levels.empty()) << c.what;
    ASSERT_FALSE(moved.empty()) << c.what;
    const fs::path kept = WideToUtf8(moved);
    EXPECT_EQ(kept.filename().string().rfind("agua.bin.roto-", 0), 0u) << c.what;
    EXPECT_EQ(fs::is_fifo(kept), c.fifo) << c.what;
    EXPECT_EQ(fs::is_directory(kept / "dentro"), !c.fifo) << c.what;
    // Uses the same state as the failed load: once the obstacle has been moved away, saving must
    // not stay blocked.
    ASSERT_TRUE(SaveWater(s, t.Wide("agua.bin"), error)) << c.what << ": " << error;
    EXPECT_TRUE(fs::is_regular_file(at)) << c.what;
    EXPECT_TRUE(fs::exists(kept)) << c.what;
  }
}

TEST(WaterFile, RoundTrip) {
  TempFolder t;
  WaterState s;
  std::string error;
  ASSERT_TRUE(SaveWater(s, t.Wide("agua.bin"), error)) << error;
  EXPECT_EQ(fs::file_size(t.dir / "agua.bin"), 12u);
  // The keys reach both ends of x and z, -1048576 and 1048575, so a sign or a bit lost in packing
  // would show.
  s.levels[MakeWaterCellKey(-5, 0, 1048575)] = 8;
  s.levels[MakeWaterCellKey(100, 191, -3)] = 1;
  s.levels[MakeWaterCellKey(-1048576, 64, 0)] = 4;
  ASSERT_TRUE(SaveWater(s, t.Wide("agua.bin"), error)) << error;
  EXPECT_EQ(fs::file_size(t.dir / "agua.bin"), 12u + 3 * 13);
  WaterState r;
  // Stale simulation data: a load must clear the queue, its set and the accumulator along with the
  // levels.
  r.queue.push_back(1);
  r.queued.insert(1);
  r.accumulator = 0.2f;
  ASSERT_TRUE(LoadWater(r, t.Wide("agua.bin"), error)) << error;
  EXPECT_EQ(r.levels, s.levels);
  EXPECT_TRUE(r.queue.empty());
  EXPECT_TRUE(r.queued.empty());
  EXPECT_EQ(r.accumulator, 0.0f);
}

TEST(WaterFile, BadRecordsSkippedLaterRecordsWin) {
  TempFolder t;
  // Of the seven records four are dropped: level 0, level 9, y 192 and y -1. The cell at 5 comes
  // twice and keeps the later 6. The last one, y 0 with level 8, sits on both limits and is kept,
  // which leaves two cells.
  auto b = Header("GLWF", 1, 7);
  Record(b, 1, 10, 1, 0);
  Record(b, 2, 10, 2, 9);
  Record(b, 3, 192, 3, 2);
  Record(b, 4, -1, 4, 2);
  Record(b, 5, 10, 5, 3);
  Record(b, 5, 10, 5, 6);
  Record(b, 6, 0, 6, 8);
  b.push_back(0xEE);  // trailing bytes are ignored
  WriteBytes(t.dir / "agua.bin", b);
  WaterState s;
  std::string error;
  ASSERT_TRUE(LoadWater(s, t.Wide("agua.bin"), error)) << error;
  EXPECT_EQ(s.levels.size(), 2u);
  EXPECT_EQ(s.levels[MakeWaterCellKey(5, 10, 5)], 6);
  EXPECT_EQ(s.levels[MakeWaterCellKey(6, 0, 6)], 8);
}

TEST(WaterFile, DamagedFilesAreRefusedAndMovedAside) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Promises three records and holds two: 38 bytes where 51 are needed.
  auto cut = Header("GLWF", 1, 3);
  Record(cut, 1, 1, 1, 1);
  Record(cut, 2, 2, 2, 2);
  // Eleven bytes are one short of the header, so that case is refused before a magic could be
  // matched in full.
  const Case cases[] = {
      {std::vector<uint8_t>(11, 'G'), "agua.bin: no es un archivo de agua"},
      {Header("GLWX", 1, 0), "agua.bin: no es un archivo de agua"},
      {Header("GLWF", 2, 0), "agua.bin: versión 2 no soportada"},
      {cut, "agua.bin: cortado"},
  };
  for (const Case& c : cases) {
    TempFolder t;
    WriteBytes(t.dir / "agua.bin", c.bytes);
    WaterState s;
    s.levels[1] = 1;
    std::string error;
    std::wstring moved;
    EXPECT_FALSE(LoadWater(s, t.Wide("agua.bin"), error, &moved));
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(s.levels.empty());
    // The damaged file is kept under a dated name, byte for byte.
    EXPECT_FALSE(fs::exists(t.dir / "agua.bin"));
    ASSERT_FALSE(moved.empty());
    const fs::path kept = WideToUtf8(moved);
    EXPECT_EQ(kept.parent_path(), t.dir);
    EXPECT_EQ(kept.filename().string().rfind("agua.bin.roto-", 0), 0u);
    std::ifstream in(kept, std::ios::binary);
    std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, c.bytes);
    // Saving afterwards writes a fresh file and leaves the kept one alone.
    ASSERT_TRUE(SaveWater(s, t.Wide("agua.bin"), error)) << error;
    EXPECT_TRUE(fs::exists(kept));
  }
}

TEST(WaterFile, OversizedFileCannotBeRead) {
  TempFolder t;
  {
    std::ofstream f(t.dir / "agua.bin", std::ios::binary);
    // Seeking to 64 MiB and writing one byte gives a file of 67108865 bytes without writing the
    // rest.
    f.seekp(67108864);
    f.put('x');
  }
  WaterState s;
  std::string error;
  EXPECT_FALSE(LoadWater(s, t.Wide("agua.bin"), error));
  EXPECT_EQ(error, "agua.bin: no se pudo leer");
  EXPECT_FALSE(fs::exists(t.dir / "agua.bin"));
}

TEST(WaterFile, AFileThatStaysInPlaceIsNeverOverwritten) {
  WaterState s;
  // Set by hand, with nothing on disk: the refusal must come from this mark in the state, not from
  // finding a file.
  s.damagedFileKept = 1;
  TempFolder t;
  std::string error;
  EXPECT_FALSE(SaveWater(s, t.Wide("agua.bin"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(t.dir / "agua.bin"));
}

}  // namespace
}  // namespace game

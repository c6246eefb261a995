#pragma once

// Region files carry the world's edit log to disk: one file r.X.Z.bin per
// region of 16 x 16 columns that holds an edited block, in the world's
// "regions" folder. Layout, little-endian: "GLRG", u16 version 1, u16 0,
// i32 rx, i32 rz, u32 column count (0..256), then per column i32 cx, i32 cz,
// u32 n and n edit words in ascending edit index, and last the FNV-1a
// 32-bit of everything before it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/edits.h"

namespace game {

inline constexpr uint32_t kRegionColumnsMax = 256;
inline constexpr uint32_t kColumnWordsMax = 32 * 32 * 192;
inline constexpr uint32_t kLargestEditWord = 0x2FFFFFF;  // y 191, z 31, x 31, id 255
inline constexpr uint32_t kBlockKindsOfThisVersion = 228;
// A full region: 256 columns of every block. The reader accepts every file
// the writer can make.
inline constexpr uint64_t kRegionFileMaxBytes = 24 + uint64_t(kRegionColumnsMax) * (12 + 4 * uint64_t(kColumnWordsMax));

// Region of a column: floor division by 16 (column -1 and -16 lie in
// region -1, column -17 in region -2).
inline int32_t RegionOfColumn(int32_t column) { return column >> 4; }

// "r.-1.3.bin"
std::string RegionFileName(int32_t rx, int32_t rz);
// The reverse, strictly: lower-case "r." and ".bin", two decimal i32 with an
// optional "-" and nothing else.
bool ParseRegionFileName(std::string_view name, int32_t& rx, int32_t& rz);

// The bytes of the region's file, columns by cx then cz. Never fails.
std::vector<uint8_t> BuildRegionFile(int32_t rx, int32_t rz, const EditLog& log);

// The edited columns of one region, as the save groups them: one walk of
// the log for the whole save, not one per region.
struct EditedColumn {
  int32_t cx = 0;
  int32_t cz = 0;
  const std::vector<uint32_t>* words = nullptr;
};
struct EditedRegion {
  int32_t rx = 0;
  int32_t rz = 0;
  std::vector<EditedColumn> columns;
};
// The regions that hold a non-empty column, in the order the walk of the
// log first meets them.
std::vector<EditedRegion> GroupEditedRegions(const EditLog& log);
// The same bytes BuildRegionFile gives for that region (sorts the columns).
std::vector<uint8_t> BuildRegionFile(EditedRegion& region);

// Checks the whole file first; only when all of it passes are its columns
// put into `log` (a column with no words left removes its entry). Words of
// block kinds newer than this game are dropped and counted in `skipped`.
// On failure `error` holds one Spanish message and `log` is untouched.
bool ParseRegionFile(const std::vector<uint8_t>& bytes, int32_t rx, int32_t rz, EditLog& log, std::string& error,
                     uint32_t& skipped);

// Reads every region file of the world folder into `log`. A file that
// cannot be used is reported and moved aside as "<name>.damaged-YYYYMMDD-
// HHMMSS"; when even that fails its path goes to `keptInPlace`, so that no
// save writes over it (see SaveWorld).
void LoadRegionFiles(const std::wstring& worldFolder, EditLog& log, std::vector<std::string>& problems,
                     std::vector<std::wstring>* keptInPlace = nullptr);

}  // namespace game

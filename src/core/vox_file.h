#pragma once

// The `.vox` voxel file, as voxel editors write it: the reader takes the
// first model of a file, its palette and the glow of its emissive materials;
// the writer makes a file that editors open and the reader reads back to the
// same cells and colours.
//
// Axes: the file's z is up. Model sides (d0, d1, d2) are the file's (x, z, y)
// sizes and file voxel (x, y, z) is model cell (xs - 1 - x, z, ys - 1 - y).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/voxel_model.h"

namespace game {

// Reads little-endian words from a byte range, never past its end.
struct ByteCursor {
  uint64_t size = 0;
  const uint8_t* bytes = nullptr;
  uint64_t position = 0;

  uint64_t Remaining() const { return position < size ? size - position : 0; }
  // False, nothing read, when fewer than 4 bytes remain.
  bool ReadU32(uint32_t& out);
};

// The palette a file without a palette chunk means, as every editor shows
// it: entry i is the colour of index i (entry 0 is unused and 0).
const std::array<uint32_t, 256>& VoxDefaultPalette();

// Parses a whole file. On failure `error` holds one Spanish message and
// `out` is unspecified; nothing is ever read outside the given bytes.
bool ReadVoxFile(uint64_t size, const uint8_t* bytes, VoxelModel& out, std::string& error);

// The file bytes of a finished model: SIZE, XYZI, RGBA and one MATL chunk
// per glowing palette index.
std::vector<uint8_t> WriteVoxFile(const VoxelModel& model);

}  // namespace game

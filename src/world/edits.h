#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/item_stack.h"
#include "core/vector.h"

namespace game {

struct VoxelGrid32;

// Per column the final id of every cell a player ever changed, as sorted
// words: y << 18 | lz << 13 | lx << 8 | id, one word per cell.
struct EditLog {
  std::unordered_map<uint64_t, std::vector<uint32_t>> columns;

  void Set(int32_t x, uint32_t y, int32_t z, uint8_t id);
  void SetAir(int32_t x, uint32_t y, int32_t z) { Set(x, y, z, 0); }
  // Writes the column's words into its six freshly generated grids.
  void ApplyToColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) const;
  const std::vector<uint32_t>* Find(uint64_t columnKey) const;
};

// A fingerprint of everything the log holds, whatever order its columns
// sit in: two machines with the same edits give the same value (a LAN
// game's players compare theirs).
uint64_t EditLogDigest(const EditLog& log);

inline uint32_t EditWord(uint32_t y, uint32_t lz, uint32_t lx, uint8_t id) { return y << 18 | lz << 13 | lx << 8 | id; }

// A multi-block object such as furniture.
struct PlacedObject {
  int32_t x = 0, y = 0, z = 0;  // origin cell
  uint16_t item = 65535;
  uint8_t facing = 0;  // only facing & 3 counts
  uint8_t width = 1;
  uint8_t depth = 1;
  uint8_t height = 1;
};

using ContainerItems = std::vector<game::ItemStack>;

struct ObjectIndex {
  std::unordered_map<uint64_t, PlacedObject> byOrigin;
  std::unordered_map<uint64_t, uint64_t> byCell;  // covered cell -> origin key
  std::unordered_map<uint64_t, ContainerItems> containers;
  std::unordered_set<uint64_t> looted;
  std::vector<Vector3i> scratch;
};

struct CropRecord {
  uint16_t crop = 0;
  float growth = 0.0f;
  uint64_t lastUpdate = 0;
};

struct RemovedObject {
  PlacedObject object;
  int32_t cellX = 0, cellY = 0, cellZ = 0;
  ContainerItems items;
};

// The cells an object covers, origin first.
void ObjectFootprintCells(const PlacedObject& object, std::vector<Vector3i>& out);

}  // namespace game

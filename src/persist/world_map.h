#pragma once

// The explored-world map: one tile per explored column, each 16 x 16 pixels
// of 2 x 2 blocks, holding what the column shows from above (block, height,
// water depth; the map panel colours it), and the markers (settlements,
// incursions, sites, the grave). Saved as map.bin: "GLMP", u32 version 1,
// u32 tiles, u32 markers, the tiles as runs of equal pixels, the markers,
// and the FNV-1a 32-bit of everything before it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

struct World;

struct MapPixel {
  uint8_t block = 0;   // 8 for any water surface; 0 unexplored
  uint8_t height = 0;  // 0..191
  uint8_t depth = 0;   // water cells from the surface down, at most 16; 0 on land
  bool operator==(const MapPixel&) const = default;
};

struct MapTile {
  std::array<MapPixel, 256> pixels{};  // (lx, lz) at lz * 16 + lx
};

enum class MarkerKind : uint8_t { Settlement = 0, Named = 1, Site = 2, Grave = 3 };

struct MapMarker {
  uint8_t kind = 0;  // 0..3, see MarkerKind
  int32_t x = 0;
  int32_t z = 0;
  std::string label;
  bool flag = false;
};

// The block at (x, y, z): air outside 0..191 and in unloaded columns.
using BlockAtFn = std::function<uint8_t(int32_t x, int32_t y, int32_t z)>;

struct WorldMap {
  std::unordered_map<uint64_t, MapTile> tiles;  // by column key
  std::vector<MapMarker> markers;               // in the order added

  // What the column at block (x, z) shows from above.
  static MapPixel SampleColumn(const World& world, int32_t x, int32_t z);
  static MapPixel SampleColumn(const BlockAtFn& blockAt, int32_t x, int32_t z);
  // Samples again the pixel holding block (x, z) when its tile exists.
  static void UpdatePixel(WorldMap& map, const World& world, int32_t x, int32_t z);
  static void UpdatePixel(WorldMap& map, const BlockAtFn& blockAt, int32_t x, int32_t z);
  // The pixel at pixel coordinates, or null when unexplored.
  static const MapPixel* FindPixel(const WorldMap& map, int32_t px, int32_t pz);
  // Appends unless a near duplicate exists: another settlement within 96
  // blocks, or a marker of the same kind and label within 8.
  static bool AddMarker(WorldMap& map, const MapMarker& marker);
  // Removes every marker of that kind within 2 blocks in x and in z.
  static void RemoveMarker(WorldMap& map, uint8_t kind, int32_t x, int32_t z);
};

// A new tile for column (cx, cz), all its pixels sampled.
MapTile SampleTile(const World& world, int32_t cx, int32_t cz);
MapTile SampleTile(const BlockAtFn& blockAt, int32_t cx, int32_t cz);

std::vector<uint8_t> WriteMapFile(const WorldMap& map);
// On failure the map is untouched and `error` says why.
bool ReadMapFile(WorldMap& map, const std::vector<uint8_t>& bytes, std::string& error);
// Empties the map, then reads the file when there is one. A file that
// cannot be used is moved aside as "map.bin.damaged-YYYYMMDD-HHMMSS" so no
// save writes over it: `error` then ends with where it went, or, when even
// the move failed, says so and `keptInPlace` is set (the caller must not
// write map.bin in that session).
bool LoadMapFile(WorldMap& map, const std::wstring& path, std::string& error, bool* keptInPlace = nullptr);

}  // namespace game

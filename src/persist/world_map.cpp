/*
 * Turns the blocks of the world into a top-down picture of the explored land, keeps its markers,
 * and stores both as one checksummed run of bytes. Every sampling goes through SampleColumnWith,
 * fed either from a loaded column's grids or by a caller's function; SampleTile builds a whole
 * tile and UpdatePixel refreshes one pixel of a tile already in the map. WriteMapFile and
 * ReadMapFile mirror each other field by field, so a change to one needs the same change in the
 * other. LoadMapFile adds the file handling around the reader.
 */
#include "persist/world_map.h"

#include <algorithm>
#include <cstring>

#include "core/files.h"
#include "core/hash.h"
#include "core/set_aside.h"
#include "persist/bytes.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

constexpr char kMapMagic[4] = {'G', 'L', 'M', 'P'};
constexpr uint32_t kMapVersion = 1;
// Magic, version, two counts and the checksum, 4 bytes each: 5 * 4 = 20, the size of a map without
// tiles or markers. Checked first, because size - 4 would wrap around on shorter input.
constexpr std::size_t kSmallestFile = 20;
constexpr uint64_t kReadLimit = 67108864;

// Small plants and pebbles the map sees through.
bool SeeThrough(uint8_t id) {
  switch (id) {
    case block::kAir:
    case block::kFlowerRed:
    case block::kFlowerYellow:
    case block::kTallGrass:
    case block::kPebbles:
    case block::kMushroomRed:
    case block::kMushroomBrown:
    case block::kDryTallGrass:
    case block::kDeadBush:
    case block::kFlowerBlue:
    case block::kFlowerWhite:
    case block::kFlowerPink:
      return true;
    default:
      return false;
  }
}

bool IsWaterSurface(uint8_t id) { return id == block::kWater || id == block::kKelp || id == block::kSeaGrass; }

// Pixel of a block coordinate: floor division by 2; tile of a pixel: by 16.
int32_t PixelOf(int32_t v) { return v >> 1; }
// The shifts round down for negatives too, where / rounds towards zero. Block -3 gives pixel -2
// and tile -1, so its place in the tile is -2 + 16 = 14; with / it would be pixel -1 in tile 0, a
// negative index.
int32_t TileOf(int32_t pixel) { return pixel >> 4; }

// What a column shows from above, read through `blockAt` (any callable
// taking x, y, z): the one rule behind every sampling below.
template <typename BlockAt>
MapPixel SampleColumnWith(const BlockAt& blockAt, int32_t x, int32_t z) {
  for (int32_t y = 191; y >= 0; --y) {
    const uint8_t id = blockAt(x, y, z);
    if (SeeThrough(id)) continue;
    if (IsWaterSurface(id)) {
      uint8_t depth = 1;
      // Counts the surface cell and the water cells under it until another block, the bottom or
      // 16. Water from y 62 down to 58 gives height 62 and depth 5. Kelp or sea grass at the top
      // is stored as plain water too.
      for (int32_t below = y - 1; below >= 0 && depth < 16 && IsWaterSurface(blockAt(x, below, z)); --below) {
        ++depth;
      }
      return {block::kWater, static_cast<uint8_t>(y), depth};
    }
    return {id, static_cast<uint8_t>(y), 0};
  }
  // Nothing but air and see-through plants, which is also how an unloaded column reads. The pixel
  // still gets a block, since block 0 would make FindPixel call it unexplored.
  return {block::kDarkStone, 0, 0};
}

// Reads one loaded column's grids straight, without a look-up per block:
// a tile's 256 samples all fall in the column it is named after, and the
// map grows by tiles on the main thread while land streams in.
struct ColumnBlocks {
  const Column* column = nullptr;  // null: not loaded, all air
  uint8_t operator()(int32_t x, int32_t y, int32_t z) const {
    // As unsigned, a negative y becomes a huge number, so one comparison refuses both ends of the
    // range.
    if (!column || static_cast<uint32_t>(y) >= static_cast<uint32_t>(kWorldHeight)) return 0;
    // Sections are 32 blocks tall: y 70 is section 2, row 6. A section without a grid is all air.
    const VoxelGrid32* g = column->sections[y >> 5].grid.get();
    return g ? g->blocks[VoxelGrid32::Index(LocalOf(x), y & 31, LocalOf(z))] : 0;
  }
};

ColumnBlocks BlocksOfColumnAt(const World& world, int32_t x, int32_t z) {
  return ColumnBlocks{world.ColumnAt(ColumnOf(x), ColumnOf(z))};
}

template <typename BlockAt>
MapTile SampleTileWith(const BlockAt& blockAt, int32_t cx, int32_t cz) {
  MapTile tile;
  for (int32_t lz = 0; lz < 16; ++lz) {
    for (int32_t lx = 0; lx < 16; ++lx) {
      // Column cx starts at block 32 * cx and lx 15 reads block 32 * cx + 30, still inside it.
      // That is why a single ColumnBlocks can serve the whole tile.
      tile.pixels[lz * 16 + lx] = SampleColumnWith(blockAt, 32 * cx + 2 * lx, 32 * cz + 2 * lz);
    }
  }
  return tile;
}

template <typename BlockAt>
void UpdatePixelWith(WorldMap& map, const BlockAt& blockAt, int32_t x, int32_t z) {
  const int32_t px = PixelOf(x), pz = PixelOf(z);
  const int32_t tx = TileOf(px), tz = TileOf(pz);
  const auto it = map.tiles.find(MakeColumnKey(tx, tz));
  // Only land that already has a tile is refreshed; a block changed elsewhere must not create a
  // tile with one sampled pixel.
  if (it == map.tiles.end()) return;
  it->second.pixels[(pz - 16 * tz) * 16 + (px - 16 * tx)] = SampleColumnWith(blockAt, 2 * px, 2 * pz);
}

}  // namespace

MapPixel WorldMap::SampleColumn(const World& world, int32_t x, int32_t z) {
  return SampleColumnWith(BlocksOfColumnAt(world, x, z), x, z);
}

MapPixel WorldMap::SampleColumn(const BlockAtFn& blockAt, int32_t x, int32_t z) {
  return SampleColumnWith(blockAt, x, z);
}

MapTile SampleTile(const World& world, int32_t cx, int32_t cz) {
  return SampleTileWith(ColumnBlocks{world.ColumnAt(cx, cz)}, cx, cz);
}

MapTile SampleTile(const BlockAtFn& blockAt, int32_t cx, int32_t cz) { return SampleTileWith(blockAt, cx, cz); }

void WorldMap::UpdatePixel(WorldMap& map, const World& world, int32_t x, int32_t z) {
  // Pixel (x >> 1) samples block 2 * (x >> 1): the same column as x.
  UpdatePixelWith(map, BlocksOfColumnAt(world, x, z), x, z);
}

void WorldMap::UpdatePixel(WorldMap& map, const BlockAtFn& blockAt, int32_t x, int32_t z) {
  UpdatePixelWith(map, blockAt, x, z);
}

const MapPixel* WorldMap::FindPixel(const WorldMap& map, int32_t px, int32_t pz) {
  const int32_t tx = TileOf(px), tz = TileOf(pz);
  const auto it = map.tiles.find(MakeColumnKey(tx, tz));
  if (it == map.tiles.end()) return nullptr;
  const MapPixel& p = it->second.pixels[(pz - 16 * tz) * 16 + (px - 16 * tx)];
  return p.block == 0 ? nullptr : &p;
}

bool WorldMap::AddMarker(WorldMap& map, const MapMarker& marker) {
  for (const MapMarker& m : map.markers) {
    // Widened to 64 bits before subtracting, as the difference of two far apart int32_t values may
    // not fit in 32.
    const int64_t dx = int64_t(m.x) - marker.x, dz = int64_t(m.z) - marker.z;
    const int64_t d2 = dx * dx + dz * dz;
    if (marker.kind == 0) {
      // Squared distances avoid a root: 9216 is 96 * 96 and 64 is 8 * 8, both limits included.
      // Settlements are compared without their labels, so one 96 blocks away blocks the new marker
      // whatever its name.
      if (m.kind == 0 && d2 <= 9216) return false;
    } else if (m.kind == marker.kind && d2 <= 64 && m.label == marker.label) {
      return false;
    }
  }
  map.markers.push_back(marker);
  return true;
}

void WorldMap::RemoveMarker(WorldMap& map, uint8_t kind, int32_t x, int32_t z) {
  std::erase_if(map.markers, [&](const MapMarker& m) {
    return m.kind == kind && std::abs(int64_t(m.x) - x) <= 2 && std::abs(int64_t(m.z) - z) <= 2;
  });
}

std::vector<uint8_t> WriteMapFile(const WorldMap& map) {
  std::vector<uint8_t> out(kMapMagic, kMapMagic + 4);
  PutU32(out, kMapVersion);
  PutU32(out, static_cast<uint32_t>(map.tiles.size()));
  PutU32(out, static_cast<uint32_t>(map.markers.size()));
  std::vector<uint64_t> keys;
  keys.reserve(map.tiles.size());
  for (const auto& [key, tile] : map.tiles) keys.push_back(key);
  // An unordered_map has no fixed order; sorting the keys makes the same tiles come out as the
  // same bytes.
  std::sort(keys.begin(), keys.end());
  std::vector<uint8_t> runs;
  for (const uint64_t key : keys) {
    const MapTile& tile = map.tiles.at(key);
    // The high half of the key is the tile's x and the low half its z, the order in which
    // ReadMapFile puts them together again.
    PutU32(out, static_cast<uint32_t>(key >> 32));
    PutU32(out, static_cast<uint32_t>(key));
    runs.clear();
    uint16_t count = 0;
    for (std::size_t i = 0; i < 256;) {
      const MapPixel p = tile.pixels[i];
      // A run's length is one byte, so it stops at 255. A tile of 256 equal pixels becomes two
      // runs, 255 and 1.
      std::size_t n = 1;
      while (i + n < 256 && n < 255 && tile.pixels[i + n] == p) ++n;
      runs.insert(runs.end(), {static_cast<uint8_t>(n), p.block, p.height, p.depth});
      ++count;
      i += n;
    }
    // The count goes before the runs but is known only after them, hence the separate buffer. At
    // most it is 256, one run per pixel, which needs the two bytes.
    PutU16(out, count);
    out.insert(out.end(), runs.begin(), runs.end());
  }
  for (const MapMarker& m : map.markers) {
    PutU8(out, m.kind);
    PutU8(out, m.flag ? 1 : 0);
    PutU32(out, static_cast<uint32_t>(m.x));
    PutU32(out, static_cast<uint32_t>(m.z));
    const uint16_t n = static_cast<uint16_t>(std::min<std::size_t>(m.label.size(), 255));
    PutU16(out, n);
    out.insert(out.end(), m.label.begin(), m.label.begin() + n);
  }
  // The sum is taken before its own 4 bytes are appended, so it covers everything from the magic
  // to the last label.
  PutU32(out, Fnv1a32(out.data(), out.size()));
  return out;
}

bool ReadMapFile(WorldMap& map, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::size_t size = bytes.size();
  if (size < kSmallestFile || std::memcmp(bytes.data(), kMapMagic, 4) != 0) {
    error = "no es un mapa (GLMP)";
    return false;
  }
  // Tested before the checksum, so a map of a newer version is named as such whatever the rest of
  // its layout.
  if (GetU32(bytes.data() + 4) > kMapVersion) {
    error = "el mapa es de una versión más nueva del juego";
    return false;
  }
  if (Fnv1a32(bytes.data(), size - 4) != GetU32(bytes.data() + size - 4)) {
    error = "el mapa está dañado (la suma no cuadra)";
    return false;
  }
  // Starts after magic and version and ends before the checksum, so no field can be read out of
  // the sum's bytes.
  ByteReader in{bytes.data(), 8, size - 4};
  const uint32_t tileCount = in.ReadU32();
  const uint32_t markerCount = in.ReadU32();
  // Everything is built here and moved into the map only at the end, which keeps the caller's map
  // untouched on failure.
  WorldMap read;
  bool ok = in.ok;
  // The counts are not used to reserve memory: a count larger than the data ends at the first read
  // that fails.
  for (uint32_t t = 0; t < tileCount && ok; ++t) {
    const uint32_t tx = in.ReadU32(), tz = in.ReadU32();
    const uint16_t runs = in.ReadU16();
    ok = in.ok && runs != 0;
    MapTile tile;
    std::size_t filled = 0;
    for (uint16_t r = 0; r < runs && ok; ++r) {
      const uint8_t* run = in.Take(4);
      // Checked before the fill, which would otherwise write past the 256 pixels: after a run of
      // 255, a run of 1 fits and a run of 2 is refused. A run of 0 is refused as well.
      ok = run != nullptr && run[0] != 0 && filled + run[0] <= 256;
      if (!ok) break;
      std::fill_n(tile.pixels.begin() + static_cast<std::ptrdiff_t>(filled), run[0], MapPixel{run[1], run[2], run[3]});
      filled += run[0];
    }
    ok = ok && filled == 256;
    // A tile key met twice keeps its first tile.
    if (ok) read.tiles.emplace(uint64_t(tx) << 32 | tz, tile);
  }
  for (uint32_t m = 0; m < markerCount && ok; ++m) {
    MapMarker marker;
    marker.kind = in.ReadU8();
    marker.flag = in.ReadU8() != 0;
    marker.x = static_cast<int32_t>(in.ReadU32());
    marker.z = static_cast<int32_t>(in.ReadU32());
    const uint16_t n = in.ReadU16();
    const uint8_t* label = in.Take(n);
    ok = in.ok && marker.kind <= 3 && label != nullptr;
    if (ok) marker.label.assign(reinterpret_cast<const char*>(label), n);
    if (ok) read.markers.push_back(std::move(marker));
  }
  // Bytes left over after the last marker mean the counts and the data disagree, so the whole map
  // is refused.
  if (!ok || in.Left() != 0) {
    error = "el mapa está cortado o mal escrito";
    return false;
  }
  map.tiles = std::move(read.tiles);
  map.markers = std::move(read.markers);
  return true;
}

bool LoadMapFile(WorldMap& map, const std::wstring& path, std::string& error, bool* keptInPlace) {
  map.tiles.clear();
  map.markers.clear();
  if (keptInPlace != nullptr) *keptInPlace = false;
  const PathKind kind = KindOfPath(path);
  // No file is the normal state of a world without a saved map: success with an empty map.
  if (kind == PathKind::Missing || kind == PathKind::ParentNotFolder) return true;
  std::vector<uint8_t> bytes;
  std::string why;
  if (kind == PathKind::Other) {
    why = kNotAFileText;
  } else if (!ReadFileBytes(path, bytes, kReadLimit)) {
    why = "no se pudo leer el mapa";
  } else if (ReadMapFile(map, bytes, why)) {
    return true;
  }
  std::wstring moved;
  if (MoveAsideDated(path, path + L".damaged-", L"", moved)) {
    error = why + "; se ha apartado como " + LeafNameUtf8(moved);
  } else {
    error = why + "; no se pudo apartar y no se guardará encima";
    // The unusable file is still at its path, and this flag is the caller's only sign, apart from
    // the message, that saving would overwrite it.
    if (keptInPlace != nullptr) *keptInPlace = true;
  }
  return false;
}

}  // namespace game

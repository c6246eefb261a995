#pragma once

// Ore veins: the table of world/ores.json and the stage that scatters small
// veins through the host rock of a generated column.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct TerrainGenerator;

// One kind of vein.
struct OreVein {
  uint8_t block = 0;
  float fromKm = 0.0f;
  float toKm = 1e9f;
  int32_t yMin = 0;
  int32_t yMax = 255;
  int32_t weight = 1;
  uint8_t biomes[64] = {};
  float biomeFactor = 3.0f;
};

// The draw keeps at most this many veins; the file may not list more.
constexpr std::size_t kMaxOreVeins = 64;

struct OreTable {
  std::vector<OreVein> veins;
  uint32_t emptyWeight = 66;
  int32_t top = 80;

  // Coal and iron, the veins of a world without an ores file.
  static OreTable BuiltIn();
  // The process-wide table: built on first use from any thread (others
  // wait), read-only afterwards.
  static const OreTable& Get();
  // Messages of that first load, for the start-up problem list; each was
  // also written to the log.
  static const std::vector<std::string>& Problems();
};

// Reads the ores file at a wide path into the table. A missing file changes
// nothing; every problem appends one Spanish message and the table stays
// usable.
void LoadOreVeins(OreTable& table, const std::wstring& widePath, std::vector<std::string>& problems);
void LoadOreVeinsText(OreTable& table, std::string_view text, std::vector<std::string>& problems);

// Host rock: the only blocks a vein replaces.
bool IsOreHostBlock(uint8_t id);

// The section buffers of a column as the ore stage sees them: section s
// holds heights 32 s .. 32 s + 31, block (x, y, z) at x + 32 (y mod 32) +
// 1024 z. Ore only replaces rock, so the non-air counts never change.
struct OreSections {
  uint8_t* blocks[6] = {};
  uint8_t* dirty[6] = {};
};

// Scatters the veins that reach column (cx, cz).
void PlaceOreVeins(const OreTable& table, const TerrainGenerator& gen, int32_t cx, int32_t cz,
                   const OreSections& sections);

// The hash that decides the vein of cell (i, k) at step n.
uint32_t OreStepHash(uint32_t n, int32_t i, int32_t k);

}  // namespace game

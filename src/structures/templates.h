#pragma once

// Structure templates: every building the generator puts into the world is
// a voxel model whose values are block ids, plus a few placement rules. The
// templates are listed in structures/meta/structures.json of the mods
// folder and loaded once per process.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vector.h"
#include "worldgen/structure_hooks.h"

namespace game {

// Special voxel values of a template.
namespace structure_voxel {
constexpr uint8_t kEmpty = 0;
constexpr uint8_t kLastBlock = 227;  // 1..227 are block ids
constexpr uint8_t kInterior = 250;   // a villager's spot: air, remembered as a marker
constexpr uint8_t kChest = 251;
constexpr uint8_t kCampfire = 252;
constexpr uint8_t kLantern = 253;
constexpr uint8_t kDoor = 254;  // air, passable for the way out
constexpr uint8_t kNothing = 255;
}  // namespace structure_voxel

// The way out of a house from a marker: the door cell and the cell one step
// further out, in template coordinates of the marker's layer. Both pairs are
// the marker's own cell when there is no way out.
struct StructureExit {
  int32_t doorX = 0, doorZ = 0, outX = 0, outZ = 0;
};

struct StructureTemplate {
  std::string id;
  std::string name;
  std::string faction;
  uint32_t biomeMask = 0;  // bit b: may stand on base biome b (0..10)
  int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
  int32_t floorY = 0;           // the layer at ground level
  std::vector<uint8_t> voxels;  // index (z * sizeY + y) * sizeX + x
  std::vector<Vector3i> markers;
  std::vector<StructureExit> exits;  // one per marker
  uint32_t weight = 8;
  uint8_t excluded = 0;  // chosen only by name (villages, cities)
  int32_t maxSlope = 7;
  uint8_t waterfront = 0;

  uint8_t At(int32_t x, int32_t y, int32_t z) const {
    return voxels[(static_cast<std::size_t>(z) * sizeY + y) * sizeX + x];
  }

  // The world position of template position (tx, ty, tz) of a placement.
  static void Rotate(const SettlementPlacement& p, int32_t tx, int32_t ty, int32_t tz, int32_t& wx, int32_t& wy,
                     int32_t& wz);
};

// The template column at world column (wx, wz); false outside the footprint.
bool RotateTemplateCoords(const SettlementPlacement& p, int32_t wx, int32_t wz, int32_t& tx, int32_t& tz);

// The rules the game attaches to a template id.
struct StructureRules {
  std::string_view id;
  uint32_t weight;
  uint8_t excluded;
  int32_t maxSlope;
  uint8_t waterfront;
};
// The row of an id, or the rules of an unlisted template (8, no, 7, no).
StructureRules StructureRulesFor(std::string_view id);

struct StructureRegistry {
  std::vector<StructureTemplate> templates;  // in file order; never changed once loaded
  std::vector<std::string> problems;

  // The process-wide registry: the first call, from whichever thread,
  // loads it from the mods folder while any other caller waits.
  static const StructureRegistry& Get();
  // The first template with exactly that id, or null.
  static const StructureTemplate* Find(const StructureRegistry& registry, std::string_view name);
};

// The registry a generator works with: its own, or the process-wide one.
const StructureRegistry& RegistryOf(const TerrainGenerator& gen);

// Reads structures/meta/structures.json and its models from a mods folder,
// replacing the templates; appends the messages to `problems` and then
// copies the whole list into the registry's.
void LoadStructureRegistry(StructureRegistry& registry, const std::wstring& modsFolder,
                           std::vector<std::string>& problems);

// Turns a decoded model (dimensions d0 x d1 (up) x d2, voxel index
// (i2 * d1 + i1) * d0 + i0) into the template's voxels, markers and exits;
// returns how many voxels held codes that are no block and were emptied.
uint32_t FillTemplateVoxels(StructureTemplate& t, int32_t d0, int32_t d1, int32_t d2, const uint8_t* voxels);

// One exit per marker, from the template's voxels.
void ComputeTemplateExits(StructureTemplate& t);

// A template's model file stays inside the mods folder: a relative path
// without ".." parts.
bool IsSafeTemplateFile(std::string_view file);

}  // namespace game

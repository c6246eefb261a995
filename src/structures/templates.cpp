/*
 * Builds the registry of structure templates from the mods folder's list and voxel models, and
 * maps coordinates between a template and its placed, turned copy. LoadStructureRegistry parses
 * each list entry; the entry's model is copied, its unusable blocks are blanked, and an exit is
 * searched for each interior marker. A bad entry is dropped with a problem message while the rest
 * go on loading. The shared registry is filled once, and a generator may carry its own in its
 * place.
 */
#include "structures/templates.h"

#include <algorithm>
#include <mutex>

#include "core/files.h"
#include "core/json.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/problems.h"
#include "core/vox_file.h"
#include "world/blocks.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

constexpr uint64_t kListLimit = 1048576;
constexpr uint64_t kModelLimit = 4194304;

// Placement rules by template id; unlisted ids get the defaults.
constexpr StructureRules kRules[] = {
    {"house_plains_small", 0, 1, 6, 0},
    {"house_plains_large", 0, 1, 6, 0},
    {"farm_plot", 0, 1, 5, 0},
    {"market_stall", 0, 1, 6, 0},
    {"house_desert", 0, 1, 6, 0},
    {"fishing_hut", 14, 0, 6, 1},
    {"cabin_snow", 3, 0, 6, 0},
    {"well", 2, 0, 6, 0},
    {"waypost", 6, 0, 10, 0},
    {"stone_circle", 5, 0, 6, 0},
    {"ruin_small", 8, 0, 8, 0},
    {"desert_ruin", 10, 0, 8, 0},
    {"jungle_shrine", 10, 0, 8, 0},
    {"explorer_watchtower", 8, 0, 8, 0},
    {"explorer_outpost", 7, 0, 6, 0},
    {"bandit_camp", 9, 0, 7, 0},
    {"bandit_lookout", 7, 0, 8, 0},
    {"gnoll_den", 12, 0, 7, 0},
    {"lizardfolk_hut", 12, 0, 7, 0},
    {"ogre_cave", 12, 0, 16, 0},
    {"city_house_plains", 0, 1, 6, 0},
    {"city_house_snowy", 0, 1, 6, 0},
    {"city_house_desert", 0, 1, 6, 0},
    {"city_smithy", 0, 1, 6, 0},
    {"city_inn", 0, 1, 6, 0},
    {"city_temple", 0, 1, 6, 0},
    {"city_tower", 0, 1, 6, 0},
    {"city_manor_plains", 0, 1, 6, 0},
    {"city_manor_snowy", 0, 1, 6, 0},
    {"city_manor_desert", 0, 1, 6, 0},
    // The guard posts stand on the city's walls and gates only: never a
    // building drawn at random.
    {"city_guard_post", 0, 1, 6, 0},
};

// A key's position is its bit in biomeMask: "plains" is index 2, so it sets the value 4.
// Reordering the keys would change what the masks mean.
constexpr std::string_view kBaseBiomeKeys[11] = {"ocean", "beach", "plains",  "forest", "swamp", "mountains",
                                                 "snowy", "river", "savanna", "desert", "jungle"};

bool Passable(uint8_t v) {
  return v == structure_voxel::kEmpty || v == structure_voxel::kInterior || v == structure_voxel::kDoor;
}

// Finds the way out for a marker by a breadth-first search over its own layer. The result holds
// the door's cell and the next cell outward; when there is no route, or the marker is already on
// the edge, both are the marker's cell.
StructureExit FindExit(const StructureTemplate& t, const Vector3i& m) {
  const int32_t W = t.sizeX, D = t.sizeZ;
  // A cell needs two passable voxels, one above the other; above the template's top counts as
  // open.
  auto cellPassable = [&](int32_t x, int32_t z) {
    return Passable(t.At(x, m.y, z)) && (m.y + 1 >= t.sizeY || Passable(t.At(x, m.y + 1, z)));
  };
  auto onEdge = [&](int32_t x, int32_t z) { return x == 0 || z == 0 || x == W - 1 || z == D - 1; };
  const StructureExit none{m.x, m.z, m.x, m.z};
  if (onEdge(m.x, m.z)) return none;

  // Holds the cell each one was reached from, which marks it as visited and also gives the way
  // back.
  std::vector<int32_t> from(static_cast<std::size_t>(W) * D, -2);  // -2 unvisited, -1 the start
  std::vector<int32_t> queue;
  queue.push_back(m.z * W + m.x);
  from[static_cast<std::size_t>(m.z * W + m.x)] = -1;
  int32_t edge = -1;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    const int32_t x = c % W, z = c / W;
    // Cells leave the queue in order of distance, so the first edge cell met is one of the
    // nearest.
    if (onEdge(x, z)) {
      edge = c;
      break;
    }
    static constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : kSteps) {
      const int32_t nx = x + s[0], nz = z + s[1];
      if (nx < 0 || nz < 0 || nx >= W || nz >= D) continue;
      const int32_t n = nz * W + nx;
      if (from[static_cast<std::size_t>(n)] != -2 || !cellPassable(nx, nz)) continue;
      from[static_cast<std::size_t>(n)] = c;
      queue.push_back(n);
    }
  }
  if (edge < 0) return none;
  // Back from the edge toward the marker: the first door on the way.
  int32_t before = edge;
  // Walking inward from the edge meets the outermost door first, and `before` is then the cell
  // just outside it. A door on the edge itself gives the same cell twice. The loop stops short of
  // the marker, leaving `before` one step from it.
  for (int32_t c = edge; from[static_cast<std::size_t>(c)] != -1; c = from[static_cast<std::size_t>(c)]) {
    if (t.At(c % W, m.y, c / W) == structure_voxel::kDoor) return {c % W, c / W, before % W, before / W};
    before = c;
  }
  // No door: the marker's cell, and the first cell after it.
  return {m.x, m.z, before % W, before / W};
}

bool ParseEntry(const data::JsonValue& e, const std::wstring& modsFolder, StructureTemplate& t,
                std::vector<std::string>& problems) {
  t.id = e.GetString("id", "");
  t.name = e.GetString("name", t.id);
  t.faction = e.GetString("faction", "");
  // Provisional: its range can be checked only once the model has given sizeY.
  t.floorY = data::ClampToInt32(e.GetNumber("floorY", 1));
  t.biomeMask = 0;
  if (const data::JsonValue* biomes = e.Find("biomes"); biomes != nullptr && biomes->IsArray()) {
    for (const data::JsonValue& b : biomes->items) {
      // Unknown biome names are passed over in silence; the entry fails only when none is known.
      for (uint32_t k = 0; k < 11; ++k)
        if (b.IsString() && b.text == kBaseBiomeKeys[k]) t.biomeMask |= 1u << k;
    }
  }
  const std::string file(e.GetString("file", ""));
  // A model's path stays inside the mods folder.
  if (t.id.empty() || file.empty() || t.biomeMask == 0 || !IsSafeTemplateFile(file)) {
    problems.push_back("mods/structures: entrada sin id, archivo o biomas válidos (" + t.id + ")");
    return false;
  }
  // The list writes paths with forward slashes, while the path built below uses Windows
  // separators.
  std::string wideFile = file;
  std::replace(wideFile.begin(), wideFile.end(), '/', '\\');
  std::string bytes;
  std::string reason;
  VoxelModel model;
  // The tests run in order, so when the file cannot be read `reason` is still empty and the
  // general message is used.
  if (!ReadFileText(modsFolder + L"\\" + Utf8ToWide(wideFile), bytes, kModelLimit) ||
      !ReadVoxFile(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), model, reason) ||
      model.SolidCount() == 0) {
    problems.push_back("mods/" + file + ": " + (reason.empty() ? std::string("no se puede leer") : reason));
    return false;
  }
  const uint32_t bad = FillTemplateVoxels(t, model.d0, model.d1, model.d2, model.voxels.data());
  if (t.floorY < 0 || t.floorY >= t.sizeY) t.floorY = 0;
  // Blanked voxels are reported, but the template is kept.
  if (bad != 0) problems.push_back("mods/" + file + ": " + std::to_string(bad) + " vóxeles con bloques que no existen");
  const StructureRules rules = StructureRulesFor(t.id);
  t.weight = rules.weight;
  t.excluded = rules.excluded;
  t.maxSlope = rules.maxSlope;
  t.waterfront = rules.waterfront;
  return true;
}

}  // namespace

// Turns a template cell by quarter turns and moves it to the world; RotateTemplateCoords is the
// inverse. For a 5 by 3 template with rotation 1, cell (4, 0) lands at offset (2, 4), and that
// offset maps back to (4, 0).
void StructureTemplate::Rotate(const SettlementPlacement& p, int32_t tx, int32_t ty, int32_t tz, int32_t& wx,
                               int32_t& wy, int32_t& wz) {
  const StructureTemplate& t = *p.tmpl;
  const int32_t W = t.sizeX, D = t.sizeZ;
  int32_t lx = tx, lz = tz;
  switch (p.rotation & 3) {
    case 1:
      lx = D - 1 - tz;
      lz = tx;
      break;
    case 2:
      lx = W - 1 - tx;
      lz = D - 1 - tz;
      break;
    case 3:
      lx = tz;
      lz = W - 1 - tx;
      break;
    default:
      break;
  }
  wx = p.x + lx;
  wz = p.z + lz;
  wy = p.y + ty - t.floorY;
}

bool RotateTemplateCoords(const SettlementPlacement& p, int32_t wx, int32_t wz, int32_t& tx, int32_t& tz) {
  const int32_t lx = wx - p.x, lz = wz - p.z;
  // The placement's sizes must already be swapped for odd rotations, because the offset is tested
  // against them while W and D below are the unturned template's.
  if (lx < 0 || lz < 0 || lx >= p.sizeX || lz >= p.sizeZ) return false;
  const int32_t W = p.tmpl->sizeX, D = p.tmpl->sizeZ;
  switch (p.rotation & 3) {
    case 1:
      tx = lz;
      tz = D - 1 - lx;
      break;
    case 2:
      tx = W - 1 - lx;
      tz = D - 1 - lz;
      break;
    case 3:
      tx = W - 1 - lz;
      tz = lx;
      break;
    default:
      tx = lx;
      tz = lz;
      break;
  }
  return true;
}

// For an unlisted id the result refers to the caller's text, so it must not outlive it.
StructureRules StructureRulesFor(std::string_view id) {
  for (const StructureRules& r : kRules)
    if (r.id == id) return r;
  return {id, 8, 0, 7, 0};
}

uint32_t FillTemplateVoxels(StructureTemplate& t, int32_t d0, int32_t d1, int32_t d2, const uint8_t* voxels) {
  t.sizeX = d0;
  t.sizeY = d1;
  t.sizeZ = d2;
  t.voxels.assign(voxels, voxels + static_cast<std::size_t>(d0) * d1 * d2);
  t.markers.clear();
  uint32_t bad = 0;
  for (int32_t z = 0; z < d2; ++z) {
    for (int32_t y = 0; y < d1; ++y) {
      for (int32_t x = 0; x < d0; ++x) {
        // x runs fastest, then y, then z: in a model 4 wide and 3 high, voxel (1, 2, 1) has index
        // (1 * 3 + 2) * 4 + 1 = 21.
        uint8_t& v = t.voxels[(static_cast<std::size_t>(z) * d1 + y) * d0 + x];
        if (v == structure_voxel::kInterior) {
          t.markers.push_back({x, y, z});
        } else if (v != 0 && v < structure_voxel::kInterior &&
                   (v > structure_voxel::kLastBlock || v == block::kFurniture || v == block::kFurnitureLight ||
                    v == block::kCrop)) {
          // Furniture and crops are objects of their own, never template blocks.
          v = 0;
          ++bad;
        }
      }
    }
  }
  // Runs after the loop because the search needs the complete marker list and the blanked voxels.
  ComputeTemplateExits(t);
  return bad;
}

// Exit i belongs to marker i, so this must run again whenever markers or voxels change.
void ComputeTemplateExits(StructureTemplate& t) {
  t.exits.clear();
  for (const Vector3i& m : t.markers) t.exits.push_back(FindExit(t, m));
}

bool IsSafeTemplateFile(std::string_view file) {
  if (file.empty() || file.front() == '/' || file.front() == '\\') return false;
  if (file.size() >= 2 && file[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  while (start <= file.size()) {
    std::size_t end = file.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = file.size();
    // Whole path parts are compared: "a/../b" is refused, while "a..b/c" passes.
    if (file.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// The pointer leads into the registry's vector, so it holds only while the templates are not
// changed.
const StructureTemplate* StructureRegistry::Find(const StructureRegistry& registry, std::string_view name) {
  for (const StructureTemplate& t : registry.templates)
    if (t.id == name) return &t;
  return nullptr;
}

// A list file that cannot be read leaves the registry empty and adds no problem.
void LoadStructureRegistry(StructureRegistry& registry, const std::wstring& modsFolder,
                           std::vector<std::string>& problems) {
  registry.templates.clear();
  std::string text;
  if (ReadFileText(modsFolder + L"\\structures\\meta\\structures.json", text, kListLimit)) {
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error) || !root.IsObject()) {
      problems.push_back("mods/structures/meta/structures.json: JSON inválido");
    } else if (const data::JsonValue* list = root.Find("structures"); list != nullptr && list->IsArray()) {
      for (const data::JsonValue& e : list->items) {
        if (!e.IsObject()) continue;
        StructureTemplate t;
        if (ParseEntry(e, modsFolder, t, problems)) registry.templates.push_back(std::move(t));
      }
    }
  }
  // Copies the caller's whole list, including problems that were in it before this call.
  registry.problems = problems;
}

// Threads that arrive during the load wait for it to finish. Without a mods folder the registry
// stays empty, and no later call tries again.
const StructureRegistry& StructureRegistry::Get() {
  static StructureRegistry registry;
  static std::once_flag once;
  std::call_once(once, [] {
    const std::wstring mods = FindModsFolder();
    if (mods.empty()) return;
    std::vector<std::string> problems;
    LoadStructureRegistry(registry, mods, problems);
  });
  return registry;
}

const StructureRegistry& RegistryOf(const TerrainGenerator& gen) {
  return gen.structures != nullptr ? *gen.structures : StructureRegistry::Get();
}

}  // namespace game

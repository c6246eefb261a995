// Tool grades, area and chain breaking, and world/mining.json.

#include "content/items/mining.h"

#include <cmath>

#include "content/items/data_files.h"
#include "core/files.h"
#include "world/blocks.h"

namespace game {

namespace {

using BlockSet = std::array<bool, 256>;

// Used for the constexpr tables and the static_assert below, where reaching the throw makes the
// constant evaluation fail and stops the build.
constexpr uint8_t IdOf(std::string_view name) {
  for (const BlockNameRow& row : kBlockNameTable) {
    if (row.name == name) return row.id;
  }
  throw "unknown block name";  // a compile-time error in the tables below
}

// Turns a list of names into one flag per block id, so that the tests at run time are a single
// array read, and a uint8_t id cannot index outside it.
template <std::size_t N>
constexpr BlockSet MakeSet(const std::string_view (&names)[N]) {
  BlockSet set = {};
  for (std::string_view n : names) set[IdOf(n)] = true;
  return set;
}

// Blocks that AreaBreakTest and ChainBreakTest refuse whatever the tool. The list limits only the
// extra blocks; MeetsToolGrade and HitsToBreak do not look at it.
constexpr std::string_view kProtectedNames[] = {
    "air",
    "water",
    "kelp",
    "sea_grass",
    "workbench",
    "forge",
    "ladder",
    "anvil",
    "alchemy_cauldron",
    "loom",
    "chest",
    "campfire",
    "lantern",
    "runic_forge",
    "elven_forge",
    "titan_anvil",
    "creation_altar",
    "furniture",
    "furniture_light",
    "crop",
    "cooking_pot",
    "oven",
    "barrel",
    "rail",
    "rail_switch",
    "spikes",
    "cracked_floor",
    "pressure_plate",
    "dart_launcher",
    "poison_vent",
    "cracked_wall",
    "locked_gate",
    "stalactite_stone",
    "stalactite_stone_tip",
    "stalactite_lime",
    "stalactite_lime_tip",
    "icicle",
    "icicle_tip",
    "flare",
};

constexpr BlockSet kProtected = MakeSet(kProtectedNames);

// The ores are given by numeric id, with both ends of each range included. A new ore outside these
// ranges has to be added here before chain tools will follow it.
constexpr BlockSet MakeOres() {
  BlockSet set = {};
  set[24] = true;                                  // coal_ore
  set[25] = true;                                  // iron_ore
  for (int b = 67; b <= 83; ++b) set[b] = true;    // copper_ore .. pyrite
  for (int b = 96; b <= 116; ++b) set[b] = true;   // gold_ore .. mirage_crystal
  for (int b = 137; b <= 159; ++b) set[b] = true;  // adamantite .. alpha_stone
  return set;
}
constexpr BlockSet kOres = MakeOres();
// Ties the ends of the three ranges to their block names, so renumbering one of those blocks
// breaks the build instead of silently shifting the ore set.
static_assert(IdOf("copper_ore") == 67 && IdOf("pyrite") == 83 && IdOf("gold_ore") == 96 &&
              IdOf("mirage_crystal") == 116 && IdOf("adamantite") == 137 && IdOf("alpha_stone") == 159);

constexpr const char* kNumerals[] = {"0", "I", "II", "III", "IV", "V", "VI"};

// Accepts only whole finite numbers within both bounds, so the callers' casts to uint8_t lose
// nothing.
bool IsWholeInRange(const data::JsonValue& v, double lo, double hi) {
  return v.IsNumber() && std::isfinite(v.number) && v.number == std::trunc(v.number) && v.number >= lo &&
         v.number <= hi;
}

}  // namespace

bool IsAreaProtectedBlock(uint8_t block) { return kProtected[block]; }
bool IsChainOre(uint8_t block) { return kOres[block]; }

// An item without a mining interval counts as grade 0, the same as an empty hand, even if its
// grade field is set.
uint8_t ToolGrade(const ItemDef* item) { return item != nullptr && item->mineInterval > 0 ? item->grade : 0; }

// A block with grade 0 can be taken by anything, an empty hand included, since ToolGrade is never
// below 0.
bool MeetsToolGrade(const ItemDef* item, uint8_t block, const std::array<uint8_t, 256>& grades) {
  return ToolGrade(item) >= grades[block];
}

const char* GradeNumeral(uint32_t grade) { return grade <= 6 ? kNumerals[grade] : "?"; }

std::string GradeNeededMessage(uint8_t needed, uint8_t held) {
  return std::string("Necesitas un pico de grado ") + GradeNumeral(needed) + " (llevas " + GradeNumeral(held) + ")";
}

std::string DrillRefusalMessage(uint8_t drillGrade) {
  return std::string("El taladro no puede con eso (rompe hasta el grado ") + GradeNumeral(drillGrade) + ")";
}

// Lists the other cells of a square centred on the mined block, in the plane across the normal.
// The normal must have exactly one nonzero axis; otherwise, or with an area below 2, the list
// comes back empty.
void AreaBreakOffsets(const BlockCell& p, const BlockCell& n, uint32_t area, std::vector<BlockCell>& out) {
  out.clear();
  const int axes = (n.x != 0) + (n.y != 0) + (n.z != 0);
  if (axes != 1 || area < 2) return;
  // The half width rounds down: area 3 gives 1, a 3x3 square with 8 extra cells, and area 5 gives
  // 2, a 5x5 square with 24.
  const int32_t h = static_cast<int32_t>(area / 2);
  for (int32_t a = -h; a <= h; ++a) {
    for (int32_t b = -h; b <= h; ++b) {
      // The centre is the mined block itself, so only its neighbours are listed.
      if (a == 0 && b == 0) continue;
      if (n.x != 0) {
        out.push_back({p.x, p.y + a, p.z + b});
      } else if (n.y != 0) {
        out.push_back({p.x + a, p.y, p.z + b});
      } else {
        out.push_back({p.x + a, p.y + b, p.z});
      }
    }
  }
}

// Decides on one extra cell of an area break. The tool needs an area above 1 and must be a mining
// tool that is fast on that block and of sufficient grade; hasFastOn is tested before fastOn is
// read.
bool AreaBreakTest(const ItemDef* item, uint8_t block, const std::array<uint8_t, 256>& grades) {
  return item != nullptr && item->area > 1 && item->mineInterval > 0 && item->hasFastOn && !kProtected[block] &&
         item->fastOn[block] && ToolGrade(item) >= grades[block];
}

bool ChainBreakTest(const ItemDef* item, uint8_t startBlock, uint8_t block, const std::array<uint8_t, 256>& grades) {
  if (item == nullptr || item->chain == 0) return false;
  // What the chain may follow depends on the block it started from. An ore leads only to the same
  // ore id, a trunk to the same trunk or to leaves, and another start leads nowhere, so starting
  // on a leaf does not fell a tree.
  bool pair = false;
  if (kOres[startBlock]) {
    pair = block == startBlock;
  } else if (IsTrunkBlock(startBlock)) {
    pair = block == startBlock || IsLeafBlock(block);
  }
  return pair && item->mineInterval > 0 && item->hasFastOn && !kProtected[block] && item->fastOn[block] &&
         ToolGrade(item) >= grades[block];
}

uint32_t HitsToBreak(const MiningRules& rules, const ItemDef* item, uint8_t block) {
  float hits = rules.hardness[block];
  // Each grade takes off more by dividing by 1 plus half the grade. Hardness 6 with a grade 2 tool
  // is 6 / 2, so 3 hits; hardness 5 with grade 1 is 5 / 1.5 = 3.33, so 4.
  if (item != nullptr && item->mineInterval > 0) hits /= 1.0f + 0.5f * static_cast<float>(item->grade);
  // The small subtraction keeps a float error such as 3.00001 from costing a fourth hit. Hardness
  // 0 lands at or below 1 and still takes one hit.
  const float rounded = std::ceil(hits - 0.0001f);
  return rounded > 1.0f ? static_cast<uint32_t>(rounded) : 1u;
}

void LoadMiningRules(const std::wstring& path, MiningRules& rules, data::ProblemList& problems) {
  // Reset first, so nothing of an earlier load survives. A missing file is not a problem: the
  // defaults stand and no message is added.
  rules = MiningRules{};
  if (!IsRegularFile(path)) return;
  static constexpr const char* kName = "world/mining.json";
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(std::string(kName) + ": no se pudo leer");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(ParseErrorMessage(kName, error));
    return;
  }
  if (!root.IsObject()) {
    problems.push_back(std::string(kName) + ": se esperaba un objeto {\"drillGrade\": ..., \"hardness\": {...}}");
    return;
  }
  if (const data::JsonValue* d = root.Find("drillGrade")) {
    // A grade outside 0..6 or with a fraction keeps the default from MiningRules. GradeNumeral has
    // numerals for exactly this range.
    if (IsWholeInRange(*d, 0, 6)) {
      rules.drillGrade = static_cast<uint8_t>(d->number);
    } else {
      problems.push_back(std::string(kName) + ": 'drillGrade' debe ser un entero de 0 a 6; se queda en " +
                         std::to_string(rules.drillGrade));
    }
  }
  if (const data::JsonValue* h = root.Find("hardness"); h != nullptr && h->IsObject()) {
    for (std::size_t i = 0; i < h->items.size(); ++i) {
      const std::string& key = h->keys[i];
      const data::JsonValue& v = h->items[i];
      uint8_t block = 0;
      if (!BlockIdFromName(key, block)) {
        problems.push_back(std::string(kName) + ": 'hardness': el bloque '" + key + "' no existe; se ignora");
      } else if (!v.IsNumber() || !(v.number >= 0 && v.number <= 100)) {
        problems.push_back(std::string(kName) + ": 'hardness' de '" + key +
                           "' debe ser un número de 0 a 100; se ignora");
      } else {
        rules.hardness[block] = static_cast<float>(v.number);
      }
    }
  }
  // Read last: a wrong shape here ends the load with the drill grade and hardness already applied.
  // One bad row, by contrast, skips only itself.
  if (const data::JsonValue* g = root.Find("grades")) {
    if (!g->IsObject()) {
      problems.push_back(std::string(kName) + ": 'grades' debe ser un objeto {\"bloque\": grado}");
      return;
    }
    for (std::size_t i = 0; i < g->items.size(); ++i) {
      const std::string& key = g->keys[i];
      uint8_t block = 0;
      if (!BlockIdFromName(key, block)) {
        problems.push_back(std::string(kName) + ": el bloque '" + key + "' no existe; se ignora");
      } else if (!IsWholeInRange(g->items[i], 0, 6)) {
        problems.push_back(std::string(kName) + ": el grado de '" + key + "' debe ser un entero de 0 a 6; se ignora");
      } else {
        rules.grades[block] = static_cast<uint8_t>(g->items[i].number);
      }
    }
  }
}

}  // namespace game

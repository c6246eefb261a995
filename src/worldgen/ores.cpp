/*
 * Reads a table of weighted veins from JSON over built-in defaults, then stamps those veins into
 * the host blocks of one 32x32 column. The placer divides the world into cells of 9x9x9 blocks,
 * and in each cell one hash decides whether a vein starts there, which one and where. Cells around
 * the column are visited too and blocks outside it are dropped, so neighbouring columns each write
 * their own part of a shared vein. The process-wide table is filled once, on first request, with
 * its load messages kept beside it.
 */
#include "worldgen/ores.h"

#include <cmath>
#include <cstdio>

#include "core/json.h"
#include "core/log.h"
#include "world/block_names.h"
#include "worldgen/biomes.h"
#include "worldgen/floor_div.h"
#include "worldgen/gen_hash.h"
#include "worldgen/gen_settings.h"
#include "worldgen/rule_files.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

constexpr const char* kOreLabel = "world/ores.json";

struct HostTable {
  bool host[256] = {};
  constexpr HostTable() {
    for (uint8_t id : {3, 4, 23, 130, 180, 189, 190, 191}) host[id] = true;
  }
};
constexpr HostTable kHostTable{};

// Reads one vein from an element of "ores"; on failure returns the reason.
const char* ReadVein(const data::JsonValue& item, OreVein& vein) {
  const double fromKm = item.GetNumber("fromKm", 0.0);
  const double toKm = item.GetNumber("toKm", 1e9);
  const double yMin = item.GetNumber("yMin", 0.0);
  const double yMax = item.GetNumber("yMax", 255.0);
  const double weight = item.GetNumber("weight", 1.0);
  const double factor = item.GetNumber("biomeFactor", 3.0);
  // All checks come before the first write, so a rejected vein keeps its old fields. Each
  // comparison is negated as a whole so that a NaN fails it too.
  if (!(fromKm >= 0.0 && toKm > fromKm)) return "'fromKm' y 'toKm' deben ir de menos a más, desde 0";
  if (!(yMin >= 0.0 && yMax <= 255.0 && yMax >= yMin)) return "'yMin' y 'yMax' deben ir de 0 a 255, en orden";
  if (!(weight >= 1.0 && weight <= 100000.0)) return "'weight' debe estar entre 1 y 100000";
  if (!(factor >= 1.0 && factor <= 100.0)) return "'biomeFactor' debe estar entre 1 y 100";
  vein.fromKm = static_cast<float>(fromKm);
  vein.toKm = static_cast<float>(toKm);
  vein.biomeFactor = static_cast<float>(factor);
  vein.yMin = static_cast<int32_t>(yMin);
  vein.yMax = static_cast<int32_t>(yMax);
  vein.weight = static_cast<int32_t>(weight);
  return nullptr;
}

struct OreHolder {
  OreTable table;
  std::vector<std::string> problems;
};

OreHolder& OreHolderOf() {
  // Magic static: the first caller loads, callers on other threads wait.
  static OreHolder holder = [] {
    OreHolder h;
    // The built-in veins go in first, so a file that cannot be read or parsed leaves coal and iron
    // in place.
    h.table = OreTable::BuiltIn();
    std::string text;
    if (ReadRuleFile(L"\\world\\ores.json", kOreLabel, text, h.problems)) LoadOreVeinsText(h.table, text, h.problems);
    for (const std::string& p : h.problems) Log("%s", p.c_str());
    return h;
  }();
  return holder;
}

}  // namespace

// With the default emptyWeight of 66 the weights add up to 100: where both veins fit, about 22
// steps in 100 give coal, 12 iron and 66 nothing.
OreTable OreTable::BuiltIn() {
  OreTable t;
  OreVein coal;
  coal.block = 24;
  coal.yMin = 5;
  coal.yMax = 80;
  coal.weight = 22;
  OreVein iron;
  iron.block = 25;
  iron.yMin = 5;
  iron.yMax = 50;
  iron.weight = 12;
  t.veins = {coal, iron};
  return t;
}

const OreTable& OreTable::Get() { return OreHolderOf().table; }

const std::vector<std::string>& OreTable::Problems() { return OreHolderOf().problems; }

bool IsOreHostBlock(uint8_t id) { return kHostTable.host[id]; }

// emptyWeight and top are stored before the ores list is looked at, so they hold even when the
// list is then refused and the table keeps its old veins. A list with at least one valid entry
// replaces the old veins instead of adding to them.
void LoadOreVeinsText(OreTable& table, std::string_view text, std::vector<std::string>& problems) {
  const std::string label(kOreLabel);
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) {
    char where[32];
    std::snprintf(where, sizeof where, ":%u:%u", error.line, error.column);
    problems.push_back(label + where + ": JSON inválido; vetas por defecto");
    return;
  }
  if (const data::JsonValue* v = root.Find("emptyWeight"); v && v->IsNumber()) {
    if (!(v->number >= 0.0 && v->number <= 100000.0))
      problems.push_back(label + ": 'emptyWeight' debe estar entre 0 y 100000");
    else
      table.emptyWeight = static_cast<uint32_t>(v->number);
  }
  if (const data::JsonValue* v = root.Find("top"); v && v->IsNumber()) {
    if (!(v->number >= 1.0 && v->number <= 255.0))
      problems.push_back(label + ": 'top' debe estar entre 1 y 255");
    else
      table.top = static_cast<int32_t>(v->number);
  }
  const data::JsonValue* ores = root.Find("ores");
  if (!ores || !ores->IsArray()) {
    problems.push_back(label + ": falta la lista 'ores'; vetas por defecto");
    return;
  }
  std::vector<OreVein> veins;
  for (const data::JsonValue& item : ores->items) {
    const std::string name(item.GetString("block", ""));
    const std::string prefix = label + ": '" + name + "': ";
    uint8_t id = 0;
    if (!BlockIdFromName(name, id) || id == 0) {
      problems.push_back(prefix + "el bloque no existe; se ignora");
      continue;
    }
    OreVein vein;
    vein.block = id;
    const char* failure = ReadVein(item, vein);
    std::string reason;
    if (failure) {
      reason = failure;
    } else if (const data::JsonValue* list = item.Find("biomes")) {
      if (!list->IsArray()) {
        reason = "'biomes' debe ser una lista";
      } else {
        for (const data::JsonValue& key : list->items) {
          uint8_t biome = 0;
          // OreVein::biomes has 64 flags, so a larger id would write past it. One bad key rejects
          // the whole vein, not just that biome.
          if (!key.IsString() || !BiomeIdFromKey(key.text, &biome) || biome >= 64) {
            reason = "el bioma '" + (key.IsString() ? key.text : std::string("?")) + "' no existe";
            break;
          }
          vein.biomes[biome] = 1;
        }
      }
    }
    if (!reason.empty()) {
      problems.push_back(prefix + reason + "; se ignora");
      continue;
    }
    // The draw keeps only 64 veins; one past them would still weigh in the
    // total and make every other ore rarer without ever being placed.
    if (veins.size() >= kMaxOreVeins) {
      problems.push_back(prefix + "ya hay 64 minerales, el máximo; se ignora");
      continue;
    }
    veins.push_back(vein);
  }
  if (veins.empty()) {
    problems.push_back(label + ": ningún mineral válido; vetas por defecto");
    return;
  }
  table.veins = std::move(veins);
}

void LoadOreVeins(OreTable& table, const std::wstring& widePath, std::vector<std::string>& problems) {
  std::string text;
  if (ReadRuleFileAt(widePath, kOreLabel, text, problems)) LoadOreVeinsText(table, text, problems);
}

// Only the cell and the step go in, nothing of the column, so columns that share a cell agree on
// its vein. The unsigned casts let negative cell indices wrap in a defined way.
uint32_t OreStepHash(uint32_t n, int32_t i, int32_t k) {
  return Mix((n * kHashY) ^ (static_cast<uint32_t>(k) * kHashZ) ^ (static_cast<uint32_t>(i) * kHashX) ^ 0x5E4845BDu);
}

namespace {

// Stamps one rounded lump centred on world position (cxw, cy, czw). The small one is a 3x3x3 cube
// without its corners, 19 blocks; the large one takes squared distances up to 5, 57 blocks. A
// section is marked dirty only when one of its blocks is written.
void WriteBlob(const OreSections& s, int32_t originX, int32_t originZ, int32_t cxw, int32_t cy, int32_t czw, bool large,
               uint8_t block) {
  const int32_t r = large ? 2 : 1;
  const int32_t r2 = large ? 5 : 2;
  for (int32_t dz = -r; dz <= r; ++dz) {
    for (int32_t dy = -r; dy <= r; ++dy) {
      for (int32_t dx = -r; dx <= r; ++dx) {
        if (dx * dx + dy * dy + dz * dz > r2) continue;
        const int32_t y = cy + dy;
        const int32_t x = cxw + dx - originX;
        const int32_t z = czw + dz - originZ;
        if (y < 0 || y > 191 || x < 0 || x > 31 || z < 0 || z > 31) continue;
        // Height 70 falls in section 2 at inner height 6, so x = 3, z = 1 gives index 3 + 192 +
        // 1024 = 1219.
        uint8_t& cell = s.blocks[y >> 5][x + 32 * (y & 31) + 1024 * z];
        if (!kHostTable.host[cell]) continue;
        cell = block;
        *s.dirty[y >> 5] = 1;
      }
    }
  }
}

}  // namespace

void PlaceOreVeins(const OreTable& table, const TerrainGenerator& gen, int32_t cx, int32_t cz,
                   const OreSections& sections) {
  const GenerationSettings& settings = gen.Settings();
  const int32_t originX = cx * 32;
  const int32_t originZ = cz * 32;
  // The weight array has 64 entries, and a table filled by other means than the loader could hold
  // more veins.
  const std::size_t kept = table.veins.size() < kMaxOreVeins ? table.veins.size() : kMaxOreVeins;
  uint32_t w[kMaxOreVeins];
  // A vein reaches at most 4 blocks past its cell: three steps of the walk plus a radius of 1. The
  // margin of 8 covers that. FloorDiv has to round down: for column 0 it turns -8 into cell -1,
  // where plain division would give 0 and lose that cell.
  for (int32_t k = FloorDiv(originZ - 8, 9); k <= FloorDiv(originZ + 39, 9); ++k) {
    for (int32_t i = FloorDiv(originX - 8, 9); i <= FloorDiv(originX + 39, 9); ++i) {
      const int32_t centreX = 9 * i + 4;
      const int32_t centreZ = 9 * k + 4;
      ColumnSample sample;
      // Sampled at the centre of the cell, not of the column, so neighbouring columns see the same
      // biome and distance for a shared vein.
      SampleTerrainColumn(sample, gen, centreX, centreZ);
      const float dx = static_cast<float>(centreX - gen.centreX);
      const float dz = static_cast<float>(centreZ - gen.centreZ);
      // Thousands of blocks, scaled by zoneDistance: 3000 blocks out with a zoneDistance of 2
      // counts as 1.5.
      const float km = std::sqrt(dx * dx + dz * dz) / 1000.0f / settings.zoneDistance;
      for (uint32_t n = 0; 9 * static_cast<int32_t>(n) <= table.top; ++n) {
        const uint32_t h = OreStepHash(n, i, k);
        const int32_t y = static_cast<int32_t>(9 * n + (h >> 10) % 9);
        if (y > table.top || y < 5) continue;
        // Summed in 64 bits: 64 veins of weight 100000 times a biome factor
        // of 100 overflow 32.
        uint64_t total = table.emptyWeight;
        for (std::size_t v = 0; v < kept; ++v) {
          const OreVein& vein = table.veins[v];
          uint32_t wv = 0;
          if (vein.fromKm <= km && km < vein.toKm && vein.yMin <= y && y <= vein.yMax) {
            wv = static_cast<uint32_t>(vein.weight);
            // The factor applies once even if both biomes match: weight 10 with factor 2.5 becomes
            // 25.
            if (vein.biomes[sample.baseBiome & 63] || vein.biomes[sample.biome & 63])
              wv = static_cast<uint32_t>(std::lroundf(static_cast<float>(vein.weight) * vein.biomeFactor));
          }
          w[v] = wv;
          total += wv;
        }
        // Happens when emptyWeight is 0 and no vein fits; the modulo below would divide by zero.
        if (total == 0) continue;
        // The weights are walked by subtraction. With the built-in table at height 40, r = 30
        // passes coal's 22, drops to 8 and falls under iron's 12. From 34 up it passes both and
        // the step stays empty. A vein of weight 0 never matches.
        uint64_t r = (h >> 16) % total;
        std::size_t chosen = kept;
        for (std::size_t v = 0; v < kept; ++v) {
          if (r < w[v]) {
            chosen = v;
            break;
          }
          r -= w[v];
        }
        if (chosen == kept) continue;
        const uint8_t block = table.veins[chosen].block;
        int32_t x = 9 * i + static_cast<int32_t>(h % 9);
        int32_t z = 9 * k + static_cast<int32_t>((h >> 5) % 9);
        int32_t yy = y;
        const uint32_t blobs = ((h >> 9) % 3) + 2;
        uint32_t salt = 0xD1B78B09u;
        for (uint32_t b = 0; b < blobs; ++b) {
          WriteBlob(sections, originX, originZ, x, yy, z, b == 0 && (h & 0x1000u) != 0, block);
          // Hashed before any coordinate moves, and worked out even for lumps outside the column,
          // because each position follows from the last. The salt advances so that a walk
          // returning to a spot can take a different step. Remainders 0, 1, 2 become moves of -1,
          // 0, 1.
          const uint32_t g = Mix((static_cast<uint32_t>(x) * kHashX) ^ (static_cast<uint32_t>(yy) * kHashY) ^
                                 (static_cast<uint32_t>(z) * kHashZ) ^ salt);
          salt += 0x9E3779B9u;
          x += static_cast<int32_t>(g % 3) - 1;
          z += static_cast<int32_t>((g >> 3) % 3) - 1;
          yy += static_cast<int32_t>((g >> 6) % 3) - 1;
        }
      }
    }
  }
}

}  // namespace game

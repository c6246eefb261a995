/*
 * Turns a place in the world into a danger level from 1 to 500. Distance from spawn picks a base
 * level from the bands, and a sum of fractions (biome bonus, regional noise and, for some queries,
 * night and depth) scales it as (sum + 1) * base. The numbers come from built-in rules that a JSON
 * file may override; they are loaded once, on first use, and shared by the process unless a query
 * carries its own rules.
 */
#include "worldgen/danger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/json.h"
#include "core/log.h"
#include "worldgen/gen_hash.h"
#include "worldgen/gen_settings.h"
#include "worldgen/rule_files.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

constexpr const char* kDangerLabel = "mods/world/danger.json";

// The position of a key is its index in biomeBonus, which RegionalDanger reads by baseBiome, so
// reordering the list would move bonuses to other biomes. The last one, index 11, is
// kDangerGlacierBonus and is chosen by height instead.
constexpr const char* kBonusKeys[12] = {"ocean", "beach", "plains",  "forest", "swamp",  "mountains",
                                        "snowy", "river", "savanna", "desert", "jungle", "glacier"};
constexpr const char* kRankKeys[5] = {"normal", "veteran", "elite", "champion", "legendary"};

struct DangerHolder {
  DangerRules rules;
  std::vector<std::string> problems;
};

DangerHolder& DangerHolderOf() {
  // The language runs this initialiser once even when threads race for it. The loading code must
  // not call DangerRules::Get, which would enter the same initialiser again.
  static DangerHolder holder = [] {
    DangerHolder h;
    LoadDangerRules(h.rules, h.problems);
    return h;
  }();
  return holder;
}

// An absent key is silent and a value of the wrong type is reported; both leave *value as it was,
// so the message can print the number still in force.
void ReadNumber(const data::JsonValue& obj, const char* key, const std::string& shownKey, float* value,
                std::vector<std::string>& problems) {
  const data::JsonValue* v = obj.Find(key);
  if (!v) return;
  if (v->IsNumber()) {
    *value = static_cast<float>(v->number);
    return;
  }
  char buf[200];
  std::snprintf(buf, sizeof buf, "%s: '%s' debe ser un número; se queda en %g", kDangerLabel, shownKey.c_str(),
                static_cast<double>(*value));
  problems.emplace_back(buf);
}

void ReadGroup(const data::JsonValue& root, const char* group, const char* const* keys, int count, float* values,
               std::vector<std::string>& problems) {
  const data::JsonValue* obj = root.Find(group);
  if (!obj) return;
  if (!obj->IsObject()) {
    problems.push_back(std::string(kDangerLabel) + ": '" + group + "' debe ser un objeto");
    return;
  }
  for (int i = 0; i < count; ++i) ReadNumber(*obj, keys[i], std::string(group) + "." + keys[i], &values[i], problems);
}

// Whole levels of a band, kept as doubles until they are known to fit.
double Level(const data::JsonValue& band, const char* key) {
  const double v = band.GetNumber(key, 1.0);
  return std::trunc(v);
}

// Blocks become kilometres and are then divided by the zone distance: 300 blocks at a zone
// distance of 0.5 count as 0.6 km, so a smaller setting draws the bands closer to spawn.
float DistanceKm(float fromX, float fromZ, float x, float z, float zoneDistance) {
  const float dx = x - fromX, dz = z - fromZ;
  return std::sqrt(dx * dx + dz * dz) * 0.001f / zoneDistance;
}

// Clamping comes before the cast, so a huge product cannot overflow the integer. Halves round up:
// 28.5 gives 29.
int32_t ToLevel(float v) {
  if (v < 1.0f) return 1;
  if (v > 500.0f) return 500;
  return static_cast<int32_t>(v + 0.5f);
}

// A world whose columns come from elsewhere (a test's stand-in source) has no
// generator to ask: its ground counts as plains without bonus.
ColumnSample SampleAt(const DangerWorld& w, int32_t x, int32_t z) {
  ColumnSample s;
  if (w.generator) SampleTerrainColumn(s, *w.generator, x, z);
  return s;
}

const DangerRules& RulesOf(const DangerWorld& w) { return w.rules ? *w.rules : DangerRules::Get(); }

float ZoneDistanceOf(const DangerWorld& w) {
  return w.generator && w.generator->settings ? w.generator->settings->zoneDistance
                                              : GenerationSettings::Get()->zoneDistance;
}

}  // namespace

DangerRules::DangerRules()
    : bands{{"La Cuna", 0.0f, 0.6f, 1, 3},
            {"Tierras del hogar", 0.6f, 1.5f, 3, 12},
            {"La Frontera", 1.5f, 4.0f, 12, 45},
            {"Tierras salvajes", 4.0f, 10.0f, 45, 110},
            {"Tierras lejanas", 10.0f, 20.0f, 110, 220},
            {"Tierras remotas", 20.0f, 40.0f, 220, 380},
            {"El Confín", 40.0f, 64.0f, 380, 500}} {}

void LoadDangerRules(DangerRules& rules, std::vector<std::string>& problems) {
  const std::size_t first = problems.size();
  std::string text;
  if (ReadRuleFile(L"\\world\\danger.json", kDangerLabel, text, problems)) LoadDangerRulesText(rules, text, problems);
  // A modder's mistake in the danger rules must be seen: every line goes to
  // the log as well as to the list that start-up shows.
  for (std::size_t i = first; i < problems.size(); ++i) Log("%s", problems[i].c_str());
}

const DangerRules& DangerRules::Get() { return DangerHolderOf().rules; }

const std::vector<std::string>& DangerRules::Problems() { return DangerHolderOf().problems; }

void LoadDangerRulesText(DangerRules& rules, std::string_view text, std::vector<std::string>& problems) {
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) {
    problems.push_back(std::string(kDangerLabel) + ": JSON inválido");
    return;
  }

  const data::JsonValue* bands = root.Find("bands");
  if (bands && !bands->IsArray())
    problems.push_back(std::string(kDangerLabel) + ": 'bands' debe ser una lista de bandas");
  // An absent or empty list keeps the current bands, and the other keys are still read.
  if (bands && bands->IsArray() && !bands->items.empty()) {
    std::vector<DangerBand> read;
    for (const data::JsonValue& item : bands->items) {
      DangerBand b;
      b.name = std::string(item.GetString("name", ""));
      b.fromKm = static_cast<float>(item.GetNumber("fromKm", 0.0));
      b.toKm = static_cast<float>(item.GetNumber("toKm", 0.0));
      const double minLevel = Level(item, "minLevel");
      const double maxLevel = Level(item, "maxLevel");
      // These comparisons hold both levels within 1 to 500, which makes the casts below fit, and
      // the positive width keeps BandLevel from dividing by zero.
      bool valid = minLevel > 0 && b.toKm > b.fromKm && maxLevel < 501 && minLevel <= maxLevel;
      // Bands must come in order of distance. An overlap of up to 0.001 km is tolerated, and a gap
      // is allowed.
      if (valid && !read.empty()) valid = b.fromKm >= read.back().toKm - 0.001f;
      if (!valid) {
        // One bad band keeps the whole built-in table and ignores the rest
        // of the file: half a modder's table would be worse than none.
        problems.push_back(std::string(kDangerLabel) + ": banda '" + b.name + "' fuera de rango o desordenada");
        return;
      }
      b.minLevel = static_cast<int32_t>(minLevel);
      b.maxLevel = static_cast<int32_t>(maxLevel);
      read.push_back(std::move(b));
    }
    rules.bands = std::move(read);
  }

  ReadGroup(root, "biomeBonus", kBonusKeys, 12, rules.biomeBonus, problems);
  ReadNumber(root, "regional", "regional", &rules.regional, problems);
  ReadNumber(root, "regionalCellKm", "regionalCellKm", &rules.regionalCellKm, problems);
  ReadNumber(root, "night", "night", &rules.night, problems);
  ReadNumber(root, "depthPer10", "depthPer10", &rules.depthPer10, problems);
  ReadNumber(root, "cradleKm", "cradleKm", &rules.cradleKm, problems);
  if (rules.regionalCellKm < 0.1f) rules.regionalCellKm = 0.1f;
  ReadGroup(root, "ranksNear", kRankKeys, 5, rules.ranksNear, problems);
  ReadGroup(root, "ranksFar", kRankKeys, 5, rules.ranksFar, problems);
}

float BandLevel(const DangerRules& rules, float d) {
  if (rules.bands.empty()) return 1.0f;
  for (const DangerBand& b : rules.bands) {
    if (b.toKm > d) {
      // With the built-in table, 2.75 km lies in the band from 1.5 to 4: t = 1.25 / 2.5 = 0.5 and
      // the level is 12 + 33 * 0.5 = 28.5. In a gap before a band t would be negative, so the max
      // holds the level at that band's minimum.
      const float t = std::max(0.0f, (d - b.fromKm) / (b.toKm - b.fromKm));
      return static_cast<float>(b.minLevel) + static_cast<float>(b.maxLevel - b.minLevel) * t;
    }
  }
  return static_cast<float>(rules.bands.back().maxLevel);
}

float RegionalDanger(const DangerWorld& w, int32_t x, int32_t z, const ColumnSample& sample) {
  const DangerRules& rules = RulesOf(w);
  float base = sample.baseBiome < 11 ? rules.biomeBonus[sample.baseBiome] : 0.0f;
  // High ground gets the larger of the two bonuses, not their sum: with the built-in rules a
  // mountain above 151 has 0.2 instead of 0.1.
  if (sample.height > 151) base = std::max(base, rules.biomeBonus[kDangerGlacierBonus]);
  const float cell = 1000.0f * rules.regionalCellKm;
  const float u = static_cast<float>(x) / cell;
  const float v = static_cast<float>(z) / cell;
  // Floor, unlike a cast, keeps the fraction from 0 to 1 for negative coordinates: with 1500-block
  // cells x = -750 gives u = -0.5, cell -1 and fraction 0.5.
  const float fu0 = std::floor(u), fv0 = std::floor(v);
  const int32_t iu = static_cast<int32_t>(fu0);
  const int32_t iv = static_cast<int32_t>(fv0);
  const float fu = u - fu0, fv = v - fv0;
  const uint32_t s = (w.seed ^ 0xDA46E7u) * 0x9E3779B9u;
  // Maps the low 16 bits of the hash to -1..1. The value depends on seed and corner alone, so
  // neighbouring cells agree on shared corners and the noise has no seams.
  auto corner = [s](int32_t i, int32_t j) {
    const uint32_t k = Mix(static_cast<uint32_t>(i) * kHashX ^ static_cast<uint32_t>(j) * kHashY ^ s) & 0xFFFFu;
    return 2.0f * static_cast<float>(k) / 65535.0f - 1.0f;
  };
  auto fade = [](float t) { return t * t * (3.0f - 2.0f * t); };
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  const float a = lerp(corner(iu, iv), corner(iu + 1, iv), fade(fu));
  const float b = lerp(corner(iu, iv + 1), corner(iu + 1, iv + 1), fade(fu));
  const float noise = lerp(a, b, fade(fv));
  return noise * rules.regional + base;
}

int32_t DangerByDistance(const DangerWorld& w, int32_t x, int32_t z) {
  const float d = DistanceKm(w.spawnX, w.spawnZ, static_cast<float>(x), static_cast<float>(z), ZoneDistanceOf(w));
  const float L = BandLevel(RulesOf(w), d);
  const float r = RegionalDanger(w, x, z, SampleAt(w, x, z));
  return ToLevel((r + 1.0f) * L);
}

int32_t DangerAt(const DangerWorld& w, const Vector3& position, bool night) {
  const DangerRules& rules = RulesOf(w);
  const int32_t x = static_cast<int32_t>(std::floor(position.x));
  const int32_t z = static_cast<int32_t>(std::floor(position.z));
  float r = RegionalDanger(w, x, z, SampleAt(w, x, z));
  // Bonuses add up before they scale the band level, so night weighs more where that level is
  // high: +0.1 is about 3 levels at 28.5 but 38 at 380.
  if (night) r += rules.night;
  // Depth counts down from height 64: with the built-in rules y = 24 adds 40 * 0.05 / 10 = 0.2.
  if (position.y < 64.0f) r += (64.0f - position.y) * rules.depthPer10 / 10.0f;
  const float d = DistanceKm(w.spawnX, w.spawnZ, position.x, position.z, ZoneDistanceOf(w));
  return ToLevel((r + 1.0f) * BandLevel(rules, d));
}

// Leaves out night but still counts depth, unlike DangerByDistance.
int32_t DangerLevelAt(const DangerWorld& w, const Vector3& position) { return DangerAt(w, position, false); }

// A distance past the last band gives the last band, and one in a gap gives the next band out. The
// pointer aims into the rules' vector, so it is invalid once the bands are replaced.
const DangerBand* DangerBandAt(const DangerRules* rules, float centreX, float centreZ, float x, float z) {
  const DangerRules& r = rules ? *rules : DangerRules::Get();
  if (r.bands.empty()) return nullptr;
  const float d = DistanceKm(centreX, centreZ, x, z, GenerationSettings::Get()->zoneDistance);
  for (const DangerBand& b : r.bands)
    if (b.toKm > d) return &b;
  return &r.bands.back();
}

}  // namespace game

/*
 * Loads the experience rules and answers questions about levels from them. LoadProgression reads
 * the file into a working copy and hands it over only if no problem turned up. The other functions
 * are pure arithmetic on those rules, apart from ClampLevelAndXp, which corrects a hero in place.
 * Needs and kill rewards share one conversion, so neither can be 0 or overflow.
 */
#include "content/creature_defs/progression.h"

#include <algorithm>
#include <cmath>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/skill_points.h"
#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"

namespace game {

namespace {

// A need that does not fit a uint64_t saturates instead of overflowing.
uint64_t NeedToU64(double need) {
  // The negated test also catches NaN, which then counts as 1.
  if (!(need >= 1.0)) return 1;
  // This is 2 to the power of 64, the first value too large for the type; converting it or
  // anything above would be undefined.
  if (need >= 18446744073709551616.0) return ~uint64_t{0};
  return static_cast<uint64_t>(need);
}

}  // namespace

void LoadProgression(const std::wstring& path, ProgressionRules& rules, data::ProblemList& problems) {
  // The defaults go in first, so each early return below leaves usable rules. A file that does not
  // exist is not reported as a problem.
  rules = ProgressionRules{};
  if (!IsRegularFile(path)) return;
  const std::string p = NativePath(path);
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(p + ": no se pudo leer; experiencia por defecto");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(p + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                       error.message + "; experiencia por defecto");
    return;
  }
  if (!root.IsObject()) {
    problems.push_back(p + ": se esperaba un objeto; experiencia por defecto");
    return;
  }
  ProgressionRules work;
  // Problems gather here while reading goes on, so one load reports all the bad values it finds
  // and the list also decides whether the file is accepted.
  data::ProblemList local;
  data::ReadIntInRange(&root, "maxLevel", work.maxLevel, p, local, 2, 500);

  const data::JsonValue* curve = data::ReadJsonObjectMember(&root, "curve", p, local);
  const std::string c = p + ": curve";
  data::ReadDoubleInRange(curve, "base", work.base, c, local, 1, 1000000);
  data::ReadDoubleInRange(curve, "exponent", work.exponent, c, local, 0.5, 3);

  const data::JsonValue* sources = data::ReadJsonObjectMember(&root, "sources", p, local);
  const std::string s = p + ": sources";
  const data::JsonValue* kill = data::ReadJsonObjectMember(sources, "kill", s, local);
  const std::string k = p + ": sources.kill";
  data::ReadDoubleInRange(kill, "perLevelOfTarget", work.perLevelOfTarget, k, local, 0, 1000000);
  data::ReadFloatInRange(kill, "levelDiffStep", work.levelDiffStep, k, local, 0, 1);
  data::ReadFloatInRange(kill, "levelDiffMin", work.levelDiffMin, k, local, 0, 1);
  data::ReadFloatInRange(kill, "levelDiffMax", work.levelDiffMax, k, local, 1, 100);
  if (const data::JsonValue* ranks = data::ReadJsonObjectMember(kill, "ranks", k, local)) {
    // Keys and items run in parallel: the key at i names the rank whose factor is the item at i.
    // Ranks the file leaves out keep their default factor.
    for (std::size_t i = 0; i < ranks->items.size(); ++i) {
      const std::string& key = ranks->keys[i];
      const uint8_t code = ParseRank(key);
      if (code == kNoRank) {
        local.push_back(k + ": el rango '" + key + "' no existe");
        continue;
      }
      const data::JsonValue& v = ranks->items[i];
      if (v.IsNumber() && v.number >= 0 && v.number <= 1000) {
        work.rankFactor[code] = static_cast<float>(v.number);
      } else {
        local.push_back(k + ": ranks." + key + " debe ser un número entre 0 y 1000");
      }
    }
  }
  const data::JsonValue* craft = data::ReadJsonObjectMember(sources, "craft", s, local);
  data::ReadUintInRange(craft, "amount", work.craftXp, p + ": sources.craft", local, 0, 1000000);
  const data::JsonValue* mine = data::ReadJsonObjectMember(sources, "mine", s, local);
  data::ReadUintInRange(mine, "amount", work.mineXp, p + ": sources.mine", local, 0, 1000000);
  const data::JsonValue* discover = data::ReadJsonObjectMember(sources, "discover", s, local);
  const std::string d = p + ": sources.discover";
  data::ReadUintInRange(discover, "biome", work.biomeXp, d, local, 0, 1000000);
  data::ReadUintInRange(discover, "structure", work.structureXp, d, local, 0, 1000000);
  data::ReadFloatInRange(discover, "radius", work.discoverRadius, d, local, 0, 64);

  const data::JsonValue* skills = data::ReadJsonObjectMember(&root, "skills", p, local);
  data::ReadUintInRange(skills, "levelsPerPoint", work.levelsPerPoint, p + ": skills", local, 1, 100);

  const data::JsonValue* colors = data::ReadJsonObjectMember(&root, "levelColors", p, local);
  const std::string lc = p + ": levelColors";
  data::ReadIntInRange(colors, "trivialBelow", work.trivialBelow, lc, local, -500, 0);
  data::ReadIntInRange(colors, "easyBelow", work.easyBelow, lc, local, -500, 0);
  data::ReadIntInRange(colors, "hardFrom", work.hardFrom, lc, local, 0, 500);
  data::ReadIntInRange(colors, "deadlyFrom", work.deadlyFrom, lc, local, 0, 500);

  // Each value can be within its own range and still clash with its partner, so the pairs are
  // compared once everything is read.
  if (work.levelDiffMin > work.levelDiffMax) local.push_back(k + ": 'levelDiffMin' es mayor que 'levelDiffMax'");
  if (work.trivialBelow > work.easyBelow || work.hardFrom > work.deadlyFrom) {
    local.push_back(p + ": levelColors fuera de orden (trivialBelow <= easyBelow y hardFrom <= deadlyFrom)");
  }
  // The only place where the file's values reach the caller. On any problem, rules keeps the
  // defaults set at the start.
  if (local.empty()) {
    rules = work;
    return;
  }
  for (std::string& message : local) problems.push_back(std::move(message));
  problems.push_back(p + ": experiencia por defecto hasta que se corrija");
}

// With the defaults, level 1 needs 100 and level 2 needs 264, which is 100 times 2 to the power of
// 1.4, rounded.
uint64_t XpNeeded(const ProgressionRules& rules, int32_t level) {
  return NeedToU64(std::round(rules.base * std::pow(static_cast<double>(level), rules.exponent)));
}

// Brings a hero back within the rules. Surplus experience is cut, not turned into levels, so
// level-ups have to be worked out before this call.
void ClampLevelAndXp(LevelAndXp& hero, const ProgressionRules& rules) {
  if (hero.level < 1) hero.level = 1;
  // At the top level there is nothing left to earn, so experience stays at 0.
  if (hero.level >= rules.maxLevel) {
    hero.level = rules.maxLevel;
    hero.xp = 0;
    return;
  }
  const uint64_t need = XpNeeded(rules, hero.level);
  if (need == 0) {
    hero.xp = 0;
    return;
  }
  // With a need of 100, a stored 250 becomes 99: one short of the next level.
  if (hero.xp >= need) hero.xp = need - 1;
}

// With the defaults, a level 10 creature of rank 0 pays 120 to a level 10 hero. For a level 20
// hero the difference is -10, the factor 0.5 and the reward 60.
uint64_t KillXp(const ProgressionRules& rules, int32_t creatureLevel, uint8_t rank, int32_t heroLevel) {
  const double t = creatureLevel <= 0 ? 1.0 : static_cast<double>(creatureLevel);
  // An unknown rank pays as rank 0 instead of reading past the table.
  const float rankFactor = rules.rankFactor[rank < kRankCount ? rank : 0];
  // The level difference is the creature's own: a level-0 creature pays as
  // level 1 but counts as further below the hero.
  const double diff = static_cast<double>(creatureLevel) - static_cast<double>(heroLevel);
  const double factor = std::clamp(1.0 + static_cast<double>(rules.levelDiffStep) * diff,
                                   static_cast<double>(rules.levelDiffMin), static_cast<double>(rules.levelDiffMax));
  // The conversion lifts the result to at least 1, so even a rank factor of 0 leaves a kill worth
  // 1.
  return NeedToU64(std::round(rules.perLevelOfTarget * t * static_cast<double>(rankFactor) * factor));
}

// With the defaults, differences from -2 to 2 are Normal, 3 to 19 Hard, -3 to -9 Easy, and the
// ends beyond are Deadly and Trivial.
LevelColor ColorOfLevel(const ProgressionRules& rules, int32_t creatureLevel, int32_t heroLevel) {
  // Widened to 64 bits first, so that levels far apart cannot overflow the subtraction.
  const int64_t d = static_cast<int64_t>(creatureLevel) - heroLevel;
  // The outer limit of each side is tested before the inner one, or Hard would swallow Deadly. The
  // upper side goes first: if hardFrom and easyBelow are both 0, an equal level reads as Hard.
  if (d >= rules.deadlyFrom) return LevelColor::Deadly;
  if (d >= rules.hardFrom) return LevelColor::Hard;
  if (d <= rules.trivialBelow) return LevelColor::Trivial;
  if (d <= rules.easyBelow) return LevelColor::Easy;
  return LevelColor::Normal;
}

uint32_t SkillPointsForLevel(const ProgressionRules& rules, int32_t level) {
  return SkillPointsEarned(level, rules.levelsPerPoint);
}

}  // namespace game

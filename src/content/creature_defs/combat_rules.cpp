/*
 * Reads the combat rules and the player's base stats from JSON files, collecting problems as text
 * instead of stopping the load. Both loaders go through the same gates: the file exists, can be
 * read, parses, and has an object at its root. Only after these is a field touched, so a failed
 * gate leaves the values the caller's object held at that point. Each field is then read with its
 * own range, and the file path starts each message so the modder can find the source.
 */
#include "content/creature_defs/combat_rules.h"

#include "content/items/data_files.h"
#include "core/files.h"
#include "core/paths.h"

namespace game {

// The position in kRankNames is the rank's code, so reordering that table changes which entry of
// rules.ranks a name selects. The match is exact, including case.
uint8_t ParseRank(std::string_view name) {
  for (uint8_t i = 0; i < kRankCount; ++i) {
    if (kRankNames[i] == name) return i;
  }
  return kNoRank;
}

void ParseStats(const data::JsonValue& value, BaseStats& out, std::string_view prefix, data::ProblemList& problems) {
  // Anything but an object adds one problem and leaves out as it was. The prefix is the caller's
  // context, such as the file path, and opens the message.
  if (!value.IsObject()) {
    problems.push_back(std::string(prefix) + ": 'stats' debe ser un objeto");
    return;
  }
  data::ReadFloatInRange(&value, "health", out.health, prefix, problems, 1, 1000000);
  data::ReadFloatInRange(&value, "armor", out.armor, prefix, problems, 0, 1000000);
  data::ReadFloatInRange(&value, "damage", out.damage, prefix, problems, 0, 1000000);
  data::ReadFloatInRange(&value, "regen", out.regen, prefix, problems, 0, 1000000);
  data::ReadIntInRange(&value, "level", out.level, prefix, problems, 1, 500);
}

void LoadCombatRules(const std::wstring& path, CombatRules& rules, data::ProblemList& problems) {
  // Reset before anything can fail, so loading again into the same object never keeps values from
  // the previous file, and each early return below really does leave the defaults.
  rules = CombatRules{};
  // A missing file is normal and adds no problem; one that exists but cannot be read does.
  if (!IsRegularFile(path)) return;
  const std::string p = NativePath(path);
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(p + ": no se pudo leer; reglas de combate por defecto");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(ParseErrorMessage(p, error) + "; reglas de combate por defecto");
    return;
  }
  // Valid JSON need not be an object: a file holding only [1, 2] parses and is refused here.
  if (!root.IsObject()) {
    problems.push_back(p + ": se esperaba un objeto; reglas de combate por defecto");
    return;
  }
  data::ReadFloatInRange(&root, "armorConstant", rules.armorConstant, p, problems, 1, 1000000);
  data::ReadFloatInRange(&root, "armorScaling", rules.armorScaling, p, problems, 0, 1);
  data::ReadFloatInRange(&root, "levelStep", rules.levelStep, p, problems, 0, 1);
  // The two ranges meet only at 1, the lower bound's highest value and the upper bound's lowest.
  data::ReadFloatInRange(&root, "levelMin", rules.levelMin, p, problems, 0, 1);
  data::ReadFloatInRange(&root, "levelMax", rules.levelMax, p, problems, 1, 100);
  data::ReadFloatInRange(&root, "levelGrowth", rules.levelGrowth, p, problems, 0, 10);
  data::ReadFloatInRange(&root, "safeFallSpeed", rules.safeFallSpeed, p, problems, 0, 100);
  data::ReadFloatInRange(&root, "fallDamagePerSpeed", rules.fallDamagePerSpeed, p, problems, 0, 1);
  data::ReadFloatInRange(&root, "regenDelay", rules.regenDelay, p, problems, 0, 600);
  data::ReadFloatInRange(&root, "respawnGrace", rules.respawnGrace, p, problems, 0, 60);

  // Sections are optional: an absent one is passed over silently, while one of the wrong type adds
  // a problem and the load goes on with the next section.
  if (const data::JsonValue* effects = root.Find("effects")) {
    const std::string e = p + ": effects";
    if (effects->IsObject()) {
      data::ReadFloatInRange(effects, "chillSlow", rules.chillSlow, e, problems, 0, 1);
      data::ReadFloatInRange(effects, "chillSeconds", rules.chillSeconds, e, problems, 0, 60);
      data::ReadIntInRange(effects, "chillsToFreeze", rules.chillsToFreeze, e, problems, 0, 100);
      data::ReadFloatInRange(effects, "freezeSeconds", rules.freezeSeconds, e, problems, 0, 60);
      data::ReadFloatInRange(effects, "poisonSeconds", rules.poisonSeconds, e, problems, 0, 60);
      data::ReadFloatInRange(effects, "lifesteal", rules.lifesteal, e, problems, 0, 1);
      data::ReadFloatInRange(effects, "bloomHeal", rules.bloomHeal, e, problems, 0, 1);
      data::ReadFloatInRange(effects, "timeStopSeconds", rules.timeStopSeconds, e, problems, 0, 60);
    } else {
      problems.push_back(e + " debe ser un objeto");
    }
  }
  if (const data::JsonValue* secondary = root.Find("secondary")) {
    const std::string s = p + ": secondary";
    if (secondary->IsObject()) {
      data::ReadFloatInRange(secondary, "critMultiplier", rules.critMultiplier, s, problems, 1, 10);
      data::ReadFloatInRange(secondary, "critChanceMax", rules.critChanceMax, s, problems, 0, 1);
      // This range and the next end at 0.95, while critChanceMax may reach 1.
      data::ReadFloatInRange(secondary, "dodgeMax", rules.dodgeMax, s, problems, 0, 0.95);
      data::ReadFloatInRange(secondary, "resistMax", rules.resistMax, s, problems, 0, 0.95);
    } else {
      problems.push_back(s + " debe ser un objeto");
    }
  }
  if (const data::JsonValue* ranks = root.Find("ranks")) {
    if (ranks->IsObject()) {
      // Here keys[i] names items[i]. Walking the file's keys rather than the known ranks is what
      // lets a misspelt name be reported.
      for (std::size_t i = 0; i < ranks->items.size(); ++i) {
        const std::string& key = ranks->keys[i];
        const uint8_t code = ParseRank(key);
        if (code == kNoRank) {
          problems.push_back(p + ": el rango '" + key + "' no existe");
          // Only this row is dropped. From here on code must be a real rank, because it indexes
          // rules.ranks.
          continue;
        }
        const data::JsonValue& row = ranks->items[i];
        if (!row.IsObject()) continue;
        const std::string r = p + ": ranks." + key;
        // The health and damage ranges start at 0.01, so zero lies outside them, while armor may
        // be 0. For the veteran row, r ends in "ranks.veteran".
        data::ReadFloatInRange(&row, "health", rules.ranks[code].health, r, problems, 0.01, 1000);
        data::ReadFloatInRange(&row, "damage", rules.ranks[code].damage, r, problems, 0.01, 1000);
        data::ReadFloatInRange(&row, "armor", rules.ranks[code].armor, r, problems, 0, 1000);
      }
    } else {
      problems.push_back(p + ": 'ranks' debe ser un objeto {\"veteran\": {...}}");
    }
  }
  // Checked last, once both values have been read. Both are replaced, not just one, so the pair is
  // in order whichever was wrong. The message spells out 0.2 and 3, so it must change along with
  // these assignments.
  if (rules.levelMin > rules.levelMax) {
    problems.push_back(p + ": 'levelMin' es mayor que 'levelMax'; se usan 0.2 y 3");
    rules.levelMin = 0.2f;
    rules.levelMax = 3.0f;
  }
}

// Unlike LoadCombatRules, this does not reset its output: the caller must pass in stats that
// already hold the defaults, since they stay as they are when the file is missing or refused.
void LoadPlayerStats(const std::wstring& path, BaseStats& stats, data::ProblemList& problems) {
  if (!IsRegularFile(path)) return;
  const std::string p = NativePath(path);
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(p + ":0:0: no se pudo leer; estadísticas por defecto");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(ParseErrorMessage(p, error) + "; estadísticas por defecto");
    return;
  }
  if (!root.IsObject()) {
    problems.push_back(p + ": se esperaba un objeto; estadísticas por defecto");
    return;
  }
  const data::JsonValue* member = root.Find("stats");
  // A file without a "stats" member is accepted quietly and changes nothing.
  if (member == nullptr) return;
  ParseStats(*member, stats, p, problems);
}

}  // namespace game

#include "content/creature_defs/combat_rules.h"

#include <cmath>

#include "core/files.h"
#include "core/paths.h"

namespace game {

u8 ParseRank(std::string_view name) {
  for (u8 i = 0; i < kRankCount; ++i) {
    if (kRankNames[i] == name) return i;
  }
  return kNoRank;
}

void CheckedNumber(const data::JsonValue& value, std::string_view key, f32& out, std::string_view prefix,
                   data::ProblemList& problems, f64 min, f64 max) {
  const data::JsonValue* member = value.Find(key);
  if (member == nullptr) return;
  if (member->IsNumber() && min <= member->number && member->number <= max) {
    out = static_cast<f32>(member->number);
    return;
  }
  std::string message(prefix);
  message += ": '";
  message += key;
  message += "' debe ser un n\xC3\xBAmero entre ";
  message += data::FormatJsonNumber(min);
  message += " y ";
  message += data::FormatJsonNumber(max);
  problems.push_back(std::move(message));
}

void CheckedInt(const data::JsonValue& value, std::string_view key, i32 min, i32 max, i32& out,
                std::string_view prefix, data::ProblemList& problems) {
  const data::JsonValue* member = value.Find(key);
  if (member == nullptr) return;
  if (member->IsNumber() && member->number == std::floor(member->number) && member->number >= min &&
      member->number <= max) {
    out = static_cast<i32>(member->number);
    return;
  }
  std::string message(prefix);
  message += ": '";
  message += key;
  message += "' debe ser un entero entre ";
  message += std::to_string(min);
  message += " y ";
  message += std::to_string(max);
  problems.push_back(std::move(message));
}

void ParseStats(const data::JsonValue& value, BaseStats& out, std::string_view prefix, data::ProblemList& problems) {
  if (!value.IsObject()) {
    problems.push_back(std::string(prefix) + ": 'stats' debe ser un objeto");
    return;
  }
  CheckedNumber(value, "health", out.health, prefix, problems, 1, 1000000);
  CheckedNumber(value, "armor", out.armor, prefix, problems, 0, 1000000);
  CheckedNumber(value, "damage", out.damage, prefix, problems, 0, 1000000);
  CheckedNumber(value, "regen", out.regen, prefix, problems, 0, 1000000);
  CheckedInt(value, "level", 1, 500, out.level, prefix, problems);
}

namespace {

std::string ParseErrorText(const std::string& prefix, const data::JsonError& error) {
  return prefix + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " + error.message;
}

}  // namespace

void LoadCombatRules(const std::wstring& path, CombatRules& rules, data::ProblemList& problems) {
  rules = CombatRules{};
  if (!IsRegularFile(path)) return;
  const std::string p = WideToUtf8(path);
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(p + ": no se pudo leer; reglas de combate por defecto");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(ParseErrorText(p, error) + "; reglas de combate por defecto");
    return;
  }
  if (!root.IsObject()) {
    problems.push_back(p + ": se esperaba un objeto; reglas de combate por defecto");
    return;
  }
  CheckedNumber(root, "armorConstant", rules.armorConstant, p, problems, 1, 1000000);
  CheckedNumber(root, "armorScaling", rules.armorScaling, p, problems, 0, 1);
  CheckedNumber(root, "levelStep", rules.levelStep, p, problems, 0, 1);
  CheckedNumber(root, "levelMin", rules.levelMin, p, problems, 0, 1);
  CheckedNumber(root, "levelMax", rules.levelMax, p, problems, 1, 100);
  CheckedNumber(root, "levelGrowth", rules.levelGrowth, p, problems, 0, 10);
  CheckedNumber(root, "safeFallSpeed", rules.safeFallSpeed, p, problems, 0, 100);
  CheckedNumber(root, "fallDamagePerSpeed", rules.fallDamagePerSpeed, p, problems, 0, 1);
  CheckedNumber(root, "regenDelay", rules.regenDelay, p, problems, 0, 600);
  CheckedNumber(root, "respawnGrace", rules.respawnGrace, p, problems, 0, 60);

  if (const data::JsonValue* effects = root.Find("effects")) {
    const std::string e = p + ": effects";
    if (effects->IsObject()) {
      CheckedNumber(*effects, "chillSlow", rules.chillSlow, e, problems, 0, 1);
      CheckedNumber(*effects, "chillSeconds", rules.chillSeconds, e, problems, 0, 60);
      CheckedInt(*effects, "chillsToFreeze", 0, 100, rules.chillsToFreeze, e, problems);
      CheckedNumber(*effects, "freezeSeconds", rules.freezeSeconds, e, problems, 0, 60);
      CheckedNumber(*effects, "poisonSeconds", rules.poisonSeconds, e, problems, 0, 60);
      CheckedNumber(*effects, "lifesteal", rules.lifesteal, e, problems, 0, 1);
      CheckedNumber(*effects, "bloomHeal", rules.bloomHeal, e, problems, 0, 1);
      CheckedNumber(*effects, "timeStopSeconds", rules.timeStopSeconds, e, problems, 0, 60);
    } else {
      problems.push_back(e + " debe ser un objeto");
    }
  }
  if (const data::JsonValue* secondary = root.Find("secondary")) {
    const std::string s = p + ": secondary";
    if (secondary->IsObject()) {
      CheckedNumber(*secondary, "critMultiplier", rules.critMultiplier, s, problems, 1, 10);
      CheckedNumber(*secondary, "critChanceMax", rules.critChanceMax, s, problems, 0, 1);
      CheckedNumber(*secondary, "dodgeMax", rules.dodgeMax, s, problems, 0, 0.95);
      CheckedNumber(*secondary, "resistMax", rules.resistMax, s, problems, 0, 0.95);
    } else {
      problems.push_back(s + " debe ser un objeto");
    }
  }
  if (const data::JsonValue* ranks = root.Find("ranks")) {
    if (ranks->IsObject()) {
      for (std::size_t i = 0; i < ranks->items.size(); ++i) {
        const std::string& key = ranks->keys[i];
        const u8 code = ParseRank(key);
        if (code == kNoRank) {
          problems.push_back(p + ": el rango '" + key + "' no existe");
          continue;
        }
        const data::JsonValue& row = ranks->items[i];
        if (!row.IsObject()) continue;
        const std::string r = p + ": ranks." + key;
        CheckedNumber(row, "health", rules.ranks[code].health, r, problems, 0.01, 1000);
        CheckedNumber(row, "damage", rules.ranks[code].damage, r, problems, 0.01, 1000);
        CheckedNumber(row, "armor", rules.ranks[code].armor, r, problems, 0, 1000);
      }
    } else {
      problems.push_back(p + ": 'ranks' debe ser un objeto {\"veteran\": {...}}");
    }
  }
  if (rules.levelMin > rules.levelMax) {
    problems.push_back(p + ": 'levelMin' es mayor que 'levelMax'; se usan 0.2 y 3");
    rules.levelMin = 0.2f;
    rules.levelMax = 3.0f;
  }
}

void LoadPlayerStats(const std::wstring& path, BaseStats& stats, data::ProblemList& problems) {
  if (!IsRegularFile(path)) return;
  const std::string p = WideToUtf8(path);
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(p + ":0:0: no se pudo leer; estad\xC3\xADsticas por defecto");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(ParseErrorText(p, error) + "; estad\xC3\xADsticas por defecto");
    return;
  }
  if (!root.IsObject()) {
    problems.push_back(p + ": se esperaba un objeto; estad\xC3\xADsticas por defecto");
    return;
  }
  const data::JsonValue* member = root.Find("stats");
  if (member == nullptr) return;
  ParseStats(*member, stats, p, problems);
}

}  // namespace game

// Effects lists and stat modifiers, as every data file writes them.

#include "content/items/effects.h"

#include <cstdio>

namespace game {

// Prints at most six significant digits and drops trailing zeros: 100000 stays 100000, 0.01 stays
// 0.01 and 1000000 becomes 1e+06, so 64 bytes hold any result.
std::string FormatG(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

namespace {

// A tag has 1 to 32 characters, each a lowercase letter or an underscore; digits are refused, so
// undead_2 fails.
bool IsTagText(std::string_view tag) {
  if (tag.empty() || tag.size() > 32) return false;
  for (char c : tag) {
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  }
  return true;
}

// Joins the keys of all kinds, so a key that the given kind has no use for, such as 'seconds' on
// knockback, passes here and is then ignored.
bool IsEffectKey(std::string_view key) {
  return key == "on" || key == "type" || key == "chance" || key == "value" || key == "seconds" || key == "tag";
}

}  // namespace

bool ParseEffects(const data::JsonValue& list, std::vector<HitEffect>& effects, std::string& message) {
  effects.clear();
  if (!list.IsArray()) {
    message = "'effects' debe ser una lista [{...}]";
    return false;
  }
  if (list.items.size() > 8) {
    message = "'effects' admite como mucho 8 efectos";
    return false;
  }
  for (const data::JsonValue& e : list.items) {
    if (!e.IsObject()) {
      message = "cada efecto es un {...}";
      return false;
    }
    // A misspelt optional key such as 'chanse' must fail here, or the effect would quietly load
    // with the default chance of 1.
    for (const std::string& key : e.keys) {
      if (!IsEffectKey(key)) {
        message = "'effects." + key + "' no existe";
        return false;
      }
    }
    const std::string_view type = e.GetString("type", "");
    // The table size stands for "not found". The index found becomes HitEffect::kind, so the rows
    // must keep the order of EffectKind: thorns is row 9 and EffectKind::Thorns is 9.
    std::size_t kind = kEffectKindTable.size();
    for (std::size_t k = 0; k < kEffectKindTable.size(); ++k) {
      if (kEffectKindTable[k].word == type) {
        kind = k;
        break;
      }
    }
    if (kind == kEffectKindTable.size()) {
      message = "el efecto '" + std::string(type) +
                "' no existe (bleed, burn, poison, stun, slow, knockback, lifesteal, bonusVs, "
                "armorPierce, thorns, guardRanged)";
      return false;
    }
    const EffectKindRow& row = kEffectKindTable[kind];
    HitEffect effect;
    effect.kind = static_cast<uint8_t>(kind);
    // Without 'on', the row decides: bleed falls to hit and thorns to hurt. The codes stored
    // below, 0, 1 and 2, match EffectTrigger.
    const std::string_view on = e.GetString("on", row.onAttack ? "hit" : "hurt");
    if (on == "hit" || on == "crit") {
      if (on == "crit" && row.hitOnly) {
        message = "'" + std::string(type) + "' sólo va con 'on': 'hit'";
        return false;
      }
      if (!row.onAttack) {
        message = "el efecto '" + std::string(type) + "' no se dispara con '" + std::string(on) + "'";
        return false;
      }
      effect.trigger = on == "hit" ? 0 : 1;
    } else if (on == "hurt") {
      if (!row.onHurt) {
        message = "el efecto '" + std::string(type) + "' no se dispara con 'hurt'";
        return false;
      }
      effect.trigger = 2;
    } else {
      message = "'on' debe ser hit, crit o hurt";
      return false;
    }
    const double chance = e.GetNumber("chance", 1.0);
    // The range is tested in negated form so that NaN, which fails every comparison, is refused as
    // well. Zero is refused, 1 is accepted.
    if (!(chance > 0.0 && chance <= 1.0)) {
      message = "'chance' debe estar entre 0 y 1";
      return false;
    }
    effect.chance = static_cast<float>(chance);
    if (row.hasValue) {
      const data::JsonValue* v = e.Find("value");
      if (v == nullptr || !v->IsNumber() || !(v->number >= row.min && v->number <= row.max)) {
        message =
            "'value' de '" + std::string(type) + "' debe estar entre " + FormatG(row.min) + " y " + FormatG(row.max);
        return false;
      }
      effect.value = static_cast<float>(v->number);
    }
    if (row.needsSeconds) {
      // The default of 0 lies outside the accepted range, so a missing 'seconds' gives the same
      // message as a bad one.
      const double seconds = e.GetNumber("seconds", 0.0);
      if (!(seconds > 0.0 && seconds <= 60.0)) {
        message = "'" + std::string(type) + "' necesita 'seconds' entre 0 y 60";
        return false;
      }
      effect.seconds = static_cast<float>(seconds);
    }
    if (effect.kind == static_cast<uint8_t>(EffectKind::BonusVs)) {
      const std::string_view tag = e.GetString("tag", "");
      if (!IsTagText(tag)) {
        message = "'bonusVs' necesita 'tag' (minúsculas, p. ej. \"undead\")";
        return false;
      }
      effect.tag = tag;
    }
    effects.push_back(std::move(effect));
  }
  return true;
}

bool ParseStatName(StatBlock& stats, std::string_view key, const data::JsonValue& value, std::string& message) {
  for (const StatNameRow& row : kStatNameTable) {
    if (row.key != key) continue;
    if (!value.IsNumber() || !(value.number >= row.min && value.number <= row.max)) {
      message = std::string(key) + "' debe estar entre " + FormatG(row.min) + " y " + FormatG(row.max);
      return false;
    }
    // Assigns through the row's member pointer and does not add, so a second call for the same key
    // replaces the first value.
    stats.*row.field = static_cast<float>(value.number);
    return true;
  }
  message = std::string(key) + "' no existe";
  return false;
}

}  // namespace game

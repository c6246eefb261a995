/*
 * Turns a folder of race JSON files into RaceDef records and finds them again by id. LoadRaces
 * starts each record from the neutral defaults, and the readers overwrite only values that pass
 * their checks, so a rejected value leaves a message and the default in place. Lookups take the
 * first match and end in a fallback record, so callers get a reference without having to test for
 * a missing race.
 */
#include "content/creature_defs/races.h"

#include "content/items/data_files.h"
#include "core/files.h"

namespace game {

namespace {

bool IsModifierKey(std::string_view key) {
  for (std::string_view k : kRaceModifierKeys) {
    if (k == key) return true;
  }
  return false;
}

// Two passes: the first takes the known keys through CheckRaceModifier, the second reports keys
// outside the table. Without the second, a misspelt key such as 'helth' would be ignored silently.
void ReadModifiers(const data::JsonValue& modifiers, RaceDef& race, const std::string& label,
                   data::ProblemList& problems) {
  if (!modifiers.IsObject()) {
    problems.push_back(label + ": 'modifiers' debe ser un objeto");
    return;
  }
  for (uint32_t i = 0; i < kRaceModifierCount; ++i) {
    CheckRaceModifier(modifiers, kRaceModifierKeys[i], race.modifiers[i], label, problems);
  }
  for (const std::string& key : modifiers.keys) {
    if (IsModifierKey(key)) continue;
    problems.push_back(label + ": 'modifiers." + key + "' no existe (health, damage, armor, regen, speed)");
  }
}

void ReadTraits(const data::JsonValue& traits, RaceDef& race, const std::string& label, data::ProblemList& problems) {
  if (!traits.IsObject()) {
    problems.push_back(label + ": 'traits' debe ser un objeto {\"xpBonus\": 0.15, \"fallImmune\": true}");
    return;
  }
  for (std::size_t m = 0; m < traits.items.size(); ++m) {
    const std::string& key = traits.keys[m];
    const data::JsonValue& value = traits.items[m];
    // The count doubles as "not found", because valid rows end one below it.
    uint32_t row = kRaceTraitCount;
    for (uint32_t i = 0; i < kRaceTraitCount; ++i) {
      if (kRaceTraitTable[i].key == key) {
        row = i;
        break;
      }
    }
    if (row == kRaceTraitCount) {
      problems.push_back(label + ": el rasgo '" + key + "' no existe; se ignora");
      continue;
    }
    const float max = kRaceTraitTable[row].max;
    // A max of 0 selects the yes/no path, where a number such as 1 is refused. Other traits take a
    // range: xpBonus has max 1, so 0.15 is stored in traits[0], while 1.5 is reported and the
    // trait stays 0.
    if (max == 0.0f) {
      if (value.IsBool()) {
        race.traits[row] = value.boolean ? 1.0f : 0.0f;
      } else {
        problems.push_back(label + ": el rasgo '" + key + "' es de sí o no (true o false)");
      }
      continue;
    }
    if (value.IsNumber() && value.number >= 0.0 && value.number <= static_cast<double>(max)) {
      race.traits[row] = static_cast<float>(value.number);
    } else {
      problems.push_back(label + ": el rasgo '" + key + "' debe ser un número entre 0 y " +
                         data::FormatJsonNumber(static_cast<double>(max)));
    }
  }
}

}  // namespace

void CheckRaceModifier(const data::JsonValue& modifiers, std::string_view key, float& dest, const std::string& label,
                       data::ProblemList& problems) {
  const data::JsonValue* member = modifiers.Find(key);
  if (member == nullptr) return;
  // Both limits are accepted. A health of 6 is reported and `dest` keeps what it held, which is
  // 1.0 for a fresh RaceDef.
  if (member->IsNumber() && member->number >= 0.1 && member->number <= 5.0) {
    dest = static_cast<float>(member->number);
    return;
  }
  std::string m = label;
  m += ": 'modifiers.";
  m += key;
  m += "' debe ser un número entre 0.1 y 5";
  problems.push_back(std::move(m));
}

void LoadRaces(std::vector<RaceDef>& races, const std::wstring& folder, data::ProblemList& problems) {
  races.clear();
  for (const std::wstring& path : ListJsonFiles(folder)) {
    const std::string label = "raza " + FileNameForMessages(path);
    // An unreadable or broken race file says nothing here: the body loader
    // reads the same file and reports it there, once.
    std::string text;
    if (!ReadFileText(path, text)) continue;
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error) || !root.IsObject()) continue;

    RaceDef race;
    race.id = std::string(root.GetString("id", ""));
    race.name = std::string(root.GetString("name", race.id));
    if (const data::JsonValue* modifiers = root.Find("modifiers")) ReadModifiers(*modifiers, race, label, problems);
    if (const data::JsonValue* traits = root.Find("traits")) ReadTraits(*traits, race, label, problems);
    // A race without an id is dropped only here, after both readers ran, so problems in its
    // modifiers and traits are still reported.
    if (!race.id.empty()) races.push_back(std::move(race));
  }
}

namespace {

const RaceDef* FindRaceIn(const std::vector<RaceDef>& races, std::string_view id) {
  for (const RaceDef& race : races) {
    if (race.id == id) return &race;
  }
  return nullptr;
}

}  // namespace

// The reference points into the registry, so it holds only until the races are next reloaded.
const RaceDef& FindRaceDef(const RaceRegistry& registry, std::string_view id) {
  const RaceDef* race = FindRaceIn(registry.races, id);
  return race != nullptr ? *race : registry.fallback;
}

const RaceDef& FindRaceDef(const std::vector<RaceDef>& races, std::string_view id) {
  // Static because a reference to it is returned; its defaults are multipliers of 1 and traits of
  // 0.
  static const RaceDef kNeutral{};
  const RaceDef* race = FindRaceIn(races, id);
  return race != nullptr ? *race : kNeutral;
}

}  // namespace game

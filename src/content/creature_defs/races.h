#pragma once

// The playable races: five stat multipliers and up to nine traits per race,
// one file per race in the mods' races folder. The same files also describe
// each race's body; the creature-type loader reads that part, this one only
// `id`, `name`, `modifiers` and `traits`.

#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

struct RaceTraitRow {
  std::string_view key;          // the file's key, matched exactly
  std::string_view displayName;  // what the heroes screen shows
  float max;                     // largest accepted value; 0 marks a yes/no trait
};

inline constexpr uint32_t kRaceTraitCount = 9;

// The order of this table is the order of RaceDef::traits; the player's and
// the session's rules read the values by these indices.
inline constexpr RaceTraitRow kRaceTraitTable[kRaceTraitCount] = {
    {"xpBonus", "Mente Adaptable", 1.0f},
    {"rangedCooldown", "Disciplina Balística", 1.0f},
    {"swimSpeed", "Anfibio", 3.0f},
    {"jumpBoost", "Salto Elástico", 3.0f},
    {"battleThirst", "Sed de Batalla", 2.0f},
    {"nightVigor", "Vigor Nocturno", 1.0f},
    {"fallImmune", "Alas", 0.0f},
    {"floraRegen", "Sintonía Silvestre", 3.0f},
    {"breathHold", "Aliento Largo", 10.0f},
};

enum RaceTrait : uint32_t {
  kTraitXpBonus = 0,
  kTraitRangedCooldown = 1,
  kTraitSwimSpeed = 2,
  kTraitJumpBoost = 3,
  kTraitBattleThirst = 4,
  kTraitNightVigor = 5,
  kTraitFallImmune = 6,
  kTraitFloraRegen = 7,
  kTraitBreathHold = 8,
};

inline constexpr uint32_t kRaceModifierCount = 5;
// The keys of `modifiers`, in the order of RaceDef::modifiers.
inline constexpr std::string_view kRaceModifierKeys[kRaceModifierCount] = {"health", "damage", "armor", "regen",
                                                                           "speed"};

enum RaceModifier : uint32_t {
  kModHealth = 0,
  kModDamage = 1,
  kModArmor = 2,
  kModRegen = 3,
  kModSpeed = 4,
};

struct RaceDef {
  std::string id;    // never empty in a loaded record
  std::string name;  // the id when the file gives none
  float modifiers[kRaceModifierCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  float traits[kRaceTraitCount] = {};  // the yes/no trait holds 1 or 0
};

struct RaceRegistry {
  // In the order of the race files; a repeated id loads twice and lookups
  // find the earlier record.
  std::vector<RaceDef> races;
  // What an unknown race id finds: changes nothing.
  RaceDef fallback{};
};

// Replaces `races` with the races of every *.json in `folder`.
void LoadRaces(std::vector<RaceDef>& races, const std::wstring& folder, data::ProblemList& problems);

// Writes the member `key` of `modifiers` to `dest` when it is a number from
// 0.1 to 5; an absent member changes nothing, any other value is reported.
void CheckRaceModifier(const data::JsonValue& modifiers, std::string_view key, float& dest, const std::string& label,
                       data::ProblemList& problems);

// The first race with exactly this id, else the registry's fallback.
const RaceDef& FindRaceDef(const RaceRegistry& registry, std::string_view id);
// The same over a bare list (as the application context holds it): an
// unknown id finds a neutral record that lives for the whole run.
const RaceDef& FindRaceDef(const std::vector<RaceDef>& races, std::string_view id);

}  // namespace game

/*
 * Decides when unique creatures appear, at what level, and how long they rest after a defeat.
 * LoadUniqueRules fills the tunable numbers, and ResolveUniqueTriggers turns the names in creature
 * types into ids. From then on an event goes through WakeUniqueAtSite, which checks the situation,
 * lets CountUniqueTrigger count it, and calls SpawnUniqueAtSite when the count is full.
 * Appearances without an event take another path: CollectAmbientUniques filters the types and
 * PickAmbientUnique draws one. Both paths ask ScheduleWindowTest, which reads the defeats that
 * RecordUniqueDefeat writes.
 */
#include "creatures/uniques.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/creature_defs/combat_stats.h"
#include "content/creature_defs/creature_type.h"
#include "content/items/item_registry.h"
#include "core/json.h"
#include "creatures/rule_file.h"
#include "core/log.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "world/block_names.h"
#include "world/terrain_names.h"

namespace game {

namespace {

constexpr const char* kUniquesFile = "world/uniques.json";
constexpr float kCrimsonEnrageRadius = 64.0f;

// %g keeps the limits short in messages: 0.25 and 16384, without trailing zeros.
std::string Bound(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

// One key on its own: a number inside its range is stored at once, anything
// else keeps the default with a message.
template <typename T>
void ReadRuleNumber(const data::JsonValue& root, const char* key, double minimum, double maximum, T& target,
                    std::vector<std::string>& problems) {
  const data::JsonValue* v = root.Find(key);
  if (v == nullptr) return;
  // The range test is negated so that a NaN fails it too and the default stays.
  if (!v->IsNumber() || !(v->number >= minimum && v->number <= maximum)) {
    problems.push_back(std::string(kUniquesFile) + ": '" + key + "' debe estar entre " + Bound(minimum) + " y " +
                       Bound(maximum) + "; se usa el valor por defecto");
    return;
  }
  target = static_cast<T>(v->number);  // the integer keys drop their fraction
}

// Matching either name lets a creature listed for a base biome also appear in the biomes built on
// it.
bool HasName(const std::vector<std::string>& names, std::string_view a, std::string_view b) {
  for (const std::string& n : names)
    if (n == a || n == b) return true;
  return false;
}

// [from, to) over the day, wrapping past midnight when to < from; from = to
// admits no hour.
bool InHourWindow(float hour, float from, float to) {
  if (from < to) return hour >= from && hour < to;
  if (from > to) return hour >= from || hour < to;
  return false;
}

}  // namespace

void LoadUniqueRules(const std::wstring& file, const ItemRegistry& items, UniqueRules& rules,
                     std::vector<std::string>& problems) {
  // Starting from defaults means a reload forgets earlier values, and a file that cannot be read
  // leaves a complete set of rules.
  rules = UniqueRules{};
  data::JsonValue root;
  if (!ReadRuleObject(file, kUniquesFile, root, problems)) return;
  ReadRuleNumber(root, "checkSeconds", 1, 3600, rules.checkSeconds, problems);
  ReadRuleNumber(root, "chanceScale", 0, 10, rules.chanceScale, problems);
  ReadRuleNumber(root, "respawnDays", 0, 365, rules.respawnDays, problems);
  ReadRuleNumber(root, "regionSize", 64, 16384, rules.regionSize, problems);
  ReadRuleNumber(root, "crimsonEvery", 2, 365, rules.crimsonEvery, problems);
  ReadRuleNumber(root, "nightFrom", 0, 24, rules.nightFrom, problems);
  ReadRuleNumber(root, "nightTo", 0, 24, rules.nightTo, problems);
  ReadRuleNumber(root, "crimsonLevelBoost", 0, 5, rules.crimsonLevelBoost, problems);
  ReadRuleNumber(root, "crimsonBoostMaxLevel", 1, 500, rules.crimsonBoostMaxLevel, problems);
  ReadRuleNumber(root, "graceMinutes", 0, 600, rules.graceMinutes, problems);
  ReadRuleNumber(root, "cosmicMinDanger", 1, 500, rules.cosmicMinDanger, problems);
  ReadRuleNumber(root, "cosmicChance", 0, 1, rules.cosmicChance, problems);
  ReadRuleNumber(root, "cosmicHours", 0.25, 24, rules.cosmicHours, problems);
  ReadRuleNumber(root, "triggerRadius", 4, 512, rules.triggerRadius, problems);
  if (const data::JsonValue* loot = root.Find("crimsonDoubleLoot"); loot != nullptr && loot->IsArray()) {
    for (const data::JsonValue& entry : loot->items) {
      const uint32_t id = entry.IsString() ? items.FindById(entry.text) : kNoItemIndex;
      // The list holds 16-bit ids, so anything from 65535 up counts as not found; the other
      // entries are still taken.
      if (id >= 65535u) {
        problems.push_back(std::string(kUniquesFile) +
                           ": 'crimsonDoubleLoot' nombra un objeto que no existe; se ignora");
        continue;
      }
      rules.crimsonDoubleLoot.push_back(static_cast<uint16_t>(id));
    }
  }
}

// Rounds down instead of towards zero: with size 512, x = -1 falls in cell -1 and x = 1 in cell 0,
// where truncation would merge the two. The size has to be above zero.
RegionCell GridCellOf(float x, float z, float size) {
  return RegionCell{static_cast<int32_t>(std::floor(x / size)), static_cast<int32_t>(std::floor(z / size))};
}

// A night carries the number of the day it began on, so its two halves around midnight agree. With
// from 20, to 6 and every 7, day 6 at 22:00 and day 7 at 02:00 are both night 6, and 6 % 7 == 6
// makes it crimson.
CrimsonNight CrimsonNightOf(uint32_t day, float hour, float from, float to, int32_t every) {
  CrimsonNight n;
  const bool beforeEnd = hour < to;
  n.night = beforeEnd ? (day > 0 ? day - 1 : 0) : day;
  n.inNight = (from <= to) ? (from <= hour && hour < to) : (hour >= from || hour < to);
  if (from == to) n.inNight = false;
  // The early hours of day 0 belong to a night that had no beginning, so they are excluded. An
  // interval of zero or less turns crimson nights off before the modulo is reached.
  n.crimson = n.inNight && every > 0 && !(beforeEnd && day == 0) &&
              n.night % static_cast<uint32_t>(every) == static_cast<uint32_t>(every - 1);
  return n;
}

// True when the unique may appear in this region. Mind the argument order: nightTo comes before
// nightFrom, the reverse of CrimsonNightOf, and as both are floats the compiler will not notice a
// swap.
bool ScheduleWindowTest(const std::vector<UniqueDefeat>& defeats, std::string_view id, int32_t cellX, int32_t cellZ,
                        uint32_t day, int32_t crimsonEvery, float hour, float respawnDays, float nightTo,
                        float nightFrom) {
  const CrimsonNight n = CrimsonNightOf(day, hour, nightFrom, nightTo, crimsonEvery);
  for (const UniqueDefeat& d : defeats) {
    if (d.id != id || d.regionX != cellX || d.regionZ != cellZ) continue;
    // A defeat on day 10 with respawnDays 3 rests through day 12 and ends on day 13; with
    // respawnDays 0 there is no rest.
    const bool resting = static_cast<float>(day) < static_cast<float>(d.day) + respawnDays;
    // A crimson night lifts the rest, but just for defeats from days before it began. One killed
    // during that night, on either side of midnight, has d.day >= n.night and stays away.
    if (resting && !(n.crimson && d.day < n.night)) return false;
  }
  return true;
}

// Keeps one entry per unique and region by overwriting the day, so repeated defeats do not
// lengthen the list. The region must come from the same cell size as the later query, or the entry
// will not be found.
void RecordUniqueDefeat(std::vector<UniqueDefeat>& defeats, const std::string& id, int32_t regionX, int32_t regionZ,
                        uint32_t day) {
  for (UniqueDefeat& d : defeats) {
    if (d.id == id && d.regionX == regionX && d.regionZ == regionZ) {
      d.day = day;
      return;
    }
  }
  defeats.push_back(UniqueDefeat{id, regionX, regionZ, day});
}

// An index outside the table falls back to plains instead of reading past its end.
std::string_view UniqueBiomeKey(uint8_t biome) {
  return biome < kBiomeCount ? kBiomeTable[biome].key : kBiomeTable[kBiomePlains].key;
}

void ResolveUniqueTriggers(UniqueTriggerSet& set, const std::vector<CreatureType>& types, const ItemRegistry& items,
                           std::vector<std::string>& warnings) {
  // The event times live inside the triggers, so resolving again also drops running counts; the
  // defeats stay. Each trigger stores an index into types, so a changed list needs a new call.
  set.triggers.clear();
  for (size_t i = 0; i < types.size(); ++i) {
    const CreatureType& t = types[i];
    if (t.isUnique == 0 || t.uniqueTrigger == 0) continue;
    UniqueTrigger trigger;
    trigger.typeIndex = static_cast<uint32_t>(i);
    trigger.uniqueId = t.id;
    trigger.biomes = t.uniqueBiomes;
    trigger.kind = t.uniqueTrigger;
    // A missing or negative count becomes one, so that the first matching event is enough.
    trigger.required = static_cast<uint32_t>(std::max(t.uniqueTriggerCount, 1));
    trigger.windowSeconds = static_cast<double>(t.uniqueTriggerMinutes) * 60.0;
    // Break triggers name blocks and the other kinds name items. Both end up as plain 16-bit
    // numbers in the same list, so the trigger's kind is what tells them apart.
    const bool blocks = t.uniqueTrigger == static_cast<uint8_t>(UniqueTriggerKind::Break);
    for (const std::string& name : t.uniqueTriggerWhat) {
      uint32_t id = kNoItemIndex;
      if (blocks) {
        uint8_t block = 0;
        if (BlockIdFromName(name, block)) id = block;
      } else {
        id = items.FindById(name);
      }
      if (id < 65535u) {
        trigger.what.push_back(static_cast<uint16_t>(id));
        continue;
      }
      warnings.push_back("mobs/" + t.id + ".json: 'unique.trigger.what': no hay " + (blocks ? "bloque '" : "objeto '") +
                         name + "'");
    }
    // Names given but none found: an empty list would match every event.
    if (!t.uniqueTriggerWhat.empty() && trigger.what.empty()) continue;
    set.triggers.push_back(std::move(trigger));
  }
}

// The first trigger that fits kind, object and biome settles the result; later ones are not tried,
// even if this one is blocked or still counting. List order is therefore priority.
TriggerResult CountUniqueTrigger(UniqueTriggerSet& set, uint8_t kind, uint16_t what, const TriggerQuery& query,
                                 const UniqueRules& rules, double playSeconds) {
  TriggerResult result;
  for (UniqueTrigger& t : set.triggers) {
    if (t.kind != kind) continue;
    if (!t.what.empty() && std::find(t.what.begin(), t.what.end(), what) == t.what.end()) continue;
    if (!HasName(t.biomes, query.biome, query.baseBiome)) continue;
    result.typeIndex = static_cast<int32_t>(t.typeIndex);
    result.required = t.required;
    // Tested before the event is stored, so events during a rest do not build up towards the next
    // awakening.
    if (!ScheduleWindowTest(set.defeats, t.uniqueId, query.regionX, query.regionZ, query.day, rules.crimsonEvery,
                            query.hour, rules.respawnDays, rules.nightTo, rules.nightFrom)) {
      result.status = static_cast<uint8_t>(TriggerStatus::Blocked);
      return result;
    }
    // The window slides: with 3 required in 60 s, events at 0, 50 and 100 s give a count of 2 at
    // the last one, because the first is 100 s old.
    std::erase_if(t.eventTimes, [&](double time) { return playSeconds - time > t.windowSeconds; });
    t.eventTimes.push_back(playSeconds);
    result.count = static_cast<uint32_t>(t.eventTimes.size());
    if (result.count < t.required) {
      result.status = static_cast<uint8_t>(TriggerStatus::Counting);
      return result;
    }
    // The count is spent here, before the caller tries to spawn, so a failed spawn needs a full
    // new set of events.
    t.eventTimes.clear();
    result.status = static_cast<uint8_t>(TriggerStatus::Wake);
    return result;
  }
  return result;
}

// Places the creature at the site's danger plus a small offset, capped by the level on its own
// sheet. Returns false when a needed pointer is null, its horde is missing or nothing could be
// placed.
bool SpawnUniqueAtSite(UniqueSpawnContext& c, uint32_t typeIndex, const Vector3& position) {
  if (c.types == nullptr || c.creatures == nullptr || c.world == nullptr || typeIndex >= c.types->size()) return false;
  const CreatureType& type = (*c.types)[typeIndex];
  CreatureSystem& cs = *c.creatures;
  const int32_t sheet = std::max(type.stats.level, 1);
  const int32_t fx = static_cast<int32_t>(std::floor(position.x));
  const int32_t fz = static_cast<int32_t>(std::floor(position.z));
  // An offset of 0 to 4 derived from the block column, so one spot gives the same offset each
  // time. The products are unsigned because overflow has to wrap.
  const uint32_t jitter = ((static_cast<uint32_t>(fx) * 73856093u) ^ (static_cast<uint32_t>(fz) * 19349663u)) % 5u;
  const int32_t site = std::max(cs.terrain.Danger(position, false) + static_cast<int32_t>(jitter), 1);
  // With danger 30 and offset 3, a creature of sheet level 50 appears at 33 and one of level 20 at
  // 20.
  const int32_t level = std::min(site, sheet);

  const std::string hordeId = "boss:" + type.id;
  int32_t horde = -1;
  // Looks for the horde named after the type from firstBossHorde on; entries before that index are
  // ignored. It is required even for fliers and swimmers, which are then spawned without it.
  for (size_t h = c.firstBossHorde; h < cs.hordes.hordes.size(); ++h) {
    if (cs.hordes.hordes[h].id == hordeId) {
      horde = static_cast<int32_t>(h);
      break;
    }
  }
  if (horde < 0) return false;

  const Vector3 d = DirectionFromYawPitch(c.cameraYaw, c.cameraPitch);
  const float yaw = std::atan2(d.x, d.z);
  const uint8_t movement = type.movementType;
  if (movement == static_cast<uint8_t>(MovementType::Air) || movement == static_cast<uint8_t>(MovementType::Water)) {
    if (cs.SpawnOne(*c.types, *c.world, typeIndex, position, level, yaw, type.bossScale) == 0) return false;
  } else if (cs.hordes.SpawnAhead(*c.world, *c.types, c.combat, position, static_cast<uint32_t>(horde), level, 1, d.x,
                                  d.z) == 0) {
    return false;
  }
  Log("Único: %s a nivel %d (peligro del sitio; su ficha, %d)", type.id.c_str(), level, type.stats.level);

  // Stands in when the context carries no rules, so the crimson boost below has numbers to work
  // with.
  const UniqueRules defaults;
  const UniqueRules& rules = c.rules != nullptr ? *c.rules : defaults;
  if (c.crimsonMoon && level <= rules.crimsonBoostMaxLevel) {
    std::vector<int32_t> ids;
    cs.CollectInRadius(position, ids, kCrimsonEnrageRadius);
    // The boosted level is cut to a whole number: level 33 with a boost of 0.5 gives 49.
    const int32_t raised = static_cast<int32_t>((1.0f + rules.crimsonLevelBoost) * static_cast<float>(level));
    for (int32_t id : ids) {
      if (cs.TypeIndexOf(id) != typeIndex) continue;
      CombatStats* stats = cs.CombatStatsOf(id);
      // Wounded creatures are passed over, since replacing their stats would heal them. The new
      // stats start from the sheet's values, so a second boost does not stack on the first.
      if (stats == nullptr || stats->health < stats->maxHealth) continue;
      *stats = ScaleCreatureStats(raised, 4, c.combat != nullptr ? *c.combat : cs.Rules(), type.stats.health,
                                  type.stats.armor, type.stats.damage, type.stats.regen);
    }
    if (c.messages != nullptr) c.messages->push_back(type.name + " está enfurecido por la Luna Carmesí");
  }
  return true;
}

// The returned status can be Wake although nothing was placed; c.woke is set after a successful
// spawn and is what tells them apart. Events rejected by the early checks are not counted at all.
TriggerResult WakeUniqueAtSite(UniqueWakeContext& c, uint8_t kind, uint16_t what, const Vector3& position) {
  c.woke = false;
  const UniqueSpawnContext& s = c.spawn;
  if (c.set == nullptr || s.rules == nullptr || s.creatures == nullptr || s.types == nullptr) return {};
  const UniqueRules& rules = *s.rules;
  const bool altar = kind == static_cast<uint8_t>(UniqueTriggerKind::Altar);
  if (c.lanGuest || c.paused || c.playerDead) return {};
  // Altars are exempt from the grace period; with graceMinutes 20 other events start to count
  // after 1200 s of play.
  if (!altar && c.playSeconds < static_cast<double>(rules.graceMinutes) * 60.0) return {};
  bool near = Length(c.player - position) <= rules.triggerRadius;
  // Any one player near the event is enough, so a remote player can wake a unique far from the
  // local one.
  for (const Vector3& p : c.remotePlayers) near = near || Length(p - position) <= rules.triggerRadius;
  if (!near || c.uniqueFightRunning) return {};

  const TerrainColumnInfo column = s.creatures->terrain.Sample(*s.world, static_cast<int32_t>(std::floor(position.x)),
                                                               static_cast<int32_t>(std::floor(position.z)));
  TriggerQuery query;
  query.biome = UniqueBiomeKey(column.biome);
  query.baseBiome = UniqueBiomeKey(column.baseBiome);
  query.hour = c.hour;
  query.y = position.y;
  query.day = c.day;
  const RegionCell cell = GridCellOf(position.x, position.z, rules.regionSize);
  query.regionX = cell.x;
  query.regionZ = cell.z;
  const TriggerResult result = CountUniqueTrigger(*c.set, kind, what, query, rules, c.playSeconds);
  if (result.status == static_cast<uint8_t>(TriggerStatus::Wake) && result.typeIndex >= 0 &&
      SpawnUniqueAtSite(c.spawn, static_cast<uint32_t>(result.typeIndex), position)) {
    c.woke = true;
    if (s.messages != nullptr) s.messages->push_back("¡" + (*s.types)[result.typeIndex].name + " despierta!");
  }
  return result;
}

// Fills candidates with indices into types, in their order. Biome and rest after defeat apply to
// all of them; the remaining conditions can be lifted by a storm.
void CollectAmbientUniques(const std::vector<CreatureType>& types, const UniqueSiteQuery& q,
                           const std::vector<UniqueDefeat>& defeats, const UniqueRules& rules,
                           std::vector<uint32_t>& candidates) {
  candidates.clear();
  for (size_t i = 0; i < types.size(); ++i) {
    const CreatureType& t = types[i];
    if (t.isUnique == 0 || t.uniqueBiomes.empty() || !HasName(t.uniqueBiomes, q.biome, q.baseBiome)) continue;
    // During a cosmic storm a type marked for it skips the event, hour, weather and height
    // conditions.
    const bool storm = q.cosmic && t.uniqueCosmic != 0;
    if (!storm) {
      if (t.uniqueTrigger != 0 && t.uniqueTriggerOnly != 0) continue;
      // A negative hour at either end means the type has no hour limit.
      if (t.uniqueHourFrom >= 0.0f && t.uniqueHourTo >= 0.0f && !InHourWindow(q.hour, t.uniqueHourFrom, t.uniqueHourTo))
        continue;
      if (t.uniqueWeather == static_cast<uint8_t>(UniqueWeather::Wet) && !q.wet) continue;
      if (t.uniqueWeather == static_cast<uint8_t>(UniqueWeather::Dry) && q.wet) continue;
      if (q.y < t.uniqueYMin || q.y > t.uniqueYMax) continue;
    }
    if (ScheduleWindowTest(defeats, t.id, q.regionX, q.regionZ, q.day, rules.crimsonEvery, q.hour, rules.respawnDays,
                           rules.nightTo, rules.nightFrom))
      candidates.push_back(static_cast<uint32_t>(i));
  }
}

// Returns an index into types, or -1 for nobody. In a storm the first marked candidate wins
// without a draw; otherwise one draw chooses the candidate and a second decides whether it comes.
int32_t PickAmbientUnique(const std::vector<CreatureType>& types, const std::vector<uint32_t>& candidates, bool cosmic,
                          const UniqueRules& rules, const std::function<float()>& draw, bool& byStorm) {
  byStorm = false;
  if (candidates.empty()) return -1;
  if (cosmic) {
    for (uint32_t i : candidates) {
      if (types[i].uniqueCosmic != 0) {
        byStorm = true;
        return static_cast<int32_t>(i);
      }
    }
  }
  const size_t n = candidates.size();
  // With 3 candidates a draw of 0.7 gives 2.1 and so index 2. The modulo keeps the index in range
  // if a draw returns exactly 1.
  const size_t pick = static_cast<size_t>(static_cast<float>(n) * draw()) % n;
  const uint32_t chosen = candidates[pick];
  const float r2 = draw();
  // A chance of 0.1 scaled by 2 beats a draw of 0.15 but not one of 0.2. The strict comparison
  // means a chance of zero fails even on a draw of zero.
  return types[chosen].uniqueChance * rules.chanceScale > r2 ? static_cast<int32_t>(chosen) : -1;
}

// Hashes day and slot, so the roll is the same for the whole slot and a storm needs no saved
// state.
float CosmicSlotRoll(uint32_t day, float hour, float cosmicHours) {
  // With 6-hour slots, 13:00 falls in slot 2. The floor of 0.25 hours prevents division by zero
  // and keeps a 24-hour day to 96 slots, well under the 1000 that separate one day from the next.
  const uint32_t slot = static_cast<uint32_t>(std::max(hour, 0.0f) / std::max(cosmicHours, 0.25f));
  uint32_t x = day * 1000u + slot;
  x *= 0x9E3779B1u;
  x ^= x >> 15;
  x *= 0x85EBCA77u;
  x ^= x >> 13;
  x *= 0xC2B2AE3Du;
  x ^= x >> 16;
  // Takes 24 bits, which a float holds exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(x & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// Needs rain and enough danger before the slot's roll is compared. As the roll stays below 1, a
// cosmicChance of 1 makes every slot that passes these tests stormy.
bool CosmicStormHolds(const UniqueRules& rules, float wetness, int32_t danger, uint32_t day, float hour) {
  if (!(wetness > 0.3f) || danger < rules.cosmicMinDanger || !(rules.cosmicChance > 0.0f)) return false;
  return rules.cosmicChance > CosmicSlotRoll(day, hour, rules.cosmicHours);
}

}  // namespace game

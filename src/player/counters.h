#pragma once

// The hero's counters: how often he did each thing, under a key made of a
// prefix naming the kind of event ("kill", "obtain", "biome" ...), a colon
// and a name (a creature type, an item id, a biome key ...). The name "*"
// under a prefix holds the prefix's total. Guides, achievements and errands
// read them; the revision tells them when to look again.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

struct PlayerCounters {
  std::map<std::string, uint64_t> values;  // ordered by the key's bytes
  uint32_t revision = 1;                   // grows with every change
};

// prefix + ":" + name.
std::string MakeCounterKey(std::string_view prefix, std::string_view name);

// Adds to the name and to the prefix's "*" total and raises the revision.
// Nothing happens for an amount of 0, an empty prefix or name, or the name
// "*" itself.
void AddStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name, uint64_t amount);
void IncrementStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name);

// The count under prefix and name (with "*", the prefix's total); 0 when
// absent.
uint64_t StatisticValue(const PlayerCounters& counters, std::string_view prefix, std::string_view name);

// How many different names hold a count under the prefix ("*" left out).
uint32_t DistinctStatisticCount(const PlayerCounters& counters, std::string_view prefix);

// The hero's highest level, kept under "level:player" without a total; the
// revision rises only when the stored level does.
void RaiseLevelStatistic(PlayerCounters& counters, int32_t level);

}  // namespace game

/*
 * Counts the hero's deeds in one ordered map of "prefix:name" keys. Adding to a name also adds to
 * its prefix's "*" entry, so totals are read directly instead of summed. Each change that is
 * stored raises the shared revision.
 */
#include "player/counters.h"

namespace game {

std::string MakeCounterKey(std::string_view prefix, std::string_view name) {
  std::string key;
  key.reserve(prefix.size() + 1 + name.size());
  key.append(prefix);
  key.push_back(':');
  key.append(name);
  return key;
}

void AddStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name, uint64_t amount) {
  // A caller adding to "*" itself would raise the total twice, as both lines below would hit the
  // same key.
  if (amount == 0 || prefix.empty() || name.empty() || name == "*") return;
  counters.values[MakeCounterKey(prefix, name)] += amount;
  counters.values[MakeCounterKey(prefix, "*")] += amount;
  ++counters.revision;
}

void IncrementStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name) {
  AddStatistic(counters, prefix, name, 1);
}

uint64_t StatisticValue(const PlayerCounters& counters, std::string_view prefix, std::string_view name) {
  const auto it = counters.values.find(MakeCounterKey(prefix, name));
  return it == counters.values.end() ? 0 : it->second;
}

uint32_t DistinctStatisticCount(const PlayerCounters& counters, std::string_view prefix) {
  const std::string head = MakeCounterKey(prefix, "");
  uint32_t n = 0;
  // Keys with the same head lie side by side in the ordered map, so the scan can stop at the first
  // mismatch. With "kill:*" 5, "kill:slime" 3 and "kill:wolf" 2 the result is 2.
  for (auto it = counters.values.lower_bound(head); it != counters.values.end(); ++it) {
    const std::string& key = it->first;
    if (key.compare(0, head.size(), head) != 0) break;
    const std::string_view name = std::string_view(key).substr(head.size());
    if (!name.empty() && name != "*" && it->second != 0) ++n;
  }
  return n;
}

void RaiseLevelStatistic(PlayerCounters& counters, int32_t level) {
  if (level <= 0) return;
  uint64_t& best = counters.values[MakeCounterKey("level", "player")];
  if (best < static_cast<uint64_t>(level)) {
    best = static_cast<uint64_t>(level);
    ++counters.revision;
  }
}

}  // namespace game

#include "player/counters.h"

namespace game {

std::string CounterKey(std::string_view prefix, std::string_view name) {
  std::string key;
  key.reserve(prefix.size() + 1 + name.size());
  key.append(prefix);
  key.push_back(':');
  key.append(name);
  return key;
}

void AddStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name, uint64_t amount) {
  if (amount == 0) return;
  counters.values[CounterKey(prefix, name)] += amount;
  ++counters.revision;
}

void IncrementStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name) {
  AddStatistic(counters, prefix, name, 1);
}

uint64_t CounterValue(const PlayerCounters& counters, std::string_view prefix, std::string_view name) {
  const auto it = counters.values.find(CounterKey(prefix, name));
  return it == counters.values.end() ? 0 : it->second;
}

}  // namespace game

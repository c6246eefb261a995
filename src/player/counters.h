#pragma once

// The hero's counters: kills, items obtained, crafts, deaths and the highest
// level, each under a key "prefix:name". Guides and achievements watch the
// revision to know when to look again.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

struct PlayerCounters {
  std::map<std::string, uint64_t> values;
  uint32_t revision = 0;  // grows with every change
};

std::string CounterKey(std::string_view prefix, std::string_view name);
void AddStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name, uint64_t amount);
void IncrementStatistic(PlayerCounters& counters, std::string_view prefix, std::string_view name);
uint64_t CounterValue(const PlayerCounters& counters, std::string_view prefix, std::string_view name);

}  // namespace game

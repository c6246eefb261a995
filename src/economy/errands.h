#pragma once

// Village errands: bring items of one kind, hunt creatures of one kind or
// set foot in a biome not visited yet. The rules come from
// guide/quests.json; a board's offers depend only on the rules, its danger
// level and zone, its position, the day window and the creatures that live
// around it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/items/item_stack.h"
#include "core/problems.h"

namespace game {

struct ItemRegistry;
struct PlayerCounters;

enum class ErrandKind : uint8_t { Gather = 0, Hunt = 1, Explore = 2 };

// "gather", "hunt", "explore": the words of statistics and the hero file.
std::string_view ErrandKindWord(uint8_t kind);
// The kind of a word; explore for anything else.
uint8_t ErrandKindOfWord(std::string_view word);

struct GatherSpec {
  uint32_t zone = 1;            // 1..6
  std::vector<uint16_t> items;  // at least one
  uint32_t min = 10;
  uint32_t max = 30;
};

struct QuestRules {
  uint32_t offers = 3;  // turns of the offer maker
  uint32_t maxActive = 3;
  float refreshDays = 3.0f;
  float copperBase = 10.0f;
  float copperExp = 1.3f;
  float xpBase = 15.0f;
  float xpExp = 1.15f;
  float gatherMult = 1.0f;
  float huntMult = 1.4f;
  float exploreMult = 2.0f;
  uint32_t huntMin = 5;
  uint32_t huntMax = 12;
  std::vector<GatherSpec> gather;
};

struct BoardOffer {
  uint8_t kind = 0;    // ErrandKind
  std::string target;  // item id, creature type id, or "*" to explore
  std::string name;    // what the player reads
  uint32_t count = 1;
  uint32_t level = 1;  // danger of the board that offered it
  uint64_t copper = 0;
  uint64_t xp = 0;
};

struct AcceptedErrand : BoardOffer {
  uint64_t base = 0;  // the errand's counter when accepted; 0 for gather
  uint32_t day = 0;   // day accepted
};

// A creature hunt errands of a board may name.
struct ErrandHuntTarget {
  std::string id;
  std::string name;
};

// Reads guide/quests.json over the defaults; never fails.
void LoadQuestRules(const std::wstring& path, const ItemRegistry& items, QuestRules& rules,
                    data::ProblemList& problems);

std::vector<BoardOffer> MakeBoardOffers(const QuestRules& rules, const ItemRegistry& items,
                                        const std::vector<ErrandHuntTarget>& huntTargets, uint32_t level, uint32_t zone,
                                        int32_t x, int32_t z, uint32_t day);

// How far an errand has come, 0..count. Gather counts the plain stacks the
// hero carries now; hunt and explore count from the value at acceptance.
uint64_t ObjectiveProgress(const AcceptedErrand& errand, const PlayerCounters& counters, const Inventory& inventory,
                           const ItemRegistry& items);

// "Trae 8 Madera", "Caza 7 Lobo", "Descubre un bioma nuevo".
std::string BountyObjectiveText(const BoardOffer& offer);

}  // namespace game

#pragma once

// Achievements: long-term goals read from guide/achievements.json, each
// with a name, a description, a goal on the hero's counters, an optional
// reward and an optional title to wear. And the codex journal: six
// collections (creatures, minerals, plants, fish, biomes, crafted gear)
// counted from the same counters.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/items/item_stacks.h"
#include "core/problems.h"
#include "economy/feedback.h"
#include "economy/goals.h"
#include "screens/codex.h"

namespace game {

struct ItemRegistry;
struct RecipeBook;
struct CreatureType;
struct FarmingData;
struct FishingData;

struct Achievement {
  std::string id;
  std::string name;
  std::string desc;
  GoalSpec goal;
  std::string title;  // empty: none to wear
  RewardSpec reward;
};

// Reads guide/achievements.json; a missing file leaves none and no message.
void LoadAchievements(const std::wstring& path, std::vector<Achievement>& achievements, data::ProblemList& problems);

// One journal collection: the counter prefixes summed for each entry and
// the entries ({counted name, shown name}).
struct JournalCollection {
  std::string title;
  std::vector<std::string> events;
  std::vector<ItemCatalogEntry> entries;  // {counted name, shown name}
};

// What the six collections are made of.
struct JournalSources {
  const std::vector<CreatureType>* creatureTypes = nullptr;
  const ItemRegistry* items = nullptr;
  const std::array<uint8_t, 256>* blockGrades = nullptr;
  const FarmingData* farming = nullptr;
  const FishingData* fishing = nullptr;
  const RecipeBook* recipes = nullptr;
};

std::vector<JournalCollection> BuildJournalCollections(const JournalSources& sources);

CodexGroup BuildJournalView(const JournalCollection& collection, const PlayerCounters& counters);

// What the session keeps of the achievements besides the hero's unlocked
// ids and worn title.
struct AchievementState {
  uint32_t lastRevision = 0;  // 0 forces the next evaluation
  std::vector<CodexAchievementRow> rows;
  std::vector<CodexGroup> journal;
};

// What the evaluation reads and changes of the hero.
struct AchievementHero {
  std::vector<std::string>* unlocked = nullptr;
  const std::string* wornTitle = nullptr;
  std::string_view codexKey;  // the label of the codex key, for the title message
};

// Unlocks every met achievement in one pass (rewards granted after the
// pass), then rebuilds the journal views and the rows. Nothing happens
// while the counters have not moved or the hero is dead.
void EvaluateAchievements(const std::vector<Achievement>& achievements, const std::vector<JournalCollection>& journal,
                          AchievementState& state, const AchievementHero& hero, PlayerCounters& counters, bool dead,
                          RewardDelivery& delivery, EconomyFeedback& feedback);

// Wears the title of achievement `index`, marking every row with that
// title; only an unlocked achievement with a title can be worn.
bool WearTitle(const std::vector<Achievement>& achievements, const std::vector<std::string>& unlocked, uint32_t index,
               std::string& wornTitle, std::vector<CodexAchievementRow>& rows, EconomyFeedback& feedback);

}  // namespace game

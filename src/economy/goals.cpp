/*
 * Reads goals and rewards from JSON, measures goals against the player's counters and hands
 * rewards out. Groups have to be read first, because ParseGoal expands "group:" targets through
 * them into plain names. The parsers return false with a reason in Spanish and can leave their
 * output partly filled, so callers must check the result. Reward item ids stay text until
 * GrantReward looks them up.
 */
#include "economy/goals.h"

#include <algorithm>

#include "content/items/item_registry.h"
#include "player/counters.h"
#include "player/experience.h"

namespace game {

namespace {

constexpr double kMaxGoalCount = 1e9;
constexpr double kMaxRewardXp = 1e12;

// Anything but text becomes an empty string, which ExpandTargetGroup accepts without adding a
// target.
std::string TextOf(const data::JsonValue& v) { return v.IsString() ? v.text : std::string(); }

}  // namespace

TargetGroups ReadTargetGroups(const data::JsonValue& root) {
  TargetGroups groups;
  const data::JsonValue* table = root.Find("groups");
  if (table == nullptr || !table->IsObject()) return groups;
  for (size_t i = 0; i < table->items.size(); ++i) {
    // The entry is made before the value is looked at, so a group without a list still exists,
    // with no names, and naming it is not an error.
    std::vector<std::string>& names = groups[table->keys[i]];
    const data::JsonValue& members = table->items[i];
    if (members.IsArray() || members.IsObject())
      for (const data::JsonValue& v : members.items) names.push_back(TextOf(v));
  }
  return groups;
}

// "group:wolves" adds the names in that group, while "wolf" adds just itself. Members go in as
// they stand and are not expanded again, so groups can't nest.
bool ExpandTargetGroup(const TargetGroups& groups, GoalSpec& goal, std::string_view target, std::string& error) {
  if (target.empty()) return true;
  constexpr std::string_view kGroup = "group:";
  if (!target.starts_with(kGroup)) {
    goal.targets.emplace_back(target);
    return true;
  }
  const std::string name(target.substr(kGroup.size()));
  const auto it = groups.find(name);
  if (it == groups.end()) {
    error = "el grupo '" + name + "' no existe";
    return false;
  }
  goal.targets.insert(goal.targets.end(), it->second.begin(), it->second.end());
  return true;
}

bool ParseGoal(const data::JsonValue& json, const TargetGroups& groups, GoalSpec& goal, std::string& error) {
  goal = GoalSpec{};
  if (!json.IsObject()) {
    error = "un objetivo debe ser un objeto {event, target, count}";
    return false;
  }
  goal.event = std::string(json.GetString("event", ""));
  if (goal.event.empty()) {
    error = "objetivo sin 'event'";
    return false;
  }
  if (const data::JsonValue* target = json.Find("target")) {
    if (target->IsArray()) {
      for (const data::JsonValue& v : target->items)
        if (!ExpandTargetGroup(groups, goal, TextOf(v), error)) return false;
    } else if (!ExpandTargetGroup(groups, goal, TextOf(*target), error)) {
      return false;
    }
  }
  if (goal.targets.empty()) goal.targets.emplace_back("*");
  const double count = json.GetNumber("count", 1);
  // The negated range refuses NaN as well. The cast then drops the fraction: 2.9 counts as 2, but
  // 0.9 is refused.
  if (!(count >= 1 && count <= kMaxGoalCount)) {
    error = "'count' debe ser de 1 o más";
    return false;
  }
  goal.count = static_cast<uint64_t>(count);
  goal.distinct = json.GetBool("distinct", false);
  return true;
}

bool ParseReward(const data::JsonValue* json, RewardSpec& reward, std::string& error) {
  reward = RewardSpec{};
  // A missing reward is valid and leaves an empty one.
  if (json == nullptr) return true;
  if (!json->IsObject()) {
    error = "'reward' debe ser un objeto {xp, items}";
    return false;
  }
  const double xp = json->GetNumber("xp", 0);
  if (!(xp >= 0 && xp <= kMaxRewardXp)) {
    error = "'xp' debe ser 0 o más";
    return false;
  }
  reward.xp = static_cast<uint64_t>(xp);
  const data::JsonValue* items = json->Find("items");
  if (items == nullptr || !items->IsArray()) return true;
  for (const data::JsonValue& element : items->items) {
    RewardItem item;
    item.item = element.IsObject() ? std::string(element.GetString("item", "")) : std::string();
    const double count = element.IsObject() ? element.GetNumber("count", 1) : 1;
    // Counts are pulled into 1 to 9999 where an xp out of range is refused: 0 gives 1 and 12000
    // gives 9999.
    item.count = count < 1 ? 1u : count > 9999 ? 9999u : static_cast<uint32_t>(count);
    if (item.item.empty()) {
      error = "un objeto de la recompensa sin 'item'";
      return false;
    }
    reward.items.push_back(std::move(item));
  }
  return true;
}

bool HasId(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Joins label and text with nothing between, so the text must bring its own separator.
void GoalFileProblem(data::ProblemList& problems, std::string_view label, const std::string& text) {
  problems.push_back(std::string(label) + text);
}

bool ParseGoalAndReward(const data::JsonValue& element, const TargetGroups& groups, GoalSpec& goal, RewardSpec& reward,
                        std::string& reason) {
  reason.clear();
  const data::JsonValue* json = element.Find("goal");
  if (json == nullptr) {
    reason = "falta 'goal'";
    return false;
  }
  // The reward is parsed only after the goal succeeds; otherwise it keeps what it held before the
  // call.
  if (ParseGoal(*json, groups, goal, reason) && ParseReward(element.Find("reward"), reward, reason)) return true;
  if (reason.empty()) reason = "falta 'goal'";
  return false;
}

uint64_t GoalProgress(const PlayerCounters& counters, const GoalSpec& goal) {
  // A distinct goal counts the different entries of its event and does not look at the targets.
  if (goal.distinct) return std::min<uint64_t>(DistinctStatisticCount(counters, goal.event), goal.count);
  uint64_t sum = 0;
  for (const std::string& t : goal.targets) {
    sum += StatisticValue(counters, goal.event, t);
    // Stopping here keeps the result within 0 to count. For 10 asked, values of 4 and 3 give 7,
    // while 8 and 5 give 10.
    if (sum >= goal.count) return goal.count;
  }
  return sum;
}

// Experience needs no item registry, so it is granted before that check. An item id the registry
// lacks is skipped, and the rest are still given.
void GrantReward(const RewardSpec& reward, RewardDelivery& delivery) {
  if (reward.xp != 0 && delivery.experience != nullptr) GainExperience(*delivery.experience, reward.xp);
  const ItemRegistry* items = delivery.items.items;
  if (items == nullptr) return;
  for (const RewardItem& r : reward.items) {
    const uint32_t id = items->FindById(r.item) & 0xFFFFu;
    if (id == kNoItem) continue;
    GiveItemOrDrop(delivery.items, static_cast<uint16_t>(id), r.count);
  }
}

}  // namespace game

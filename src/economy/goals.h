#pragma once

// Goals measured on the hero's counters, and rewards. The guide, the
// achievements and the errand board all ask how often the hero did a thing;
// a goal names the counter prefix and the names to sum, and a reward the
// experience and items it grants.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/problems.h"
#include "player/item_delivery.h"

namespace game {

struct ExperienceContext;

struct GoalSpec {
  std::string event;                 // the counter prefix read
  std::vector<std::string> targets;  // names summed; "*" the prefix total
  uint64_t count = 1;                // 1..1e9
  bool distinct = false;             // count different names instead
};

// Group name -> its names, in file order. A target "group:<name>" stands
// for all of them.
using TargetGroups = std::map<std::string, std::vector<std::string>>;

struct RewardItem {
  std::string item;  // item id text
  uint32_t count = 1;
};

struct RewardSpec {
  uint64_t xp = 0;
  std::vector<RewardItem> items;
};

// The "groups" member of a goal file: each member's array of texts (or an
// object's member values) appended to the group of that name.
TargetGroups ReadTargetGroups(const data::JsonValue& root);

// One target text into the goal's targets; false with the reason in `error`
// for a group that does not exist.
bool ExpandTargetGroup(const TargetGroups& groups, GoalSpec& goal, std::string_view target, std::string& error);

// False with one Spanish reason in `error`; nothing goes on a problem list.
bool ParseGoal(const data::JsonValue& json, const TargetGroups& groups, GoalSpec& goal, std::string& error);
// `json` may be null (no reward).
bool ParseReward(const data::JsonValue* json, RewardSpec& reward, std::string& error);

// The goal's progress, 0..count; met when it equals count.
uint64_t GoalProgress(const PlayerCounters& counters, const GoalSpec& goal);

// What granting a reward reaches: the hero's experience, and the items that
// go into his bags or to the ground at his feet (counted as obtained).
struct RewardDelivery {
  ItemDeliveryContext items;
  ExperienceContext* experience = nullptr;
};

void GrantReward(const RewardSpec& reward, RewardDelivery& delivery);

// Whether `ids` holds `id` (the done steps, the unlocked achievements).
bool HasId(const std::vector<std::string>& ids, const std::string& id);

// A goal file's problem: its label followed by `text`.
void GoalFileProblem(data::ProblemList& problems, std::string_view label, const std::string& text);

// Reads "goal" and "reward" of one entry; false with the reason ("falta
// 'goal'" when the entry has none).
bool ParseGoalAndReward(const data::JsonValue& element, const TargetGroups& groups, GoalSpec& goal, RewardSpec& reward,
                        std::string& reason);

}  // namespace game

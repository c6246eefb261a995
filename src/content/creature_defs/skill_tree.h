#pragma once

// One skill tree per race (the mods' skills folder): branches of nodes on
// which the hero spends skill points. A tree is checked whole before it is
// taken: every value in range, every required node present, no requirement
// cycle and every node reachable. A faulty tree is refused whole.

#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

inline constexpr uint32_t kSkillEffectCount = 13;

struct SkillEffectRow {
  std::string_view key;
  std::string_view name;  // as the skills screen shows it
};

inline constexpr SkillEffectRow kSkillEffectTable[kSkillEffectCount] = {
    {"health", "vida"},
    {"armor", "armadura"},
    {"regen", "regeneración"},
    {"damage", "daño"},
    {"meleeDamage", "daño cuerpo a cuerpo"},
    {"rangedDamage", "daño a distancia"},
    {"spellDamage", "daño de hechizos"},
    {"attackSpeed", "velocidad de ataque"},
    {"speed", "velocidad"},
    {"jump", "salto"},
    {"swim", "nado"},
    {"xp", "experiencia"},
    {"fallResist", "resistencia a caídas"},
};

struct SkillNode {
  std::string id;
  std::string name;
  std::string description;
  uint32_t branch = 0;
  uint32_t maxRank = 1;
  uint32_t branchPoints = 0;
  std::vector<uint32_t> required;         // the file's "requires", as node indices
  float effects[kSkillEffectCount] = {};  // bonus per point, by slot
  bool ultimate = false;
};

struct SkillBranch {
  std::string id;
  std::string name;
  std::string role;
  std::vector<uint32_t> nodes;
};

// Points put into one tree, by node index; entries past the end count as 0.
using SkillAllocation = std::vector<uint32_t>;

// Answers of CanRaise.
enum SkillRaiseCode : uint32_t {
  kSkillCanRaise = 0,
  kSkillFull = 1,
  kSkillMissingRequirement = 2,
  kSkillBranchPointsShort = 3,
  kSkillNoFreePoint = 4,
};

struct SkillTree {
  std::string race;
  std::vector<SkillBranch> branches;
  std::vector<SkillNode> nodes;

  int32_t FindNode(std::string_view id) const;
  uint32_t CanRaise(const SkillAllocation& allocation, uint32_t node, uint32_t pointsEarned) const;
  // The node's requirements hold points and the rest of its branch holds
  // enough; neither its own points nor the budget are looked at.
  bool IsNodeSupported(const SkillAllocation& allocation, uint32_t node) const;
};

// True and `tree` replaced only when the whole file is sound.
bool ParseSkillTree(const data::JsonValue& root, SkillTree& tree, const std::string& label,
                    data::ProblemList& problems);

// `folder` is the mods folder joined with \skills. The first tree of a race
// (in file-name order) wins.
void LoadRaceSkillTrees(std::vector<SkillTree>& trees, const std::wstring& folder, data::ProblemList& problems);

const SkillTree* FindRaceSkillTree(const std::vector<SkillTree>& trees, std::string_view race);

}  // namespace game

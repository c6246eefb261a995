#pragma once

// The skill-tree panel: the hero's race's tree in up to three branch
// columns of node boxes, the free points, why a node cannot be raised yet,
// what each rank gives, a key hint and a reset button. Drawing and the
// session's clicks share one geometry (SkillPanelHit).

#include <cstdint>
#include <string>

#include "content/creature_defs/skill_tree.h"

namespace game {

struct UiBatch;

struct SkillPanelBox {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// min(W - 40, 1100) by min(H - 40, 560), centred on the W x H screen.
SkillPanelBox SkillPanelRect(float screenWidth, float screenHeight);
SkillPanelBox SkillResetButton(const SkillPanelBox& panel);

// What lies under a point of the panel.
struct SkillPanelTarget {
  enum Kind : uint8_t { None, Reset, Node } kind = None;
  uint32_t node = 0;  // the tree's node index, for Node
};
SkillPanelTarget SkillPanelHit(const SkillPanelBox& panel, const SkillTree& tree, float x, float y);

// "+5 % vida, +12,5 % velocidad" after "Por rango: " or "Definitiva: ".
std::string SkillNodeSummary(const SkillNode& node);

struct SkillPanelView {
  SkillPanelBox rect;
  const SkillTree* tree = nullptr;  // null: the race has no tree
  const SkillAllocation* ranks = nullptr;
  uint32_t totalPoints = 0;
  std::string raceName;
  int32_t level = 1;
  uint32_t levelsPerPoint = 0;
  float mouseX = -1.0f, mouseY = -1.0f;
};

void DrawSkillTree(UiBatch& batch, const SkillPanelView& view);

// A raise or a lower of one rank, as a click asks; false (nothing changed)
// when the tree refuses it.
bool RaiseSkillRank(const SkillTree& tree, SkillAllocation& ranks, uint32_t node, uint32_t totalPoints);
bool LowerSkillRank(const SkillTree& tree, SkillAllocation& ranks, uint32_t node);

}  // namespace game

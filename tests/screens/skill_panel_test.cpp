// The skill-tree panel's texts and the geometry its clicks share.
#include "screens/skill_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ui_record.h"

namespace {

using namespace game;

SkillNode Node(uint32_t maxRank, bool ultimate = false) {
  SkillNode n;
  n.name = "Nodo";
  n.maxRank = maxRank;
  n.ultimate = ultimate;
  return n;
}

TEST(SkillPanel, SummariesByRankWithCommasAndTheFallLine) {
  struct Case {
    SkillNode node;
    uint32_t stat;
    float value;
    uint32_t stat2;
    float value2;
    const char* expected;
  };
  const Case cases[] = {
      {Node(3), 0, 0.05f, 8, 0.125f, "Por rango: +5 % vida, +12,5 % velocidad"},
      {Node(1), 12, 0.2f, 12, 0.2f, "-20 % daño por caída"},
      {Node(1, true), 3, 0.5f, 3, 0.5f, "Definitiva: +50 % daño"},
      {Node(2), 0, 0.0f, 0, 0.0f, "Por rango: "},
  };
  for (const Case& c : cases) {
    SkillNode n = c.node;
    n.effects[c.stat] = c.value;
    n.effects[c.stat2] = c.value2;
    EXPECT_EQ(SkillNodeSummary(n), c.expected);
  }
}

// Three columns at most, boxes 54 apart from y + 106, none reaching below
// the hint line, and the reset button in the bottom right corner.
TEST(SkillPanel, HitsFollowTheDrawnBoxes) {
  SkillTree tree;
  for (uint32_t b = 0; b < 4; ++b) {
    SkillBranch branch;
    for (uint32_t i = 0; i < 12; ++i) {
      branch.nodes.push_back(static_cast<uint32_t>(tree.nodes.size()));
      tree.nodes.push_back(Node(1));
    }
    tree.branches.push_back(branch);
  }
  const SkillPanelBox p = SkillPanelRect(1280.0f, 720.0f);
  EXPECT_EQ(p.w, 1100.0f);
  EXPECT_EQ(p.h, 560.0f);
  EXPECT_EQ(p.x, 90.0f);
  EXPECT_EQ(p.y, 80.0f);
  const float cw = (1100.0f - 64.0f) / 3.0f;
  const SkillPanelTarget second = SkillPanelHit(p, tree, p.x + 18.0f + cw + 14.0f + 1.0f, p.y + 106.0f + 54.0f + 49.0f);
  EXPECT_EQ(second.kind, SkillPanelTarget::Node);
  EXPECT_EQ(second.node, 13u);
  // The gap between boxes and the gap between columns hit nothing.
  EXPECT_EQ(SkillPanelHit(p, tree, p.x + 18.0f + 1.0f, p.y + 106.0f + 51.0f).kind, SkillPanelTarget::None);
  EXPECT_EQ(SkillPanelHit(p, tree, p.x + 18.0f + cw + 5.0f, p.y + 120.0f).kind, SkillPanelTarget::None);
  // Box 7 would end at y + 106 + 378 + 50 = y + 534, below y + h - 58 = y + 502: not there.
  EXPECT_EQ(SkillPanelHit(p, tree, p.x + 20.0f, p.y + 106.0f + 54.0f * 7.0f + 10.0f).kind, SkillPanelTarget::None);
  EXPECT_EQ(SkillPanelHit(p, tree, p.x + 20.0f, p.y + 106.0f + 54.0f * 6.0f + 10.0f).node, 6u);
  // The fourth branch is neither drawn nor clicked.
  EXPECT_EQ(SkillPanelHit(p, tree, p.x + 18.0f + 3.0f * (cw + 14.0f) + 1.0f, p.y + 120.0f).kind,
            SkillPanelTarget::None);
  const SkillPanelTarget reset = SkillPanelHit(p, tree, p.x + p.w - 168.0f, p.y + p.h - 50.0f);
  EXPECT_EQ(reset.kind, SkillPanelTarget::Reset);
  EXPECT_EQ(SkillPanelHit(p, tree, p.x + p.w - 18.0f, p.y + p.h - 50.0f).kind, SkillPanelTarget::None);
}

// Lowering keeps every other held node supported.
TEST(SkillPanel, RaiseAndLowerFollowTheTree) {
  SkillTree tree;
  SkillBranch branch;
  branch.nodes = {0, 1};
  tree.branches.push_back(branch);
  tree.nodes.push_back(Node(2));
  tree.nodes.push_back(Node(1));
  tree.nodes[1].required = {0};
  SkillAllocation ranks;
  EXPECT_FALSE(RaiseSkillRank(tree, ranks, 1, 3));  // needs node 0
  EXPECT_TRUE(RaiseSkillRank(tree, ranks, 0, 3));
  EXPECT_TRUE(RaiseSkillRank(tree, ranks, 1, 3));
  EXPECT_FALSE(RaiseSkillRank(tree, ranks, 1, 3));  // at its maximum
  EXPECT_FALSE(LowerSkillRank(tree, ranks, 0));     // node 1 would lose its support
  EXPECT_TRUE(RaiseSkillRank(tree, ranks, 0, 3));
  EXPECT_FALSE(RaiseSkillRank(tree, ranks, 0, 3));  // no point left... and full
  EXPECT_TRUE(LowerSkillRank(tree, ranks, 0));
  EXPECT_EQ(ranks, (SkillAllocation{1, 1}));
  EXPECT_FALSE(RaiseSkillRank(tree, ranks, 0, 2));  // both points spent
}

// The colour the player sees at (x, y) where the batch's solid quads are
// laid, in order and blended by their alpha, over a screen of colour
// `under`.
uint32_t SeenAt(const std::vector<uirecord::Quad>& quads, uint32_t under, float x, float y) {
  float rgb[3] = {static_cast<float>(under & 0xFF), static_cast<float>((under >> 8) & 0xFF),
                  static_cast<float>((under >> 16) & 0xFF)};
  for (const uirecord::Quad& q : quads) {
    if (x < q.x || x >= q.x + q.w || y < q.y || y >= q.y + q.h) continue;
    const float a = static_cast<float>(q.colour >> 24) / 255.0f;
    for (int c = 0; c < 3; ++c) rgb[c] = rgb[c] * (1.0f - a) + static_cast<float>((q.colour >> (8 * c)) & 0xFF) * a;
  }
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= static_cast<uint32_t>(std::lround(rgb[c])) << (8 * c);
  return out;
}

// Nothing of the HUD behind the panel (the guide, the overlay) reads
// through it: over a black screen and over a white one, every point of the
// panel shows the same colour.
TEST(SkillPanel, NothingBehindThePanelShowsThroughIt) {
  SkillTree tree;
  SkillBranch branch;
  branch.nodes.push_back(0);
  tree.nodes.push_back(Node(1));
  tree.branches.push_back(branch);
  SkillAllocation ranks(tree.nodes.size(), 0);
  SkillPanelView view;
  view.rect = SkillPanelRect(1280.0f, 720.0f);
  view.tree = &tree;
  view.ranks = &ranks;
  UiBatch batch = uirecord::FontBatch();
  DrawSkillTree(batch, view);
  const std::vector<uirecord::Quad> quads = uirecord::Rects(batch);
  const SkillPanelBox& r = view.rect;
  uint32_t points = 0, differing = 0;
  for (float y = r.y + 0.5f; y < r.y + r.h; y += 7.0f)
    for (float x = r.x + 0.5f; x < r.x + r.w; x += 7.0f) {
      ++points;
      const uint32_t overBlack = SeenAt(quads, 0x000000u, x, y), overWhite = SeenAt(quads, 0xFFFFFFu, x, y);
      if (overBlack != overWhite && ++differing <= 3)
        ADD_FAILURE() << "at (" << x << ", " << y << ") the screen behind shows: " << std::hex << overBlack
                      << " over black, " << overWhite << " over white";
    }
  EXPECT_GT(points, 10000u);
  EXPECT_EQ(differing, 0u) << "of " << points << " points";
}

}  // namespace

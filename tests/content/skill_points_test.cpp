/*
 * Exercises the skill point rules on one small tree: how many points are earned and free, when a
 * node can be raised or lowered, and what is kept of a saved allocation. An allocation is a list
 * of ranks by node index, and it may be shorter than the tree, with the absent entries counting as
 * zero. Fixed cases pin each answer, and a random walk then checks that raising, lowering and
 * resetting never break the limits together.
 */
#include <gtest/gtest.h>

#include <random>

#include "content/creature_defs/skill_points.h"

namespace game {
namespace {

// Indexes follow the text across branches, so a to d are 0 to 3 and e and f are 4 and 5. The tree
// mixes the kinds of lock: b needs a node of its own branch, f needs one from the other branch
// too, c needs points in its branch, and d needs both kinds. Changing it shifts the numbers in
// every test below.
SkillTree MakeTree() {
  const char* text = R"({"race": "human", "branches": [
      {"id": "p", "nodes": [
        {"id": "a", "maxRank": 3, "effects": {"health": 0.1}},
        {"id": "b", "maxRank": 2, "requires": ["a"], "effects": {"armor": 0.1}},
        {"id": "c", "maxRank": 5, "branchPoints": 3, "effects": {"damage": 0.1}},
        {"id": "d", "maxRank": 1, "branchPoints": 6, "requires": ["c", "f"], "effects": {"xp": 0.1}, "ultimate": true}]},
      {"id": "q", "nodes": [
        {"id": "e", "maxRank": 4, "effects": {"speed": 0.05}},
        {"id": "f", "maxRank": 2, "requires": ["e", "a"], "effects": {"jump": 0.05}}]}]})";
  data::JsonValue root;
  data::JsonError error;
  EXPECT_TRUE(data::ParseJson(text, root, error));
  SkillTree tree;
  data::ProblemList problems;
  EXPECT_TRUE(ParseSkillTree(root, tree, "t", problems));
  return tree;
}

TEST(SkillPointsTest, Budget) {
  EXPECT_EQ(SkillPointsEarned(9, 3), 3u);
  // The result is unsigned, so zero and negative input must give 0 and not wrap round.
  EXPECT_EQ(SkillPointsEarned(0, 3), 0u);
  EXPECT_EQ(SkillPointsEarned(-4, 3), 0u);
  // Four points spent out of three earned gives 0 free, not a huge unsigned number.
  EXPECT_EQ(SkillPointsFree({2, 2}, 3), 0u);
  EXPECT_EQ(SkillPointsFree({1, 1}, 3), 1u);
}

TEST(SkillPointsTest, RaiseCodes) {
  const SkillTree t = MakeTree();
  // index: a0 b1 c2 d3 e4 f5
  EXPECT_EQ(t.CanRaise({}, 0, 0), kSkillNoFreePoint);
  EXPECT_EQ(t.CanRaise({}, 0, 5), kSkillCanRaise);
  EXPECT_EQ(t.CanRaise({3}, 0, 5), kSkillFull);
  EXPECT_EQ(t.CanRaise({0, 2}, 1, 5), kSkillFull);  // full answers before the missing requirement
  // An index past the last node answers "full" and is not an error.
  EXPECT_EQ(t.CanRaise({}, 99, 5), kSkillFull);
  EXPECT_EQ(t.CanRaise({}, 1, 5), kSkillMissingRequirement);
  EXPECT_EQ(t.CanRaise({1, 1, 4}, 2, 50), kSkillBranchPointsShort);  // own points never count
  // With a at 2 and b at 1 the branch holds the 3 points that c asks for; the case above has only
  // 1 + 1 without c's own 4.
  EXPECT_EQ(t.CanRaise({2, 1}, 2, 50), kSkillCanRaise);
  EXPECT_EQ(t.CanRaise({3, 2}, 4, 5), kSkillNoFreePoint);
}

TEST(SkillPointsTest, LoweringGuardsTheOthers) {
  const SkillTree t = MakeTree();
  SkillAllocation a = {1, 1};
  // The return value is the number of ranks really taken off, and the allocation changes in place,
  // so the order of these three calls matters: a can go only after b has gone.
  EXPECT_EQ(LowerSkillNode(t, a, 0, 1), 0u);  // b still needs a
  EXPECT_EQ(LowerSkillNode(t, a, 1, 1), 1u);
  EXPECT_EQ(LowerSkillNode(t, a, 0, 1), 1u);
  SkillAllocation c = {2, 1, 1};
  // The branch holds 2 + 1 = 3 points besides c, so taking even one from a would leave c short.
  EXPECT_EQ(LowerSkillNode(t, c, 0, 5), 0u);  // c asks 3 in its branch
  SkillAllocation d = {3, 0, 1};
  EXPECT_EQ(LowerSkillNode(t, d, 0, 5), 0u);
  EXPECT_EQ(d[0], 3u);
  EXPECT_TRUE(ResetSkillAllocation(d));
  // Returns whether there was anything to clear, hence false the second time.
  EXPECT_FALSE(ResetSkillAllocation(d));
}

TEST(SkillPointsTest, RestoreRefundsWhatNoLongerFits) {
  const SkillTree t = MakeTree();
  data::ProblemList messages;
  // The saved 9 for a is cut to its maximum of 3 without a message; only the vanished node is
  // reported.
  SkillAllocation a = RestoreSkillAllocation(t, "human", {{"a", 9}, {"gone", 2}, {"e", 1}}, 8, messages);
  EXPECT_EQ(a, (SkillAllocation{3, 0, 0, 0, 1, 0}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Habilidades de human: el nodo 'gone' ya no existe; se devuelven sus puntos");
  messages.clear();
  // The ranks add up to 3 + 4 + 2 + 1 = 10 against 8 earned, so nothing is kept, not even the part
  // that would fit.
  a = RestoreSkillAllocation(t, "human", {{"a", 3}, {"e", 4}, {"f", 2}, {"b", 1}}, 8, messages);
  EXPECT_EQ(a, SkillAllocation(6, 0));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Habilidades de human: el reparto guardado ya no cuadra con el árbol; se devuelven los puntos");
  messages.clear();
  a = RestoreSkillAllocation(t, "human", {{"b", 1}}, 8, messages);  // b without a
  EXPECT_EQ(a, SkillAllocation(6, 0));
  EXPECT_EQ(messages.size(), 1u);
}

// A save that spends every earned point, and no more, comes back whole and
// silent; one point more than earned and every point is refunded.
TEST(SkillPointsTest, RestoreKeepsASaveThatSpendsExactlyAllPoints) {
  const SkillTree t = MakeTree();
  struct Case {
    std::vector<SavedSkillPoints> saved;
    uint32_t earned;
    SkillAllocation expected;
  };
  // The first save spends 3 + 4 + 1 = 8: it is kept with 8 earned and refunded with 7. The last
  // two cases repeat the same limit at 1 and 0.
  const Case cases[] = {
      {{{"a", 3}, {"e", 4}, {"f", 1}}, 8, {3, 0, 0, 0, 4, 1}},
      {{{"a", 3}, {"e", 4}, {"f", 1}}, 7, SkillAllocation(6, 0)},
      {{{"a", 1}}, 1, {1, 0, 0, 0, 0, 0}},
      {{{"a", 1}}, 0, SkillAllocation(6, 0)},
  };
  for (const Case& k : cases) {
    data::ProblemList messages;
    EXPECT_EQ(RestoreSkillAllocation(t, "human", k.saved, k.earned, messages), k.expected) << "earned " << k.earned;
    const SkillAllocation none(6, 0);
    // An all-zero expectation marks a refund here, so a new case that expects zeros must also
    // expect the message.
    if (k.expected == none) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0],
                "Habilidades de human: el reparto guardado ya no cuadra con el árbol; se devuelven los puntos");
    } else {
      EXPECT_TRUE(messages.empty()) << messages[0];
    }
  }
}

// Random clicks, right clicks and resets never spend more than the budget nor
// leave a node with points that the rest no longer supports.
TEST(SkillPointsTest, RandomSequencesKeepTheRules) {
  const SkillTree t = MakeTree();
  // The fixed seed gives the same sequence on every run, so a reported run and step can be
  // reproduced.
  std::mt19937 rng(12345);
  for (int run = 0; run < 200; ++run) {
    // Budgets go from 0 to 18 while the tree's ranks add up to 17, so both tight budgets and spare
    // points occur.
    const uint32_t earned = rng() % 19;
    SkillAllocation a;
    for (int step = 0; step < 200; ++step) {
      const uint32_t action = rng() % 20;
      const uint32_t node = rng() % 7;  // one past the end too
      const uint32_t times = (rng() % 2) ? 5 : 1;
      if (action == 0) {
        ResetSkillAllocation(a);
      } else if (action < 12) {
        RaiseSkillNode(t, a, node, earned, times);
      } else {
        LowerSkillNode(t, a, node, times);
      }
      // Checked after every step, so a failure points at the action that broke the rule and not at
      // a later one.
      ASSERT_LE(SkillPointsSpent(a), earned);
      for (uint32_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) continue;
        ASSERT_LE(a[i], t.nodes[i].maxRank);
        ASSERT_TRUE(t.IsNodeSupported(a, i)) << "run " << run << " step " << step << " node " << i;
      }
    }
  }
}

}  // namespace
}  // namespace game

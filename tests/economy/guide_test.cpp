// The guide of first steps: its file, the open steps, their completion and
// the panel's lines.
#include "economy/guide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/economy_fixture.h"

namespace game {
namespace {

using test::Market;

// The guide object lives through all loads of a test, so a later load also shows whether it clears
// what an earlier one read.
struct GuideFile : ::testing::Test {
  test::DataFile file;
  data::ProblemList problems;
  GuideConfig guide;
  void Load(const std::string& text) {
    problems.clear();
    LoadGuide(file.Write(L"guide.json", text), guide, problems);
  }
};

TEST_F(GuideFile, BadStepsAreNamedAndSkipped) {
  // Nine entries: two are usable and each of the other seven gives one message, in the order of
  // the file. A bad goal or reward drops the whole step, so no step remains that would pay less
  // than it was written to.
  Load(R"({"groups": {"logs": ["oak", "birch"]}, "shown": 2.9, "steps": [
    {"id": "tala", "text": "Tala un árbol", "hint": "Con un hacha", "goal": {"event": "obtain", "target": "group:logs", "count": 4},
     "reward": {"xp": 10, "items": [{"item": "torch", "count": 3}]}},
    {"id": "tala", "text": "Otra vez", "goal": {"event": "obtain"}},
    {"text": "Sin id", "goal": {"event": "obtain"}},
    {"id": "sin_texto", "goal": {"event": "obtain"}},
    {"id": "sin_objetivo", "text": "Nada"},
    {"id": "mal_xp", "text": "Mal", "goal": {"event": "kill"}, "reward": {"xp": -5}},
    {"id": "mal_grupo", "text": "Mal", "goal": {"event": "kill", "target": "group:peces"}},
    7,
    {"id": "come", "text": "Come algo", "goal": {"event": "eat"}}
  ]})");
  const std::string L = "guide/guide.json";
  EXPECT_EQ(
      problems,
      (data::ProblemList{
          L + ": el paso 'tala' está repetido; vale el primero", L + ": un paso sin 'id' o sin 'text'; se salta",
          L + ": un paso sin 'id' o sin 'text'; se salta", L + ": 'sin_objetivo': falta 'goal'; se salta",
          L + ": 'mal_xp': 'xp' debe ser 0 o más; se salta", L + ": 'mal_grupo': el grupo 'peces' no existe; se salta",
          L + ": un paso sin 'id' o sin 'text'; se salta"}));
  EXPECT_EQ(guide.shown, 2u);
  ASSERT_EQ(guide.steps.size(), 2u);
  EXPECT_EQ(guide.steps[0].hint, "Con un hacha");
  // The group is replaced by its names while loading; nothing needs the groups once the steps are
  // read.
  EXPECT_EQ(guide.steps[0].goal.targets, (std::vector<std::string>{"oak", "birch"}));
  EXPECT_EQ(guide.steps[0].reward.xp, 10u);
  EXPECT_EQ(guide.steps[1].id, "come");
}

TEST_F(GuideFile, ShownIsHeldBetweenOneAndEight) {
  struct Case {
    const char* shown;
    uint32_t value;
  };
  // Numbers out of range are pulled to the nearest limit, 0 to 1 and 20 to 8, and fractions are
  // cut. What isn't a number gives the default, 3.
  for (const Case& c : {Case{"0", 1}, Case{"20", 8}, Case{"2.9", 2}, Case{"\"x\"", 3}}) {
    Load(std::string(R"({"steps": [], "shown": )") + c.shown + "}");
    EXPECT_EQ(guide.shown, c.value) << c.shown;
  }
  // The missing list is reported, but the rest of the file still counts: 'shown' is read as 5.
  Load(R"({"shown": 5})");
  EXPECT_EQ(problems, (data::ProblemList{"guide/guide.json: falta la lista 'steps'"}));
  EXPECT_EQ(guide.shown, 5u);
  // This path was never written. The guide still holds 5 from the load above, so reading 3 proves
  // that a missing file resets it to the defaults.
  LoadGuide(file.folder / L"nada.json", guide, problems);
  EXPECT_TRUE(guide.steps.empty());
  EXPECT_EQ(guide.shown, 3u);
}

// The goal aims at '*', so whatever name is counted under the event moves the step. The reward is
// taken by value and moved in.
GuideStep Step(const std::string& id, const std::string& event, uint64_t count, RewardSpec reward = {}) {
  GuideStep s;
  s.id = id;
  s.text = "Paso " + id;
  s.hint = "Pista " + id;
  s.goal = {event, {"*"}, count, false};
  s.reward = std::move(reward);
  return s;
}

// The market must stay declared before the hero: members are built in the order of their
// declaration, and the hero is made from the market's items.
struct Guided {
  Market m;
  test::Hero hero{m.items};
  GuideConfig guide;
  GuideState state;
  std::vector<std::string> done;
  void Evaluate(bool dead = false) {
    EvaluateGuide(guide, state, done, hero.counters, dead, hero.delivery, hero.feedback);
  }
};

TEST(GuideSteps, SeveralCompleteInOneFrameAndOpenTheNext) {
  Guided g;
  g.guide.shown = 3;
  // Step b's reward is the bread step d asks for: d enters the list as
  // the first steps complete and is judged in the same frame.
  g.guide.steps = {Step("a", "kill", 1), Step("b", "kill", 2, {0, {{"bread", 1}}}), Step("c", "craft", 1),
                   Step("d", "obtain", 1), Step("e", "kill", 1)};
  // Two kills meet a, b and e at once. The list opens with a, b and c; as a and b leave it, d and
  // e move in, and the bread from b has already been counted as obtained for d.
  AddStatistic(g.hero.counters, "kill", "lobo", 2);
  g.Evaluate();
  EXPECT_EQ(g.done, (std::vector<std::string>{"a", "b", "d", "e"}));
  EXPECT_EQ(g.hero.feedback.messages, (std::vector<std::string>{"Guía: Paso a  ¡hecho!", "Guía: Paso b  ¡hecho!",
                                                                "Guía: Paso d  ¡hecho!", "Guía: Paso e  ¡hecho!"}));
  ASSERT_EQ(g.hero.feedback.sounds.size(), 4u);
  EXPECT_EQ(g.hero.feedback.sounds[0].sound, audio::SoundIdOf("level_up"));
  EXPECT_FLOAT_EQ(g.hero.feedback.sounds[0].volume, 0.5f);
  // Set to its full length and not added up: four steps in one frame flash as long as one.
  EXPECT_FLOAT_EQ(g.state.flash, kGuideFlashSeconds);
  EXPECT_EQ(g.hero.Carried(g.m.bread), 1u);
  // The reward moved the counters: the next frame looks once more, and
  // then rests until they move again.
  EXPECT_NE(g.state.lastRevision, g.hero.counters.revision);
  g.Evaluate();
  EXPECT_EQ(g.state.lastRevision, g.hero.counters.revision);
  // Emptied after the second look, so whatever is found below could come from the third call
  // alone.
  g.hero.feedback = {};
  g.Evaluate();
  EXPECT_TRUE(g.hero.feedback.messages.empty());
  // The open list holds positions in guide.steps, not ids: 2 is step c, the one still waiting for
  // a craft.
  EXPECT_EQ(ListOpenGuideSteps(g.guide, g.done), (std::vector<uint32_t>{2}));
}

TEST(GuideSteps, StepsBeyondTheOpenListWaitAndTheDeadCompleteNothing) {
  Guided g;
  g.guide.shown = 1;
  g.guide.steps = {Step("a", "craft", 1), Step("b", "kill", 1)};
  IncrementStatistic(g.hero.counters, "kill", "lobo");
  g.Evaluate(true);
  EXPECT_TRUE(g.done.empty());
  // While dead, the revision isn't noted either. If it were, a hero who revives without a new
  // count would find nothing changed and his met steps would stay open.
  EXPECT_EQ(g.state.lastRevision, 0u);
  g.Evaluate();
  EXPECT_TRUE(g.done.empty());  // b is met but not yet shown
  IncrementStatistic(g.hero.counters, "craft", "mesa");
  g.Evaluate();
  // The kill was counted before b was shown and still completes it: goals read the counters as
  // they stand, not from the moment a step opens. So b falls in the same frame as a.
  EXPECT_EQ(g.done, (std::vector<std::string>{"a", "b"}));
}

TEST(GuideSteps, ARewardIntoFullBagsLiesOnTheGroundAndTheStepIsDone) {
  Guided g;
  g.guide.steps = {Step("a", "kill", 1, {40, {{"bread", 5}}})};
  g.hero.FillBags(g.m.stone, 99);
  IncrementStatistic(g.hero.counters, "kill", "lobo");
  g.Evaluate();
  // Room in the bags is no condition: the step closes at once, and since a done id isn't judged
  // again the reward is paid once.
  EXPECT_EQ(g.done, (std::vector<std::string>{"a"}));
  EXPECT_EQ(g.hero.OnGround(g.m.bread), 5u);
  EXPECT_EQ(g.hero.experience.totalEarned, 40u);
}

TEST(GuidePanel, LinesTitleAndAForgottenStep) {
  Guided g;
  g.guide.steps = {Step("a", "kill", 5), Step("b", "craft", 1), Step("c", "eat", 1), Step("d", "eat", 1)};
  AddStatistic(g.hero.counters, "kill", "lobo", 3);
  const std::vector<GuideLine> lines = GuidePanelLines(g.guide, g.done, g.hero.counters);
  // Four steps are open to do but the default of 'shown' is 3, so d waits without a line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "- Paso a (3/5)");
  EXPECT_EQ(lines[0].hint, "Pista a");
  // A step with a count of 1 shows no '(0/1)'; the progress appears from larger counts on.
  EXPECT_EQ(lines[1].text, "- Paso b");
  // A done id the file no longer has still counts.
  g.done = {"b", "retirado"};
  // The first number is the length of the done list, the second the number of steps in the file,
  // so the retired id makes it 2 of 4.
  EXPECT_EQ(GuidePanelTitle(g.guide, g.done, "U"), "Primeros pasos (2 de 4)  [U] ocultar");
  // The unknown id hides nothing: with b done, the lines are a, c and d.
  EXPECT_EQ(GuidePanelLines(g.guide, g.done, g.hero.counters).size(), 3u);
  g.done = {"a", "b", "c", "d"};
  EXPECT_TRUE(GuidePanelLines(g.guide, g.done, g.hero.counters).empty());
}

}  // namespace
}  // namespace game

/*
 * Turns a JSON list into guide steps and checks them against the hero's counters. Loading keeps
 * the valid steps in file order, and from then on a step is open as long as its id is not in the
 * hero's done list. Evaluation and the panel lines both start from the same list of open steps, so
 * a step beyond the shown limit can't complete until it moves into view. Evaluation changes the
 * done list, grants rewards and remembers the counter revision it judged.
 */
#include "economy/guide.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/files.h"
#include "player/counters.h"

namespace game {

namespace {

constexpr std::string_view kGuideLabel = "guide/guide.json";

void ReadStep(const data::JsonValue& element, const TargetGroups& groups, GuideConfig& guide,
              data::ProblemList& problems) {
  GuideStep step;
  if (element.IsObject()) {
    step.id = element.GetString("id", "");
    step.text = element.GetString("text", "");
    step.hint = element.GetString("hint", "");
  }
  if (step.id.empty() || step.text.empty()) {
    GoalFileProblem(problems, kGuideLabel, ": un paso sin 'id' o sin 'text'; se salta");
    return;
  }
  // Ids must be unique because the done list holds nothing but ids: two steps sharing one would
  // complete together.
  const bool repeated =
      std::any_of(guide.steps.begin(), guide.steps.end(), [&](const GuideStep& s) { return s.id == step.id; });
  if (repeated) {
    GoalFileProblem(problems, kGuideLabel, ": el paso '" + step.id + "' está repetido; vale el primero");
    return;
  }
  std::string reason;
  if (!ParseGoalAndReward(element, groups, step.goal, step.reward, reason)) {
    GoalFileProblem(problems, kGuideLabel, ": '" + step.id + "': " + reason + "; se salta");
    return;
  }
  guide.steps.push_back(std::move(step));
}

}  // namespace

void LoadGuide(const std::wstring& path, GuideConfig& guide, data::ProblemList& problems) {
  guide.steps.clear();
  guide.shown = 3;
  if (!IsRegularFile(path)) return;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kGuideLabel, root, problems)) return;
  const TargetGroups groups = ReadTargetGroups(root);
  // Clamped before the cast, which drops the fraction: 4.7 gives 4, 0 gives 1 and 20 gives 8.
  if (const data::JsonValue* shown = root.Find("shown"); shown != nullptr && shown->IsNumber())
    guide.shown = static_cast<uint32_t>(std::clamp(shown->number, 1.0, 8.0));
  const data::JsonValue* steps = root.Find("steps");
  if (steps == nullptr || !steps->IsArray()) {
    GoalFileProblem(problems, kGuideLabel, ": falta la lista 'steps'");
    return;
  }
  for (const data::JsonValue& element : steps->items) ReadStep(element, groups, guide, problems);
}

std::vector<uint32_t> ListOpenGuideSteps(const GuideConfig& guide, const std::vector<std::string>& done) {
  std::vector<uint32_t> open;
  // The limit counts open steps, not positions: with 3 shown and steps 0 and 1 done, the result is
  // 2, 3, 4.
  for (uint32_t i = 0; i < guide.steps.size() && open.size() < guide.shown; ++i)
    if (!HasId(done, guide.steps[i].id)) open.push_back(i);
  return open;
}

void EvaluateGuide(const GuideConfig& guide, GuideState& state, std::vector<std::string>& done,
                   PlayerCounters& counters, bool dead, RewardDelivery& delivery, EconomyFeedback& feedback) {
  // Death leaves lastRevision alone, so progress made before it is still judged once the hero
  // lives again.
  if (counters.revision == state.lastRevision || dead) return;
  const uint32_t revision = counters.revision;
  for (;;) {
    const GuideStep* met = nullptr;
    // The list is rebuilt each round because the last completion may have let another step in. The
    // loop ends because each round adds an id to `done`, which takes that step out of the list.
    for (uint32_t i : ListOpenGuideSteps(guide, done)) {
      const GuideStep& step = guide.steps[i];
      if (GoalProgress(counters, step.goal) >= step.goal.count) {
        met = &step;
        break;
      }
    }
    if (met == nullptr) break;
    done.push_back(met->id);
    GrantReward(met->reward, delivery);
    feedback.Say("Guía: " + met->text + "  ¡hecho!");
    feedback.Play("level_up", 0.5f);
    state.flash = kGuideFlashSeconds;
  }
  // The rewards moved the counters past `revision`: the next frame looks
  // once more.
  state.lastRevision = revision;
}

std::vector<GuideLine> GuidePanelLines(const GuideConfig& guide, const std::vector<std::string>& done,
                                       const PlayerCounters& counters) {
  std::vector<GuideLine> lines;
  for (uint32_t i : ListOpenGuideSteps(guide, done)) {
    const GuideStep& step = guide.steps[i];
    GuideLine line;
    line.text = "- " + step.text;
    // A goal of one has no useful fraction to show; its line is the text alone.
    if (step.goal.count > 1) {
      char progress[64];
      std::snprintf(progress, sizeof(progress), " (%" PRIu64 "/%" PRIu64 ")", GoalProgress(counters, step.goal),
                    step.goal.count);
      line.text += progress;
    }
    line.hint = step.hint;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string GuidePanelTitle(const GuideConfig& guide, const std::vector<std::string>& done, std::string_view keyLabel) {
  return "Primeros pasos (" + std::to_string(done.size()) + " de " + std::to_string(guide.steps.size()) + ")  [" +
         std::string(keyLabel) + "] ocultar";
}

}  // namespace game

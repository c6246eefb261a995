#pragma once

// The guide of first steps: a short list read from guide/guide.json, each
// step a goal on the hero's counters with a hint and a reward. The panel
// shows the next few open steps; a step whose goal is met is done for the
// hero for good.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/problems.h"
#include "economy/feedback.h"
#include "economy/goals.h"
#include "screens/guide_panel.h"

namespace game {

struct GuideStep {
  std::string id;
  std::string text;
  std::string hint;
  GoalSpec goal;
  RewardSpec reward;
};

struct GuideConfig {
  std::vector<GuideStep> steps;
  uint32_t shown = 3;  // 1..8 open steps at a time
};

// What the session keeps of the guide besides the hero's done list.
struct GuideState {
  uint32_t lastRevision = 0;  // of the counters, at the last evaluation
  float flash = 0.0f;         // seconds the panel stays lit after a step
};

inline constexpr float kGuideFlashSeconds = 1.5f;

// Reads guide/guide.json; a missing file leaves no steps and no message.
void LoadGuide(const std::wstring& path, GuideConfig& guide, data::ProblemList& problems);

// The open steps in file order, at most `shown` of them.
std::vector<uint32_t> ListOpenGuideSteps(const GuideConfig& guide, const std::vector<std::string>& done);

// Completes every open step whose goal is met, one after another (a step
// that opens because an earlier one completed is judged at once). Nothing
// happens while the counters have not moved or the hero is dead.
void EvaluateGuide(const GuideConfig& guide, GuideState& state, std::vector<std::string>& done,
                   PlayerCounters& counters, bool dead, RewardDelivery& delivery, EconomyFeedback& feedback);

// The lines of the guide panel: "- text (3/5)" or "- text", each with its
// hint. Empty when the panel would not show.
std::vector<GuideLine> GuidePanelLines(const GuideConfig& guide, const std::vector<std::string>& done,
                                       const PlayerCounters& counters);
// "Primeros pasos (2 de 20)  [U] ocultar".
std::string GuidePanelTitle(const GuideConfig& guide, const std::vector<std::string>& done, std::string_view keyLabel);

}  // namespace game

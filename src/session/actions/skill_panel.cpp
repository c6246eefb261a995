/*
 * Draws the skill tree of the hero's race and turns clicks on it into rank changes. Drawing and
 * clicking take the tree and ranks from HeroSkillTreeOf and the rectangle from SkillPanelOnScreen,
 * and both scale the mouse from pixels to HUD units, so a click lands on what was drawn. A click
 * that changes a rank plays a sound and refreshes the hero's statistics; one that changes nothing
 * does neither.
 */
#include "session/actions/skill_panel.h"

#include <string>

#include "app/window.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/skill_points.h"
#include "screens/skill_panel.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/world/vitals_hero.h"

namespace game {

namespace {

constexpr uint8_t kSkillShiftKey = 16;
constexpr int32_t kSkillClickSound = 28;

// The tree of the race the hero plays, with his ranks in it (made empty
// on first use); false when the race has no tree.
bool HeroSkillTreeOf(SessionState& s, const SkillTree*& tree, SkillAllocation*& ranks) {
  const CreatureDefs* defs = s.app.creatureDefs;
  if (defs == nullptr) return false;
  const std::string race = HeroRaceId(s);
  tree = FindRaceSkillTree(defs->skillTrees, race);
  if (tree == nullptr) return false;
  ranks = &s.heroStats.skillRanks[race];
  // Keeps the ranks already there, gives added nodes rank 0 and cuts surplus entries, so ranks and
  // nodes have the same length for the code that indexes both.
  ranks->resize(tree->nodes.size(), 0);
  return true;
}

uint32_t SkillLevelsPerPoint(const SessionState& s) {
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->progression.levelsPerPoint : 0;
}

uint32_t SkillPointsOfHero(const SessionState& s) {
  return SkillPointsEarned(s.experience.level, SkillLevelsPerPoint(s));
}

SkillPanelBox SkillPanelOnScreen(const PlatformWindow& window) {
  return SkillPanelRect(HudWidth(window), HudHeight(window));
}

bool StepSkillRanks(SessionState& s, const SkillTree& tree, SkillAllocation& ranks, const SkillPanelTarget& target,
                    bool raise, uint32_t steps) {
  // Only a left click resets. The result tells whether some rank was above 0, so resetting an
  // empty tree counts as no change.
  if (target.kind == SkillPanelTarget::Reset) {
    if (!raise) return false;
    bool changed = false;
    for (uint32_t& rank : ranks) {
      changed = changed || rank != 0;
      rank = 0;
    }
    return changed;
  }
  uint32_t done = 0;
  // Stops at the first refused step but keeps those done: if 3 of 5 succeed, the ranks stay raised
  // by 3 and the result is true.
  for (; done < steps; ++done) {
    const bool stepped = raise ? RaiseSkillRank(tree, ranks, target.node, SkillPointsOfHero(s))
                               : LowerSkillRank(tree, ranks, target.node);
    if (!stepped) break;
  }
  return done > 0;
}

}  // namespace

void DrawSessionSkillPanel(SessionState& s, UiBatch& batch) {
  const PlatformWindow* window = s.platform.window;
  if (!s.panels.skillsOpen || window == nullptr) return;
  SkillPanelView view;
  view.rect = SkillPanelOnScreen(*window);
  SkillAllocation* ranks = nullptr;
  if (HeroSkillTreeOf(s, view.tree, ranks)) view.ranks = ranks;
  view.totalPoints = SkillPointsOfHero(s);
  view.levelsPerPoint = SkillLevelsPerPoint(s);
  view.level = s.experience.level;
  const CreatureDefs* defs = s.app.creatureDefs;
  if (defs != nullptr && s.saving.raceIndex < defs->raceTypes.size())
    view.raceName = defs->raceTypes[s.saving.raceIndex].name;
  const float perPixel = HudUnitsPerPixel(*window);
  view.mouseX = static_cast<float>(window->mouseX) * perPixel;
  view.mouseY = static_cast<float>(window->mouseY) * perPixel;
  DrawSkillTree(batch, view);
}

void ClickSkillPanel(SessionState& s, PlatformWindow& window, bool click) {
  SessionPanels& p = s.panels;
  const bool rightEdge = window.rightDown && !p.skillsRightHeld;
  // Updated before the early return, even with the panel closed, so a button already held when the
  // panel opens is not taken for a new press.
  p.skillsRightHeld = window.rightDown;
  const SkillTree* tree = nullptr;
  SkillAllocation* ranks = nullptr;
  if (!p.skillsOpen || !(click || rightEdge) || !HeroSkillTreeOf(s, tree, ranks)) return;
  const float perPixel = HudUnitsPerPixel(window);
  const SkillPanelTarget target =
      SkillPanelHit(SkillPanelOnScreen(window), *tree, static_cast<float>(window.mouseX) * perPixel,
                    static_cast<float>(window.mouseY) * perPixel);
  if (target.kind == SkillPanelTarget::None) return;
  // Shift makes five steps of one click, except while the chat is open.
  const uint32_t steps = window.keyDown[kSkillShiftKey] != 0 && !s.events.chatOpen ? 5 : 1;
  // The left click is passed as the direction: left raises, right lowers, and both in one frame
  // raise.
  if (!StepSkillRanks(s, *tree, *ranks, target, click, steps)) return;
  audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(kSkillClickSound), 0.6f);
  RefreshHeroStats(s);
}

}  // namespace game

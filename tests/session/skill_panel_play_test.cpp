// The skill-tree panel in whole frames: the key opens it, clicks on what
// the player sees spend and take back points, and the hero file keeps them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/display_lock.h"
#include "content/creature_defs/creature_content.h"
#include "player/hero.h"
#include "saving_session.h"
#include "screens/skill_panel.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/world/vitals_hero.h"
#include "shipped_creatures.h"

// Last: the window's X11 headers define names such as Bool.
#include "app/window_native.h"

namespace {

using namespace game;

using test::SaveFolder;
using test::SavingSession;
using test::ShippedItems;

constexpr uint8_t kSkillsKey = 78;  // N

// Joins the shipped creature rules to a session that saves into the given folder. The session's
// app context points at defs, so defs is declared before play and outlives it: members are
// destroyed in reverse order.
struct SkillPlay {
  CreatureDefs defs;
  SavingSession play;
  explicit SkillPlay(const SaveFolder& folder) : play(folder) {
    data::ProblemList problems;
    test::LoadShippedCreatures(ShippedItems().items, defs, problems);
    play.rig.app.creatureDefs = &defs;
  }
  SessionState& S() { return play.State(); }
  PlatformWindow& Window() { return play.rig.window; }
  // Dereferences the lookup directly, so the hero's race must already name one that has a skill
  // tree. The tests fill in an empty race before they first call this.
  const SkillTree& Tree() { return *FindRaceSkillTree(defs.skillTrees, HeroRaceId(S())); }
  SkillAllocation& Ranks() { return S().heroStats.skillRanks[HeroRaceId(S())]; }
  // Points the pointer at the middle of the node's box as the panel lays it out.
  void PointAtNode(uint32_t branch, uint32_t index) {
    PlatformWindow& w = Window();
    const SkillPanelBox panel = SkillPanelRect(HudWidth(w), HudHeight(w));
    // The 64 units are two side margins of 18 and two gaps of 14 between three columns. With a
    // panel 664 wide, cw is 200 and branch 1 is centred at 18 + 214 + 100 = 332, half the width.
    // Rows are 54 apart, so nodes 0 and 1 are aimed at 131 and 185 below the panel's top.
    const float cw = (panel.w - 64.0f) / 3.0f;
    const float x = panel.x + 18.0f + static_cast<float>(branch) * (cw + 14.0f) + cw / 2.0f;
    const float y = panel.y + 106.0f + 54.0f * static_cast<float>(index) + 25.0f;
    const float perPixel = HudUnitsPerPixel(w);
    // The window keeps whole pixels while the panel is laid out in HUD units, so the cast can
    // shift the point slightly. The check below therefore converts the stored pixels back instead
    // of testing x and y.
    w.mouseX = static_cast<int32_t>(x / perPixel);
    w.mouseY = static_cast<int32_t>(y / perPixel);
    ASSERT_EQ(
        SkillPanelHit(panel, Tree(), static_cast<float>(w.mouseX) * perPixel, static_cast<float>(w.mouseY) * perPixel)
            .node,
        Tree().branches[branch].nodes[index]);
  }
  void LeftClick() {
    Window().leftClicked = true;
    ASSERT_TRUE(play.rig.Frame());
  }
  // The right button is a held state, not a one-shot flag, so a click takes one frame with it down
  // and another with it up. Without the second frame a later call would not look like a new press.
  void RightClick() {
    Window().rightDown = true;
    ASSERT_TRUE(play.rig.Frame());
    Window().rightDown = false;
    ASSERT_TRUE(play.rig.Frame());
  }
};

TEST(SkillPanelPlay, ClicksSpendAndRefundPointsAndTheHeroFileKeepsThem) {
  SaveFolder folder;
  uint32_t first = 0;
  {
    // The scope ends the session before the hero file is read back, so the checks below see only
    // what reached the disk.
    SkillPlay p(folder);
    p.play.Start();
    SessionState& s = p.S();
    s.experience.level = 6;  // three points at one every two levels
    if (HeroRaceId(s).empty()) s.saving.hero.race = "human";
    ASSERT_FALSE(p.Tree().branches.empty());
    // A branch lists indices into the tree's nodes, and the same index is the key for the ranks.
    first = p.Tree().branches[0].nodes[0];
    p.play.rig.presses.push_back(kSkillsKey);
    ASSERT_TRUE(p.play.rig.Frame());
    ASSERT_TRUE(s.panels.skillsOpen);
    p.PointAtNode(0, 0);
    // Read while no rank is held, as the baseline for the comparison after the final two clicks.
    const float health = s.heroStats.derived.combat.maxHealth;
    p.LeftClick();
    EXPECT_EQ(p.Ranks()[first], 1u);
    p.RightClick();
    EXPECT_EQ(p.Ranks()[first], 0u);
    p.LeftClick();
    p.LeftClick();
    const uint32_t kept = p.Ranks()[first];
    // A node with maxRank 1 ignores the second click and keeps 1; one with maxRank 3 ends at 2.
    EXPECT_EQ(kept, std::min(2u, p.Tree().nodes[first].maxRank));
    if (p.Tree().nodes[first].effects[0] > 0.0f) {
      EXPECT_GT(s.heroStats.derived.combat.maxHealth, health);
    }
    p.play.Close();
  }
  Hero hero;
  std::vector<std::string> repairs;
  std::string error;
  ASSERT_EQ(LoadHero(CharactersFolder(folder.base.wide), "Jugador", ShippedItems().items, hero, repairs, error),
            LoadResult::Loaded)
      << error;
  ASSERT_EQ(hero.skills.size(), 1u);
  ASSERT_FALSE(hero.skills[0].ranks.empty());
  EXPECT_GE(hero.skills[0].ranks[0].rank, 1u);
}

// The player's mouse on a slow frame: the right button goes down and up
// before the frame reads the window, and the point still comes back.
TEST(SkillPanelPlay, ARightClickPressedAndReleasedWithinOneFrameRefundsAPoint) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under Xvfb)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
  SaveFolder folder;
  SkillPlay p(folder);
  const int lock = test::LockDisplayInput();
  PlatformWindow& w = p.Window();
  ASSERT_TRUE(w.Create(L"Glimmerholt"));
  Display* dpy = w.native->display;
  XWindowAttributes a{};
  // Waits at most about two seconds (400 x 5 ms) for the window to be shown, because X refuses
  // input focus to a window that is not viewable.
  for (int i = 0; i < 400 && a.map_state != IsViewable; ++i) {
    w.PumpEvents();
    XGetWindowAttributes(dpy, w.native->window, &a);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(a.map_state, IsViewable);
  XSetInputFocus(dpy, w.native->window, RevertToParent, CurrentTime);
  XSync(dpy, False);
  p.play.Start();
  SessionState& s = p.S();
  s.experience.level = 6;
  if (HeroRaceId(s).empty()) s.saving.hero.race = "human";
  const uint32_t first = p.Tree().branches[0].nodes[0];
  p.play.rig.presses.push_back(kSkillsKey);
  ASSERT_TRUE(p.play.rig.Frame());
  ASSERT_TRUE(s.panels.skillsOpen);
  p.PointAtNode(0, 0);
  p.LeftClick();
  ASSERT_EQ(p.Ranks()[first], 1u);
  const std::string id = std::to_string(w.native->window);
  // PointAtNode only wrote the window's fields. The real pointer must go to the same pixel, or the
  // click would land elsewhere.
  const std::string move = "xdotool mousemove --window " + id + " " + std::to_string(w.mouseX) + " " +
                           std::to_string(w.mouseY) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(move.c_str()), 0);
  // Lets a frame take in the pointer's move before the click is queued.
  ASSERT_TRUE(p.play.rig.Frame());
  ASSERT_EQ(std::system("xdotool click 3 >/dev/null 2>&1"), 0);
  // Both the press and the release wait in the queue for one frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(p.play.rig.Frame());
  EXPECT_EQ(p.Ranks()[first], 0u);
  // One more frame shows that the button does not stay down after the quick click.
  ASSERT_TRUE(p.play.rig.Frame());
  EXPECT_FALSE(w.rightDown);
  p.play.Close();
  w.Destroy();
  if (lock >= 0) ::close(lock);
}

}  // namespace

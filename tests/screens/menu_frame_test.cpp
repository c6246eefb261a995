#include "screens/menu_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english_table.h"
#include "app/window.h"
#include "core/paths.h"
#include "core/translation.h"

namespace game {
namespace {

constexpr int64_t kSecond = 1000000000;

// Frames on a fake clock: each frame takes `work` ns before it is paced,
// and the clock moves on by whatever the pacing asks to sleep.
struct FakeClock {
  int64_t now = 5 * kSecond;
  int frames = 0;
  void Run(FrameLimiter& limiter, bool focused, int64_t work, int64_t until) {
    while (now < until) {
      now += work;
      now += PaceFrameAt(limiter, focused, now);
      ++frames;
    }
  }
};

TEST(PaceMenuFrame, UnfocusedWindowRunsAtFifteenFramesASecond) {
  for (int32_t limit : {0, 60, 144, -5}) {
    FrameLimiter limiter;
    limiter.frameLimit = limit;
    FakeClock clock;
    clock.Run(limiter, false, 1000000, clock.now + 10 * kSecond);
    // 0.995 / 15 s a frame: 150.75 frames in ten seconds.
    EXPECT_NEAR(clock.frames, 151, 1) << limit;
    EXPECT_EQ(limiter.activeLimit, 15) << limit;
  }
  // A limit under 15 stays as it is.
  FrameLimiter slow;
  slow.frameLimit = 10;
  FakeClock clock;
  clock.Run(slow, false, 1000000, clock.now + 10 * kSecond);
  EXPECT_NEAR(clock.frames, 101, 1);
}

TEST(PaceMenuFrame, PeriodIsThePaddedFrameTime) {
  FrameLimiter limiter;
  limiter.frameLimit = 15;
  EXPECT_EQ(PaceFrameAt(limiter, true, kSecond), 66333333);
  EXPECT_EQ(limiter.deadline, kSecond + 66333333);
  EXPECT_EQ(PaceFrameAt(limiter, true, kSecond + 66333333), 66333333);
}

TEST(PaceMenuFrame, FocusedWithoutALimitNeverWaits) {
  FrameLimiter limiter;
  limiter.frameLimit = 0;
  for (int64_t t : {kSecond, kSecond + 1, 2 * kSecond}) {
    EXPECT_EQ(PaceFrameAt(limiter, true, t), 0);
    EXPECT_EQ(limiter.deadline, t);
  }
}

// A frame that overran its deadline restarts the deadline from now: the
// next frame gets a whole period, not a short one to catch up.
TEST(PaceMenuFrame, LateFrameDoesNotCatchUp) {
  FrameLimiter limiter;
  limiter.frameLimit = 60;
  const int64_t period = static_cast<int64_t>(0.995 / 60.0 * 1e9);
  int64_t now = kSecond;
  now += PaceFrameAt(limiter, true, now);
  EXPECT_EQ(now, kSecond + period);
  now += kSecond / 2;  // a stall of half a second
  EXPECT_EQ(PaceFrameAt(limiter, true, now), 0);
  EXPECT_EQ(limiter.deadline, now);
  EXPECT_EQ(PaceFrameAt(limiter, true, now + 1000), period - 1000);
}

// Losing the focus changes the rate, which restarts the deadline.
TEST(PaceMenuFrame, ChangeOfRateRestartsTheDeadline) {
  FrameLimiter limiter;
  limiter.frameLimit = 60;
  PaceFrameAt(limiter, true, kSecond);
  EXPECT_EQ(limiter.activeLimit, 60);
  EXPECT_EQ(PaceFrameAt(limiter, false, kSecond + 1), 66333333);
  EXPECT_EQ(limiter.activeLimit, 15);
}

TEST(MenuUnits, FromTheWindowSizeAndScale) {
  PlatformWindow window;
  window.width = 1280;
  window.height = 720;
  MenuUnits units = MenuUnitsOf(window);
  EXPECT_EQ(units.scale, 1.0f);
  EXPECT_EQ(units.width, 1280.0f);
  EXPECT_EQ(units.height, 720.0f);
  EXPECT_TRUE(units.Drawable());
  window.width = 2560;
  window.height = 1440;
  units = MenuUnitsOf(window);
  EXPECT_EQ(units.scale, 2.0f);
  EXPECT_EQ(units.width, 1280.0f);
  EXPECT_EQ(UiHeight(window), 720.0f);
  window.width = 0;
  window.height = 0;
  EXPECT_FALSE(MenuUnitsOf(window).Drawable());
}

TEST(MenuInput, OpeningClearsAndClosingRemembersTheHeldButton) {
  PlatformWindow window;
  window.keyPressed[0x41] = 1;
  window.leftClicked = true;
  window.leftDown = true;
  window.wheel = 2;
  window.text = L"ab";
  window.inputTaken = true;
  ClearPendingInput(window);
  EXPECT_EQ(window.keyPressed[0x41], 0);
  EXPECT_FALSE(window.leftClicked);
  EXPECT_EQ(window.wheel, 0.0f);
  EXPECT_TRUE(window.text.empty());
  EXPECT_FALSE(window.inputTaken);
  LeaveScreen(window);
  EXPECT_TRUE(window.leftDownPrev);
  window.leftDown = false;
  LeaveScreen(window);
  EXPECT_FALSE(window.leftDownPrev);
}

TEST(MenuInput, ConsumeKeyPressTakesTheEdgeOnce) {
  PlatformWindow window;
  window.keyPressed[0x1B] = 1;
  EXPECT_FALSE(ConsumeMenuKeyPress(window, 0x1B, true));  // a text entry holds the keyboard
  EXPECT_TRUE(ConsumeMenuKeyPress(window, 0x1B));
  EXPECT_FALSE(ConsumeMenuKeyPress(window, 0x1B));
}

TEST(MenuTitles, HaveTheGameNameInFront) {
  EXPECT_EQ(ScreenTitle("Menú"), L"Glimmerholt \u00B7 Men\u00FA");
  EXPECT_EQ(ScreenTitle("Héroes y Personajes"), L"Glimmerholt \u00B7 H\u00E9roes y Personajes");
}

// A player who reads English sees the window named in English too.
TEST(MenuTitles, FollowTheInterfaceLanguage) {
  test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
  EXPECT_EQ(ScreenTitle("Menú"), L"Glimmerholt \u00B7 Menu");
  EXPECT_EQ(ScreenTitle("Héroes y Personajes"), L"Glimmerholt \u00B7 Heroes and Characters");
  EXPECT_EQ(ScreenTitle("Unirse"), L"Glimmerholt \u00B7 Join");
  TranslationTable::Instance() = TranslationTable();
  EXPECT_EQ(ScreenTitle("Unirse"), L"Glimmerholt \u00B7 Unirse");
}

}  // namespace
}  // namespace game

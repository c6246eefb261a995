// The frame loop's clocks: frame time, the fixed steps and their cap, the
// frame limiter on a fake clock, and the statistics of the window title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "session/frame/frame_loop.h"
#include "session/frame/frame_pacing.h"
#include "session/session_state.h"

namespace {

using namespace game;

constexpr int64_t kMs = 1000000;

struct StepCase {
  double frameSeconds;
  uint32_t steps;
  double remainderBelow;
};
constexpr StepCase kStepCases[] = {
    {1.0, 4, 1e-9},                // capped at 0.25 s: 4 steps, the rest dropped
    {2.0 / 60.0, 2, kFixedStep},   // exactly two steps
    {1.0 / 120.0, 0, kFixedStep},  // half a step waits for the next frame
    {4.0 / 60.0, 4, kFixedStep},   // four steps and nothing dropped
    {4.5 / 60.0, 4, 1e-9},         // a backlog of half a step after four is kept
};

TEST(FrameLoop, FixedStepsRunAtMostFourAndDropTheBacklog) {
  for (const StepCase& c : kStepCases) {
    double accumulator = std::min(kMaxFrameDt, c.frameSeconds);
    uint32_t ran = 0;
    EXPECT_EQ(RunFixedSteps(accumulator, [&ran] { ++ran; }), c.steps) << c.frameSeconds;
    EXPECT_EQ(ran, c.steps);
    EXPECT_GE(accumulator, 0.0);
    if (c.frameSeconds == 4.5 / 60.0) {
      EXPECT_NEAR(accumulator, 0.5 / 60.0, 1e-9);
    } else {
      EXPECT_LT(accumulator, c.remainderBelow) << c.frameSeconds;
    }
  }
  EXPECT_EQ(CappedFrameDt(1000 * kMs), 0.25);
  EXPECT_EQ(CappedFrameDt(20 * kMs), 0.02);
}

TEST(FrameLoop, ABacklogOfOneStepLeftAfterFourIsDroppedWhole) {
  double accumulator = 5.5 / 60.0;
  EXPECT_EQ(RunFixedSteps(accumulator, [] {}), 4u);
  EXPECT_EQ(accumulator, 0.0);
}

TEST(FramePacing, TitleStatisticsOfAQuarterSecond) {
  FrameStatistics st;
  // Fourteen frames of 1/60 s and one slow one of 40 ms make 0.273 s.
  bool shown = false;
  for (int i = 0; i < 14; ++i) shown = AddFrameStatistics(st, 1.0 / 60.0, 3.0, 13.0);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(AddFrameStatistics(st, 0.04, 9.0, 1.0));
  EXPECT_NEAR(st.shownFps, 15.0 / (14.0 / 60.0 + 0.04), 1e-9);
  EXPECT_NEAR(st.maxFrameMs, 40.0, 1e-9);
  EXPECT_NEAR(st.shownWorkMs, (14 * 3.0 + 9.0) / 15.0, 1e-9);
  EXPECT_EQ(st.shownWorkMsMax, 9.0);
  EXPECT_EQ(st.shownWaitMsMax, 13.0);
  EXPECT_EQ(SessionTitle(st.shownFps, st.maxFrameMs, "Sin conexion", false),
            "Glimmerholt | FPS: 55 (máx 40 ms) | RED: Sin conexion");
  EXPECT_EQ(SessionTitle(59.6, 16.4, "Sin conexion", true),
            "Glimmerholt | FPS: 60 (máx 16 ms) | RED: Sin conexion | PAUSA");
}

}  // namespace

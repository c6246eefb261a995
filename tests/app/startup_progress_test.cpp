#include "app/startup_progress.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/files.h"

namespace {

// Stands in for the loading screen, which the progress record only points at.
struct FakeScreen {
  int frames = 0;
  std::string label;
  float bar = -1.0f;
};

int64_t fakeNow = 0;
int64_t FakeClock() { return fakeNow; }

struct ProgressFixture : ::testing::Test {
  void SetUp() override {
    fakeNow = 1000000000;
    p.clock = &FakeClock;
    p.stepStart = fakeNow;
    p.draw = [this](game::LoadingScreen& ls, const std::string& label, const std::string& detail, float bar) {
      FakeScreen& s = reinterpret_cast<FakeScreen&>(ls);
      ++s.frames;
      s.label = label;
      s.bar = bar;
      EXPECT_TRUE(detail.empty());
      if (readWhileDrawing) {
        // A redraw that reads a file pulses the hook again: no redraw inside.
        fakeNow += 200000000;
        game::ShowStartupProgress(&p);
      }
    };
  }
  void Pulse(int n) {
    for (int i = 0; i < n; ++i) game::ReadPulseCount.fetch_add(1);
  }
  game::StartupProgress p;
  FakeScreen screen;
  game::LoadingScreen* Screen() { return reinterpret_cast<game::LoadingScreen*>(&screen); }
  bool readWhileDrawing = false;
};

TEST_F(ProgressFixture, TimingsWithoutAScreen) {
  p.BeginStep("Leyendo los datos", 0, 0.0f, 0.1f);
  EXPECT_EQ(p.expectedPulses, 1u);
  EXPECT_EQ(p.timings, "");
  fakeNow += 1250000000;
  p.BeginStep("Cargando modelos y criaturas", 10, 0.1f, 0.6f);
  EXPECT_EQ(p.timings, "Leyendo los datos 1.2 s");
  fakeNow += 50000000;
  p.BeginStep("Preparando los modelos", 10, 0.6f, 1.0f);
  fakeNow += 2000000000;
  p.BeginStep("Listo", 1, 1.0f, 1.0f);
  EXPECT_EQ(p.timings, "Leyendo los datos 1.2 s, Cargando modelos y criaturas 0.1 s, Preparando los modelos 2.0 s");
  EXPECT_EQ(screen.frames, 0);
}

TEST_F(ProgressFixture, BarFollowsPulsesAndStopsAtTheEnd) {
  p.screen = Screen();
  p.BeginStep("Cargando modelos y criaturas", 10, 0.1f, 0.6f);
  EXPECT_EQ(screen.frames, 1);
  EXPECT_EQ(screen.label, "Cargando modelos y criaturas");
  EXPECT_FLOAT_EQ(screen.bar, 0.1f);
  Pulse(5);
  EXPECT_FLOAT_EQ(p.BarPosition(), 0.35f);
  Pulse(5);
  EXPECT_FLOAT_EQ(p.BarPosition(), 0.6f);
  Pulse(10);
  EXPECT_FLOAT_EQ(p.BarPosition(), 0.6f);
}

TEST_F(ProgressFixture, RedrawsAtMostEvery80Ms) {
  p.screen = Screen();
  p.BeginStep("Leyendo los datos", 4, 0.0f, 0.1f);
  ASSERT_EQ(screen.frames, 1);
  fakeNow += 10000000;
  game::ShowStartupProgress(&p);
  fakeNow += 10000000;
  game::ShowStartupProgress(&p);
  EXPECT_EQ(screen.frames, 1);
  fakeNow = p.lastDraw + 79999999;
  game::ShowStartupProgress(&p);
  EXPECT_EQ(screen.frames, 1);
  fakeNow = p.lastDraw + 80000000;
  game::ShowStartupProgress(&p);
  EXPECT_EQ(screen.frames, 2);

  readWhileDrawing = true;
  fakeNow += 100000000;
  game::ShowStartupProgress(&p);
  EXPECT_EQ(screen.frames, 3);
  EXPECT_FALSE(p.busy);

  game::StartupProgress none;
  game::ShowStartupProgress(&none);  // no screen: nothing happens
}

}  // namespace

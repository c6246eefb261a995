/*
 * Tests how start-up progress is timed and drawn, first on a bare record and then through
 * GlimmerholtMain itself. The fixture gives the record a clock that tests move by hand and a draw
 * callback that writes into a fake screen. BeginStep ends the timing of the step before it and
 * opens the next, while ShowStartupProgress redraws the current one if enough time has passed. The
 * last test uses real files and sleeps instead, and compares the sequence of bars drawn with the
 * range of each step.
 */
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

// In nanoseconds. It outlives each fixture, so SetUp has to reset it.
int64_t fakeNow = 0;
int64_t FakeClock() { return fakeNow; }

struct ProgressFixture : ::testing::Test {
  void SetUp() override {
    fakeNow = 1000000000;
    p.clock = &FakeClock;
    p.stepStart = fakeNow;
    // The callback casts the reference back to the FakeScreen that Screen() disguised, so p must
    // not be pointed at any other kind of screen.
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
    // Nothing here sets this global count back to zero, so bar positions hold only relative to the
    // count at which a step began.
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
  // A step gets its entry only when the next BeginStep ends it, which is why Listo is opened
  // before the third time is checked. 1.25 s is written as 1.2, and the 0.05 s of the second step
  // as 0.1.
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
  // Half the expected pulses is half the step's range: 0.1 + 5 / 10 * (0.6 - 0.1) = 0.35. At 20
  // pulses, twice the number expected, the bar still waits at 0.6 and does not enter the next
  // step's range.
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
  // One nanosecond short of 80 ms since the last draw is too early; exactly 80 ms is enough.
  fakeNow = p.lastDraw + 79999999;
  game::ShowStartupProgress(&p);
  EXPECT_EQ(screen.frames, 1);
  fakeNow = p.lastDraw + 80000000;
  game::ShowStartupProgress(&p);
  EXPECT_EQ(screen.frames, 2);

  // The nested call comes 200 ms later on the fake clock, so the 80 ms limit alone would let it
  // draw. The busy flag is what keeps the count at 3, and it must be down again afterwards or
  // later redraws would be refused too.
  readWhileDrawing = true;
  fakeNow += 100000000;
  game::ShowStartupProgress(&p);
  EXPECT_EQ(screen.frames, 3);
  EXPECT_FALSE(p.busy);

  game::StartupProgress none;
  game::ShowStartupProgress(&none);  // no screen: nothing happens
}

}  // namespace

// Start-up itself, in this process, with stand-ins for the window, the device
// and the loading screen: the bar moves while the data files are read, each
// step starts where the table puts it, and the hook is gone afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/entry.h"
#include "app/services.h"
#include "core/mods_folder.h"
#include "render/device.h"
#include "core/paths.h"
#include "core/translation.h"

namespace {

TEST(StartupLoading, BarMovesWhileDataIsRead) {
  char tmpl[] = "/tmp/gh_load_XXXXXX";
  const std::filesystem::path root = mkdtemp(tmpl);
  for (const char* f : {"items/a.json", "items/b.json", "recipes/c.json", "skills/d.json"}) {
    std::filesystem::create_directories((root / "mods" / f).parent_path());
    std::ofstream(root / "mods" / f) << "{}";
  }
  const std::string mods = (root / "mods").string();
  game::ModsFolderOverride() = game::Utf8ToWide(mods);

  struct Draw {
    std::string label;
    float bar;
  };
  std::vector<Draw> draws;
  FakeScreen screen;
  int windowStandIn = 0;
  int deviceStandIn = 0;
  game::GameServices services;
  services.shell.createWindow = [&](const std::wstring&) {
    return reinterpret_cast<game::PlatformWindow*>(&windowStandIn);
  };
  services.render.createDevice = [&](game::PlatformWindow&, const game::SettingsFile*) {
    return reinterpret_cast<game::IRenderDevice*>(&deviceStandIn);
  };
  services.frontEnd.showLoadingScreen = [&](game::ScreenContext&, const std::wstring&, bool,
                                            std::vector<std::string>&) {
    return reinterpret_cast<game::LoadingScreen*>(&screen);
  };
  services.frontEnd.drawLoadingScreen = [&](game::LoadingScreen&, const char* label, float bar) {
    draws.push_back({label, bar});
  };
  services.content.loadDataFiles = [&](game::AppContext&, std::vector<std::string>&) -> uint32_t {
    for (const char* f : {"items/a.json", "items/b.json", "recipes/c.json", "skills/d.json"}) {
      // Longer than the 80 ms between redraws, so each read is due a redraw of its own.
      std::this_thread::sleep_for(std::chrono::milliseconds(90));
      std::string text;
      game::ReadFileText(game::Utf8ToWide(mods + "/" + f), text);
    }
    return 0;
  };
  const std::string saveDir = root.string();
  std::vector<std::string> args = {"glimmerholt", "--save-dir", saveDir, "--lang", "es"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(game::GlimmerholtMain(static_cast<int>(argv.size()), argv.data(), services), 0);
  // Both are shared by the whole process; later tests would otherwise look for mods in the folder
  // removed below.
  game::ModsFolderOverride().clear();
  game::TranslationTable::Instance() = game::TranslationTable();

  EXPECT_EQ(game::ReadHook, nullptr);
  // One draw opens the reading step and three open the later steps, so at least two must come from
  // inside the reads. If all four reads redraw there are eight, with bars of 0.025, 0.05, 0.075
  // and 0.1 in between.
  ASSERT_GE(draws.size(), 6u);
  EXPECT_EQ(draws.front().label, "Leyendo los datos");
  EXPECT_FLOAT_EQ(draws.front().bar, 0.0f);
  // Redraws from inside the reads: one per read at least 80 ms after the
  // last, each a quarter further along the step's tenth of the bar.
  for (size_t i = 1; i + 3 < draws.size(); ++i) {
    EXPECT_EQ(draws[i].label, "Leyendo los datos");
    EXPECT_FLOAT_EQ(draws[i].bar, 0.025f * static_cast<float>(i));
  }
  const size_t n = draws.size();
  EXPECT_EQ(draws[n - 3].label, "Cargando modelos y criaturas");
  EXPECT_FLOAT_EQ(draws[n - 3].bar, 0.1f);
  EXPECT_EQ(draws[n - 2].label, "Preparando los modelos");
  EXPECT_FLOAT_EQ(draws[n - 2].bar, 0.6f);
  EXPECT_EQ(draws[n - 1].label, "Listo");
  EXPECT_FLOAT_EQ(draws[n - 1].bar, 1.0f);

  std::ifstream logFile(root / "informes" / "registro.txt");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("] Arranque: Leyendo los datos 0."), std::string::npos) << log;
  EXPECT_NE(log.find(" s, Cargando modelos y criaturas "), std::string::npos) << log;
  std::filesystem::remove_all(root);
}

}  // namespace

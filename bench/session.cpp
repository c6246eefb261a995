// The play session's main-thread work: whole frames of a hero walking
// (flying) through the generated world at view distance 12 (all but present and the
// limiter's wait, which a fake clock skips), and one fixed step of movement
// and collision. Beside the wall-clock figures the frame walk reports the
// main thread's own CPU time per frame: on a busy machine the wall clock
// also counts the time other threads held the core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "app/settings.h"
#include "app/window.h"
#include "render/null_render_device.h"
#include "session/draw/hud_header.h"
#include "session/frame/frame_loop.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "session/world/fixed_step.h"

namespace {

using namespace game;

constexpr int64_t kFrameNs = 16666667;

struct WalkingSession {
  SettingsFile settings;
  AppContext app;
  GameStart start;
  PlatformWindow window;
  NullRenderDevice device;
  int64_t now = 0;  // added to the real clock
  std::unique_ptr<SessionState> state;

  explicit WalkingSession(int32_t viewDistance) {
    settings.settings.viewDistance = viewDistance;
    settings.settings.maxFps = 0;
    app.settings = &settings;
    app.noSave = true;
    window.open = true;
    window.width = 1280;
    window.height = 720;
    state = std::make_unique<SessionState>(app, start);
    SessionPlatform& p = state->platform;
    p.window = &window;
    p.device = &device;
    // The real clock, moved on by a whole frame each frame: the phases'
    // own timings are real, the frame time is a 60 Hz frame's.
    p.nowNs = [this] {
      return now +
             std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count();
    };
    p.sleep = [this](double seconds) { now += static_cast<int64_t>(seconds * 1e9); };
    p.wallSeconds = [] { return int64_t{1700000000}; };
    p.pumpEvents = [] { return true; };
    SetUpSession(*state);
    PrepareFrameLoop(*state);
    // Forward for good, flying above the hills so that nothing stops him
    // and new land keeps streaming in.
    state->view.camera.yaw = 0.7f + 3.14159265f;
    state->hero.freeFlight = true;
    state->hero.body.position.y = 150.0f;
    window.keyDown[87] = 1;
  }
  ~WalkingSession() {
    window.open = false;
    ShutDownSession(*state);
  }
};

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_SessionFrameWalking(benchmark::State& bench) {
  WalkingSession walk(static_cast<int32_t>(bench.range(0)));
  SessionState& s = *walk.state;
  std::vector<double> frameMs, cpuMs;
  double streaming = 0, terrain = 0, steps = 0;
  const Vector3 from = s.hero.body.position;
  const size_t columnsBefore = s.world.world->store.columns.size();
  const auto runStart = std::chrono::steady_clock::now();
  for (auto _ : bench) {
    walk.now += kFrameNs;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuMs();
    RunFrame(s);
    cpuMs.push_back(ThreadCpuMs() - cpu0);
    const auto t1 = std::chrono::steady_clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    streaming += s.stats.streamingMs;
    terrain += s.stats.terrainMs;
    steps += s.stats.stepsMs;
  }
  const double n = static_cast<double>(frameMs.size());
  bench.counters["median_ms"] = Percentile(frameMs, 0.5);
  bench.counters["p99_ms"] = Percentile(frameMs, 0.99);
  bench.counters["worst_ms"] = Percentile(frameMs, 1.0);
  bench.counters["cpu_p99_ms"] = Percentile(cpuMs, 0.99);
  bench.counters["cpu_worst_ms"] = Percentile(cpuMs, 1.0);
  // How much of the land around the hero stands at the end, and how many
  // generated columns still wait to be finished: a frame that put off too
  // much work would show in the second. (The first follows the wall-clock
  // time the run took: the workers generate in real time while the frames
  // run back to back.)
  const World& world = *s.world.world;
  bench.counters["columns"] = static_cast<double>(world.store.columns.size());
  bench.counters["columns_waiting"] = static_cast<double>(world.store.readyColumns.size());
  // Net columns gained per wall-clock second (those left behind unload).
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
  bench.counters["columns_per_s"] = static_cast<double>(world.store.columns.size() - columnsBefore) / runSeconds;
  double meshed = 0;
  for (const auto& [key, column] : world.store.columns)
    for (const SectionRecord& section : column.sections) meshed += section.grid && section.meshed ? 1 : 0;
  bench.counters["meshed_sections"] = meshed;
  bench.counters["streaming_ms"] = streaming / n;
  bench.counters["terrain_ms"] = terrain / n;
  bench.counters["steps_ms"] = steps / n;
  const Vector3 to = s.hero.body.position;
  bench.counters["walked_m"] = std::hypot(to.x - from.x, to.z - from.z);
  bench.counters["rss_mb"] = ResidentMemoryMb();
}
BENCHMARK(BM_SessionFrameWalking)->Arg(12)->Iterations(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_FixedStepOfMovement(benchmark::State& bench) {
  WalkingSession walk(4);
  SessionState& s = *walk.state;
  for (int i = 0; i < 30; ++i) {
    walk.now += kFrameNs;
    RunFrame(s);
  }
  for (auto _ : bench) RunOneStep(s);
}
// Resident memory at view distance 12, then after flying 2 km out and the
// same way back to where the hero began.
void BM_MemoryAfterTwoKilometresAndBack(benchmark::State& bench) {
  for (auto _ : bench) {
    WalkingSession walk(12);
    SessionState& s = *walk.state;
    for (int i = 0; i < 120; ++i) {
      walk.now += kFrameNs;
      RunFrame(s);
    }
    bench.counters["rss_start_mb"] = ResidentMemoryMb();
    const Vector3 home = s.hero.body.position;
    for (int leg = 0; leg < 2; ++leg) {
      while (std::hypot(s.hero.body.position.x - home.x, s.hero.body.position.z - home.z) < 2000.0f || leg == 1) {
        walk.now += kFrameNs;
        RunFrame(s);
        if (leg == 1 && std::hypot(s.hero.body.position.x - home.x, s.hero.body.position.z - home.z) < 16.0f) break;
      }
      s.view.camera.yaw += 3.14159265f;  // turn round
    }
    for (int i = 0; i < 120; ++i) {
      walk.now += kFrameNs;
      RunFrame(s);
    }
    bench.counters["rss_back_mb"] = ResidentMemoryMb();
  }
}
BENCHMARK(BM_MemoryAfterTwoKilometresAndBack)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_FixedStepOfMovement)->Unit(benchmark::kMicrosecond);

}  // namespace

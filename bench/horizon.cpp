// The far terrain's costs: one tile on the worker at each level (goal: under
// 5 ms), the main thread's Update per frame while walking (goal: under
// 0.5 ms), Draw's CPU time (goal: under 0.2 ms), and, on a real OpenGL
// device when a display is there, the time to a complete horizon after a
// jump with the longest frame of mesh uploads (goal: 2 ms) and the far
// meshes' GPU memory at 2 and 4 km.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include "render/camera.h"
#include "render/gl/device.h"
#include "render/gl_window.h"
#include "render/horizon.h"
#include "render/null_render_device.h"

namespace {

using namespace game;
using Clock = std::chrono::steady_clock;

class CountingDevice : public NullRenderDevice {
 public:
  uint64_t nextId = 1;
  uint64_t draws = 0;
  void DrawMesh(MeshHandle, const Vector3&, float) override { ++draws; }
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    if (mesh.vertices.empty() || mesh.indices.empty()) return {};
    return MeshHandle{nextId++, 0, static_cast<uint32_t>(mesh.indices.size())};
  }
};

GeneratorParams WorldParams() {
  GeneratorParams p;
  p.seed = 20261213u;
  p.centreX = 544;
  p.centreZ = 64;
  return p;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

constexpr float kInner = 32.0f * (12 - 0.5f);
float Outer(int32_t km) { return static_cast<float>(km) * 1000.0f + kInner; }

// Updates until the worker has built and the device holds every wanted tile.
// Also keeps the longest Update and the longest time spent on uploads in one
// frame.
double Settle(HorizonSystem& h, const Vector3& viewer, IMeshDevice* device, float outer, double* longestFrameMs,
              double* longestUploadMs = nullptr) {
  const auto start = Clock::now();
  do {
    const auto t0 = Clock::now();
    h.Update(viewer, device, kInner, outer);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (longestFrameMs) *longestFrameMs = std::max(*longestFrameMs, ms);
    if (longestUploadMs) *longestUploadMs = std::max(*longestUploadMs, h.LastFrame().uploadMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (h.PendingCount() > 0 && Clock::now() - start < std::chrono::seconds(600));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Arg: the level (cell 4 << level blocks). Tiles walk along x so the terrain
// sampler never sees the same ground twice.
void BM_FarTileOnTheWorker(benchmark::State& state) {
  auto gen = std::make_unique<TerrainGenerator>();
  TerrainGenerator::Init(*gen, 20261213u);
  auto scratch = std::make_unique<FarTileScratch>();
  TileRequest r;
  r.level = static_cast<int32_t>(state.range(0));
  TileResult out;
  size_t vertices = 0;
  for (auto _ : state) {
    ++r.tx;
    BuildFarTile(*gen, r, 1, *scratch, out);
    for (const SectionMesh& m : out.slabs) vertices += m.vertices.size();
    benchmark::DoNotOptimize(out.slabs.data());
  }
  state.counters["vertices_per_tile"] = static_cast<double>(vertices) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FarTileOnTheWorker)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A settled horizon at 4 km, then the viewer walks at 6 blocks a second
// (0.1 a frame) across column borders; the worker keeps refining behind.
void BM_HorizonUpdateWhileWalking(benchmark::State& state) {
  CountingDevice device;
  HorizonSystem h;
  h.Start(WorldParams());
  Vector3 viewer{600.0f, 80.0f, 100.0f};
  Settle(h, viewer, &device, Outer(4), nullptr);
  // The longest frame in this thread's own CPU time: the machine may take
  // the core away in the middle of a frame, which says nothing of Update.
  double longest = 0.0;
  int over = 0;
  for (auto _ : state) {
    viewer.x += 0.1f;
    viewer.z += 0.05f;
    const double t0 = ThreadCpuMs();
    h.Update(viewer, &device, kInner, Outer(4));
    const double ms = ThreadCpuMs() - t0;
    longest = std::max(longest, ms);
    over += ms > 0.5 ? 1 : 0;
  }
  state.counters["tiles"] = static_cast<double>(h.Tiles().size());
  state.counters["longest_cpu_ms"] = longest;
  state.counters["frames_over_half_ms"] = over;
  h.Stop(&device);
}
BENCHMARK(BM_HorizonUpdateWhileWalking)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Draw's CPU time over a settled 4 km horizon, turning round over 64 frames.
void BM_HorizonDraw(benchmark::State& state) {
  CountingDevice device;
  HorizonSystem h;
  h.Start(WorldParams());
  const Vector3 eye{600.0f, 90.0f, 100.0f};
  Settle(h, eye, &device, Outer(4), nullptr);
  int frame = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(frame++ % 64) * 0.0981748f;
    float vp[16];
    MakeViewProjection(vp, eye, Vector3{std::cos(a), -0.1f, std::sin(a)}, 70.0f, 16.0f / 9.0f,
                       std::max(8.0f, h.HoleRadius() / 2), Outer(4) + 600.0f);
    h.Draw(&device, vp, eye);
  }
  state.counters["draws_per_frame"] = static_cast<double>(device.draws) / static_cast<double>(state.iterations());
  h.Stop(&device);
}
BENCHMARK(BM_HorizonDraw)->Unit(benchmark::kMicrosecond);

// Forwards uploads to the real device and keeps the longest single one, in
// wall time and in this thread's CPU time.
class TimedUploads : public IMeshDevice {
 public:
  explicit TimedUploads(IMeshDevice& device) : device_(device) {}
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    const auto t0 = Clock::now();
    const double c0 = ThreadCpuMs();
    MeshHandle h = device_.CreateMesh(mesh);
    longestWallMs = std::max(longestWallMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - c0);
    return h;
  }
  void DestroyMesh(MeshHandle& mesh) override { device_.DestroyMesh(mesh); }
  double longestWallMs = 0.0, longestCpuMs = 0.0;

 private:
  IMeshDevice& device_;
};

// On the OpenGL device: a jump of 5 km, then frames until the horizon is
// complete; reports the seconds to get there, the longest Update (mesh
// uploads included) and the far meshes' GPU memory. Arg: horizonKm.
void BM_HorizonAfterAJumpOnOpenGL(benchmark::State& state) {
  static test::TestGlWindow* window = nullptr;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') {
    state.SkipWithError("no X display");
    return;
  }
  if (window == nullptr) {
    window = new test::TestGlWindow;
    if (!window->Open(320, 200)) {
      state.SkipWithError("no GLX window");
      return;
    }
  }
  OpenGLRenderDevice device;
  if (!device.Initialize(&window->binding, 320, 200, false)) {
    state.SkipWithError("no OpenGL 3.3 device");
    return;
  }
  const int32_t km = static_cast<int32_t>(state.range(0));
  double seconds = 0.0, longest = 0.0, longestUpload = 0.0, megabytes = 0.0, tiles = 0.0;
  for (auto _ : state) {
    HorizonSystem h;
    h.Start(WorldParams());
    Settle(h, Vector3{600.0f, 80.0f, 100.0f}, &device, Outer(km), nullptr);
    longest = longestUpload = 0.0;
    TimedUploads timed(device);
    seconds = Settle(h, Vector3{5600.0f, 80.0f, -900.0f}, &timed, Outer(km), &longest, &longestUpload);
    state.counters["longest_mesh_ms"] = timed.longestWallMs;
    state.counters["longest_mesh_cpu_ms"] = timed.longestCpuMs;
    megabytes = static_cast<double>(h.MeshBytes()) / (1024.0 * 1024.0);
    tiles = static_cast<double>(h.Tiles().size());
    h.Stop(&device);
  }
  state.counters["seconds_to_complete"] = seconds;
  state.counters["longest_update_ms"] = longest;
  state.counters["longest_upload_ms"] = longestUpload;
  state.counters["gpu_MiB"] = megabytes;
  state.counters["tiles"] = tiles;
  state.counters["leaked_meshes"] = static_cast<double>(device.LiveMeshCount());
  device.Shutdown();
}
BENCHMARK(BM_HorizonAfterAJumpOnOpenGL)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

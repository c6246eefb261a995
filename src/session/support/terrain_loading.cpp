/*
 * Holds the caller in a loop that streams the land around a point until the world is idle, drawing
 * a frame and ticking the LAN session on each pass. The bar shows how much work has gone since the
 * first measure, scaled between the caller's two bounds. The view distance may be lowered for the
 * wait, and both ways out of the loop put it back. A separate count of finished work notices a
 * stall.
 */
#include "session/support/terrain_loading.h"

#include <algorithm>
#include <chrono>

#include "core/log.h"
#include "screens/loading_screen.h"
#include "world/world.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr int32_t kLoadingViewDistance = 6;
constexpr double kStreamingBudgetSeconds = 0.012;
// Longest step handed to the LAN tick, so a slow frame doesn't reach it as one big jump in time.
constexpr double kMaxLanTick = 0.1;
// Without a column built or a mesh job back for this long the loading says
// in the log what it waits for.
constexpr double kStallSeconds = 10.0;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Columns built and mesh results back, ever: it grows while the land comes.
uint64_t LoadingProgress(const World& world) { return world.store.columnsBuilt + world.meshing.jobsReturned; }

// The mutex is held for the whole message because the worker threads use the same queues.
void LogLoadingStall(World& world, double seconds) {
  ColumnWorker& k = world.meshing.worker;
  std::lock_guard<std::mutex> lock(k.mutex);
  Log("Carga: %.0f s sin avance; espera %zu columnas, %zu secciones por mallar y %llu trabajos de malla (cola de "
      "generación %zu, %llu urgentes, %zu generándose, %zu por recoger; cola de mallas %zu, %u mallándose, %zu por "
      "subir; %u de %zu hilos dormidos). Esc vuelve al menú",
      seconds, world.store.wantedColumns.size(), world.meshing.remeshQueue.size(),
      static_cast<unsigned long long>(world.meshing.jobsInFlight), k.generateQueue.size(),
      static_cast<unsigned long long>(k.urgentCount), k.generatingColumns.size(), k.generated.size(),
      k.meshQueue.size(), k.meshJobsRunning, world.meshing.collectedJobs.size() + k.finished.size(), k.threadsAsleep,
      k.threads.size());
}

// Brings the remembered distance into 2..16 and asks for a new plan only if that changes the
// current one: 12 comes back after a load at 6, while 5 was not lowered and needs nothing.
void RestoreViewDistance(World& world, int32_t remembered) {
  const int32_t clamped = std::clamp(remembered, 2, 16);
  if (clamped != world.store.viewDistance) {
    world.store.viewDistance = clamped;
    world.store.replanRequested = 1;
  }
}

}  // namespace

uint64_t TerrainLoadingWork(const World& world) {
  const uint64_t queued = world.meshing.remeshQueue.size();
  // Six mesh jobs count as one step, rounded up: 10 columns, 8 queued sections and 3 jobs in
  // flight give 10 + 16 / 6 + 1 = 13. The final 1 keeps the result above zero, so it can be
  // divided by.
  return world.store.wantedColumns.size() + (queued + world.meshing.jobsInFlight + 5) / 6 + 1;
}

bool ShowTerrainLoading(TerrainLoadingContext& context, const Vector3& position, const char* title, float from,
                        float to) {
  World& world = *context.world;
  const std::function<double()> now = context.now ? context.now : SteadySeconds;
  const int32_t remembered = world.store.viewDistance;
  if (context.device == nullptr) return true;  // nothing streams without a device to take the meshes
  if (remembered > kLoadingViewDistance) {
    world.store.viewDistance = kLoadingViewDistance;
    world.store.replanRequested = 1;
  }
  world.UpdateStreaming(context.device, 0, position.x, position.z);
  const uint64_t total = TerrainLoadingWork(world);
  double lastTick = now();
  uint64_t lastProgress = LoadingProgress(world);
  double lastProgressAt = lastTick;
  bool stallLogged = false;
  for (;;) {
    const double start = now();
    // The clock is read only between calls, so one long streaming step can overrun the budget.
    while (!world.Idle() && now() - start < kStreamingBudgetSeconds)
      world.UpdateStreaming(context.device, 0, position.x, position.z);
    // Work can grow past the first measure while loading; without the cap the unsigned subtraction
    // below would wrap. With a total of 13 and 15 left, done is 0.
    const uint64_t left = std::min(TerrainLoadingWork(world), total);
    const uint64_t done = total - left;
    const float fraction = static_cast<float>(done) / static_cast<float>(total);
    if (context.tickLan) {
      const double t = now();
      context.tickLan(std::min(t - lastTick, kMaxLanTick));
      lastTick = t;
    }
    const double t = now();
    if (LoadingProgress(world) != lastProgress) {
      lastProgress = LoadingProgress(world);
      lastProgressAt = t;
    } else if (!stallLogged && !world.Idle() && t - lastProgressAt >= kStallSeconds) {
      stallLogged = true;
      LogLoadingStall(world, t - lastProgressAt);
    }
    const std::string detail = TrFormat("{0} de {1} columnas", {std::to_string(done), std::to_string(total)});
    if (context.drawFrame && !context.drawFrame(title, detail, from + (to - from) * fraction)) {
      RestoreViewDistance(world, remembered);
      return false;
    }
    // Tested after drawing, so at least one pass is made and a player who leaves gets false even
    // if the land is ready.
    if (world.Idle() && world.store.playerColumnX != kNoPlayerColumn) {
      RestoreViewDistance(world, remembered);
      return true;
    }
  }
}

// The returned function holds a reference, so the screen must outlive it.
std::function<bool(const char*, const std::string&, float)> LoadingScreenFrames(LoadingScreen& screen) {
  return [&screen](const char* title, const std::string& detail, float progress) {
    return DrawLoadingScreen(screen, title, detail, progress);
  };
}

}  // namespace game

#include "session/start/terrain_loading.h"

#include <algorithm>
#include <string>
#include <thread>

#include "app/window.h"
#include "render/device.h"
#include "render/terrain_preload.h"
#include "screens/loading_frame.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr int32_t kLoadingViewDistance = 6;
constexpr double kSliceMs = 12.0;

// The work still waiting, in the loading bar's units: each column to
// generate counts one, every six sections to mesh one more.
int64_t PendingWork(const World& w) {
  const int64_t r = static_cast<int64_t>(w.store.wantedColumns.size() + w.store.readyColumns.size());
  const int64_t q = static_cast<int64_t>(w.meshing.remeshQueue.size() + w.lighting.relightQueue.size());
  const int64_t f = static_cast<int64_t>(w.meshing.jobsInFlight);
  return r + (q + f + 5) / 6 + 1;
}

void RestoreViewDistance(World& world, int32_t remembered) {
  const int32_t view = std::clamp(remembered, 2, 16);
  if (view != world.store.viewDistance) {
    world.store.viewDistance = view;
    world.store.replanRequested = 1;
  }
}

double MsSince(const SessionState& s, int64_t startNs) {
  return static_cast<double>(s.platform.nowNs() - startNs) / 1e6;
}

}  // namespace

bool ShowLoadingFrame(SessionState& s, const char* title, const char* text, float progress) {
  LoadingScreen& loading = s.loadingScreen;
  if (loading.closed) return false;
  PlatformWindow* window = s.platform.window;
  if (loading.screen.shell) DrawLoadingFrame(loading, title, text, progress);
  if (loading.closed) return false;
  // The loading frame has already taken the frame's key presses; Esc still
  // held at its end leaves the screen.
  if (window && !loading.ignoreEsc && window->keyDown[27]) return false;
  return true;
}

bool ShowTerrainLoading(SessionState& s, const Vector3& position, const char* title, float from, float to) {
  World& world = *s.world.world;
  IRenderDevice* device = s.platform.device;
  if (!device) return ShowLoadingFrame(s, title, "", to);
  const int32_t remembered = world.store.viewDistance;
  if (world.store.viewDistance > kLoadingViewDistance) {
    world.store.viewDistance = kLoadingViewDistance;
    world.store.replanRequested = 1;
  }
  world.UpdateStreaming(device, 0, position.x, position.z);
  const int64_t total = std::max<int64_t>(PendingWork(world), 1);
  for (;;) {
    const int64_t sliceStart = s.platform.nowNs();
    while (!StreamingSettled(world) && MsSince(s, sliceStart) < kSliceMs) {
      world.UpdateStreaming(device, 0, position.x, position.z);
      std::this_thread::yield();
    }
    const int64_t done = std::clamp<int64_t>(total - PendingWork(world), 0, total);
    const float fraction = static_cast<float>(done) / static_cast<float>(total);
    const std::string text = std::to_string(done) + " de " + std::to_string(total) + " columnas";
    if (!ShowLoadingFrame(s, title, text.c_str(), from + (to - from) * fraction)) {
      RestoreViewDistance(world, remembered);
      return false;
    }
    if (StreamingSettled(world)) {
      RestoreViewDistance(world, remembered);
      return true;
    }
  }
}

}  // namespace game

#include "render/terrain_preload.h"

#include <chrono>
#include <thread>

namespace game {

bool LoadTerrainAround(World& world, IMeshDevice& device, float x, float z, int32_t viewDistance, double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
  if (world.viewDistance != viewDistance) world.replanRequested = 1;
  world.viewDistance = viewDistance;
  for (;;) {
    world.UpdateStreaming(&device, 0, x, z);
    const bool done = world.playerColumnX != kNoPlayerColumn && world.wantedColumns.empty() &&
                      world.readyColumns.empty() && world.remeshQueue.empty() && world.relightQueue.empty() &&
                      world.jobsInFlight == 0;
    if (done) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace game

/*
 * Repeats the world's streaming update on the calling thread until the queues are empty and no
 * meshing job is in flight, or until a steady-clock deadline passes.
 */
#include "render/terrain_preload.h"

#include <chrono>
#include <thread>

namespace game {

bool StreamingSettled(const World& world) {
  return world.store.playerColumnX != kNoPlayerColumn && world.store.wantedColumns.empty() &&
         world.store.readyColumns.empty() && world.meshing.remeshQueue.empty() && world.lighting.relightQueue.empty() &&
         world.meshing.jobsInFlight == 0;
}

bool LoadTerrainAround(World& world, IMeshDevice& device, float x, float z, int32_t viewDistance, double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
  if (world.store.viewDistance != viewDistance) world.store.replanRequested = 1;
  world.store.viewDistance = viewDistance;
  for (;;) {
    world.UpdateStreaming(&device, 0, x, z);
    // Tested before the deadline, so a pass that settles late still counts as success, and a
    // maxSeconds of zero still gets one update.
    if (StreamingSettled(world)) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace game

#pragma once

namespace game {

// Background threads (land generation, meshing, the far terrain) step back
// for the frame: when they share a core with the main thread, the kernel
// gives the main thread the larger share, so a streaming frame is not cut
// short by the game's own workers. Call it from the worker thread itself.
// The workers still run at full speed on otherwise idle cores.
void LowerThisThreadPriority();

// The nice value LowerThisThreadPriority sets: about a third of the main
// thread's weight. Not the lowest: on a small machine whose cores the
// software rasterizer fills, the land must still stream in.
inline constexpr int kBackgroundThreadNice = 5;

}  // namespace game

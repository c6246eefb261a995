#pragma once

// The loading screen that waits for the columns around a point: on arrival
// and after a teleport. The view distance is held at 6 while it loads, so
// the nearest columns come first, and put back afterwards.

#include <cstdint>
#include <functional>
#include <string>

#include "core/vector.h"

namespace game {

struct World;
class IMeshDevice;
struct LoadingScreen;

struct TerrainLoadingContext {
  World* world = nullptr;
  IMeshDevice* device = nullptr;
  // Draws one loading frame; false when the player left it (Esc or a closed window).
  std::function<bool(const char* title, const std::string& detail, float progress)> drawFrame;
  // A LAN guest's session keeps talking to its host while it loads.
  std::function<void(double dt)> tickLan;
  // Monotonic seconds.
  std::function<double()> now;
};

// Work the streaming has left, counted in loading steps.
uint64_t TerrainLoadingWork(const World& world);

// False when the player left the loading screen; the view distance is
// restored either way.
bool ShowTerrainLoading(TerrainLoadingContext& context, const Vector3& position, const char* title, float from,
                        float to);

// The loading frame of the front end for a loading screen.
std::function<bool(const char*, const std::string&, float)> LoadingScreenFrames(LoadingScreen& screen);

}  // namespace game

#pragma once

#include "world/mesh_device.h"

namespace game {

// A device that keeps nothing: an edit made through it still changes the
// grid, the light and the edit log, but no mesh is uploaded. For the world
// changes made where no render device exists (a test, a headless step).
struct GridOnlyDevice final : IMeshDevice {
  MeshHandle CreateMesh(const SectionMesh&) override { return {}; }
  void DestroyMesh(MeshHandle& handle) override { handle = {}; }
};

}  // namespace game

#pragma once
#include <cstdint>

namespace game {

struct SectionMesh;

// A device mesh: id 0 means none, index count 0 draws nothing.
struct MeshHandle {
  uint64_t id = 0;
  uint64_t reserved = 0;
  uint32_t indexCount = 0;
};

// The part of the render device the world model uses: it uploads the meshes
// of its sections and releases them again. The render device implements it;
// tests use a recording device.
class IMeshDevice {
 public:
  virtual ~IMeshDevice() = default;
  // Uploads a mesh (an empty one is accepted) and returns its handle.
  virtual MeshHandle CreateMesh(const SectionMesh& mesh) = 0;
  // Releases the mesh behind the handle if the device knows it; always
  // leaves the handle's id and index count at 0.
  virtual void DestroyMesh(MeshHandle& handle) = 0;
};

}  // namespace game

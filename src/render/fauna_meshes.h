#pragma once

// The small animals of ambient life: 48 voxel pictures drawn in code, one per
// fauna kind (birds, butterflies, bees, dragonflies, ants, beetles, crabs,
// frogs, lizards, snails, fireflies, moths, bats), meshed with every cell
// solid and drawn as swarms. Each picture lies in x 0..8, y 2..6, z 0..8 of
// its grid with the head towards +Z and the wings along X, the way the
// swarm shader turns, sways and flaps them.

#include <cstdint>

#include "world/mesh_device.h"
#include "world/section_mesh.h"

namespace game {

constexpr int kFaunaKinds = 48;

// Fills `out` with the mesh of the kind's picture; kind 0 and every kind of
// 48 or more draw the default picture (a sparrow).
SectionMesh& BuildFaunaMesh(SectionMesh& out, uint8_t kind);

// Writes the picture of `kind` into `grid` (which it does not clear).
void DrawFaunaPicture(VoxelGrid32& grid, uint8_t kind);

// The meshes of all kinds, indexed by kind, as the ambient life keeps them
// for a game.
struct FaunaMeshTable {
  MeshHandle meshes[kFaunaKinds];
  uint8_t built = 0;
};
// Builds and uploads kinds 0 to 47 in order, then sets the built flag.
void BuildFaunaMeshTable(FaunaMeshTable& table, IMeshDevice& device);
// Destroys every mesh, clears the handles and the built flag.
void ReleaseFaunaMeshTable(FaunaMeshTable& table, IMeshDevice& device);

}  // namespace game

/*
 * Turns voxel models into meshes and draws them. UploadPending sends new palettes and meshes to
 * the device, Draw and DrawCoarse pair a mesh with a palette slot, and ReleaseMeshes gives the
 * meshes back but keeps the voxels, so a later upload can rebuild them. A recolour has no mesh of
 * its own: it borrows the one of the entry its baseId points at and brings only its palette.
 * Half-size meshes are made on the first coarse draw, not at upload.
 */
#include "models/model_mesh.h"

#include <memory>

#include "core/files.h"
#include "models/model_registry.h"
#include "render/device.h"
#include "world/voxel_grid.h"

namespace game {

SectionMesh MeshVoxelModel(const VoxelModel& model, bool mirrored) {
  // The model sits on an empty section below it: its bottom faces show.
  auto grid = std::make_unique<VoxelGrid32>();
  auto below = std::make_unique<VoxelGrid32>();
  below->sectionY = -1;
  for (int32_t z = 0; z < model.d2; ++z)
    for (int32_t y = 0; y < model.d1; ++y)
      for (int32_t x = 0; x < model.d0; ++x) {
        const uint8_t v = model.voxels[model.Index(x, y, z)];
        // Empty cells are skipped, so the grid keeps its initial state there. Mirrored, x = 0 of a
        // model 5 wide lands at 4.
        if (v != 0) grid->Set(mirrored ? model.d0 - 1 - x : x, y, z, v);
      }
  MeshSectionInput in;
  in.centre = grid.get();
  in.below = below.get();
  in.allSolid = 1;
  SectionMesh mesh;
  MeshSection(mesh, in);
  return mesh;
}

VoxelModel HalveVoxelModel(const VoxelModel& model) {
  VoxelModel half;
  half.palette = model.palette;
  half.emissive = model.emissive;
  // Rounds up so that an odd size keeps its last layer: 5 becomes 3. If Init refuses the size, the
  // result goes back unfilled.
  if (!half.Init((model.d0 + 1) / 2, (model.d1 + 1) / 2, (model.d2 + 1) / 2)) return half;
  for (int32_t z = 0; z < half.d2; ++z)
    for (int32_t y = 0; y < half.d1; ++y)
      for (int32_t x = 0; x < half.d0; ++x) {
        uint8_t colours[8];
        int filled = 0;
        for (int k = 0; k < 8; ++k) {
          // The three bits of k choose the x, y and z offset within the 2 x 2 x 2 group. For an
          // odd size the last group reaches one past the edge, which is why this goes through At
          // and not straight into voxels.
          const uint8_t v = model.At(2 * x + (k & 1), 2 * y + ((k >> 1) & 1), 2 * z + (k >> 2));
          if (v != 0) colours[filled++] = v;
        }
        // A plate one voxel thick still fills 4 of 8 and survives; a rod one voxel wide fills at
        // most 2 and vanishes.
        if (filled < 4) continue;
        uint8_t best = 0;
        int bestCount = 0;
        for (int i = 0; i < filled; ++i) {
          int count = 0;
          for (int j = 0; j < filled; ++j) count += colours[j] == colours[i] ? 1 : 0;
          // For colours 5, 3, 3, 5 both count 2: 5 is taken first, then 3 replaces it as the lower
          // index. The result does not depend on the order of the voxels.
          if (count > bestCount || (count == bestCount && colours[i] < best)) {
            bestCount = count;
            best = colours[i];
          }
        }
        half.Set(x, y, z, best);
      }
  return half;
}

MeshHandle MakeColumnMesh(IMeshDevice& device, uint8_t value, int32_t height) {
  VoxelModel column;
  column.Init(1, height, 1);
  for (uint8_t& v : column.voxels) v = value;
  return device.CreateMesh(MeshVoxelModel(column));
}

// Can be called again whenever models were added: what is already on the device is skipped.
void ModelRegistry::UploadPending(IRenderDevice* device) {
  if (!device) return;
  // Palettes are only ever appended, so a count is enough to know which are new.
  for (uint32_t slot = palettesUploaded; slot < palettes.size(); ++slot) {
    device->SetModelPalette(slot, palettes[slot].data());
  }
  palettesUploaded = static_cast<uint32_t>(palettes.size());
  for (ModelEntry& e : entries) {
    // Recolours are drawn with their root's mesh, so there is nothing to build for them.
    if (e.baseId != kNoModelId) continue;
    CountPulse();
    if (e.model.voxels.empty()) continue;  // a variant given back
    if (!e.meshUploaded) {
      e.mesh = device->CreateMesh(MeshVoxelModel(e.model));
      e.meshUploaded = 1;
    }
    // Tracked apart from the plain mesh because the mirror may be requested later: LoadModel or
    // AddVariant can set mirrorWanted on an entry already uploaded, and the next call adds just
    // this mesh.
    if (e.mirrorWanted && !e.mirroredUploaded) {
      e.mirroredMesh = device->CreateMesh(MeshVoxelModel(e.model, true));
      e.mirroredUploaded = 1;
    }
  }
}

void ModelRegistry::Draw(IRenderDevice* device, uint16_t id, uint8_t mirrored, const Matrix4& matrix) const {
  if (!device || !IsModel(id)) return;
  const ModelEntry& entry = entries[id];
  const ModelEntry& source = entry.baseId != kNoModelId ? entries[entry.baseId] : entry;
  const MeshHandle& handle = mirrored ? source.mirroredMesh : source.mesh;
  // Covers a mesh not yet uploaded as well as one without faces.
  if (handle.indexCount == 0) return;
  device->DrawModel(handle, matrix.Data(), entry.paletteSlot);
}

// Not const, unlike Draw, because the first call for a model builds and stores its half-size mesh.
// Recolours share that mesh through their root.
void ModelRegistry::DrawCoarse(IRenderDevice* device, uint16_t id, const Matrix4& matrix) {
  if (!device || !IsModel(id)) return;
  const ModelEntry& entry = entries[id];
  ModelEntry& source = entry.baseId != kNoModelId ? entries[entry.baseId] : entries[id];
  if (source.model.voxels.empty()) return;
  if (!source.coarseUploaded) {
    source.coarseMesh = device->CreateMesh(MeshVoxelModel(HalveVoxelModel(source.model)));
    source.coarseUploaded = 1;
  }
  // A model too thin to keep any cell at half size draws in full.
  if (source.coarseMesh.indexCount == 0) {
    Draw(device, id, 0, matrix);
    return;
  }
  // Each coarse cell stands for two voxels a side, so doubling restores the model's size.
  const Matrix4 twice = matrix * Matrix4::Scale(2.0f);
  device->DrawModel(source.coarseMesh, twice.Data(), entries[id].paletteSlot);
}

// With a null device the handles are only forgotten, not destroyed.
void ModelRegistry::ReleaseMeshes(IRenderDevice* device) {
  for (ModelEntry& e : entries) {
    if (device) {
      device->DestroyMesh(e.mesh);
      device->DestroyMesh(e.mirroredMesh);
      device->DestroyMesh(e.coarseMesh);
    }
    e.mesh = MeshHandle{};
    e.mirroredMesh = MeshHandle{};
    e.coarseMesh = MeshHandle{};
    // Clearing the flags, and palettesUploaded below, makes the next UploadPending send everything
    // again.
    e.coarseUploaded = 0;
    e.meshUploaded = 0;
    e.mirroredUploaded = 0;
  }
  for (MeshHandle& h : auxBlockMeshes) {
    if (device) device->DestroyMesh(h);
    h = MeshHandle{};
  }
  palettesUploaded = 0;
}

}  // namespace game

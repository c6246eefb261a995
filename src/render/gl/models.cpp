/*
 * Draws palette-coloured meshes placed by a matrix, either at once or through a batch. While a
 * batch is open DrawModel only queues a record, and EndModelBatch sorts the queue and issues one
 * instanced draw for each pair of mesh and palette slot. The uploaded values are remembered
 * between draws, so a palette or light that has not changed is not sent again.
 */
#include <algorithm>
#include <cstring>

#include "render/gl/device.h"
#include "render/gl/gl_api.h"

namespace game {

// Takes 256 colours of four bytes and scales them to the range 0 to 1, so 51 becomes 0.2. Queued
// models read their palette when the batch is flushed, so changing a slot in an open batch also
// recolours models already queued with it.
bool OpenGLRenderDevice::SetModelPalette(uint32_t slot, const uint8_t* colours) {
  if (!palettes_ || colours == nullptr || slot >= 4096) return false;
  ModelPaletteSlot& p = palettes_[slot];
  for (int i = 0; i < 1024; ++i) p.colours[i] = static_cast<float>(colours[i]) / 255.0f;
  p.valid = 1;
  // No slot equals -1, so the next draw with this palette uploads the new colours.
  if (uploadedPaletteSlot_ == static_cast<int32_t>(slot)) uploadedPaletteSlot_ = -1;
  return true;
}

void OpenGLRenderDevice::SetModelLight(float blockLight, float skyLight) {
  modelBlockLight_ = blockLight;
  modelSkyLight_ = skyLight;
}

// Anything still queued from an earlier batch is dropped undrawn.
void OpenGLRenderDevice::BeginModelBatch() {
  batchOpen_ = 1;
  batch_.clear();
}

void OpenGLRenderDevice::EndModelBatch() {
  if (batchOpen_) FlushModelBatch();
}

void OpenGLRenderDevice::UseModelProgram() {
  if (!modelProgramCurrent_) {
    gl::UseProgram(modelProgram_);
    modelProgramCurrent_ = 1;
  }
}

void OpenGLRenderDevice::DrawModel(MeshHandle mesh, const float* matrix, uint32_t slot) {
  MarkSceneDrawn();
  const MeshRecord* r = FindMesh(mesh);
  if (r == nullptr || modelProgram_ == 0 || slot >= 4096 || matrix == nullptr || !palettes_ || !palettes_[slot].valid) {
    return;
  }
  // A program without the modelInstanced uniform cannot take instances, so the model is then drawn
  // at once even inside a batch. Matrix and light are copied into the record, so later
  // SetModelLight calls leave it unchanged.
  if (batchOpen_ && modelU_.modelInstanced >= 0) {
    ModelDrawRecord rec;
    rec.meshId = mesh.id;
    rec.reserved = mesh.reserved;
    rec.indexCount = mesh.indexCount;
    rec.slot = slot;
    std::memcpy(rec.matrix, matrix, sizeof rec.matrix);
    rec.light[0] = modelBlockLight_;
    rec.light[1] = modelSkyLight_;
    batch_.push_back(rec);
    return;
  }
  if (frameDirty_) UploadFrameUniforms();
  UseModelProgram();
  if (static_cast<int32_t>(slot) != uploadedPaletteSlot_) {
    if (modelU_.modelPalette >= 0) gl::Uniform4fv(modelU_.modelPalette, 256, palettes_[slot].colours);
    uploadedPaletteSlot_ = static_cast<int32_t>(slot);
  }
  if (modelU_.model >= 0) gl::UniformMatrix4fv(modelU_.model, 1, GL_FALSE, matrix);
  // A program keeps its uniforms while others are in use, so this comparison holds across program
  // changes.
  if (modelBlockLight_ != uploadedBlockLight_) {
    if (modelU_.modelLight >= 0) gl::Uniform1f(modelU_.modelLight, modelBlockLight_);
    uploadedBlockLight_ = modelBlockLight_;
  }
  if (modelSkyLight_ != uploadedSkyLight_) {
    if (modelU_.modelSky >= 0) gl::Uniform1f(modelU_.modelSky, modelSkyLight_);
    uploadedSkyLight_ = modelSkyLight_;
  }
  gl::BindVertexArray(r->vertexArray);
  ++stats_.drawCalls;
  stats_.triangles += mesh.indexCount / 3;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), r->indexType, nullptr);
  gl::BindVertexArray(0);
}

// Sorting puts equal mesh and slot pairs side by side and gives up the order of submission.
// Records (7, 1), (3, 2), (7, 1) become one draw of mesh 3 and one draw of mesh 7 with two
// instances.
void OpenGLRenderDevice::FlushModelBatch() {
  batchOpen_ = 0;
  // DrawModel does not set modelInstanced itself, so it must be back at 0 before the next model
  // drawn outside a batch.
  auto finish = [this] {
    if (modelProgram_ == 0 || modelU_.modelInstanced < 0) return;
    gl::UseProgram(modelProgram_);
    gl::Uniform1i(modelU_.modelInstanced, 0);
    modelProgramCurrent_ = 1;
  };
  if (batch_.empty()) {
    finish();
    return;
  }
  std::sort(batch_.begin(), batch_.end(), [](const ModelDrawRecord& a, const ModelDrawRecord& b) {
    return a.meshId != b.meshId ? a.meshId < b.meshId : a.slot < b.slot;
  });
  std::size_t i = 0;
  while (i < batch_.size()) {
    std::size_t end = i;
    while (end < batch_.size() && batch_[end].meshId == batch_[i].meshId && batch_[end].slot == batch_[i].slot) ++end;
    const auto run = static_cast<uint32_t>(end - i);
    batchInstances_.clear();
    for (std::size_t k = i; k < end; ++k) {
      batchInstances_.insert(batchInstances_.end(), batch_[k].matrix, batch_[k].matrix + 16);
      batchInstances_.insert(batchInstances_.end(), batch_[k].light, batch_[k].light + 4);
    }
    const ModelDrawRecord& first = batch_[i];
    MeshHandle handle{first.meshId, first.reserved, first.indexCount};
    // Null if the mesh was destroyed after being queued; its run is then skipped.
    const MeshRecord* r = FindMesh(handle);
    if (r != nullptr && modelProgram_ != 0) {
      if (frameDirty_) UploadFrameUniforms();
      UseModelProgram();
      gl::Uniform1i(modelU_.modelInstanced, 1);
      if (static_cast<int32_t>(first.slot) != uploadedPaletteSlot_) {
        if (modelU_.modelPalette >= 0) gl::Uniform4fv(modelU_.modelPalette, 256, palettes_[first.slot].colours);
        uploadedPaletteSlot_ = static_cast<int32_t>(first.slot);
      }
      gl::BindVertexArray(r->vertexArray);
      // An instance is 80 bytes, 16 matrix floats and 4 light floats. Attributes 4 to 7 take the
      // matrix and attribute 8 the light.
      const uint32_t offset = StreamBuffer(modelStream_, GL_ARRAY_BUFFER, batchInstances_.data(), run * 80);
      for (uint32_t a = 0; a < 5; ++a) {
        gl::EnableVertexAttribArray(4 + a);
        gl::VertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, 80,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(offset + a * 16)));
        gl::VertexAttribDivisor(4 + a, 1);
      }
      ++stats_.instancedDrawCalls;
      stats_.instances += run;
      stats_.triangles += static_cast<uint64_t>(first.indexCount / 3) * run;
      gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(first.indexCount), r->indexType, nullptr,
                                static_cast<GLsizei>(run));
      for (uint32_t a = 0; a < 5; ++a) {
        gl::VertexAttribDivisor(4 + a, 0);
        gl::DisableVertexAttribArray(4 + a);
      }
      gl::BindVertexArray(0);
    }
    i = end;
  }
  batch_.clear();
  finish();
}

}  // namespace game

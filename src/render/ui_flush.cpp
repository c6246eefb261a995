#include "render/ui_flush.h"

#include <algorithm>
#include <vector>

#include "app/ui/batch.h"
#include "render/device.h"

namespace game {

namespace {

// Each device call stays within this many vertices; larger batches go in
// chunks of whole quads.
constexpr uint32_t kMaxVerticesPerDraw = 16384;
constexpr uint32_t kQuadsPerChunk = kMaxVerticesPerDraw / 4;

}  // namespace

void FlushUiBatch(UiBatch& batch, IRenderDevice* device) {
  if (device == nullptr || batch.indices.empty()) return;
  const UiVertex* source = batch.vertices.data();
  if (batch.scale != 1.0f) {
    batch.scaled.assign(batch.vertices.begin(), batch.vertices.end());
    for (UiVertex& v : batch.scaled) {
      v.x *= batch.scale;
      v.y *= batch.scale;
    }
    source = batch.scaled.data();
  }
  const auto vertexCount = static_cast<uint32_t>(batch.vertices.size());
  const auto indexCount = static_cast<uint32_t>(batch.indices.size());
  if (vertexCount <= kMaxVerticesPerDraw) {
    device->DrawUI(source, vertexCount, batch.indices.data(), indexCount);
    return;
  }
  // Every quad owns four consecutive vertices and six consecutive indices,
  // so a chunk of quads is a contiguous run of both.
  std::vector<uint32_t> chunk;
  chunk.reserve(kQuadsPerChunk * 6);
  const uint32_t quads = indexCount / 6;
  for (uint32_t first = 0; first < quads; first += kQuadsPerChunk) {
    const uint32_t count = std::min(kQuadsPerChunk, quads - first);
    const uint32_t base = first * 4;
    chunk.clear();
    for (uint32_t i = first * 6; i < (first + count) * 6; ++i) chunk.push_back(batch.indices[i] - base);
    device->DrawUI(source + base, std::min(count * 4, vertexCount - base), chunk.data(),
                   static_cast<uint32_t>(chunk.size()));
  }
}

}  // namespace game

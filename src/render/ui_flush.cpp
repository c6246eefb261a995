/*
 * Turns one UI batch into device draw calls. A small batch without images goes out in a single
 * call. Otherwise the quads are split at each image's position and cut into chunks, so that quads
 * and images reach the device in painting order.
 */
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

// Draws the quads first..end of the batch (whole quads: each owns four
// consecutive vertices and six consecutive indices) in chunks the device
// takes.
void FlushQuads(const UiVertex* source, const std::vector<uint32_t>& indices, uint32_t first, uint32_t end,
                IRenderDevice* device, std::vector<uint32_t>& chunk) {
  for (; first < end; first += kQuadsPerChunk) {
    const uint32_t count = std::min(kQuadsPerChunk, end - first);
    // Indices count from the start of the whole batch, but the device receives a pointer to the
    // chunk's first vertex. The second chunk of a run from quad 0 has base 16384, so index 16385
    // becomes 1.
    const uint32_t base = first * 4;
    chunk.clear();
    for (uint32_t i = first * 6; i < (first + count) * 6; ++i) chunk.push_back(indices[i] - base);
    device->DrawUI(source + base, count * 4, chunk.data(), static_cast<uint32_t>(chunk.size()));
  }
}

}  // namespace

void FlushUiBatch(UiBatch& batch, IRenderDevice* device) {
  if (device == nullptr || (batch.indices.empty() && batch.images.empty())) return;
  const UiVertex* source = batch.vertices.data();
  if (batch.scale != 1.0f) {
    // Scaling works on the copy, so flushing the same batch twice does not scale it twice.
    batch.scaled.assign(batch.vertices.begin(), batch.vertices.end());
    for (UiVertex& v : batch.scaled) {
      v.x *= batch.scale;
      v.y *= batch.scale;
    }
    source = batch.scaled.data();
  }
  const auto vertexCount = static_cast<uint32_t>(batch.vertices.size());
  const auto indexCount = static_cast<uint32_t>(batch.indices.size());
  if (batch.images.empty() && vertexCount <= kMaxVerticesPerDraw) {
    device->DrawUI(source, vertexCount, batch.indices.data(), indexCount);
    return;
  }
  std::vector<uint32_t> chunk;
  chunk.reserve(kQuadsPerChunk * 6);
  uint32_t drawn = 0;
  for (const UiImage& image : batch.images) {
    // Quads added before the image go first: atIndex 12 gives upTo 2, so quads 0 and 1 lie beneath
    // it.
    const uint32_t upTo = std::min(image.atIndex, indexCount) / 6;
    FlushQuads(source, batch.indices, drawn, upTo, device, chunk);
    // Keeps an image with a lower atIndex from moving the position back and drawing quads twice.
    drawn = std::max(drawn, upTo);
    UiVertex corners[4];
    for (int k = 0; k < 4; ++k) {
      corners[k] = image.corners[k];
      corners[k].x *= batch.scale;
      corners[k].y *= batch.scale;
    }
    device->DrawUIImage(batch.imagePixels.data() + image.firstPixel, image.width, image.height, corners);
  }
  FlushQuads(source, batch.indices, drawn, indexCount / 6, device, chunk);
}

}  // namespace game

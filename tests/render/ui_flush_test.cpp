/*
 * Checks how a flush turns a UI batch's vertex, index and image lists into draw calls, using a
 * device that records them. The calls accumulate on the device and the quads in the batch, so a
 * test that flushes again clears the recorder, the batch or both between steps. The cases cover
 * the split of a large batch, scaling at flush time, and the order of pictures among quads.
 */
#include "render/ui_flush.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/recording_device.h"
#include "app/ui/batch.h"

namespace game {
namespace {

TEST(UiBatch, FlushInOneCallOrInChunks) {
  RecordingDevice device;
  UiBatch b;
  FlushUiBatch(b, &device);
  EXPECT_TRUE(device.uiCalls.empty());
  // 4096 quads of four vertices and six indices give 16384 and 24576, the largest batch here that
  // still goes out as one call.
  for (int i = 0; i < 4096; ++i) b.FillRect(1, 0, 0, 1, 1);
  // A null device draws nothing and keeps the batch whole: the next flush still sends all 16384
  // vertices.
  FlushUiBatch(b, nullptr);
  FlushUiBatch(b, &device);
  ASSERT_EQ(device.uiCalls.size(), 1u);
  EXPECT_EQ(device.uiCalls[0].vertices.size(), 16384u);

  device.uiCalls.clear();
  b.FillRect(7, 3, 4, 1, 1);
  FlushUiBatch(b, &device);
  ASSERT_EQ(device.uiCalls.size(), 2u);
  EXPECT_EQ(device.uiCalls[0].vertices.size(), 16384u);
  EXPECT_EQ(device.uiCalls[0].indices.size(), 24576u);
  EXPECT_EQ(device.uiCalls[1].vertices.size(), 4u);
  EXPECT_EQ(device.uiCalls[1].vertices[0].rgba, 7u);
  // The last quad starts at vertex 16384 of the batch, yet its indices count from 0, because each
  // call carries its own vertices.
  EXPECT_EQ(device.uiCalls[1].indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
  // Flushing leaves the lists; only a reset empties them.
  EXPECT_EQ(b.vertices.size(), 16388u);
  b.Reset();
  EXPECT_TRUE(b.vertices.empty());
  EXPECT_TRUE(b.indices.empty());
}

TEST(UiBatch, FlushScalesACopy) {
  RecordingDevice device;
  UiBatch b;
  b.scale = 2.0f;
  b.FillRect(5, 10, 10, 5, 5);
  FlushUiBatch(b, &device);
  ASSERT_EQ(device.uiCalls.size(), 1u);
  const auto& v = device.uiCalls[0].vertices;
  EXPECT_EQ(v[0].x, 20.0f);
  EXPECT_EQ(v[0].y, 20.0f);
  EXPECT_EQ(v[2].x, 30.0f);
  EXPECT_EQ(v[2].y, 30.0f);
  EXPECT_EQ(v[2].u, kSolidTexel);
  // The corner at 10 + 5 = 15 goes out as 30 but stays 15 in the batch, so another flush would not
  // scale it twice.
  EXPECT_EQ(b.vertices[2].x, 15.0f);
}

// A picture goes between the quads pushed before and after it, scaled like
// them; with no quads around it only the picture is drawn.
TEST(UiBatch, FlushDrawsPicturesInTheirPlace) {
  RecordingDevice device;
  UiBatch b;
  b.scale = 2.0f;
  uint32_t* pixels = b.AddImage(2, 1, 4, 5, 6, 7, 0.0f, 0.0f, 1.0f, 1.0f);
  pixels[0] = 0xFF0000FFu;
  pixels[1] = 0xFF00FF00u;
  FlushUiBatch(b, &device);
  EXPECT_TRUE(device.uiCalls.empty());
  ASSERT_EQ(device.imageCalls.size(), 1u);
  EXPECT_EQ(device.imageCalls[0].pixels, (std::vector<uint32_t>{0xFF0000FFu, 0xFF00FF00u}));
  EXPECT_EQ(device.imageCalls[0].corners[0].x, 8.0f);
  EXPECT_EQ(device.imageCalls[0].corners[2].y, 24.0f);
  EXPECT_EQ(device.imageCalls[0].corners[2].u, 1.0f);

  b.Reset();
  EXPECT_TRUE(b.images.empty());
  EXPECT_TRUE(b.imagePixels.empty());
  device.uiCalls.clear();
  device.imageCalls.clear();
  b.FillRect(1, 0, 0, 1, 1);
  b.FillRect(2, 0, 0, 1, 1);
  // Quads 1 and 2 share a call, the picture closes it, and quad 3 needs a second one; afterUiCalls
  // records how many quad calls came before each picture.
  b.AddImage(1, 1, 0, 0, 1, 1, 0, 0, 1, 1)[0] = 9;
  b.FillRect(3, 0, 0, 1, 1);
  b.AddImage(1, 1, 0, 0, 1, 1, 0, 0, 1, 1)[0] = 10;
  FlushUiBatch(b, &device);
  ASSERT_EQ(device.uiCalls.size(), 2u);
  ASSERT_EQ(device.imageCalls.size(), 2u);
  EXPECT_EQ(device.uiCalls[0].vertices.size(), 8u);
  EXPECT_EQ(device.uiCalls[0].indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
  EXPECT_EQ(device.imageCalls[0].afterUiCalls, 1u);
  EXPECT_EQ(device.imageCalls[0].pixels[0], 9u);
  EXPECT_EQ(device.uiCalls[1].vertices[0].rgba, 3u);
  EXPECT_EQ(device.uiCalls[1].indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(device.imageCalls[1].afterUiCalls, 2u);
  EXPECT_EQ(device.imageCalls[1].pixels[0], 10u);
}

}  // namespace
}  // namespace game

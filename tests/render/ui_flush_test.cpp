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
  for (int i = 0; i < 4096; ++i) b.FillRect(1, 0, 0, 1, 1);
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
  EXPECT_EQ(b.vertices[2].x, 15.0f);
}

}  // namespace
}  // namespace game

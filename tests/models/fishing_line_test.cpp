// The fishing line's beads and float, and arrows turned along their flight.
#include "models/fishing_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "models/model_device.h"
#include "models/model_registry.h"

namespace {

using namespace game;

// Builds solid box models in a small registry, draws the line and arrows through the recording
// device, and checks where the recorded matrices put chosen model points. Models are added and
// then uploaded before a draw, so the drawing tests assign their model ids, call Upload and only
// then draw. The plain tests need no fixture: they check the segment count, the sag and points of
// the curve as numbers.
struct Fixture : ::testing::Test {
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  uint16_t Model(int32_t x, int32_t y, int32_t z) {
    VoxelModel m;
    m.Init(x, y, z);
    for (uint8_t& v : m.voxels) v = 1;
    const uint16_t id = registry.AddVariantFromModel("m" + std::to_string(registry.Count()), m);
    return id;
  }
  void Upload() { registry.UploadPending(&device); }
};

// Where a matrix puts a model point.
Vector3 Apply(const float* m, float x, float y, float z) {
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

TEST(FishingLine, SegmentsAndSag) {
  struct Case {
    float length;
    int32_t segments;
    float sag;
  };
  // Twelve segments a unit, cut to a whole number and held between 4 and 400: 18.7 gives 224.4, so
  // 224; 0.2 gives 2.4, so 4; 50 gives 600, so 400. The sag is 0.32 of the length up to 6, reached
  // at 18.75.
  const Case cases[] = {{0.2f, 4, 0.064f},    {0.0f, 4, 0.0f},     {1.0f, 12, 0.32f},  {10.0f, 120, 3.2f},
                        {18.7f, 224, 5.984f}, {18.75f, 225, 6.0f}, {33.3f, 399, 6.0f}, {50.0f, 400, 6.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(FishingLineSegments(c.length), c.segments) << c.length;
    EXPECT_NEAR(FishingLineSag(c.length), c.sag, 1e-5f) << c.length;
  }
}

TEST(FishingLine, TheLineHangsAQuarterOfItsSagBelowTheChordAtItsMiddle) {
  const Vector3 rod{0, 10, 0}, bob{4, 6, 0};
  const float sag = 2.0f;
  const Vector3 a = FishingLinePoint(rod, bob, sag, 0.0f), b = FishingLinePoint(rod, bob, sag, 1.0f);
  EXPECT_EQ(a.x, rod.x);
  EXPECT_EQ(a.y, rod.y);
  EXPECT_EQ(b.x, bob.x);
  EXPECT_EQ(b.y, bob.y);
  const Vector3 mid = FishingLinePoint(rod, bob, sag, 0.5f);
  // The chord's middle is at (10 + 6) / 2 = 8 and the sag takes 2 / 4 = 0.5, so y is 7.5.
  EXPECT_FLOAT_EQ(mid.y, 8.0f - sag / 4.0f);
}

TEST_F(Fixture, TheLineDrawsItsBeadsAndTheFloatSinks) {
  registry.fishingLineModel = Model(1, 1, 1);
  registry.bobberModel = Model(4, 6, 4);
  Upload();
  const Vector3 rod{0, 70, 0}, bob{0.2f, 70, 0};
  DrawFishingLine(registry, &device, rod, bob, 0.3f);
  ASSERT_EQ(device.draws.size(), 5u + 1u);  // 4 segments, 5 beads, then the float
  EXPECT_FLOAT_EQ(device.draws[0].matrix[0], 0.02f);
  // A bead is one voxel scaled to 0.02, so it starts half of that before its point: -0.01 at the
  // rod and 0.2 - 0.01 = 0.19 at the float.
  EXPECT_FLOAT_EQ(device.draws[0].matrix[12], -0.01f);
  EXPECT_FLOAT_EQ(device.draws[4].matrix[12], 0.19f);
  const float* f = device.draws[5].matrix;
  // The bobber's voxel (2, 2.5, 2) lies on the float, 0.3 below it.
  const Vector3 centre = Apply(f, 2.0f, 2.5f, 2.0f);
  EXPECT_NEAR(centre.x, 0.2f, 1e-6f);
  EXPECT_NEAR(centre.y, 69.7f, 1e-4f);
  EXPECT_NEAR(centre.z, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(f[0], 1.0f / 32.0f);

  // Without the line model the float still shows, and the other way round.
  device.draws.clear();
  registry.fishingLineModel = kNoModelId;
  DrawFishingLine(registry, &device, rod, bob, 0.0f);
  EXPECT_EQ(device.draws.size(), 1u);
  DrawFishingLine(registry, nullptr, rod, bob, 0.0f);
  // The list was not cleared, so a count still at 1 means the call without a device added nothing.
  EXPECT_EQ(device.draws.size(), 1u);
}

TEST_F(Fixture, ArrowsTurnAlongTheirFlight) {
  registry.arrowModel = Model(3, 3, 16);
  Upload();
  struct Case {
    Vector3 velocity;
    Vector3 forward;  // where the model's +z ends up
  };
  const float s = std::numbers::sqrt2_v<float> / 2.0f;
  // Only the direction counts: (0, 3, 3) has length 3 * sqrt(2), which leaves s on y and z. The
  // last case points straight against the model's +z.
  const Case cases[] = {
      {{0, 0, 5}, {0, 0, 1}}, {{7, 0, 0}, {1, 0, 0}}, {{0, 3, 3}, {0, s, s}}, {{0, 0, -2}, {0, 0, -1}}};
  for (const Case& c : cases) {
    device.draws.clear();
    struct Record {
      Vector3 position, velocity;
    };
    const std::vector<Record> list = {{{10, 70, 10}, c.velocity}, {{0, 0, 0}, {0, 0, 0}}};
    DrawFlyingArrows(registry, &device, list);
    ASSERT_EQ(device.draws.size(), 1u);  // no speed: not drawn
    const float* m = device.draws[0].matrix;
    // The model point 14 voxels from its back, centred across, is the arrow's position.
    const Vector3 point = Apply(m, 1.5f, 1.5f, 14.0f);
    EXPECT_NEAR(point.x, 10.0f, 1e-4f);
    EXPECT_NEAR(point.y, 70.0f, 1e-4f);
    EXPECT_NEAR(point.z, 10.0f, 1e-4f);
    const Vector3 back = Apply(m, 1.5f, 1.5f, 0.0f);
    // The two points are 14 voxels apart, 0.63 units at 0.045 a voxel, so dividing by 0.63 gives
    // the unit direction.
    EXPECT_NEAR((point.x - back.x) / 0.63f, c.forward.x, 1e-4f);
    EXPECT_NEAR((point.y - back.y) / 0.63f, c.forward.y, 1e-4f);
    EXPECT_NEAR((point.z - back.z) / 0.63f, c.forward.z, 1e-4f);
  }
}

}  // namespace

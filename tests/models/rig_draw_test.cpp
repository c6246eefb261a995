// Rig matrices and rigged drawing, against worked values: part placement,
// yaw, tilt, growth about the feet, saddles and the worn items.

#include "models/rig_draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "models/model_device.h"
#include "models/model_registry.h"

namespace {

using namespace game;

// Hand-built rigs go through the matrix and drawing code, and the results are compared with
// numbers worked out beforehand. Part and OnePart make parts without models for the RigMatrices
// tests, which call ComputeRigMatrices directly. Part sets at and offset alike, which suits a part
// without a parent; a child needs its offset changed to be relative to the parent. DrawFixture
// adds real models: a test registers them, uploads them through the registry, then draws into a
// recording device and reads the draws in order, the body first.
RigPart Part(uint8_t bone, float x, float y, float z) {
  RigPart p;
  p.bone = bone;
  p.at[0] = p.offset[0] = x;
  p.at[1] = p.offset[1] = y;
  p.at[2] = p.offset[2] = z;
  return p;
}

CreatureType OnePart(const RigPart& p, float voxelSize) {
  CreatureType t;
  t.voxelSize = voxelSize;
  t.parts.push_back(p);
  // Extra parts have no entry in partOfBone, so the bone number is checked before it is used as an
  // index.
  if (p.bone < kBoneExtra) t.partOfBone[p.bone] = 0;
  return t;
}

TEST(RigMatrices, PartPlacementYawAndTilt) {
  RigPart head = Part(kBoneHead, 0, 10, 0);
  head.pivot[0] = 1;
  head.pivot[1] = 2;
  head.pivot[2] = 3;
  Matrix4 m[kMaxRigMatrices];
  RigPose pose;
  ASSERT_EQ(ComputeRigMatrices(OnePart(head, 1.0f), pose, m, 0, 0, 0), 1u);
  // The matrix places the joint and leaves the pivot to whoever draws, so the test applies it: (0,
  // 10, 0) less (1, 2, 3) is (-1, 8, -3).
  const Matrix4 drawn = m[0] * Matrix4::Translation(-1, -2, -3);
  EXPECT_FLOAT_EQ(drawn.m[12], -1);
  EXPECT_FLOAT_EQ(drawn.m[13], 8);
  EXPECT_FLOAT_EQ(drawn.m[14], -3);

  pose.bodyYaw = 0.5f;
  ComputeRigMatrices(OnePart(Part(kBoneBody, 1, 2, 3), 0.1f), pose, m, 10, 20, 30);
  // The first column is the model's x axis, turned and scaled by the voxel size: 0.1 * cos 0.5 =
  // 0.0878 and -0.1 * sin 0.5 = -0.0479.
  EXPECT_NEAR(m[0].m[0], 0.0878f, 1e-4);
  EXPECT_NEAR(m[0].m[1], 0.0f, 1e-6);
  EXPECT_NEAR(m[0].m[2], -0.0479f, 1e-4);

  RigPose tilted;
  tilted.bodyPitch = 0.4f;
  tilted.bodyPitchPivotY = 2;
  ComputeRigMatrices(OnePart(Part(kBoneBody, 0, 0, 0), 1.0f), tilted, m, 0, 0, 0);
  EXPECT_NEAR(m[0].m[12], 0.0f, 1e-5);
  // The origin lies 2 below the pivot, so tilting by 0.4 lifts it to 2 - 2 * cos 0.4 = 0.158 and
  // swings it to z = -2 * sin 0.4 = -0.779.
  EXPECT_NEAR(m[0].m[13], 0.158f, 1e-3);
  EXPECT_NEAR(m[0].m[14], -0.779f, 1e-3);
}

TEST(RigMatrices, AtMostThirtyTwoAndExtraIgnoresThePose) {
  CreatureType t;
  t.voxelSize = 1;
  // Forty parts, each with its index as x, so a matrix tells which part it came from.
  for (int i = 0; i < 40; ++i) t.parts.push_back(Part(kBoneExtra, static_cast<float>(i), 0, 0));
  RigPose pose;
  for (float& s : pose.slots[kBoneExtra].scale) s = 2;
  pose.slots[kBoneExtra].offset[1] = 5;
  Matrix4 m[kMaxRigMatrices];
  ASSERT_EQ(ComputeRigMatrices(t, pose, m, 0, 0, 0), 32u);
  // The last matrix belongs to part 31: parts are taken in order and the last eight dropped. The
  // scale of 2 and the lift of 5 in the pose have left no trace.
  EXPECT_FLOAT_EQ(m[31].m[12], 31);
  EXPECT_FLOAT_EQ(m[31].m[13], 0);
  EXPECT_FLOAT_EQ(m[31].m[0], 1);
}

TEST(RigMatrices, ChildrenHangFromTheirParentsAndInheritItsScale) {
  CreatureType t;
  t.voxelSize = 1;
  t.parts.push_back(Part(kBoneBody, 0, 4, 0));
  RigPart tail = Part(kBoneTail, 0, 6, -3);
  // An index into parts, naming the body pushed just before; the parent stands ahead of its child.
  tail.parent = 0;
  tail.offset[1] = 2;  // at minus the body's at
  t.parts.push_back(tail);
  t.partOfBone[kBoneBody] = 0;
  t.partOfBone[kBoneTail] = 1;
  RigPose pose;
  pose.slots[kBoneBody].scale[1] = 2;
  Matrix4 m[kMaxRigMatrices];
  ComputeRigMatrices(t, pose, m, 0, 0, 0);
  // The parent's y scale stretches the child's offset, 4 + 2 * 2 = 8, and the child's own y axis
  // too, while z keeps its plain -3.
  EXPECT_FLOAT_EQ(m[1].m[13], 4 + 2 * 2);
  EXPECT_FLOAT_EQ(m[1].m[14], -3);
  EXPECT_FLOAT_EQ(m[1].m[5], 2);
}

struct DrawFixture : ::testing::Test {
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  uint16_t Model(int32_t x, int32_t y, int32_t z) {
    VoxelModel m;
    m.Init(x, y, z);
    for (uint8_t& v : m.voxels) v = 1;
    m.palette[0] = 0;
    const uint16_t id = registry.AddVariantFromModel("m" + std::to_string(registry.Count()), m);
    // Set before the upload so that a mirrored mesh is made as well; the left wing is drawn with
    // it.
    registry.entries[id].mirrorWanted = 1;
    return id;
  }
  CreatureType Figure(int32_t bodyWidth, int32_t bodyHeight) {
    CreatureType t;
    t.voxelSize = 1;
    RigPart body = Part(kBoneBody, 0, 10, 0);
    body.model = Model(bodyWidth, bodyHeight, 4);
    // The pivot sits in the middle of the width and of the depth of 4 but at the bottom in y, so
    // the body stands on its joint at height 10.
    body.pivot[0] = bodyWidth / 2.0f;
    body.pivot[2] = 2;
    t.parts.push_back(body);
    t.partOfBone[kBoneBody] = 0;
    return t;
  }
  // The scale of the drawn model's x axis.
  static float ScaleOf(const test::ModelRecordingDevice::Draw& d) {
    // The length of the first column. Turning does not change it, so at voxel size 1 it is the
    // scale alone.
    return std::sqrt(d.matrix[0] * d.matrix[0] + d.matrix[1] * d.matrix[1] + d.matrix[2] * d.matrix[2]);
  }
};

TEST_F(DrawFixture, GrowsAboutTheFeet) {
  CreatureType t = Figure(8, 12);
  registry.UploadPending(&device);
  CharacterAppearance none;
  DrawRiggedModel(&device, registry, t, RigPose{}, {100, 0, 0}, ItemModelRow{}, 2.0f, 0, ItemModelRow{}, none);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_FLOAT_EQ(device.draws[0].matrix[12], 100 - 2 * 4);  // x offsets double from 100
  // The joint's height of 10 doubles to 20 because growth is measured from the feet at y 0.
  EXPECT_FLOAT_EQ(device.draws[0].matrix[13], 20);
  EXPECT_FLOAT_EQ(ScaleOf(device.draws[0]), 2);
}

TEST_F(DrawFixture, SaddlesOnlyOnSaddledMounts) {
  CreatureType t = Figure(8, 12);
  RigPart saddle = Part(kBoneExtra, 0, 12, 0);
  saddle.saddle = 1;
  saddle.model = Model(4, 1, 4);
  t.parts.push_back(saddle);
  registry.UploadPending(&device);
  CharacterAppearance extras;
  DrawRiggedModel(&device, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  EXPECT_EQ(device.draws.size(), 1u);
  extras.saddled = 1;
  DrawRiggedModel(&device, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  // The draws are not cleared in between: one from the bare mount, then body and saddle, make
  // three.
  EXPECT_EQ(device.draws.size(), 3u);
  // No device, or no parts: nothing at all.
  DrawRiggedModelIfAny(nullptr, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  DrawRiggedModelIfAny(&device, registry, CreatureType{}, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  EXPECT_EQ(device.draws.size(), 3u);
}

TEST_F(DrawFixture, BackAndBeltItemsFitTheTorso) {
  struct Case {
    int32_t bodyWidth, bodyHeight, backWidth, backHeight;
    float scale;
  };
  // On a torso 8 wide and 12 tall, an item 10 wide shrinks to 9 and one 24 tall to 14. The third
  // already fits and is not enlarged.
  const Case cases[] = {{8, 12, 10, 4, 0.9f}, {8, 12, 4, 24, 14.0f / 24.0f}, {8, 12, 4, 4, 1.0f}};
  for (const Case& c : cases) {
    device.draws.clear();
    CreatureType t = Figure(c.bodyWidth, c.bodyHeight);
    CharacterAppearance extras;
    extras.backModel = Model(c.backWidth, c.backHeight, 2);
    // Has to happen inside the loop, since each case registers new models.
    registry.UploadPending(&device);
    DrawRiggedModel(&device, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_NEAR(ScaleOf(device.draws[1]), c.scale, 1e-5);
  }
  device.draws.clear();
  CreatureType t = Figure(8, 12);
  CharacterAppearance extras;
  extras.beltModel = Model(4, 12, 2);
  registry.UploadPending(&device);
  DrawRiggedModel(&device, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  ASSERT_EQ(device.draws.size(), 2u);
  // An item as tall as the torso, 12, comes out 7.2 tall.
  EXPECT_NEAR(ScaleOf(device.draws[1]), 0.6f, 1e-5);
}

TEST_F(DrawFixture, WingsMoveBackBehindABackItem) {
  CreatureType t = Figure(8, 12);
  CharacterAppearance extras;
  extras.wingsModel = Model(16, 18, 3);
  registry.UploadPending(&device);
  DrawRiggedModel(&device, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  // One draw for the body and one for each half of the wings.
  ASSERT_EQ(device.draws.size(), 3u);
  const float alone = device.draws[1].matrix[14];
  // The left half is the mirrored mesh.
  EXPECT_EQ(device.draws[2].mesh, registry.entries[extras.wingsModel].mirroredMesh.id);
  device.draws.clear();
  extras.backModel = Model(4, 4, 2);
  // The back item was registered after the first upload, so its mesh needs another one.
  registry.UploadPending(&device);
  DrawRiggedModel(&device, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  ASSERT_EQ(device.draws.size(), 4u);
  // The back item now takes index 1 and the wings start at 2. They move back by its scaled depth,
  // 1 * 2, and a gap of 0.1.
  EXPECT_NEAR(device.draws[2].matrix[14], alone - (1.0f * 2 + 0.1f), 1e-5);
  // A cape in the wings slot pushes the back item 2.6 further back instead.
  device.draws.clear();
  extras.capeWings = 1;
  DrawRiggedModel(&device, registry, t, RigPose{}, {}, ItemModelRow{}, 1, 0, ItemModelRow{}, extras);
  ASSERT_EQ(device.draws.size(), 4u);
  EXPECT_NEAR(device.draws[1].matrix[14], -(2 + 0.05f + 2.6f) + 4 * 0.0f, 2.0f);
}

TEST_F(DrawFixture, HeldItemTip) {
  CreatureType t = Figure(8, 12);
  t.parts.push_back(Part(kBoneHandR, -5, 8, 1));
  t.partOfBone[kBoneHandR] = 1;
  ItemModelRow sword;
  sword.modelId = Model(1, 1, 10);
  sword.grip[2] = 1;
  sword.tip[2] = 9;
  sword.hasTip = 1;
  Vector3 grip, tip;
  ASSERT_TRUE(ComputeHeldItemTip(t, RigPose{}, {1, 2, 3}, sword, grip, tip));
  // The grip is the figure's place plus the hand's: 1 - 5 = -4, 2 + 8 = 10, 3 + 1 = 4.
  EXPECT_FLOAT_EQ(grip.x, -4);
  EXPECT_FLOAT_EQ(grip.y, 10);
  // The tip is measured from the grip cell, 9 - 1 = 8 further along z.
  EXPECT_FLOAT_EQ(tip.z, 4 + 8);
  sword.hasTip = 0;
  // An item without a tip still succeeds, and the tip then falls on the grip; just the missing
  // hand below makes the call fail.
  ASSERT_TRUE(ComputeHeldItemTip(t, RigPose{}, {1, 2, 3}, sword, grip, tip));
  EXPECT_FLOAT_EQ(tip.z, grip.z);
  EXPECT_FALSE(ComputeHeldItemTip(Figure(8, 12), RigPose{}, {}, sword, grip, tip));
}

}  // namespace

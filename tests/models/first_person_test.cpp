// The first-person hands: the near projection, the camera it sets and
// restores, and where the hands and items sit for the hand poses.

#include "models/first_person.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/vector_math.h"
#include "models/model_device.h"
#include "models/model_registry.h"

namespace {

using namespace game;

// Checks the near projection by its matrix entries, then the drawing of the hands through a
// fixture that builds a small registry and a device that records calls. The fixture uploads three
// cubes of different sizes and gives race 0 two hands; tests set pose and timing in
// registry.local, draw, and look a model up among the recorded draws by mesh id. The later tests
// compare the tip recorded ahead of the draw with the drawn item, and cover a missing tip, race
// and device.
TEST(FirstPerson, NearProjection) {
  const Matrix4 p = FirstPersonProjection(1.5707964f, 16.0f / 9.0f);
  // The tangent of half the 90 degree angle is 1, so y keeps scale 1 and x is divided by the
  // aspect: 9/16 = 0.5625.
  EXPECT_NEAR(p.m[5], 1.0f, 1e-6);
  EXPECT_NEAR(p.m[0], 0.5625f, 1e-6);
  // Clip z over clip w for a point straight ahead, with w = m[11] * z: it runs from about -1 at z
  // 0.01 to about 1 at z 64.
  auto depth = [&](float z) { return (p.m[10] * z + p.m[14]) / (p.m[11] * z); };
  EXPECT_NEAR(depth(0.01f), -1.0003125f, 1e-6);
  EXPECT_NEAR(depth(64.0f), 0.9999999f, 1e-6);
}

struct FirstPersonFixture : ::testing::Test {
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  std::vector<CreatureType> races{1};
  uint16_t handModel = 0, itemModel = 0, shieldModel = 0;

  uint16_t Model(int32_t side) {
    VoxelModel m;
    m.Init(side, side, side);
    for (uint8_t& v : m.voxels) v = 1;
    m.palette[0] = 0;
    return registry.AddVariantFromModel("m" + std::to_string(side), m);
  }
  void SetUp() override {
    handModel = Model(3);
    itemModel = Model(4);
    shieldModel = Model(5);
    CreatureType& race = races[0];
    race.voxelSize = 0.1f;
    RigPart r, l;
    r.bone = kBoneHandR;
    r.model = handModel;
    l.bone = kBoneHandL;
    l.model = handModel;
    l.mirror = 1;
    race.parts = {r, l};
    race.partOfBone[kBoneHandR] = 0;
    race.partOfBone[kBoneHandL] = 1;
    registry.races = &races;
    // Both hands share one model and the left one is mirrored, so the mirror is asked for before
    // the upload below.
    registry.entries[handModel].mirrorWanted = 1;
    registry.itemModels.resize(1);
    registry.itemModels[0].modelId = itemModel;
    registry.itemModels[0].tip[2] = 4;
    registry.itemModels[0].hasTip = 1;
    registry.UploadPending(&device);
    registry.local.raceIndex = 0;
    registry.local.heldItem = 0;
  }
  // The translation of the draw of a model.
  const test::ModelRecordingDevice::Draw* DrawOf(uint16_t model) const {
    // The first match wins, so for the hand model, drawn twice, this is only one of the hands. The
    // pointer goes into device.draws and is dead after the next clear.
    for (const auto& d : device.draws)
      if (d.mesh == registry.entries[model].mesh.id) return &d;
    return nullptr;
  }
  void Run() {
    device.draws.clear();
    device.cameras.clear();
    // The eye is at the origin without yaw or pitch, so recorded translations compare directly
    // with the pose's offsets. The 7 marks the world's camera, so its return as the second camera
    // shows in element 12.
    const Matrix4 main = Matrix4::Translation(7, 7, 7);
    DrawFirstPersonModel(registry, &device, {0, 0, 0}, main, 0, 0, 1.5f, 1.2f);
    ASSERT_EQ(device.cameras.size(), 2u);
    EXPECT_EQ(device.cameras[1][12], 7.0f);  // the world's camera back
    EXPECT_EQ(device.blockLight, 0.0f);
    EXPECT_EQ(device.skyLight, 1.0f);
  }
};

TEST_F(FirstPersonFixture, SlashAtItsMiddle) {
  LocalAvatarState& local = registry.local;
  local.heldPose = static_cast<uint8_t>(HeldPose::Slash);
  local.actionSeconds = 1;
  local.anim.acting = 1;
  local.anim.actionTime = 0.5f;
  Run();
  EXPECT_EQ(device.depthClears, 1u);
  ASSERT_EQ(device.draws.size(), 3u);  // two hands and the sword
  const auto* item = DrawOf(itemModel);
  ASSERT_NE(item, nullptr);
  EXPECT_NEAR(item->matrix[12], 0.2f, 1e-5);
  EXPECT_NEAR(item->matrix[13], -0.28f, 1e-5);
  EXPECT_NEAR(item->matrix[14], 0.72f + 0.02f, 1e-5);
  EXPECT_EQ(local.tipValid, 1);
}

TEST_F(FirstPersonFixture, ShortActionsUseTheFloor) {
  LocalAvatarState& local = registry.local;
  local.heldPose = static_cast<uint8_t>(HeldPose::Item);
  // 0.01 of 0.02 seconds would be t = 0.5; the length is raised to 0.05, so t = 0.01 / 0.05 = 0.2.
  // There s is 0.588 and the x below 0.3 - 0.047 - 0.07 = 0.183, against 0.15 at t = 0.5.
  local.actionSeconds = 0.02f;
  local.anim.acting = 1;
  local.anim.actionTime = 0.01f;  // t = 0.2
  Run();
  const float s = std::sin(3.14159265f * 0.2f);
  const auto* item = DrawOf(itemModel);
  ASSERT_NE(item, nullptr);
  // A held block: 0.05 units a voxel, whatever the race's voxel size.
  const float scale = std::sqrt(item->matrix[0] * item->matrix[0] + item->matrix[1] * item->matrix[1] +
                                item->matrix[2] * item->matrix[2]);
  // A turn keeps the length of the first column, so what is left is the scale alone; the fixture's
  // race has 0.1.
  EXPECT_NEAR(scale, 0.05f, 1e-6);
  EXPECT_NEAR(item->matrix[12], 0.3f - 0.08f * s - 0.07f, 1e-5);
}

TEST_F(FirstPersonFixture, BowInTheOtherHand) {
  LocalAvatarState& local = registry.local;
  local.heldPose = static_cast<uint8_t>(HeldPose::Bow);
  local.actionSeconds = 1;
  local.anim.acting = 1;
  local.anim.actionTime = 0.3f;
  // A shield is set as well, so its absence below comes from the pose and not from an empty
  // offhand.
  local.appearance.offhand.modelId = shieldModel;
  Run();
  const auto* bow = DrawOf(itemModel);
  ASSERT_NE(bow, nullptr);
  EXPECT_NEAR(bow->matrix[12], -0.18f, 1e-5);
  EXPECT_NEAR(bow->matrix[13], -0.2f, 1e-5);
  EXPECT_NEAR(bow->matrix[14], 0.68f, 1e-5);
  EXPECT_EQ(DrawOf(shieldModel), nullptr);  // two-handed: no shield
  // The item hand drew back to z 0.5.
  bool drawnBack = false;
  // Any draw may match, but the bow itself sits at z 0.68, outside the 0.05 window round 0.5.
  for (const auto& d : device.draws) drawnBack = drawnBack || std::fabs(d.matrix[14] - 0.5f) < 0.05f;
  EXPECT_TRUE(drawnBack);
}

TEST_F(FirstPersonFixture, RaisedShieldBesideASword) {
  LocalAvatarState& local = registry.local;
  local.heldPose = static_cast<uint8_t>(HeldPose::Slash);
  local.appearance.offhand.modelId = shieldModel;
  local.appearance.offhandRaised = 1;
  Run();
  const auto* shield = DrawOf(shieldModel);
  ASSERT_NE(shield, nullptr);
  EXPECT_NEAR(shield->matrix[12], -0.16f, 1e-5);
  EXPECT_NEAR(shield->matrix[13], -0.09f, 1e-5);
  EXPECT_NEAR(shield->matrix[14], 0.44f, 1e-5);
}

// The world pass hangs the fishing line from the held item's tip before the
// hands are drawn over everything: the tip recorded for it must be the one
// the hands' draw then puts on the item, its drawn matrix applied to the
// item's tip, at rest and in action, walking, from a turned and pitched eye.
TEST_F(FirstPersonFixture, TheTipRecordedBeforeTheHandsIsWhereTheyDrawTheItem) {
  struct Case {
    const char* name;
    HeldPose pose;
    uint8_t acting;
    float actionTime, walkAmount;
  };
  const Case cases[] = {{"tool at rest", HeldPose::Tool, 0, 0.0f, 0.0f},
                        {"tool swinging, walking", HeldPose::Tool, 1, 0.3f, 1.0f},
                        {"bow drawn, in the other hand", HeldPose::Bow, 1, 0.3f, 0.5f},
                        {"slash at its middle", HeldPose::Slash, 1, 0.5f, 0.0f}};
  const Vector3 eye{3.0f, 70.0f, -5.0f};
  const float yaw = 0.7f, pitch = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalAvatarState& local = registry.local;
    local.heldPose = static_cast<uint8_t>(c.pose);
    local.actionSeconds = 1;
    local.anim.acting = c.acting;
    local.anim.actionTime = c.actionTime;
    local.anim.walkPhase = 1.1f;
    local.anim.walkAmount = c.walkAmount;
    local.anim.time = 2.0f;
    // Cleared for each case: the draw at the end of the previous one can leave a valid tip, which
    // would hide a call that records nothing.
    local.tipValid = 0;
    local.tip = Vector3{};
    RecordFirstPersonTip(registry, eye, yaw, pitch);
    ASSERT_EQ(local.tipValid, 1);
    const Vector3 recorded = local.tip;
    device.draws.clear();
    DrawFirstPersonModel(registry, &device, eye, Matrix4(), yaw, pitch, 1.5f, 1.2f);
    const auto* item = DrawOf(itemModel);
    ASSERT_NE(item, nullptr);
    const float* m = item->matrix;
    // Columns are stored one after another, so with x and y at 0 the point is four times the z
    // column plus the translation.
    const Vector3 drawn{m[8] * 4 + m[12], m[9] * 4 + m[13], m[10] * 4 + m[14]};  // the tip (0, 0, 4)
    EXPECT_NEAR(recorded.x, drawn.x, 1e-5f);
    EXPECT_NEAR(recorded.y, drawn.y, 1e-5f);
    EXPECT_NEAR(recorded.z, drawn.z, 1e-5f);
    // Ahead of the eye, within an arm's reach.
    EXPECT_LT(Length(recorded - eye), 1.5f);
  }
}

TEST_F(FirstPersonFixture, AnItemWithoutATipClearsTheRecordedOneAndNoRaceLeavesIt) {
  LocalAvatarState& local = registry.local;
  local.tipValid = 1;
  local.tip = Vector3{9, 9, 9};
  registry.itemModels[0].hasTip = 0;
  RecordFirstPersonTip(registry, {}, 0, 0);
  EXPECT_EQ(local.tipValid, 0);
  // The first call cleared the flag; it is set again so that the call without a race can be seen
  // to leave both flag and point alone.
  local.tipValid = 1;
  registry.races = nullptr;
  RecordFirstPersonTip(registry, {}, 0, 0);
  EXPECT_EQ(local.tipValid, 1);
  EXPECT_EQ(local.tip.x, 9.0f);
}

TEST_F(FirstPersonFixture, NothingWithoutARaceOrDevice) {
  DrawFirstPersonModel(registry, nullptr, {}, Matrix4(), 0, 0, 1, 1);
  registry.races = nullptr;
  DrawFirstPersonModel(registry, &device, {}, Matrix4(), 0, 0, 1, 1);
  EXPECT_TRUE(device.draws.empty());
  EXPECT_TRUE(device.cameras.empty());
}

}  // namespace

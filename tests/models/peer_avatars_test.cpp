// The other players' figures: how a pose record and what a player announced
// become a drawn hero and pet, the snapshots left for the shadow pass, and
// the bound on the models one player can make the registry build.

#include "models/peer_avatars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "models/model_device.h"
#include "models/model_registry.h"
#include "world/world_fixture.h"

namespace game {
namespace {

uint16_t OneVoxelModel(ModelRegistry& r, uint32_t colour) {
  VoxelModel m;
  m.Init(2, 2, 2);
  m.voxels[0] = 1;
  m.voxels[1] = 2;
  m.palette[1] = colour;
  m.palette[2] = colour ^ 0x00FFFF00u;
  return r.AddVariantFromModel("m" + std::to_string(r.Count()), m);
}

struct PeerRig : ::testing::Test {
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  ItemRegistry items;
  std::vector<CreatureType> races;
  std::vector<CreatureType> creatures;
  std::unique_ptr<World> world = test::MakeFlatWorld(1);
  PeerPose poses[kPeerSlots];
  uint16_t sword = 0;

  void SetUp() override {
    ItemDef def;
    def.id = "sword";
    def.weaponType = 4;
    sword = items.Add(std::move(def));
    CreatureType race;
    race.id = "human";
    RigPart body, hand;
    body.bone = kBoneBody;
    body.model = OneVoxelModel(registry, 0xFF2040C0u);
    hand.bone = kBoneHandR;
    hand.model = OneVoxelModel(registry, 0xFF808080u);
    race.parts = {body, hand};
    race.partOfBone[kBoneBody] = 0;
    race.partOfBone[kBoneHandR] = 1;
    AppearanceOption skin;
    skin.id = "skin";
    skin.indices = {1};
    for (uint32_t c = 0; c < 40; ++c) skin.choiceColors.push_back(0xFF000000u | c * 0x010203u);
    race.appearance = {skin};
    races.push_back(race);
    CreatureType wolf;
    wolf.id = "wolf";
    RigPart wolfBody;
    wolfBody.bone = kBoneBody;
    wolfBody.model = OneVoxelModel(registry, 0xFF555555u);
    wolf.parts = {wolfBody};
    wolf.partOfBone[kBoneBody] = 0;
    wolf.mountable = 1;
    creatures.push_back(wolf);
    registry.races = &races;
    registry.creatures = &creatures;
    registry.gliderFrameModel = OneVoxelModel(registry, 0xFF00FF00u);
    registry.itemModels.resize(items.Count());
    registry.itemModels[sword].modelId = OneVoxelModel(registry, 0xFFFFFFFFu);
    registry.UploadPending(&device);
    for (PeerPose& p : poses) p = PeerPose{};
  }
  // A player standing on the grass of the flat world.
  PeerPose& Stand(uint32_t slot, uint8_t flags = 0) {
    PeerPose& p = poses[slot];
    p.active = 1;
    p.position = Vector3{8.5f, 65.0f, 8.5f};
    p.yaw = 1.0f;
    p.flags = flags;
    p.heldItem = sword;
    return p;
  }
  void Draw(float dt = 1.0f / 60.0f) { DrawPeerAvatars(registry, &device, poses, *world, items, dt); }
  PeerAvatar& Peer(uint32_t slot) { return registry.peers[slot]; }
  void WithPet(uint32_t slot, uint8_t flags, float rideHeight = 0.0f) {
    PeerAvatar& p = Peer(slot);
    p.appearanceReceived = 1;
    p.pet.type = 0;
    p.pet.flags = flags;
    p.pet.scale = 1.5f;
    p.pet.rideHeight = rideHeight;
  }
  // Recoloured lists alive: both parts of the race wear the skin colour.
  uint32_t LiveLists() const {
    uint32_t n = 0;
    for (const ModelEntry& e : registry.entries) n += e.baseId != kNoModelId ? 1 : 0;
    return n / 2;
  }
  uint32_t LiveSculptModels() const {
    uint32_t n = 0;
    for (const ModelEntry& e : registry.entries) n += e.name.rfind("#sculpt", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(PeerRig, AnInactiveSlotDrawsNothingAndForgetsItsFigure) {
  Stand(2);
  Draw();
  EXPECT_EQ(Peer(2).snapshot.valid, 1);
  EXPECT_EQ(Peer(2).snapshot.type, &races[0]);
  EXPECT_EQ(Peer(2).snapshot.held.modelId, registry.itemModels[sword].modelId);
  EXPECT_FALSE(device.draws.empty());
  EXPECT_EQ(device.skyLight, 1.0f);  // put back after the last slot
  device.draws.clear();
  poses[2].active = 0;
  Draw();
  EXPECT_TRUE(device.draws.empty());
  EXPECT_EQ(Peer(2).snapshot.valid, 0);
  EXPECT_EQ(Peer(2).petSnapshot.valid, 0);
  EXPECT_EQ(Peer(2).tracker.initialised, 0);
  EXPECT_EQ(Peer(2).anim.initialised, 0);
}

TEST_F(PeerRig, PosesFromTheFlags) {
  struct Case {
    const char* what;
    uint8_t flags;
    float dropped;    // below the feet
    bool handsEmpty;  // at a stall
    float bodyPitch;  // lying flat
    uint8_t gliding;
  };
  const float halfPi = std::numbers::pi_v<float> / 2.0f;
  const Case kCases[] = {
      {"standing", 0x00, 0.0f, false, 0.0f, 0},
      {"at a stall", 0x20, 0.0f, true, 0.0f, 0},
      {"lying down", 0x80 | 0x40, 0.6f, false, -halfPi, 0},
      {"gliding", 0x10 | 0x08, 0.0f, false, 0.0f, 1},
  };
  for (const Case& c : kCases) {
    ResetPeerAvatar(registry, 1, &device);
    Stand(1, c.flags);
    Draw();
    const AvatarSnapshot& s = Peer(1).snapshot;
    EXPECT_NEAR(s.position.y, 65.0f - c.dropped, 1e-5f) << c.what;
    EXPECT_EQ(s.held.modelId == kNoModelId, c.handsEmpty) << c.what;
    if (c.bodyPitch != 0.0f) {
      EXPECT_FLOAT_EQ(s.pose.bodyPitch, c.bodyPitch) << c.what;
    }
    EXPECT_EQ(s.appearance.gliding, c.gliding) << c.what;
    EXPECT_EQ(s.appearance.stallOpen, c.flags >> 5 & 1) << c.what;
    EXPECT_EQ(s.appearance.ridePose, (c.flags & 0x40) && !(c.flags & 0x80)) << c.what;
    // Nobody's appearance names a glider: the default frame is worn.
    EXPECT_EQ(s.appearance.gliderModel, static_cast<int16_t>(registry.gliderFrameModel)) << c.what;
  }
}

TEST_F(PeerRig, ARiderSitsOnHisMountAtMostSixBlocksUp) {
  struct Case {
    float rideHeight;
    float raised;
  };
  for (const Case& c : {Case{1.25f, 1.25f}, Case{9.0f, 6.0f}, Case{-3.0f, 0.0f}}) {
    ResetPeerAvatar(registry, 4, &device);
    Stand(4);
    WithPet(4, 3, c.rideHeight);
    Draw();
    const PeerAvatar& p = Peer(4);
    EXPECT_NEAR(p.snapshot.position.y, 65.0f + c.raised, 1e-5f) << c.rideHeight;
    EXPECT_EQ(p.snapshot.appearance.ridePose, 1);
    ASSERT_EQ(p.petSnapshot.valid, 1);
    EXPECT_FLOAT_EQ(p.petSnapshot.position.y, 65.0f);  // the mount stands where the rider's feet are
    EXPECT_FLOAT_EQ(p.petSnapshot.scale, 1.5f);
  }
}

TEST_F(PeerRig, ALoosePetWaitsForItsPositionAndKeepsItsPoseWhenDown) {
  Stand(3);
  WithPet(3, 1);
  Draw();
  EXPECT_EQ(Peer(3).petSnapshot.valid, 0);  // no position yet
  Peer(3).petPoseReceived = 1;
  Peer(3).petPose.position = Vector3{10.5f, 65.0f, 8.5f};
  Peer(3).pet.scale = 9.0f;  // out of range: 1
  Peer(3).pet.variant = 7;   // the wolf has no variants: 0
  Draw();
  const PetSnapshot& pet = Peer(3).petSnapshot;
  ASSERT_EQ(pet.valid, 1);
  EXPECT_FLOAT_EQ(pet.position.x, 10.5f);
  EXPECT_FLOAT_EQ(pet.scale, 1.0f);
  EXPECT_EQ(pet.variant, 0u);
  // Knocked out: its pose does not move on.
  Peer(3).petPose.flags = 1;
  const float before = Peer(3).petAnim.time;
  Draw(0.5f);
  EXPECT_FLOAT_EQ(Peer(3).petAnim.time, before);
  // The pet put away: none drawn, its tracker restarts.
  Peer(3).pet.flags = 0;
  Draw();
  EXPECT_EQ(Peer(3).petSnapshot.valid, 0);
  EXPECT_EQ(Peer(3).petTracker.initialised, 0);
}

TEST_F(PeerRig, TheShadowPassDrawsTheFiguresLeftBehind) {
  Stand(5);
  WithPet(5, 3, 1.0f);
  Draw();
  const size_t main = device.draws.size();
  device.draws.clear();
  DrawPeerShadows(registry, &device);
  EXPECT_EQ(device.draws.size(), main);
}

// However many sculptures and colours a player sends, the registry holds a
// few models of his at a time, and none once he left.
TEST_F(PeerRig, OnePlayerCannotUseUpTheModelIds) {
  Stand(6);
  PeerAvatar& p = Peer(6);
  p.appearanceReceived = 1;
  const size_t variantsBefore = registry.typeVariants.size();
  for (int i = 0; i < 60; ++i) {
    p.sculpt = {SculptVoxel{static_cast<int8_t>(i % 50), 1, 1, static_cast<uint8_t>(1 + i % 8)}};
    p.options = {static_cast<uint8_t>(1 + i % 39)};
    p.rebuildVariant = 1;
    Draw();
    ASSERT_LE(LiveSculptModels(), 2u) << i;
    ASSERT_LE(LiveLists(), 1u) << i;
    ASSERT_LE(registry.typeVariants.size(), variantsBefore + 1) << i;
    if (i < static_cast<int>(kPeerVariantBudget)) {
      ASSERT_NE(p.variant, 0u) << i;
    }
  }
  EXPECT_EQ(LiveSculptModels(), 1u);
  EXPECT_NE(Peer(6).snapshot.held.modelId, registry.itemModels[sword].modelId);  // the sculpted one
  // Past his few new variants, new choices show the race's own colours.
  EXPECT_EQ(p.variant, 0u);
  EXPECT_EQ(LiveLists(), 0u);

  poses[6].active = 0;
  ResetPeerAvatar(registry, 6, &device);
  EXPECT_EQ(LiveSculptModels(), 0u);
  EXPECT_EQ(Peer(6).appearanceReceived, 0);
  EXPECT_EQ(Peer(6).variantsBuilt, 0u);
  // The ids given back are handed out again before the registry grows.
  const uint32_t count = registry.Count();
  Stand(6);
  p.appearanceReceived = 1;
  p.options = {7};
  p.rebuildVariant = 1;
  Draw();
  EXPECT_EQ(registry.Count(), count);
  EXPECT_EQ(LiveLists(), 1u);
}

TEST_F(PeerRig, AVariantWornByAnotherStaysUntilNobodyWearsIt) {
  for (uint32_t slot : {1u, 2u}) {
    Stand(slot);
    Peer(slot).appearanceReceived = 1;
    Peer(slot).options = {5};
  }
  Draw();
  ASSERT_NE(Peer(1).variant, 0u);
  EXPECT_EQ(Peer(2).variant, Peer(1).variant);
  EXPECT_EQ(LiveLists(), 1u);
  poses[1].active = 0;
  ResetPeerAvatar(registry, 1, &device);
  Draw();
  EXPECT_EQ(LiveLists(), 1u);  // still worn in slot 2
  EXPECT_NE(Peer(2).variant, 0u);
  // The hero's own look is never taken from under him.
  registry.local.variant = Peer(2).variant;
  registry.local.variantRace = 0;
  poses[2].active = 0;
  ResetPeerAvatar(registry, 2, &device);
  EXPECT_EQ(LiveLists(), 1u);
  registry.local.variantRace = 0xFFFFFFFFu;
  Stand(3);
  Peer(3).appearanceReceived = 1;
  Peer(3).options = {6};
  Draw();
  poses[3].active = 0;
  ResetPeerAvatar(registry, 3, &device);
  EXPECT_EQ(LiveLists(), 1u);  // the hero's kept, slot 3's given back
}

}  // namespace
}  // namespace game

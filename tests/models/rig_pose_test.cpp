// Posing rigs: the shared state update (frame cut, heading, walk phase,
// action cycle), the styles' poses and the biped's hand poses, against
// worked values.

#include "models/rig_pose.h"
#include "core/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace game;

// PoseRig is run on small rigs and its numbers checked. Each call first advances a RigAnimState
// from the input and the frame time, then writes a RigPose from it, so results depend on the calls
// before. The RigPose tests step a state over several frames to see it ease, wrap and restart. The
// BipedPose tests instead set the eased amounts and times by hand and go through PoseAt, which
// poses at a frame time of 0 so that those values stay put.
CreatureType Style(uint8_t style) {
  CreatureType t;
  t.id = "t";
  t.style = style;
  t.voxelSize = 0.1f;
  return t;
}

// A biped whose hands hang at (-4, 10, 0) and (4, 10, 0).
CreatureType Biped() {
  CreatureType t = Style(0);
  // The rows follow the bone numbers, since the index also becomes the bone: body, head, right
  // hand, left hand. The feet get no part, yet their pose slots are filled all the same.
  const float at[4][3] = {{0, 8, 0}, {0, 14, 0}, {-4, 10, 0}, {4, 10, 0}};
  for (int i = 0; i < 4; ++i) {
    RigPart p;
    p.bone = static_cast<uint8_t>(i);
    for (int k = 0; k < 3; ++k) p.at[k] = p.offset[k] = at[i][k];
    t.parts.push_back(p);
    t.partOfBone[i] = i;
  }
  return t;
}

TEST(RigPose, LongFramesAreCut) {
  const CreatureType t = Style(1);
  RigAnimInput in;
  in.velocity[2] = 3;
  in.onGround = 1;
  RigAnimState a, b;
  RigPose pa, pb;
  PoseRig(t, in, a, pa, 0.5f);
  PoseRig(t, in, b, pb, 0.1f);
  // Exact equality works because both frames are cut to the same length and then take the same
  // path.
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.walkPhase, b.walkPhase);
  EXPECT_EQ(a.walkAmount, b.walkAmount);
  EXPECT_EQ(pa.slots[kBoneFootR].offset[2], pb.slots[kBoneFootR].offset[2]);
}

TEST(RigPose, AFreshStateAdoptsTheLookYaw) {
  const CreatureType t = Style(1);
  RigAnimInput in;
  in.lookYaw = 1.0f;
  in.velocity[0] = 5;
  RigAnimState s;
  RigPose p;
  // Moving along x would turn the body towards a quarter turn, but the first call takes the look
  // yaw, and a frame time of 0 leaves no room for easing.
  PoseRig(t, in, s, p, 0.0f);
  EXPECT_FLOAT_EQ(p.bodyYaw, 1.0f);
}

TEST(RigPose, SlowFiguresKeepTheirHeading) {
  const CreatureType t = Style(1);
  RigAnimInput in;
  in.onGround = 1;
  RigAnimState s;
  RigPose p;
  // Uses up the first-call adoption, so the later frames ease from a known heading of 0.
  PoseRig(t, in, s, p, 0.0f);  // body yaw 0
  in.velocity[0] = 0.5f;
  PoseRig(t, in, s, p, 0.05f);
  EXPECT_FLOAT_EQ(s.bodyYaw, 0.0f);
  in.velocity[0] = 0.7f;
  PoseRig(t, in, s, p, 0.05f);
  // Heading for +x is a yaw of pi / 2. One frame covers 1 - exp(-0.45), about 0.36 of the way, so
  // the yaw is near 0.57. At speed 0.5 it did not move at all.
  EXPECT_NEAR(s.bodyYaw, kPi / 2 * (1 - std::exp(-9 * 0.05f)), 1e-5);
}

TEST(RigPose, ShortActionsRestartEveryTwentiethOfASecond) {
  const CreatureType t = Style(0);
  RigAnimInput in;
  in.actionSeconds = 0.01f;
  in.actionHeld = 1;
  in.heldPose = static_cast<uint8_t>(HeldPose::Aimed);
  RigAnimState s;
  RigPose p;
  PoseRig(t, in, s, p, 0.01f);  // a cycle begins
  EXPECT_EQ(s.acting, 1);
  // A new cycle sets the recoil to 1, and the same frame already lets it decay at 14 a second.
  EXPECT_NEAR(s.recoil, std::exp(-0.14f), 1e-6);
  int restarts = 0;
  for (int i = 0; i < 8; ++i) {
    PoseRig(t, in, s, p, 0.025f);
    // A restart puts the time back to exactly 0. Frames of 0.025 fill a 0.05 cycle in two, so
    // every second frame restarts, with the recoil at exp(-0.35), about 0.705.
    if (s.actionTime == 0.0f) {
      ++restarts;
      EXPECT_GT(s.recoil, 0.7f);
    }
  }
  EXPECT_EQ(restarts, 4);  // 0.05 s cycles over 0.2 s
  in.actionHeld = 0;
  // Letting go does not cut the cycle short; 0.06 s is enough for the running one to end.
  for (int i = 0; i < 6; ++i) PoseRig(t, in, s, p, 0.01f);
  EXPECT_EQ(s.acting, 0);
}

TEST(RigPose, QuadrupedStride) {
  const CreatureType t = Style(1);  // voxel size 0.1: a stride of 1.25 blocks
  RigAnimInput in;
  in.onGround = 1;
  in.velocity[2] = 2.5f;
  RigAnimState s;
  RigPose p;
  float travelled = 0;
  for (int i = 0; i < 200; ++i) {
    PoseRig(t, in, s, p, 0.01f);
    travelled += 2.5f * 0.01f;
  }
  // Two seconds let the walk amount settle at the value for a speed of 2.5.
  EXPECT_NEAR(s.walkAmount, 0.5f, 1e-3);
  // The phase follows the distance and not the time: one turn for each 1.25 blocks, wrapped at 2
  // pi.
  const float expected = std::fmod(travelled / 1.25f * 2 * kPi, 2 * kPi);
  EXPECT_NEAR(s.walkPhase, expected, 1e-3);
}

TEST(RigPose, FlyersFoldTheirWingsOnTheGround) {
  CreatureType t = Style(3);
  t.flapRate = 4;
  RigAnimInput in;
  in.onGround = 1;
  RigAnimState s;
  RigPose p;
  for (int i = 0; i < 100; ++i) PoseRig(t, in, s, p, 0.01f);
  // After one second on the ground the phase is 0.35 * 2 * pi, about 2.2; the type's flap rate of
  // 4 plays no part until it flies.
  EXPECT_NEAR(s.cyclePhase, 0.7f * kPi * 1.0f, 1e-3);  // 0.35 beats a second
  EXPECT_GT(s.foldAmount, 0.99f);
  const float sC = std::sin(s.cyclePhase);
  // With the phase at 2.2 the sine is 0.81, so the angle is about 0.455. The tolerance leaves room
  // for a fold just short of 1, and the left wing mirrors the right.
  const float folded = 1.45f - 1.1f * (0.5f * sC + 0.5f);
  EXPECT_NEAR(p.slots[kBoneWingR].rotation[2], folded, 0.02f);
  EXPECT_NEAR(p.slots[kBoneWingL].rotation[2], -folded, 0.02f);
  in.onGround = 0;
  const float before = s.cyclePhase;
  PoseRig(t, in, s, p, 0.01f);
  // In the air the phase runs on from where it was at 4 beats a second, 0.25 in this frame, which
  // is too little to wrap and spoil the difference.
  EXPECT_NEAR(s.cyclePhase - before, 4 * 2 * kPi * 0.01f, 1e-4);
}

TEST(RigPose, UnknownStylesStayNeutral) {
  const CreatureType t = Style(6);
  RigAnimInput in;
  in.velocity[0] = 3;
  in.lookYaw = 0.3f;
  RigAnimState s;
  RigPose p;
  PoseRig(t, in, s, p, 0.05f);
  for (const BonePose& b : p.slots) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(b.offset[k], 0.0f);
      EXPECT_EQ(b.rotation[k], 0.0f);
      EXPECT_EQ(b.scale[k], 1.0f);
    }
  }
  // The shared update still runs for a style without poses, so the heading and the time are passed
  // on.
  EXPECT_NE(p.bodyYaw, 0.0f);
  EXPECT_FLOAT_EQ(p.time, 0.05f);
}

TEST(RigPose, InsectTripods) {
  RigAnimState s;
  s.walkPhase = 0;  // cos 1: the phase-sign-1 legs are up
  RigPose p;
  SetLimbSwing(s, p, 1.0f, kBoneFootR, 1, 1);
  SetLimbSwing(s, p, 1.0f, kBoneFootL, -1, -1);
  EXPECT_FLOAT_EQ(p.slots[kBoneFootR].offset[1], 0.5f);
  EXPECT_FLOAT_EQ(p.slots[kBoneFootR].rotation[2], 0.35f);
  // The opposite sign puts this leg at cosine -1. The lift is held at 0, so the foot stays on the
  // ground and does not sink below it.
  EXPECT_FLOAT_EQ(p.slots[kBoneFootL].offset[1], 0.0f);
}

// --- The biped.

// A state as PoseRig leaves it, posed once more at dt 0.
RigPose PoseAt(const CreatureType& t, RigAnimInput in, RigAnimState s) {
  RigPose p;
  // Marks the state as already running, or the call would treat it as fresh and take over the look
  // yaw. The state is a copy, so a test can pose the same one twice.
  s.initialised = 1;
  PoseRig(t, in, s, p, 0.0f);
  return p;
}

TEST(BipedPose, StandingStill) {
  const CreatureType t = Biped();
  RigAnimState s;
  s.time = 1.0f;
  const RigPose p = PoseAt(t, RigAnimInput{}, s);
  // Breathing follows sin(2.2 * time), 0.8085 at one second. The body takes 0.12 of it, the head
  // 0.08 and the hands 0.2, while the feet stay down.
  EXPECT_NEAR(p.slots[kBoneBody].offset[1], 0.097f, 1e-4);
  EXPECT_NEAR(p.slots[kBoneHead].offset[1], 0.0647f, 1e-4);
  EXPECT_NEAR(p.slots[kBoneHandR].offset[1], 0.1617f, 1e-4);
  EXPECT_NEAR(p.slots[kBoneHandL].offset[1], 0.1617f, 1e-4);
  EXPECT_EQ(p.slots[kBoneHandR].offset[2], 0.0f);
  EXPECT_EQ(p.slots[kBoneFootR].offset[1], 0.0f);
  EXPECT_EQ(p.slots[kBoneHead].rotation[0], 0.0f);
}

TEST(BipedPose, ToolAimsWithTheLook) {
  const CreatureType t = Biped();
  RigAnimInput in;
  in.heldPose = static_cast<uint8_t>(HeldPose::Tool);
  in.lookPitch = 1.0f;
  RigAnimState s;
  // Fully eased into the hold. At a frame time of 0 it would not grow by itself, and the pose
  // would show less than half the look pitch.
  s.holdAmount = 1;
  EXPECT_NEAR(PoseAt(t, in, s).slots[kBoneHandR].rotation[0], -0.5f, 1e-5);
}

TEST(BipedPose, SlashAtItsMiddle) {
  const CreatureType t = Biped();
  RigAnimInput in;
  in.heldPose = static_cast<uint8_t>(HeldPose::Slash);
  in.actionSeconds = 1;
  RigAnimState s;
  s.holdAmount = 1;
  s.acting = 1;
  // With a cycle of one second the action time is also the fraction done, here one half.
  s.actionTime = 0.5f;
  s.time = kPi / 2.2f;  // breathing at 0
  const BonePose hand = PoseAt(t, in, s).slots[kBoneHandR];
  EXPECT_NEAR(hand.offset[0], -4.4f, 1e-4);
  EXPECT_NEAR(hand.offset[1], 1.2f, 1e-4);
  EXPECT_NEAR(hand.offset[2], 5.0f, 1e-4);
  EXPECT_NEAR(hand.rotation[0], -0.2f, 1e-5);
  EXPECT_NEAR(hand.rotation[1], -1.6f, 1e-5);
  EXPECT_NEAR(hand.rotation[2], -0.65f, 1e-5);
}

TEST(BipedPose, HeavyWindUp) {
  const CreatureType t = Biped();
  RigAnimInput in;
  in.heldPose = static_cast<uint8_t>(HeldPose::Heavy);
  in.actionSeconds = 1;
  RigAnimState s;
  s.holdAmount = 1;
  s.acting = 1;
  s.actionTime = 0.2f;
  const RigPose p = PoseAt(t, in, s);
  EXPECT_NEAR(p.slots[kBoneHandR].offset[1], 4.7355f, 1e-4);
  EXPECT_NEAR(p.slots[kBoneHandR].offset[2], 0.9393f, 1e-4);
  // At a fifth of the cycle the hand has turned by about -2.03, and the body joins in with a small
  // share of -0.07.
  EXPECT_NEAR(p.slots[kBoneHandR].rotation[0], -2.0314f, 1e-4);
  EXPECT_NEAR(p.slots[kBoneBody].rotation[0], -0.0707f, 1e-4);
}

TEST(BipedPose, BowStringEasesBackAfterTheRelease) {
  const CreatureType t = Biped();
  RigAnimInput in;
  in.heldPose = static_cast<uint8_t>(HeldPose::Bow);
  in.actionSeconds = 1;
  RigAnimState s;
  s.holdAmount = 1;
  s.acting = 1;
  s.actionTime = 0.1f;
  // hand_l sits at z 0 like hand_r, so the stride target is 5 - 4.3.
  EXPECT_NEAR(PoseAt(t, in, s).slots[kBoneHandL].offset[2], 0.7f, 1e-4);
}

TEST(BipedPose, RaisedShield) {
  const CreatureType t = Biped();
  RigAnimInput in;
  in.hasOffhand = 1;
  in.offhandRaised = 1;
  in.lookPitch = 0.4f;
  // A fresh state is enough: the raised shield comes straight from the input and needs no eased
  // amount.
  const BonePose hand = PoseAt(t, in, RigAnimState{}).slots[kBoneHandL];
  EXPECT_NEAR(hand.rotation[0], 0.15f, 1e-5);
  EXPECT_NEAR(hand.rotation[1], 0.3f, 1e-6);
  EXPECT_NEAR(hand.rotation[2], 0.15f, 1e-6);
  EXPECT_NEAR(hand.offset[0], -1.8f, 1e-5);
}

TEST(BipedPose, SeatedWave) {
  const CreatureType t = Biped();
  RigAnimInput in;
  RigAnimState s;
  s.seatedAmount = 1;
  s.time = 6.0f;
  // The wave lasts 1.4 s from 5.6, swelling and fading as half a sine. At 6.0 it is 0.4 / 1.4 of
  // the way through, which gives 0.78.
  const float g = std::sin((6.0f - 5.6f) / 1.4f * kPi);
  EXPECT_NEAR(g, 0.78f, 0.01f);
  const RigPose p = PoseAt(t, in, s);
  EXPECT_NEAR(p.slots[kBoneHandR].rotation[2], 0.5f * g * std::sin(84.0f), 1e-4);
  // Offsets count from the rest place: the seat height of 4.4 less the body's 8, plus breathing at
  // 2.2 * 6 = 13.2.
  EXPECT_NEAR(p.slots[kBoneBody].offset[1], 4.4f - 8 + 0.1f * std::sin(13.2f), 1e-4);
}

TEST(BipedPose, Riding) {
  const CreatureType t = Biped();
  RigAnimState s;
  s.rideAmount = 1;
  const RigPose p = PoseAt(t, RigAnimInput{}, s);
  EXPECT_NEAR(p.slots[kBoneBody].offset[1], -0.6f, 1e-5);
  // The two feet take the same shift and roll with opposite signs.
  EXPECT_NEAR(p.slots[kBoneFootR].offset[0], 1.8f, 1e-5);
  EXPECT_NEAR(p.slots[kBoneFootL].offset[0], -1.8f, 1e-5);
  EXPECT_NEAR(p.slots[kBoneFootR].rotation[2], 0.35f, 1e-5);
  EXPECT_NEAR(p.slots[kBoneFootL].rotation[2], -0.35f, 1e-5);
  EXPECT_NEAR(p.slots[kBoneHandR].offset[2], 3.0f, 1e-5);
}

TEST(BipedPose, GlidingTiltsTheWholeBody) {
  const CreatureType t = Biped();
  RigAnimInput in;
  in.glidePitch = -2;
  RigAnimState s;
  s.glideAmount = 1;
  EXPECT_NEAR(PoseAt(t, in, s).bodyPitch, 1.705f, 1e-5);
  in.glidePitch = 2;
  // Starts from the same state as the first call. Raising the glide pitch from -2 to 2 lowers the
  // tilt from 1.705 to 1.03.
  const RigPose p = PoseAt(t, in, s);
  EXPECT_NEAR(p.bodyPitch, 1.03f, 1e-5);
  // The tilt turns about a point above the head's rest height of 14, not about the feet.
  EXPECT_NEAR(p.bodyPitchPivotY, 18.0f, 1e-5);
}

}  // namespace

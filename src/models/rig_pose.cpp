/*
 * Advances a figure's animation state by a frame and builds a pose from it. PoseRig first eases
 * the amounts, moves the walk and beat phases and turns body and head, all kept in RigAnimState
 * between calls; then one style function reads that state and writes bone slots. The pose itself
 * is rebuilt from neutral, so a bone the style leaves out stays at rest.
 */
#include "models/rig_pose.h"
#include "core/vector_math.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// x moves toward the target by the share an exponential of rate k covers
// in dt.
void Smooth(float& x, float target, float k, float dt) { x += (target - x) * (1.0f - std::exp(-k * dt)); }

void Lift(BonePose& b, float v) { b.offset[1] = v; }
void Stride(BonePose& b, float v) { b.offset[2] = v; }
void Swing(BonePose& b, float v) { b.rotation[0] = v; }
void Yaw(BonePose& b, float v) { b.rotation[1] = v; }
void Roll(BonePose& b, float v) { b.rotation[2] = v; }

// The step numbers of the styles, as the definition files name them.
enum Style : uint8_t { kBiped = 0, kQuadruped = 1, kHopper = 2, kFlyer = 3, kInsect = 4, kSwim = 5 };

void PoseQuadruped(const RigAnimState& s, RigPose& out) {
  const float sP = std::sin(s.walkPhase), cP = std::cos(s.walkPhase);
  const float W = s.walkAmount, A = s.airAmount, t = s.time;
  // The gait fades out both in standing still and in the air; at A = 1 it is 0 and the feet keep
  // just the lift of 0.8.
  const float G = (1.0f - A) * W;
  for (uint8_t slot : {kBoneFootR, kBoneFootBackL}) {
    BonePose& b = out.slots[slot];
    Stride(b, sP * 2.4f * G);
    Swing(b, -sP * 0.3f * G);
    // cP is positive while sP rises, so a foot is lifted as it moves forward and stays down as it
    // moves back; the other diagonal pair does so half a cycle later.
    Lift(b, std::max(cP, 0.0f) * 1.2f * G + A * 0.8f);
  }
  for (uint8_t slot : {kBoneFootL, kBoneFootBackR}) {
    BonePose& b = out.slots[slot];
    Stride(b, -sP * 2.4f * G);
    Swing(b, sP * 0.3f * G);
    Lift(b, std::max(-cP, 0.0f) * 1.2f * G + A * 0.8f);
  }
  BonePose& body = out.slots[kBoneBody];
  Lift(body, std::fabs(sP) * 0.45f * G + std::sin(1.8f * t) * 0.1f);
  Swing(body, G * std::sin(2.0f * s.walkPhase) * 0.03f);
  BonePose& head = out.slots[kBoneHead];
  Swing(head, s.headPitch * 0.3f + (1.0f - W) * std::max(std::sin(0.45f * t), 0.0f) * 0.55f +
                  std::sin(2.0f * s.walkPhase) * 0.1f * G);
  Yaw(head, s.headYaw * 0.6f);
  Yaw(out.slots[kBoneTail], (W * 0.35f + 0.25f) * std::sin(7.0f * t));
}

void PoseHopper(const RigAnimState& s, RigPose& out) {
  const float sP = std::sin(s.walkPhase), cP = std::cos(s.walkPhase);
  const float W = s.walkAmount, t = s.time;
  const float h = std::fabs(sP);
  const float b = std::sin(3.0f * t) * 0.05f * (1.0f - W);
  const float g = (1.0f - h) * W;
  BonePose& body = out.slots[kBoneBody];
  // At W = 1 the ground contact (h = 0) gives sides of 1.14 and a height of 0.78, the top of the
  // hop (h = 1) 0.95 and 1.12, so the volume stays nearly the same.
  body.scale[0] = body.scale[2] = 1.0f - 0.6f * b + 0.14f * g - 0.05f * h * W;
  body.scale[1] = 1.0f + b - 0.22f * g + 0.12f * h * W;
  Lift(body, 6.0f * h * W);
  Swing(body, cP * 0.12f * W);
  BonePose& head = out.slots[kBoneHead];
  Swing(head, -0.25f * std::max(std::sin(1.3f * t), 0.0f) * (1.0f - W));
  Yaw(head, s.headYaw * 0.6f);
  Swing(out.slots[kBoneTail], std::sin(9.0f * t) * 0.15f);
}

void PoseFlyer(const CreatureType& type, const RigAnimInput& in, const RigAnimState& s, RigPose& out) {
  const float sC = std::sin(s.cyclePhase);
  const float F = s.foldAmount, o = 1.0f - F, t = s.time;
  const float a = (0.65f * sC + 0.35f) * type.flapAngle;
  // Blends by F from the flap a to a folded roll between 0.35 and 1.45: F = 0 gives a, F = 1 the
  // folded roll. The flap itself runs from -0.3 to 1 times flapAngle.
  const float w = ((0.5f * sC + 0.5f) * -1.1f + 1.45f - a) * F + a;
  Roll(out.slots[kBoneWingR], w);
  Roll(out.slots[kBoneWingL], -w);
  BonePose& body = out.slots[kBoneBody];
  Lift(body, -sC * 1.2f * o);
  Swing(body, std::clamp(-0.25f * in.velocity[1], -0.5f, 0.5f) * o + s.walkAmount * 0.08f);
  Roll(body, std::sin(1.7f * t) * 0.08f * o);
  Yaw(out.slots[kBoneHead], s.headYaw * 0.4f);
  Swing(out.slots[kBoneTail], -sC * 0.12f * o);
}

void PoseInsect(const RigAnimState& s, RigPose& out) {
  const float W = s.walkAmount, t = s.time;
  const float sP = std::sin(s.walkPhase);
  // Two tripods alternate: kBoneFootR, kBoneFootMidL and kBoneFootBackR move with phaseSign 1, the
  // other three legs with -1.
  SetLimbSwing(s, out, W, kBoneFootR, 1, 1);
  SetLimbSwing(s, out, W, kBoneFootMidL, 1, -1);
  SetLimbSwing(s, out, W, kBoneFootBackR, 1, 1);
  SetLimbSwing(s, out, W, kBoneFootL, -1, -1);
  SetLimbSwing(s, out, W, kBoneFootMidR, -1, 1);
  SetLimbSwing(s, out, W, kBoneFootBackL, -1, -1);
  BonePose& body = out.slots[kBoneBody];
  Lift(body, std::fabs(std::sin(2.0f * s.walkPhase)) * 0.2f * W);
  Roll(body, sP * 0.04f * W);
  BonePose& head = out.slots[kBoneHead];
  Swing(head, 0.08f * std::sin(1.7f * t));
  Yaw(head, 0.12f * std::sin(2.3f * t) + 0.05f * std::sin(5.1f * t) + 0.4f * s.headYaw);
  BonePose& tail = out.slots[kBoneTail];
  Swing(tail, 0.04f * std::sin(3.0f * t));
  Yaw(tail, -sP * 0.08f * W);
}

void PoseSwim(const RigAnimInput& in, const RigAnimState& s, RigPose& out) {
  const float W = s.walkAmount, t = s.time, C = s.cyclePhase;
  const float sC = std::sin(C);
  BonePose& body = out.slots[kBoneBody];
  Yaw(body, -(0.06f * W + 0.05f) * sC);
  Swing(body, std::clamp(-0.35f * in.velocity[1], -0.6f, 0.6f));
  Lift(body, std::sin(1.3f * t) * 0.3f * (1.0f - W));
  Yaw(out.slots[kBoneHead], -sC * 0.06f);
  Yaw(out.slots[kBoneTail], (0.25f * W + 0.3f) * sC);
  const float w = (0.15f * W + 0.25f) * std::sin(0.5f * C + 0.8f) + 0.15f;
  Roll(out.slots[kBoneWingR], w);
  Roll(out.slots[kBoneWingL], -w);
}

}  // namespace

float WrapAngle(float a) {
  float r = std::fmod(a + kPi, kTwoPi);
  // fmod keeps the sign of its first argument, so a negative remainder is lifted by a full turn;
  // the result lies in [-pi, pi). An angle of 3.5 gives -2.78.
  if (r < 0) r += kTwoPi;
  return r - kPi;
}

void SetLimbSwing(const RigAnimState& state, RigPose& pose, const float& amount, uint8_t slot, float phaseSign,
                  float sideSign) {
  const float s = std::sin(state.walkPhase), c = std::cos(state.walkPhase);
  const float up = std::max(phaseSign * c, 0.0f);
  BonePose& b = pose.slots[slot];
  b.rotation[1] = -(phaseSign * s) * sideSign * 0.45f * amount;
  b.rotation[2] = sideSign * up * 0.35f * amount;
  b.offset[1] = up * 0.5f * amount;
}

void PoseRig(const CreatureType& type, const RigAnimInput& in, RigAnimState& s, RigPose& out, float dt) {
  // 1. Neutral pose; long frames are cut.
  dt = std::min(dt, 0.1f);
  // The style functions set only some components, so without this the last frame's values would
  // remain in the others.
  out = RigPose{};
  // 2.-3.
  if (!s.initialised) {
    s.initialised = 1;
    s.bodyYaw = in.lookYaw;
  }
  s.time += dt;
  // 4. Flag amounts.
  Smooth(s.wingsFlapAmount, in.wingsFlap ? 1.0f : 0.0f, 6, dt);
  // The share covered depends on elapsed time, not on the number of frames: k = 5 and dt = 0.1
  // cover 39 %, in one step or in two halves.
  Smooth(s.wingsGlideAmount, in.wingsGlide ? 1.0f : 0.0f, 5, dt);
  Smooth(s.rideAmount, in.ridePose ? 1.0f : 0.0f, 8, dt);
  Smooth(s.glideAmount, in.gliding ? 1.0f : 0.0f, 6, dt);
  Smooth(s.seatedAmount, in.seated ? 1.0f : 0.0f, 5, dt);

  // 5. Locomotion.
  const float speed = std::sqrt(in.velocity[0] * in.velocity[0] + in.velocity[2] * in.velocity[2]);
  const float unit = type.voxelSize / 0.1f;
  const uint8_t style = type.style;
  float reference = 5.0f;
  float stride = unit * 1.25f;
  bool airborne = in.airPose || !in.onGround;
  if (style == kHopper) {
    stride = unit * 2.2f;
    // Its hops come from the walk phase, which stands still in the air, so it counts as grounded
    // throughout.
    airborne = false;
  } else if (style == kFlyer || style == kSwim || style == kInsect) {
    reference = std::max(0.8f * type.speed, 0.3f);
    if (style != kInsect) airborne = false;
  }
  // One stride of ground is one cycle: at voxelSize 0.1 the default stride is 1.25 units, so a
  // speed of 5 makes 4 cycles a second.
  if (!airborne) s.walkPhase = std::fmod(s.walkPhase + dt * speed * kTwoPi / stride, kTwoPi);
  Smooth(s.walkAmount, std::min(1.0f, speed / reference), 10, dt);

  // 6. Beat cycles.
  if (!airborne) {
    if (style == kSwim) {
      s.cyclePhase = std::fmod(s.cyclePhase + (1.8f * s.walkAmount + 0.7f) * kTwoPi * dt, kTwoPi);
    } else if (style == kFlyer) {
      if (in.onGround) {
        s.cyclePhase = std::fmod(s.cyclePhase + 0.7f * kPi * dt, kTwoPi);
        Smooth(s.foldAmount, 1.0f, 6, dt);
      } else {
        s.cyclePhase = std::fmod(s.cyclePhase + type.flapRate * kTwoPi * dt, kTwoPi);
        Smooth(s.foldAmount, 0.0f, 6, dt);
      }
    }
  }
  // 7.
  Smooth(s.airAmount, airborne ? 1.0f : 0.0f, 8, dt);

  // 8. The action cycle.
  const float duration = std::max(in.actionSeconds, 0.05f);
  bool begins = false;
  // actionStart restarts even a running action; actionHeld begins one only when none is running.
  if (in.actionStart || (!s.acting && in.actionHeld)) {
    begins = true;
  } else if (s.acting) {
    s.actionTime += dt;
    if (s.actionTime >= duration) {
      s.actionTime = 0;
      s.acting = in.actionHeld;
      begins = in.actionHeld != 0;
    }
  }
  if (begins) {
    s.acting = 1;
    s.actionTime = 0;
  }
  if (begins && in.heldPose == static_cast<uint8_t>(HeldPose::Aimed)) {
    // The same decay as one Smooth step toward 0 from a full recoil of 1, so the starting frame
    // decays like the later ones.
    s.recoil = std::exp(-14.0f * dt);
  } else {
    Smooth(s.recoil, 0.0f, 14, dt);
  }

  // 9. Body heading.
  const bool acting = in.heldPose == static_cast<uint8_t>(HeldPose::Aimed) || s.acting || in.drawAmount > 0;
  const float moving = std::atan2(in.velocity[0], in.velocity[2]);
  float target = s.bodyYaw;
  float k = 9;
  // The first matching case wins: seat, glider, action, faceLook, movement. With none of them, as
  // at a speed below 0.6, the heading is kept.
  if (in.seated) {
    target = in.seatYaw;
    k = in.gliding ? 5.0f : acting ? 16.0f : 9.0f;
  } else if (in.gliding) {
    target = speed > 0.6f ? moving : in.lookYaw;
    k = 5;
  } else if (acting) {
    target = in.lookYaw;
    k = 16;
  } else if (in.faceLook) {
    target = in.lookYaw;
  } else if (speed > 0.6f) {
    target = moving;
  }
  const float oldYaw = s.bodyYaw;
  // Wrapping the difference takes the short way round: from 3.0 to -3.0 the turn is +0.28, not -6.
  // bodyYaw itself is not wrapped and may leave [-pi, pi).
  s.bodyYaw += WrapAngle(target - s.bodyYaw) * (1.0f - std::exp(-k * dt));

  // 10. Lean of the glider.
  float lean = 0;
  // dt is a divisor here, so a frame of 0 gives no lean. Turning at 1 rad/s leans by -0.45, and
  // the limit is met at about 1.33 rad/s.
  if (dt > 0 && in.gliding) lean = std::clamp(WrapAngle(s.bodyYaw - oldYaw) / dt * -0.45f, -0.6f, 0.6f);
  Smooth(s.lean, lean, 4, dt);
  // 11.
  Smooth(s.holdAmount, in.heldPose != 0 || s.acting ? 1.0f : 0.0f, 12, dt);
  // 12. Head.
  if (in.faceLook) {
    Smooth(s.headYaw, 0, 10, dt);
    Smooth(s.headPitch, 0, 10, dt);
  } else {
    // Measured from the heading just updated, so the head makes up what the body has yet to turn,
    // by at most 1 radian to either side.
    Smooth(s.headYaw, std::clamp(WrapAngle(in.lookYaw - s.bodyYaw), -1.0f, 1.0f), 10, dt);
    Smooth(s.headPitch, std::clamp(in.lookPitch, -0.8f, 0.8f), 10, dt);
  }

  // 13. The style's pose; 14. the straight head of faceLook.
  switch (style) {
    case kBiped:
      PoseBiped(type, in, s, out);
      break;
    case kQuadruped:
      PoseQuadruped(s, out);
      break;
    case kHopper:
      PoseHopper(s, out);
      break;
    case kFlyer:
      PoseFlyer(type, in, s, out);
      break;
    case kInsect:
      PoseInsect(s, out);
      break;
    case kSwim:
      PoseSwim(in, s, out);
      break;
    default:
      break;
  }
  if (in.faceLook && style != kBiped) {
    // Has to come after the style functions, since they would overwrite the head's angles.
    out.slots[kBoneHead].rotation[1] = 0;
    out.slots[kBoneHead].rotation[0] *= 0.3f;
  }
  out.bodyYaw = s.bodyYaw;
  out.time = s.time;
}

}  // namespace game

// The pose of two-legged figures: every hero and every humanoid creature.
// On top of walking, jumping and breathing it holds the item in the right
// hand in one of nine hand poses with its attack or use animation, uses the
// left hand for two-handed weapons, a shield or a spell, shows worn wings,
// and blends riding, hanging under a glider and sitting at a stall in and
// out. The steps run in order; later ones blend from earlier results.

#include <algorithm>
#include <cmath>

#include "models/rig_pose.h"
#include "core/vector_math.h"

namespace game {

namespace {

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

// A hand or foot: (x, lift, stride, swing, yaw, roll).
struct Limb {
  float x = 0, lift = 0, stride = 0, swing = 0, yaw = 0, roll = 0;
};

Limb Lerp(const Limb& a, const Limb& b, float k) {
  return {Lerp(a.x, b.x, k),         Lerp(a.lift, b.lift, k), Lerp(a.stride, b.stride, k),
          Lerp(a.swing, b.swing, k), Lerp(a.yaw, b.yaw, k),   Lerp(a.roll, b.roll, k)};
}

void Put(BonePose& b, const Limb& l) {
  b.offset[0] = l.x;
  b.offset[1] = l.lift;
  b.offset[2] = l.stride;
  b.rotation[0] = l.swing;
  b.rotation[1] = l.yaw;
  b.rotation[2] = l.roll;
}

// The attachment point of the part on a bone, or zero without one.
struct At {
  float x = 0, y = 0, z = 0;
};
At AttachmentOf(const CreatureType& type, uint8_t bone) {
  // A negative index means the bone has no part, and an index past the part list is treated the
  // same. The zeros let the pose formulas run unchanged for a figure that lacks, say, a left hand.
  const int32_t part = type.partOfBone[bone];
  if (part < 0 || static_cast<std::size_t>(part) >= type.parts.size()) return {};
  const RigPart& p = type.parts[part];
  return {p.at[0], p.at[1], p.at[2]};
}

// The tool's swing angle over the action.
float ToolSwing(bool acting, float f) {
  // The stages meet, so the tool does not jump: rest is -0.9, the wind-up ends at -0.9 - 1.2 =
  // -2.1, the blow runs from there to 3 - 2.1 = 0.9, and the last stage eases back to -0.9. At f
  // 0.45 u is 0.5 and the angle is 0.75 - 2.1 = -1.35.
  if (!acting) return -0.9f;
  if (f < 0.35f) {
    const float u = f / 0.35f;
    return -0.9f - 1.2f * u * (2.0f - u);
  }
  if (f < 0.55f) {
    const float u = (f - 0.35f) / 0.2f;
    return 3.0f * u * u - 2.1f;
  }
  const float u = (f - 0.55f) / 0.45f;
  return 0.9f - 1.8f * u * u * (3.0f - 2.0f * u);
}

// Wind-up u and cut s of a slash.
void SlashAmounts(bool acting, float f, float& u, float& s) {
  u = s = 0;
  if (!acting || f < 0 || f > 1) return;
  if (f < 0.25f) {
    u = 4.0f * f;
  } else if (f < 0.5f) {
    // One eased curve feeds both amounts: e runs from -0.35 to 1, its negative part becomes a
    // wind-up falling from 1 to 0 and its positive part is the cut. At f 0.375 g is 0.5 and e is
    // 1.35 * 0.5 - 0.35, so the cut is 0.325 and the wind-up is over.
    const float g = 4.0f * (f - 0.25f);
    const float e = 1.35f * g * g * (3.0f - 2.0f * g) - 0.35f;
    if (e < 0) {
      u = -e / 0.35f;
    } else {
      s = e;
    }
  } else {
    s = 1.0f - (2.0f * f - 1.0f) * (2.0f * f - 1.0f);
  }
}

float ThrustReach(bool acting, float f) {
  if (!acting || f > 1) return 0;
  // Pulls back to -1.35 at f 0.2, shoots forward to 4.5 at f 0.4 and returns evenly to 0 at f 1.
  // The second stage starts at 4.5 * -0.3 = -1.35, so the two join.
  if (f < 0.2f) return -1.35f * f / 0.2f;
  if (f < 0.4f) return 4.5f * (6.5f * (f - 0.2f) - 0.3f);
  return 4.5f * (1.0f - (f - 0.4f) / 0.6f);
}

float BowString(const RigAnimInput& in, bool acting, float f) {
  // A held action keeps the string hand fully back. The release starts from the same -5.5 at f 0
  // and reaches the resting -1.5 at f 1/3, so letting go causes no jump.
  if (in.actionHeld) return -5.5f;
  if (acting && f >= 0 && f <= 1) {
    const float g = 1.0f - 3.0f * f;
    if (g >= 0) return -1.5f - 4.0f * g;
  }
  return -1.5f;
}

}  // namespace

// Builds the limbs as offsets from their attachments and puts them into the slots once all blends
// are done. The order matters: the aim pitch reads the torso's swing after riding has changed it,
// and the held poses read the finished resting arms. The values for the whole figure (pitch,
// pivot, lean, glider tilt) are written only while gliding, so otherwise out keeps what the caller
// passed in.
void PoseBiped(const CreatureType& type, const RigAnimInput& in, const RigAnimState& st, RigPose& out) {
  const float t = st.time, P = st.walkPhase, sP = std::sin(P), cP = std::cos(P);
  const float W = st.walkAmount, A = st.airAmount, H = st.holdAmount, K = st.recoil;
  const float R = st.rideAmount, Gd = st.glideAmount, St = st.seatedAmount;
  const float Fw = st.wingsFlapAmount, Gw = st.wingsGlideAmount;
  const float hp = st.headPitch, hy = st.headYaw, lp = in.lookPitch;
  const float br = std::sin(2.2f * t);
  const float vs = type.voxelSize;
  const bool acting = st.acting != 0;
  // The floor of 0.05 seconds keeps the divisor above zero. f is not capped here, which is why
  // several poses test it against 1.
  const float f = acting ? st.actionTime / std::max(in.actionSeconds, 0.05f) : 0.0f;
  const At body = AttachmentOf(type, kBoneBody);
  const At handR = AttachmentOf(type, kBoneHandR);
  const At handL = AttachmentOf(type, kBoneHandL);
  const At footRAt = AttachmentOf(type, kBoneFootR);
  const At footLAt = AttachmentOf(type, kBoneFootL);
  const float ax = handR.x, ay = handR.y, az = handR.z;
  const float bx = handL.x, by = handL.y, bz = handL.z;

  // 1.-3. Weights and the body.
  const float aW = A * (1.0f - R);
  // Riding fades the walk and air weights together. With A 0.5, W 1 and R 0 both are 0.5; at R 1
  // both are 0.
  const float wW = (1.0f - A) * W * (1.0f - R);
  Limb torso;
  torso.lift = std::fabs(sP) * 0.7f * wW + 0.12f * br * (1.0f - wW);
  torso.swing = 0.12f * wW + 0.1f * aW;
  torso.roll = 0.05f * sP * wW;
  torso.yaw = -0.12f * sP * wW;
  if (in.hasWings) {
    torso.lift += 0.45f * std::sin(2.8f * t);
    torso.swing += 0.18f * W;
  }
  // 4. The head.
  Limb head;
  head.lift = 0.08f * br;
  // Takes out the swing and yaw the torso has so far, so the head holds the look direction instead
  // of nodding with the walk. It has to follow the walking, air and wing terms above.
  head.swing = 0.7f * hp - torso.swing;
  head.yaw = hy - torso.yaw;
  // 5. Legs, dangling under worn wings.
  Limb footR{0, std::max(cP, 0.0f) * 1.6f * wW + 1.2f * aW, 3.2f * sP * wW + 1.6f * aW, -0.35f * cP * wW - 0.35f * aW};
  Limb footL{0, std::max(-cP, 0.0f) * 1.6f * wW + 0.4f * aW, -3.2f * sP * wW - 1.2f * aW, 0.35f * cP * wW + 0.25f * aW};
  if (in.hasWings) {
    footR = Lerp(footR, Limb{0.2f, -0.3f, -0.8f, 0.4f + 0.05f * std::sin(2.5f * t)}, 0.85f);
    footL = Lerp(footL, Limb{-0.2f, -0.6f, -1.1f, 0.35f - 0.05f * std::sin(2.5f * t)}, 0.85f);
  }
  // 6. Riding.
  const bool riding = R > 0.001f;
  if (riding) {
    torso.swing = Lerp(torso.swing, 0.04f * std::sin(7.0f * t) * W + 0.06f, R);
    torso.lift = Lerp(torso.lift, 0.45f * std::fabs(std::sin(7.0f * t) * W) - 0.6f, R);
    footR = Lerp(footR, Limb{1.8f, 0.6f, 1.6f, -0.45f, footR.yaw, footR.roll}, R);
    footL = Lerp(footL, Limb{-1.8f, 0.6f, 1.6f, -0.45f, footL.yaw, footL.roll}, R);
    footR.yaw = footL.yaw = 0;
    footR.roll = 0.35f * R;
    footL.roll = -0.35f * R;
  }
  // 7. Arms at rest.
  const float Y = std::fabs(cP) * 0.5f * wW + 0.2f * br * (1.0f - wW) + 2.5f * aW;
  Limb restR{1.5f * aW, Y, -2.8f * sP * wW + 0.5f * aW, 0.5f * sP * wW, 0, 0.5f * aW};
  Limb restL{-1.5f * aW, Y, 2.8f * sP * wW + 0.5f * aW, -0.5f * sP * wW, 0, -0.5f * aW};
  if (riding) {
    const float lift = 0.4f + 0.25f * std::sin(7.0f * t) * W;
    restR = Lerp(restR, Limb{-0.45f * ax, lift, 3.0f, -0.5f, restR.yaw, 0}, R);
    restL = Lerp(restL, Limb{-0.45f * bx, lift, 3.0f, -0.5f, restL.yaw, 0}, R);
  }
  // 8. Aim pitch.
  const float q = std::clamp(lp, -1.2f, 1.2f) - torso.swing;

  // 9. Hand targets.
  const float Xr = restR.x, Yr = restR.lift, Zr = restR.stride, Sr = restR.swing;
  // Both targets start as the resting arms, so a pose that sets one hand, or none, blends the
  // other to where it already is.
  Limb TR = restR;
  Limb TL = restL;
  const HeldPose pose = static_cast<HeldPose>(in.heldPose);
  const float d = std::min(in.drawAmount, 1.0f);
  switch (pose) {
    case HeldPose::None:
      if (acting && f >= 0 && f <= 1) {
        const float s = std::sin(kPi * f);
        TR = {Xr - 0.4f * ax * s, Yr + 1.5f * s, Zr + 4.0f * s, Sr, restR.yaw, restR.roll};
      }
      break;
    case HeldPose::Aimed: {
      const float sq = std::sin(q), cq = std::cos(q);
      TR = {-0.65f * ax, 2.0f + 0.3f * K, 4.0f - 1.5f * K, q - 0.35f * K};
      // The left hand grips near the right: each term is a place in the figure's space less the
      // left hand's own attachment. With ax 4 and bx -4 the right hand ends at x 1.4 and the left
      // at 1.4 - 0.5 = 0.9. The 5.5 is a distance along the aim, so a positive q lowers the hand.
      TL = {0.35f * ax - 0.5f - bx, ay + 1.2f - 5.5f * sq - by + 0.3f * K, az + 4.0f + 5.5f * cq - bz - 1.5f * K, q};
      break;
    }
    case HeldPose::Tool: {
      const float r = ToolSwing(acting, f);
      const float c = 0.5f * std::clamp(lp, -0.8f, 0.8f);
      // k is 0 at the resting angle and 1 at the end of the blow, 0.9. In the wind-up it is
      // negative and the hand keeps its place; during the blow the hand sinks by 1.2 and moves 2
      // forward.
      const float k = (r + 0.9f) / 1.8f;
      float yk = 1.2f, zk = 2.0f;
      if (k > 1) {
        yk = 0;
        zk = 4;
      } else if (k >= 0) {
        yk = 1.2f - 1.2f * k;
        zk = 2.0f + 2.0f * k;
      }
      TR = {0.3f * Xr - 0.3f * ax, 0.3f * Yr + yk, 0.3f * Zr + zk, r + c};
      break;
    }
    case HeldPose::Item:
      TR = {0.3f * Xr - 0.2f * ax, 0.3f * Yr + 1.2f, 0.3f * Zr + 2.5f, -0.2f};
      break;
    case HeldPose::Staff:
      TR = {0.3f * Xr - 0.15f * ax, 0.3f * Yr + 0.6f, 0.3f * Zr + 2.0f, -1.3f, 0, 0.12f};
      if (acting && f >= 0 && f <= 1) {
        // Rises on the sine and fades to 0 at f 1, so the pose ends where it began; at f 0.5 it is
        // 0.75 * 0.95, about 0.71.
        const float w = (1.0f - f * f) * std::sin(std::min(1.6f * f, 1.0f) * kPi / 2);
        TR.x += 0.1f * ax * w;
        TR.lift += 1.2f * w;
        TR.stride += 4.0f * w;
        TR.swing = (q - 0.15f + 1.3f) * w - 1.3f;
      }
      if (d > 0) {
        const float shake = 0.25f * std::sin(38.0f * t) * d;
        TR.stride -= 0.5f * d;
        TR.x -= 0.2f * ax * d;
        TR.lift += (shake + 3.5f) * d;
        TR.swing = -1.3f - 0.25f * d;
        TL = {-0.35f * bx * d, (shake + 2.8f) * d, 4.5f * d, q - 1.2f * d};
      }
      break;
    case HeldPose::Slash: {
      float u, s;
      SlashAmounts(acting, f, u, s);
      TR = {0.3f * Xr - 0.15f * ax + u - 5.0f * s,
            0.3f * Yr + 1.8f + 1.5f * u - 0.6f * s,
            0.3f * Zr + 2.5f + 2.5f * s,
            -1.0f + 0.2f * u + 0.8f * s,
            0.8f * u - 1.6f * s,
            0.35f - s};
      torso.yaw += 0.25f * u - 0.35f * s;
      break;
    }
    case HeldPose::Heavy: {
      if (!acting || f < 0) {
        TR = {-0.4f * ax, 1.2f, 2.0f, -0.9f};
      } else if (f < 0.4f) {
        const float p = std::sin(f / 0.4f * kPi / 2);
        TR = {-0.4f * ax, 1.2f + 5.0f * p, 2.0f - 1.5f * p, -0.9f - 1.6f * p};
        torso.swing += -0.1f * p;
      } else {
        const float c = f < 0.6f ? (f - 0.4f) / 0.2f : 1.0f - (f - 0.6f) / 0.4f;
        TR = {-0.4f * ax, 1.2f - 1.5f * c, 2.0f + 3.0f * c, -0.9f + 1.4f * c};
        torso.swing += 0.15f * c;
      }
      // Keeps the left hand 1 beside, 0.8 below and 2 behind the right in the figure's space,
      // whatever the right hand is doing.
      TL = {TR.x - 1.0f + ax - bx, TR.lift - 0.8f + ay - by, TR.stride - 2.0f + az - bz, TR.swing};
      break;
    }
    case HeldPose::Thrust: {
      const float reach = ThrustReach(acting, f);
      TR = {-0.6f * ax, 0.5f, 2.0f + reach, 0.8f * q, -0.1f, 0};
      TL = {0.4f * ax - 1.5f - bx, ay + 0.2f - by, az - 1.5f + reach - bz, 0.8f * q, -0.1f, 0};
      break;
    }
    case HeldPose::Bow: {
      const float e = BowString(in, acting, f);
      TR = {-0.8f * ax, 2.2f, 5.0f, q - 1.45f, 0, 0.2f};
      TL = {0.2f * ax - 1.0f - bx, ay + 2.4f - by, az + 5.0f + e - bz, q};
      break;
    }
    default:
      break;
  }

  // 10.-11. Hands blend in by the hold amount.
  const Limb right = Lerp(restR, TR, H);
  Limb left = restL;
  if (pose == HeldPose::Aimed || pose == HeldPose::Heavy || pose == HeldPose::Thrust || pose == HeldPose::Bow) {
    left = Lerp(restL, TL, H);
  } else if (!in.hasOffhand) {
    if (pose == HeldPose::Staff && in.drawAmount > 0) {
      // The left hand arrives within the first third of the draw: at 0.2 its weight is 0.6 * H,
      // from 1/3 on it is H.
      const float m = 3.0f * in.drawAmount > 1.0f ? H : H * 3.0f * in.drawAmount;
      left = Lerp(restL, TL, m);
    }
  } else if (!in.offhandRaised) {
    left = {0.3f * restL.x - 0.12f * bx,
            0.3f * restL.lift + 0.4f,
            0.3f * restL.stride + 1.0f,
            0.3f * restL.swing - 0.1f,
            0.15f,
            0};
  } else {
    left = {-0.45f * bx, 1.8f, 3.2f, 0.75f * q - 0.15f, 0.3f, 0.15f};
  }

  // 12. Worn wings.
  float wing[3] = {0, 0, 0};
  if (in.hasWings) {
    const float B = std::sin((3.5f * W + 2.4f) * t), C = 0.08f * std::sin(1.8f * t);
    wing[0] = 0.12f * W;
    wing[1] = C * (1.0f - W) + 0.22f + 0.28f * B * W;
    wing[2] = 0.5f * C * (1.0f - W) + 0.18f + 0.24f * B * W;
    if (Fw > 0.001f || Gw > 0.001f) {
      const float D = std::sin(9.5f * t);
      const float flap[3] = {0.28f + 0.1f * D, 0.5f * D - 0.02f, 0.62f * D + 0.12f};
      const float glide[3] = {0.04f, 0.3f * C - 0.14f, 0.2f * C + 0.03f};
      for (int i = 0; i < 3; ++i) {
        wing[i] = Lerp(wing[i], flap[i], Fw);
        // Flapping wins over gliding, which gets the share flapping leaves: with Fw 0.5 and Gw 1
        // that share is 0.5, with Fw 1 it is 0.
        wing[i] = Lerp(wing[i], glide[i], (1.0f - Fw) * Gw);
      }
    }
  }

  Limb handRLimb = right;
  Limb handLLimb = left;
  // 13. Hanging under a glider.
  if (Gd > 0.001f) {
    torso = Lerp(torso, Limb{0, 0.15f * std::sin(1.6f * t), 0, 0, 0, 0}, Gd);
    // A clamp written out: 0.4 * -0.4 - 1.05 is -1.21 and 0.4 * 0.6 - 1.05 is -0.81, so the head
    // does not jump at either limit.
    const float headSwing = lp < -0.4f ? -1.21f : lp > 0.6f ? -0.81f : 0.4f * lp - 1.05f;
    head.swing = Lerp(head.swing, headSwing, Gd);
    head.yaw = Lerp(head.yaw, 0.5f * hy, Gd);
    const float s6 = 0.08f * std::sin(6.0f * t);
    footR = Lerp(footR, Limb{-0.55f * footRAt.x, 0.3f + 2.0f * s6, -0.6f, 0.7f + s6, 0, 0}, Gd);
    footL = Lerp(footL, Limb{-0.55f * footLAt.x, 0.3f - 2.0f * s6, -0.6f, 0.7f - s6, 0, 0}, Gd);
    handRLimb = Lerp(handRLimb, Limb{-0.5f * ax, 0.8f * ay, -1.1f * ay, -1.3f, 0, 0}, Gd);
    handLLimb = Lerp(handLLimb, Limb{-0.5f * bx, 0.8f * by, -1.1f * by, -1.3f, 0, 0}, Gd);
  }
  // 14. Seated at a stall, legs crossed, waving now and then.
  if (St > 0.001f) {
    // Dividing by the voxel size turns a fixed world height into model units, so figures of
    // different scale sit at the same height. The voxel size must not be zero here.
    torso = Lerp(torso, Limb{0, 0.44f / vs - body.y + 0.1f * br, 0, 0.05f, 0, 0}, St);
    head.yaw = Lerp(head.yaw, 0.55f * std::sin(0.45f * t), St);
    head.swing = Lerp(head.swing, 0.06f * std::sin(0.8f * t) + 0.05f, St);
    const float y0 = 0.6f - footRAt.y + 0.35f * 0.44f / vs;
    footR = Lerp(footR, Limb{-0.75f * footRAt.x, y0, 2.6f, 0, -0.9f, 0}, St);
    footL = Lerp(footL, Limb{-0.75f * footLAt.x, y0 + 0.4f, 2.2f, 0, 0.9f, 0}, St);
    // A cycle of 7 seconds: the hand rests for 5.6, then g rises to 1 at 6.3 and falls back to 0.
    // The roll is scaled by g too, so the shake fades with the raised hand.
    const float w = std::fmod(t, 7.0f);
    const float g = w > 5.6f ? std::sin((w - 5.6f) / 1.4f * kPi) : 0.0f;
    const Limb wave{Lerp(-0.4f * ax, 0.1f * ax, g),
                    Lerp(0.48f / vs - ay, 0.9f * ay, g),
                    Lerp(0.68f / vs - az, 1.5f, g),
                    -0.2f - 1.2f * g,
                    0,
                    0.5f * g * std::sin(14.0f * t)};
    handRLimb = Lerp(handRLimb, wave, St);
    handLLimb = Lerp(handLLimb, Limb{-0.4f * bx, 0.48f / vs - ay, 0.68f / vs - bz, -0.2f, 0, 0}, St);
  }
  // 15. The glider tilts the whole figure.
  if (Gd > 0.001f) {
    // The clamp also keeps asin within its domain. A glide pitch of 0 tips the figure by 1.3, 0.6
    // by 1.03 and -0.9 by 1.705.
    const float p = std::clamp(in.glidePitch, -0.9f, 0.6f);
    out.bodyPitch = (1.3f - 0.45f * p) * Gd;
    out.bodyPitchPivotY = body.y + ay;
    out.glideLean = st.lean;
    out.gliderTilt = -0.8f * std::asin(p);
  }
  // 16.
  if (in.faceLook) {
    head.yaw = 0;
    head.swing *= 0.3f;
  }

  Put(out.slots[kBoneBody], torso);
  Put(out.slots[kBoneHead], head);
  Put(out.slots[kBoneFootR], footR);
  Put(out.slots[kBoneFootL], footL);
  Put(out.slots[kBoneHandR], handRLimb);
  Put(out.slots[kBoneHandL], handLLimb);
  BonePose& wr = out.slots[kBoneWingR];
  BonePose& wl = out.slots[kBoneWingL];
  // The left wing mirrors the right: same swing, opposite yaw and roll. Without worn wings the
  // zeros are still written, which clears the angles of an earlier pose.
  wr.rotation[0] = wl.rotation[0] = wing[0];
  wr.rotation[1] = wing[1];
  wr.rotation[2] = wing[2];
  wl.rotation[1] = -wing[1];
  wl.rotation[2] = -wing[2];
}

}  // namespace game

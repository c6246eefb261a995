// Every effect reaches the screen as small axis-aligned boxes of the
// nineteen effect sprite blocks: one instance list per block, rebuilt each
// frame, and one instanced draw per list that is not empty.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/vector_math.h"
#include "effects/effects_system.h"
#include "render/device.h"

namespace game {

namespace {

// The spark tile of a ground ring by element.
uint8_t RingSpark(uint8_t el) {
  switch (el) {
    case element::kIce:
      return 230;
    case element::kLightning:
      return 233;
    case element::kNature:
      return 236;
    case element::kShadow:
      return 239;
    case element::kArcane:
      return 238;
    default:
      return 243;
  }
}

// Above the threshold a puff shows its first tile, below it the second. Shadow has one tile
// throughout, and lightning shares the default pair with fire.
uint8_t PuffSprite(uint8_t el, float r) {
  switch (el) {
    case element::kIce:
      return r > 0.5f ? 228 : 229;
    case element::kNature:
      return r > 0.5f ? 235 : 236;
    case element::kShadow:
      return 239;
    case element::kArcane:
      return r > 0.5f ? 237 : 238;
    default:
      return r > 0.55f ? 246 : 245;
  }
}

}  // namespace

uint8_t SpriteForElement(uint8_t el, float v) {
  switch (el) {
    case element::kIce:
      return v > 0.75f ? 228 : v > 0.45f ? 229 : v > 0.2f ? 230 : 231;
    case element::kLightning:
      return v > 0.5f ? 232 : v > 0.2f ? 233 : 231;
    case element::kNature:
      return v > 0.7f ? 234 : v > 0.35f ? 235 : 236;
    case element::kShadow:
      return v > 0.5f ? 238 : 239;
    case element::kArcane:
      return v > 0.75f ? 232 : v > 0.45f ? 237 : v > 0.2f ? 238 : 239;
    default:
      return v > 0.85f ? 240 : v > 0.6f ? 241 : v > 0.38f ? 242 : v > 0.18f ? 243 : 244;
  }
}

// Returns the tile SpriteForElement gives at v = 1, so a core matches the top of its element's
// ramp.
uint8_t ElementCore(uint8_t el) {
  switch (el) {
    case element::kIce:
      return 228;
    case element::kLightning:
    case element::kArcane:
      return 232;
    case element::kNature:
      return 234;
    case element::kShadow:
      return 238;
    default:
      return 240;
  }
}

// Stores the low corner of a box centred on (x, y, z). The edge is written as a negative number
// shifted by 64, so 0.5 becomes -64.5, which sets these boxes apart from those of PushLitInstance.
// The block must be one of the effect sprites, because the list index is not checked.
void EffectsSystem::PushSpriteInstance(uint8_t block, float x, float y, float z, float edge) {
  const float h = edge / 2.0f;
  sprites.sprites[block - sprite_colour::kEffectFirst].instances.push_back(
      SpriteInstance{x - h, y - h, z - h, -(edge + 64.0f)});
}

void EffectsSystem::PushLitInstance(uint8_t block, float x, float y, float z, float edge) {
  const float h = edge / 2.0f;
  // Same corner as above, but the edge stays positive and plain: 0.5 is stored as 0.5.
  sprites.sprites[block - sprite_colour::kEffectFirst].instances.push_back(SpriteInstance{x - h, y - h, z - h, edge});
}

namespace {

// A short-lived helper that reads the effects state and turns it into boxes. It holds only a
// reference, so it must not outlive the system, and its methods write through Box or Lit into the
// shared instance lists.
struct DrawLists {
  EffectsSystem& fx;
  void Box(uint8_t block, const Vector3& c, float edge) { fx.PushSpriteInstance(block, c.x, c.y, c.z, edge); }
  void Lit(uint8_t block, const Vector3& c, float edge) { fx.PushLitInstance(block, c.x, c.y, c.z, edge); }

  // Six boxes 60 degrees apart circle the effect, and all distances and edges scale with P: 0.9
  // gives a radius of about 0.6 and edges of about 0.5. The factor 1.3 in the height puts the
  // boxes off a flat ring.
  void Orbiters(const MovingEffect& e, uint8_t el, float P) {
    for (int j = 0; j < 6; ++j) {
      const float a = static_cast<float>(j) * kPi / 3.0f + e.phase;
      const Vector3 c =
          e.position + Vector3{0.67f * P * std::cos(a), 0.45f * P * std::sin(1.3f * a), 0.67f * P * std::sin(a)};
      Box(SpriteForElement(el, (j & 1) ? 0.7f : 0.5f), c, 0.55f * P);
    }
  }

  void WhirlFlames() {
    for (const WhirlParticle& p : fx.whirlParticles) {
      const Whirl& w = fx.whirls[p.whirl];
      // Particles name their whirl by index, and id 0 marks a slot without a live whirl, so its
      // leftovers are not drawn.
      if (w.id == 0) continue;
      const float H = w.height, h = p.height;
      float q, b, size, o;
      if (H > 0.0f) {
        // q is the height as a share of the whirl. From bottom to top the funnel widens from 0.25
        // to 1 of its radius while flames shrink from 1.1 to 0.6 of their size and sink to lower
        // tiles.
        q = h / H;
        b = p.brightness + (1.0f - q);
        size = p.size * (1.1f - 0.5f * q);
        o = 0.75f * q + 0.25f;
      } else {
        // A whirl without height would divide by zero, so it is treated as all base: narrowest
        // radius and no sway.
        q = 0.0f;
        b = p.brightness + (1.0f - h);
        size = p.size * (1.1f - 0.5f * h);
        o = 0.25f;
      }
      const float R = o * p.radiusFactor * w.radius;
      // Multiplying by q keeps the foot in place while the top swings.
      const float sway = 0.35f * std::sin(1.7f * fx.clock + 0.45f * h) * q;
      const Vector3 c{w.position.x + std::cos(p.angle) * R + sway, w.position.y + h,
                      w.position.z + std::sin(p.angle) * R + 0.6f * sway};
      Box(SpriteForElement(element::kFire, b), c, size);
    }
  }

  void Particles() {
    for (const EffectParticle& p : fx.particles) {
      // The share of life, 1 when full and 0 when spent. Each kind below reads it differently for
      // tile and size.
      const float r = p.life * p.invLifetime;
      switch (p.kind) {
        case particle::kEmber:
          // Embers shrink to 35 percent of their size and drop down the ramp as r falls.
          Box(SpriteForElement(p.element, r), p.position, (0.65f * r + 0.35f) * p.size);
          break;
        case particle::kGlow:
          // The glow runs the other way: its level climbs from 0.2 at r = 1 to 1 at r = 0 while
          // its size grows from 60 to 100 percent.
          Box(SpriteForElement(p.element, 1.0f - 0.8f * r), p.position, (0.6f + 0.4f * (1.0f - r)) * p.size);
          break;
        case particle::kPuff:
          // Puffs swell from 0.8 to 1.6 times their size as they fade out.
          Box(PuffSprite(p.element, r), p.position, (1.6f - 0.8f * r) * p.size);
          break;
        case particle::kTinted:
          // For this kind the element field holds a sprite block id, checked when the particle was
          // spawned by SpawnFireParticles.
          Box(p.element, p.position, (0.35f + 0.65f * r) * p.size);
          break;
        default: {
          // Drops and any other kind keep their size and change tile once, at half life.
          const uint8_t tile = p.element == element::kFire ? (r > 0.5f ? 241 : 242)
                                                           : SpriteForElement(p.element, r > 0.5f ? 0.8f : 0.4f);
          Box(tile, p.position, p.size);
          break;
        }
      }
    }
  }

  void MovingEffects() {
    for (const MovingEffect& e : fx.movingEffects) {
      // A star still waiting on its timer stays hidden.
      if (e.kind == spell::kStarFall && e.timer > 0.0f) continue;
      const uint8_t el = SpellElement(e.kind);
      const float speed = Length(e.velocity);
      const bool moving = speed > 0.01f;
      // Gives the flight direction, or the given rest direction when the effect hardly moves,
      // which avoids dividing by a speed near zero.
      auto dirOr = [&](const Vector3& rest) { return moving ? e.velocity * (1.0f / speed) : rest; };
      switch (e.kind) {
        case spell::kMeteor:
          Box(ElementCore(el), e.position, 0.9f);
          Orbiters(e, el, 0.9f);
          break;
        case spell::kBallLightning:
          // The sine makes the core flicker between edges of 0.2 and 0.6.
          Box(ElementCore(el), e.position, (0.4f * std::sin(47.0f * fx.clock + e.phase) + 0.8f) * 0.5f);
          Orbiters(e, el, 0.5f);
          break;
        case spell::kArcaneMissiles:
          Box(ElementCore(el), e.position, 0.2f);
          Orbiters(e, el, 0.2f);
          break;
        case spell::kFrostLance: {
          const Vector3 dir = dirOr(Vector3{0.0f, 0.0f, 1.0f});
          // Six boxes trail behind the tip at steps of 0.22, tapering from 0.24 to 0.115, and form
          // a lance about 1.1 blocks long.
          for (int i = 0; i < 6; ++i) {
            const float fi = static_cast<float>(i);
            Box(i == 0 ? 228 : (i <= 2 ? 229 : 230), e.position - dir * (0.22f * fi), 0.24f - 0.025f * fi);
          }
          break;
        }
        case spell::kThornVolley:
        case spell::kBlizzard: {
          const Vector3 dir = dirOr(Vector3{0.0f, -1.0f, 0.0f});
          static constexpr uint8_t kThorn[4] = {234, 235, 236, 236};
          static constexpr uint8_t kShard[4] = {228, 229, 230, 230};
          const bool thorn = e.kind == spell::kThornVolley;
          // Thorns and shards share one shape of four tapering boxes. They differ in tiles and in
          // the starting edge, 0.15 against 0.22.
          for (int i = 0; i < 4; ++i) {
            const float fi = static_cast<float>(i);
            Box(thorn ? kThorn[i] : kShard[i], e.position - dir * (0.17f * fi), (thorn ? 0.15f : 0.22f) - 0.025f * fi);
          }
          break;
        }
        case spell::kShadowSkull: {
          const Vector3 dir = dirOr(Vector3{0.0f, 0.0f, 1.0f});
          // The horizontal vector at right angles to the flight, used to set the eyes apart. It is
          // not normalised, so the eyes move closer together on a steep path.
          const Vector3 side{-dir.z, 0.0f, dir.x};
          Box(239, e.position, 0.46f);
          const Vector3 eyes = e.position + dir * 0.2f + Vector3{0.0f, 0.06f, 0.0f};
          Box(232, eyes + side * 0.11f, 0.1f);
          Box(232, eyes - side * 0.11f, 0.1f);
          break;
        }
        case spell::kEmberSpray: {
          Box(241, e.position, 0.2f * (0.3f * std::sin(40.0f * fx.clock + 7.0f * e.phase) + 0.8f));
          const Vector3 off{0.12f * std::cos(e.phase), 0.0f, 0.12f * std::sin(e.phase)};
          Box(242, e.position + off + Vector3{0.0f, 0.05f, 0.0f}, 0.11f);
          Box(243, e.position - off, 0.09f);
          break;
        }
        case spell::kStarFall:
          Box(232, e.position, 0.5f);
          for (int j = 0; j < 4; ++j) {
            // Four rays a quarter turn apart: even ones turn in the x-y plane and odd ones in the
            // y-z plane, each drawn as a larger box near the core and a smaller one further out.
            const float a = static_cast<float>(j) * kPi / 2.0f + e.phase;
            const Vector3 ray =
                (j & 1) == 0 ? Vector3{std::cos(a), std::sin(a), 0.0f} : Vector3{0.0f, std::sin(a), std::cos(a)};
            Box(237, e.position + ray * 0.42f, 0.26f);
            Box(238, e.position + ray * 0.714f, 0.16f);
          }
          break;
        default:
          Box(ElementCore(el), e.position, 0.36f);
          Orbiters(e, el, 0.36f);
          break;
      }
    }
  }

  void GroundAreas() {
    for (const GroundArea& g : fx.groundAreas) {
      const float t = g.age / g.duration;
      // Eases out: the ring spreads fast and then slows. At half the duration it has 1 - 0.25 =
      // 0.75 of its radius, and after the duration it stays at full size.
      const float s = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : 1.0f - (1.0f - t) * (1.0f - t));
      const float R = s * g.radius;
      float a = 1.0f;
      // Past its duration the ring fades for 0.4 seconds. The fade shrinks the boxes to nothing,
      // as there is no transparency here.
      if (g.age > g.duration) a = std::max(0.0f, 1.0f - (g.age - g.duration) / 0.4f);
      // The number of boxes grows with the current radius so the ring does not thin out as it
      // spreads: radius 4 uses 64 boxes, a bit under 0.4 blocks apart.
      const int N = static_cast<int>(10.0f * R) + 24;
      for (int i = 0; i < N; ++i) {
        const float alpha = kTwoPi * static_cast<float>(i) / static_cast<float>(N);
        // A wave of five crests runs round the ring. The 5 must stay a whole number, or the wave
        // would not meet itself where the circle closes.
        const float w = 0.25f * std::sin(3.0f * fx.clock + 5.0f * alpha);
        const float px = g.position.x + R * std::cos(alpha), pz = g.position.z + R * std::sin(alpha);
        Box(SpriteForElement(g.element, i % 3 == 0 ? 0.9f : 0.6f), Vector3{px, g.position.y + 0.5f * w, pz}, 0.28f * a);
        if (i % 2 == 0) Box(RingSpark(g.element), Vector3{px, g.position.y + 0.35f + w, pz}, 0.18f * a);
      }
    }
  }

  void Arcs() {
    for (const Arc& arc : fx.arcs) {
      const Vector3 D = arc.to - arc.from;
      const float L = Length(D);
      if (L < 0.01f) continue;
      // At least three segments, and one more per 1.2 blocks: a length of 5 gives 4 + 3 = 7.
      const int n = static_cast<int>(L / 1.2f) + 3;
      // Works on a copy, so an arc with the same seed and ends gets the same zigzag every frame. A
      // seed of 0 stays 0 through the shifts and moves all the inner points by the same offset.
      uint32_t k = arc.seed;
      Vector3 previous = arc.from;
      for (int i = 1; i <= n; ++i) {
        k ^= k << 13;
        k ^= k >> 17;
        k ^= k << 5;
        Vector3 p = arc.from + D * (static_cast<float>(i) / static_cast<float>(n));
        if (i < n) {
          const float jitter = 0.6f * arc.width;
          // Three bytes of the number become x, y and z offsets from -1 to 1: byte 0 gives -1 and
          // byte 255 gives 1. They are then scaled by the arc's width.
          p = p + Vector3{2.0f * (static_cast<float>(k & 0xFF) / 255.0f - 0.5f),
                          2.0f * (static_cast<float>((k >> 8) & 0xFF) / 255.0f - 0.5f),
                          2.0f * (static_cast<float>((k >> 16) & 0xFF) / 255.0f - 0.5f)} *
                      jitter;
        } else {
          // The last point is never shifted, so the arc ends exactly on its target.
          p = arc.to;
        }
        const Vector3 seg = p - previous;
        // Keeps boxes at most about 0.18 apart, and the + 1 gives even a segment of no length one
        // box. The end of a segment is left out because the next one starts there.
        const int m = static_cast<int>(Length(seg) / 0.18f) + 1;
        for (int b = 0; b < m; ++b) {
          const Vector3 c = previous + seg * (static_cast<float>(b) / static_cast<float>(m));
          Box(232, c, 0.1f * arc.width);
          if (b % 3 == 0) Box(233, c, 0.24f * arc.width);
        }
        previous = p;
      }
    }
  }

  void Emitters() {
    const float clock = fx.clock;
    for (const Emitter& e : fx.emitters) {
      // Grows in over the first 0.3 seconds and out over the last 0.6, whichever is smaller. With
      // a lifetime of 5, both age 0.15 and age 4.7 give 0.5. The shapes below multiply their edges
      // by it, so they appear and vanish by size.
      const float f = std::clamp(std::min(e.age / 0.3f, (e.lifetime - e.age) / 0.6f), 0.0f, 1.0f);
      const Vector3& p = e.position;
      switch (e.kind) {
        case spell::kShadowVortex: {
          const Vector3 core = p + Vector3{0.0f, 1.2f, 0.0f};
          Box(239, core, 0.7f * f);
          for (int k = 0; k < 10; ++k) {
            const float a = static_cast<float>(k) * kPi / 5.0f + 4.0f * clock;
            Box(238, core + Vector3{0.8f * f * std::cos(a), 0.15f * std::sin(2.0f * a), 0.8f * f * std::sin(a)},
                0.16f * f);
          }
          // Three spiral arms, a third of a turn apart, wind from the rim at i = 0 towards the
          // centre, rising and thinning on the way. Their clock term is negative, so they turn
          // against the ring around the core.
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 10; ++i) {
              const float t = static_cast<float>(i) / 10.0f;
              const float a = 3.2f * t + static_cast<float>(j) * kTwoPi / 3.0f - 2.5f * clock;
              const float d = (1.0f - t) * e.radius * f;
              Box(i % 3 == 0 ? 238 : 239, Vector3{p.x + d * std::cos(a), p.y + 0.5f * t + 0.15f, p.z + d * std::sin(a)},
                  (0.3f - 0.15f * t) * f);
            }
          break;
        }
        case spell::kShadowDrain:
          Box(238, p, 0.3f * f);
          break;
        case spell::kTeslaOrb: {
          const Vector3 orb = p + Vector3{0.0f, 2.4f + 0.15f * std::sin(3.0f * e.age), 0.0f};
          Box(232, orb, 0.5f * f * (0.85f + 0.15f * std::sin(23.0f * clock)));
          for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * kPi / 4.0f + 5.0f * clock;
            const float d = 0.62f * f;
            // The same angle is drawn in two upright planes at right angles, which makes a cage of
            // two rings around the orb.
            Box(233, orb + Vector3{d * std::cos(a), d * std::sin(a), 0.0f}, 0.14f * f);
            Box(233, orb + Vector3{0.0f, d * std::sin(a), d * std::cos(a)}, 0.14f * f);
          }
          for (int k = 0; k < 12; ++k) {
            const float a = static_cast<float>(k) * kPi / 6.0f - 1.5f * clock;
            Box(k % 3 == 0 ? 232 : 231, Vector3{p.x + 0.9f * std::cos(a), p.y + 0.12f, p.z + 0.9f * std::sin(a)},
                0.12f * f);
          }
          break;
        }
        case spell::kBloom:
          for (int k = 0; k < 6; ++k) {
            const float a = static_cast<float>(k) * kPi / 3.0f + 0.3f * clock;
            // The petals go in as lit instances, while the heart of the flower uses the other
            // form.
            Lit(237, Vector3{p.x + 0.55f * f * std::cos(a), p.y + 0.3f, p.z + 0.55f * f * std::sin(a)}, 0.45f * f);
            Lit(235, Vector3{p.x + f * std::cos(a + 0.5f), p.y + 0.1f, p.z + f * std::sin(a + 0.5f)}, 0.45f * f);
          }
          Box(241, p + Vector3{0.0f, 0.35f, 0.0f}, 0.35f * f);
          break;
        default:
          break;
      }
    }
  }

  // Spectral hands: a forearm and a palm rise, then four fingers spread.
  void HandMarks() {
    for (const HandMark& m : fx.handMarks) {
      // A hand lasts 1.1 seconds: it rises in the first 0.15 and sinks in the last 0.3. The
      // fingers start to open only when the rise is done and are fully spread at 0.4 seconds.
      const float f = std::clamp(std::min(m.age / 0.15f, (1.1f - m.age) / 0.3f), 0.0f, 1.0f);
      const float rise = 1.3f * f;
      const float spread = std::clamp((m.age - 0.15f) / 0.25f, 0.0f, 1.0f);
      // The gaps in the forearm stretch with the rise, so its boxes start bunched together at the
      // bottom and reach just under the palm at full height.
      for (int k = 0; k < 4; ++k)
        Lit(239, m.position + Vector3{0.0f, static_cast<float>(k) * 0.25f * rise - 0.1f, 0.0f}, 0.3f);
      const Vector3 palm = m.position + Vector3{0.0f, rise, 0.0f};
      Lit(239, palm, 0.42f);
      for (int k = 0; k < 4; ++k) {
        // Fingers stand on the diagonals of the hand's own angle, a quarter turn apart.
        const float a = m.angle + kPi / 4.0f + static_cast<float>(k) * kPi / 2.0f;
        const Vector3 out{std::cos(a), 0.0f, std::sin(a)};
        const float reach = 0.16f + 0.06f * spread;
        const float lift = 0.2f - 0.08f * spread;
        const Vector3 first = palm + out * reach + Vector3{0.0f, lift, 0.0f};
        // Each joint is placed from the one before it, so a change to the first moves the whole
        // finger.
        const Vector3 second = first + out * (0.08f + 0.06f * spread) + Vector3{0.0f, 0.14f, 0.0f};
        const Vector3 nail = second + out * (0.04f + 0.04f * spread) + Vector3{0.0f, 0.1f, 0.0f};
        Lit(239, first, 0.17f);
        Lit(239, second, 0.15f);
        Box(238, nail, 0.12f * f);
      }
    }
  }

  void Motes() {
    const float clock = fx.clock;
    for (const MoteAnchor& anchor : fx.moteAnchors) {
      const Vector3& c = anchor.position;
      const float s = anchor.size;
      // The lower limit keeps motes around a tiny anchor visible: size 0.2 would give 0.034 and is
      // raised to 0.06.
      const float m = std::max(0.17f * s, 0.06f);
      for (int k = 0; k < 3; ++k) {
        const float fk = static_cast<float>(k);
        // Three motes circle each anchor a third of a turn apart. Each is a core box with six halo
        // boxes along the axes, so one anchor costs 21 boxes.
        const float theta = 3.2f * clock + fk * kTwoPi / 3.0f;
        const float bob = 0.12f * std::sin(6.0f * clock + 2.1f * fk);
        const float flicker = 0.85f + 0.15f * std::sin(11.0f * clock + fk);
        const Vector3 q{c.x + s * std::cos(theta), c.y + s * (bob + 0.1f), c.z + s * std::sin(theta)};
        Box(240, q, 1.3f * m * flicker);
        const float o = 1.05f * m, halo = 0.85f * m * flicker;
        Box(241, q + Vector3{o, 0.0f, 0.0f}, halo);
        Box(241, q - Vector3{o, 0.0f, 0.0f}, halo);
        Box(241, q + Vector3{0.0f, o, 0.0f}, halo);
        Box(241, q - Vector3{0.0f, o, 0.0f}, halo);
        Box(241, q + Vector3{0.0f, 0.0f, o}, halo);
        Box(241, q - Vector3{0.0f, 0.0f, o}, halo);
      }
    }
    // Anchors last for one build only. Whatever wants motes has to add its anchor again before the
    // next one.
    fx.moteAnchors.clear();
  }

  void ChargeOrb() {
    const ChargeState& c = fx.charge;
    if (!c.active) return;
    // The edge grows from 0.12 at level 0 to 0.34 at level 1, then pulses between 70 and 100
    // percent of that.
    const float edge =
        (0.22f * c.level + 0.12f) * (0.85f + 0.15f * std::sin(20.0f * fx.clock)) * fx.DistanceFactor(c.position);
    Box(ElementCore(c.element), c.position, edge);
  }
};

}  // namespace

// Rebuilds the instance lists from the current state and submits them. Without a device the lists
// are still filled and the mote anchors still used up, but both counters stay at zero.
void EffectsSystem::BuildDrawLists(IRenderDevice* device) {
  const auto start = std::chrono::steady_clock::now();
  // Emptied first, since the steps below only append; the vectors keep their storage for the next
  // frame.
  for (SpriteMesh& s : sprites.sprites) s.instances.clear();
  DrawLists lists{*this};
  lists.WhirlFlames();
  lists.Particles();
  lists.MovingEffects();
  lists.GroundAreas();
  lists.Arcs();
  lists.Emitters();
  lists.HandMarks();
  lists.Motes();
  lists.ChargeOrb();
  instancesDrawn = 0;
  drawCalls = 0;
  if (device != nullptr)
    for (const SpriteMesh& s : sprites.sprites) {
      // Skips sprites with nothing to show or without a mesh, so the counters cover only what was
      // really submitted.
      if (s.instances.empty() || s.mesh.indexCount == 0) continue;
      // The instances are passed as a plain run of floats, so SpriteInstance must stay four floats
      // without padding.
      device->DrawMeshInstanced(s.mesh, reinterpret_cast<const float*>(s.instances.data()),
                                static_cast<uint32_t>(s.instances.size()), 0.0f);
      instancesDrawn += static_cast<uint32_t>(s.instances.size());
      ++drawCalls;
    }
  // Wall time on the CPU for building the lists and issuing the draws together.
  drawListMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace game

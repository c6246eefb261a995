// Lightning of the weather: when the sky strikes near the player, the
// jagged bolt with its branches, the flash and the thunder, and the strings
// of glowing boxes that show a bolt for a third of a second.

#include <cmath>
#include <limits>

#include "audio/sound_ids.h"
#include "audio/sound_system.h"
#include "core/vector_math.h"
#include "effects/weather_state.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/world.h"
#include "world/terrain_names.h"

namespace game {

namespace {

// In seconds. UpdateBoltsAndFlash removes a bolt at this age, and BoltShown times the flicker as
// fractions of it.
constexpr float kBoltLife = 0.36f;
constexpr uint32_t kBoltCoreSlot = 5;
constexpr uint32_t kBoltGlowSlot = 6;
using audio::kSoundLightningZap;

// A NaN in x divides the strands within one point list. NaN compares unequal even to itself, so
// the test has to be isnan.
bool IsSeparator(const Vector3& p) { return std::isnan(p.x); }

// The first block from the top that is neither air nor a small plant, or
// nothing (false) in an empty column.
bool GroundHeight(const World* world, int32_t x, int32_t z, float& ground) {
  // On a false return ground keeps the caller's value, which StrikeLightningAt relies on for its
  // fallback height.
  if (!world) return false;
  for (int32_t y = 191; y >= 1; --y) {
    const uint8_t b = world->GetBlock(x, y, z);
    if (b != block::kAir && !IsSmallPlant(b)) {
      // The top face of the block: one found at y 63 gives 64.
      ground = static_cast<float>(y + 1);
      return true;
    }
  }
  return false;
}

// Makes the bolt flicker: lit for the first 0.108 s, dark until 0.162 s, lit again until 0.27 s,
// then dark until it is removed.
bool BoltShown(float age) {
  const float u = age / kBoltLife;
  return u < 0.3f || (u > 0.45f && u < 0.75f);
}

// Appends four floats per box. A segment is cut into whole parts of at least step, or one part if
// it is shorter, with a box at the start of each: length 2 at step 0.6 gives three boxes, at 0,
// 0.67 and 1.33. The segment's end gets none because the next segment begins there.
void PushBoltBoxes(std::vector<float>& out, const WeatherBolt& bolt, float step, float offset, float edge) {
  for (size_t i = 1; i < bolt.points.size(); ++i) {
    const Vector3& p = bolt.points[i - 1];
    const Vector3& q = bolt.points[i];
    if (IsSeparator(p) || IsSeparator(q)) continue;
    const Vector3 d = q - p;
    const int n = std::max(1, static_cast<int>(std::floor(Length(d) / step)));
    for (int j = 0; j < n; ++j) {
      const Vector3 at = p + d * (static_cast<float>(j) / static_cast<float>(n));
      out.push_back(at.x - offset);
      out.push_back(at.y - offset);
      out.push_back(at.z - offset);
      out.push_back(edge);
    }
  }
}

}  // namespace

void UpdateBoltsAndFlash(WeatherState& w, float dt) {
  w.voidIntensity = ApproachExp(w.voidIntensity, w.voidStorm ? 1.0f : 0.0f, 0.25f, dt);
  // Falls from 1 to 0 in a quarter of a second, so the flash is over before its bolt is.
  w.flash = std::max(0.0f, w.flash - 4.0f * dt);
  for (size_t i = 0; i < w.bolts.size();) {
    w.bolts[i].age += dt;
    if (w.bolts[i].age >= kBoltLife) {
      // The last bolt fills the gap, so order is not kept. The index stays put because the bolt
      // moved in has not been aged yet in this pass.
      if (i + 1 != w.bolts.size()) w.bolts[i] = std::move(w.bolts.back());
      w.bolts.pop_back();
      continue;
    }
    ++i;
  }
}

bool LightningAllowed(const WeatherState& w, uint8_t biome) {
  return w.voidIntensity > 0.6f || (w.Precipitation() > 0.85f && w.cold < 0.25f && w.storm > 0.6f) ||
         biome == kBiomeThunderSpirePeaks;
}

// Makes at most one strike per call, 25 to 90 away from the player, then sets the next wait. One
// time in four a quick second strike follows within 0.25 to 0.6 s. LightningAllowed is not
// consulted here.
void UpdateWeatherStrikes(WeatherState& w, World* world, const Vector3& player, float dt) {
  w.lightningTimer -= dt;
  if (w.lightningTimer > 0.0f) return;
  const float a = kTwoPi * w.Random();
  const float d = 25.0f + 65.0f * w.Random();
  w.StrikeLightningAt(player.x + std::sin(a) * d, player.z + std::cos(a) * d, world, player);
  const float quick = w.Random();
  const float r = w.Random();
  if (quick < 0.25f) {
    w.lightningTimer = 0.25f + 0.35f * r;
  } else if (w.voidIntensity > 0.6f) {
    w.lightningTimer = 1.5f + 3.5f * r;
  } else {
    w.lightningTimer = 3.0f + 5.0f * r;
  }
}

void WeatherState::StrikeLightning(float x, float z, World& world, const Vector3& player) {
  StrikeLightningAt(x, z, &world, player);
}

void WeatherState::StrikeLightningAt(float x, float z, World* world, const Vector3& player) {
  // Stands in for the ground when there is no world or the column is empty.
  float ground = player.y - 4.0f;
  GroundHeight(world, static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(z)), ground);
  // Measured from the higher of ground and player, so a strike on a peak above him still comes
  // from 70 higher up.
  const float top = std::max(ground, player.y) + 70.0f;
  WeatherBolt bolt;
  std::vector<Vector3>& pts = bolt.points;
  {
    const float px = x + 6.0f * (Random() - 0.5f);
    const float pz = z + 6.0f * (Random() - 0.5f);
    pts.push_back(Vector3{px, top, pz});
  }
  // A step goes down by at least 1.6 and is clamped to ground, so the loop ends with the last
  // point exactly there.
  while (pts.back().y > ground) {
    const Vector3 p = pts.back();
    const float y = std::max(ground, p.y - (1.6f + 2.2f * Random()));
    // The 0.08 term pulls the wandering path back toward the struck column: 5 off to one side is
    // drawn back by 0.4.
    const float nx = p.x + 2.4f * (Random() - 0.5f) + 0.08f * (x - p.x);
    const float nz = p.z + 2.4f * (Random() - 0.5f) + 0.08f * (z - p.z);
    pts.push_back(Vector3{nx, y, nz});
  }
  // Taken before branches are appended, so that k below picks a point in the upper half of the
  // trunk and not one of another branch.
  const size_t mainPoints = pts.size();
  const int branches = static_cast<int>(std::floor(3.0f * Random())) + 1;
  for (int b = 0; b < branches; ++b) {
    if (mainPoints < 7) break;
    const size_t k = static_cast<size_t>(std::floor(Random() * static_cast<float>(mainPoints / 2))) + 1;
    const float alpha = kTwoPi * Random();
    pts.push_back(Vector3{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    // A copy, since push_back may move the list and would leave a reference dangling.
    Vector3 p = pts[k];
    pts.push_back(p);
    const int steps = static_cast<int>(std::floor(8.0f * Random())) + 4;
    for (int s = 0; s < steps; ++s) {
      if (p.y <= ground) break;
      p.y -= 1.2f + 1.8f * Random();
      const float r2 = Random(), r3 = Random(), r4 = Random(), r5 = Random();
      p.x += (1.0f + r2) * std::sin(alpha) + 1.2f * (r3 - 0.5f);
      p.z += (1.0f + r4) * std::cos(alpha) + 1.2f * (r5 - 0.5f);
      pts.push_back(p);
    }
  }
  bolts.push_back(std::move(bolt));
  flash = 1.0f;
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  const Vector3 at{x, ground, z};
  sound.PlayAt(audio::kSoundThunder, at, Vector3{}, 1.0f, 0.95f + 0.12f * (Random() - 0.5f), 30.0f, 350.0f);
  const float dx = x - player.x, dz = z - player.z;
  if (std::sqrt(dx * dx + dz * dz) < 90.0f)
    sound.PlayAt(kSoundLightningZap, at, Vector3{}, 1.0f, 0.95f + 0.15f * (Random() - 0.5f), 15.0f, 100.0f);
}

void DrawWeatherBolts(WeatherState& w, IRenderDevice& device) {
  w.instances.clear();
  for (const WeatherBolt& b : w.bolts)
    if (BoltShown(b.age)) PushBoltBoxes(w.instances, b, 0.6f, 0.45f, -64.9f);
  if (!w.instances.empty())
    device.DrawMeshInstanced(w.meshes[kBoltGlowSlot], w.instances.data(), static_cast<uint32_t>(w.instances.size() / 4),
                             0.0f);
  w.instances.clear();
  for (const WeatherBolt& b : w.bolts)
    if (BoltShown(b.age)) PushBoltBoxes(w.instances, b, 0.24f, 0.16f, -64.32f);
  if (!w.instances.empty())
    device.DrawMeshInstanced(w.meshes[kBoltCoreSlot], w.instances.data(), static_cast<uint32_t>(w.instances.size() / 4),
                             0.0f);
  // Left empty for WeatherState::Draw, which goes on to fill the same buffer with bubbles.
  w.instances.clear();
}

}  // namespace game

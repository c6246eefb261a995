// The visible weather around the player: rain and its splashes, snow that
// rests a moment on blocks, blown sand and dust whirlwinds, and bubbles
// under water. Only a window of space around the player is simulated;
// particles that leave it are placed again upwind or overhead, so the
// counts stay constant while the weather holds.

#include <algorithm>
#include <cmath>

#include "effects/weather_state.h"
#include "core/vector_math.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// Mesh slots of the particle columns.
enum Slot : uint32_t {
  kRainDrop = 0,
  kFlake = 1,
  kSplash = 2,
  kVoidDrop = 3,
  kVoidSplash = 4,
  // Slots 5 and 6 are missing here because the core and glow of the lightning bolts use them.
  kBubble = 7,
  kGrain = 8,
  kWhirlGrain = 9,
  kAcidDrop = 10,
  kAcidSplash = 11,
};

// Without a world the whole space counts as air, so particles fall without hitting anything.
uint8_t BlockAt(const World* world, float x, float y, float z) {
  if (!world) return block::kAir;
  return world->GetBlock(FloorToInt(x), FloorToInt(y), FloorToInt(z));
}

bool SolidForParticles(const World* world, float x, float y, float z) {
  const uint8_t b = BlockAt(world, x, y, z);
  return b != block::kAir && !IsSmallPlant(b);
}

// Turns a wished-for amount into a count that fits the pool. The negated test also sends NaN to 0,
// which a plain n <= 0 would let through to the cast.
uint32_t TargetCount(float amount, uint32_t capacity) {
  const float n = std::floor(amount);
  if (!(n > 0.0f)) return 0;
  return static_cast<uint32_t>(std::min(n, static_cast<float>(capacity)));
}

// Throws two or three droplets. The random numbers are drawn even when the list is full, so the
// sequence does not depend on how many splashes are alive.
void ThrowSplashes(WeatherState& w, float x, float y, float z) {
  const int count = static_cast<int>(std::floor(2.0f * w.Random())) + 2;
  for (int i = 0; i < count; ++i) {
    const float a = kTwoPi * w.Random();
    const float s = 0.6f + 0.9f * w.Random();
    const float up = 1.6f + 1.4f * w.Random();
    const float life = 0.25f + 0.15f * w.Random();
    if (w.splashes.size() >= kMaxSplashes) continue;
    w.splashes.push_back(
        SplashDroplet{Vector3{x, std::floor(y) + 1.02f, z}, Vector3{std::sin(a) * s, up, std::cos(a) * s}, life});
  }
}

// The horizontal wind direction, (1, 0) in a calm.
void WindDirection(const WeatherState& w, float& dx, float& dz) {
  const float len = std::sqrt(w.wind.x * w.wind.x + w.wind.z * w.wind.z);
  // Dividing by a length near zero would give a wild or undefined direction, so a calm gets a
  // fixed one.
  if (len <= 0.01f) {
    dx = 1.0f;
    dz = 0.0f;
    return;
  }
  dx = w.wind.x / len;
  dz = w.wind.z / len;
}

// Turns the velocity by a small random angle, at most 0.6 radians per second either way, so the
// path wanders while the speed stays the same. With a world the foot is set on the surface after
// the move, so it follows the terrain.
void MoveWhirlwind(WeatherState& w, Whirlwind& ww, const World* world, float dt) {
  ww.age += dt;
  const float theta = (w.Random() - 0.5f) * 1.2f * dt;
  const float c = std::cos(theta), s = std::sin(theta);
  const float vx = ww.velocity.x * c - ww.velocity.z * s;
  const float vz = ww.velocity.x * s + ww.velocity.z * c;
  ww.velocity = Vector3{vx, 0.0f, vz};
  ww.position.x += vx * dt;
  ww.position.z += vz * dt;
  if (world)
    ww.position.y = static_cast<float>(world->SurfaceHeight(FloorToInt(ww.position.x), FloorToInt(ww.position.z)));
}

void Push(std::vector<float>& list, float x, float y, float z, float w) {
  list.push_back(x);
  list.push_back(y);
  list.push_back(z);
  list.push_back(w);
}

// Draws what has been pushed since the last flush with one mesh, four floats to an instance, and
// empties the buffer. Each group has to be flushed before the next is pushed, or its instances
// would be drawn with the wrong mesh.
void Flush(WeatherState& w, IRenderDevice& device, uint32_t slot) {
  if (w.instances.empty()) return;
  device.DrawMeshInstanced(w.meshes[slot], w.instances.data(), static_cast<uint32_t>(w.instances.size() / 4), 0.0f);
  w.instances.clear();
}

// Takes the half-open range from up to but not including to, so neighbouring ranges share no drop.
void PushDrops(WeatherState& w, uint32_t from, uint32_t to, float edge) {
  for (uint32_t i = from; i < to; ++i) {
    const Vector3& p = w.drops[i].position;
    Push(w.instances, p.x, p.y, p.z, edge);
  }
}

}  // namespace

// Places a particle in a ring around c. With fill it may start anywhere from 14 below to 18 above,
// which suits a pool that has just grown; without it, it starts 10 to 18 overhead and falls into
// view. Any rest is cancelled, so a reused flake moves at once.
void WeatherState::RespawnFlake(FallingParticle& p, bool snow, bool fill, const Vector3& c) {
  const float base = snow ? 18.0f : 22.0f;
  // The square root spreads particles evenly over the area; a plain random radius would crowd them
  // near the centre. The added 1.8 keeps them off the centre itself.
  const float radius = base * areaScale * std::sqrt(Random()) + 1.8f;
  const float a = kTwoPi * Random();
  p.position.x = c.x + std::sin(a) * radius;
  p.position.z = c.z + std::cos(a) * radius;
  p.position.y = fill ? c.y - 14.0f + 32.0f * Random() : c.y + 10.0f + 8.0f * Random();
  p.fallSpeed = snow ? 0.9f + 0.7f * Random() : 16.0f + 5.0f * Random();
  p.phase = 6.28f * Random();
  p.restTimer = 0.0f;
}

// dirX and dirZ must form a unit vector. A grain is placed by its distance along the wind and
// across it: with fill anywhere in the square, otherwise on the upwind edge, from where it blows
// across the player.
void WeatherState::RespawnSandGrain(SandGrain& g, const Vector3& c, float dirX, float dirZ, bool fill) {
  const float reach = 20.0f * areaScale;
  const float along = fill ? (2.0f * Random() - 1.0f) * reach : -reach;
  const float side = (2.0f * Random() - 1.0f) * reach;
  g.position.x = c.x + along * dirX - side * dirZ;
  g.position.z = c.z + along * dirZ + side * dirX;
  g.position.y = c.y - 4.0f + 14.0f * Random();
  g.speed = (0.7f + 0.6f * Random()) * 11.0f;
  g.phase = 6.28f * Random();
  g.size = 0.05f + 0.06f * Random();
}

// Larger bubbles rise more slowly: size 0.05 takes 0.2 off the speed and size 0.12 takes 0.48. The
// limit kMaxBubbles is not tested here; callers do that first.
void WeatherState::AddBubble(const Vector3& position, float size) {
  const float rise = 1.4f + 1.2f * Random() - 4.0f * size;
  const float phase = 6.28f * Random();
  bubbles.push_back(Bubble{position, rise, phase, size, 0.0f});
}

// The pool has a fixed size and its first dropCount entries are alive. Rain takes the share 1 -
// cold of the precipitation and UpdateSnow the share cold, so one fades into the other: at
// areaScale 1, precipitation 0.5 and cold 0.2 there are about 1040 drops and 180 flakes.
void UpdateRain(WeatherState& w, const World* world, const Vector3& player, float dt) {
  const float a2 = w.areaScale * w.areaScale;
  const uint32_t target =
      TargetCount(a2 * 2600.0f * w.Precipitation() * (1.0f - w.cold), static_cast<uint32_t>(w.drops.size()));
  // Newly woken drops are spread through the whole height, so that heavier rain does not arrive as
  // a sheet from above. When the target shrinks the surplus is simply no longer counted.
  for (uint32_t i = w.dropCount; i < target; ++i) w.RespawnRainDrop(w.drops[i], true, player);
  w.dropCount = target;
  // Squared, to match HorizontalDistance2: 22 times areaScale, with 1.4 as slack so that a drop is
  // not recycled right at the ring's edge.
  const float reach2 = a2 * 484.0f * 1.4f;
  for (uint32_t i = 0; i < w.dropCount; ++i) {
    FallingParticle& d = w.drops[i];
    d.position.x += w.wind.x * 0.35f * dt;
    d.position.z += w.wind.z * 0.35f * dt;
    d.position.y -= d.fallSpeed * dt;
    if (SolidForParticles(world, d.position.x, d.position.y, d.position.z)) {
      // Has to come before the respawn, which overwrites the position the splash needs.
      if (w.Random() < 0.35f) ThrowSplashes(w, d.position.x, d.position.y, d.position.z);
      w.RespawnRainDrop(d, false, player);
    } else if (d.position.y < player.y - 16.0f || HorizontalDistance2(d.position, player) > reach2) {
      w.RespawnRainDrop(d, false, player);
    }
  }
}

void UpdateSnow(WeatherState& w, const World* world, const Vector3& player, float dt) {
  const float a2 = w.areaScale * w.areaScale;
  const uint32_t target =
      TargetCount(a2 * 1800.0f * w.Precipitation() * w.cold, static_cast<uint32_t>(w.flakes.size()));
  for (uint32_t i = w.flakeCount; i < target; ++i) w.RespawnFlake(w.flakes[i], true, true, player);
  w.flakeCount = target;
  const float reach2 = a2 * 324.0f * 1.4f;
  // Snow drifts with half the wind in calm weather and five times the wind in a full blizzard.
  const float k = 4.5f * w.blizzard + 0.5f;
  for (uint32_t i = 0; i < w.flakeCount; ++i) {
    FallingParticle& f = w.flakes[i];
    // A resting flake neither moves nor is checked against the window, so it stays for its 1 to
    // 2.5 seconds even if the player walks away.
    if (f.restTimer > 0.0f) {
      f.restTimer -= dt;
      if (f.restTimer <= 0.0f) w.RespawnFlake(f, true, false, player);
      continue;
    }
    // The phase differs from flake to flake, so they sway out of step although they share one
    // clock.
    const float a = 1.3f * w.clock + f.phase;
    f.position.x += (0.45f * std::sin(a) + w.wind.x * k) * dt;
    f.position.z += (0.45f * std::cos(0.8f * a) + w.wind.z * k) * dt;
    f.position.y -= f.fallSpeed * (1.0f + 0.8f * w.blizzard) * dt;
    if (SolidForParticles(world, f.position.x, f.position.y, f.position.z)) {
      // Lifts the flake from inside the block to its top face: 64.7 becomes 65.
      f.position.y = std::floor(f.position.y) + 1.0f;
      f.restTimer = 1.0f + 1.5f * w.Random();
    } else if (f.position.y < player.y - 16.0f || HorizontalDistance2(f.position, player) > reach2) {
      // Strong wind carries flakes out sideways, so in a blizzard they come back at any height;
      // starting only overhead, many would be blown away before they reached eye level.
      w.RespawnFlake(f, true, w.blizzard > 0.3f, player);
    }
  }
}

void UpdateSand(WeatherState& w, const World* world, const Vector3& player, float dt) {
  float dx = 1.0f, dz = 0.0f;
  WindDirection(w, dx, dz);
  const float a2 = w.areaScale * w.areaScale;
  const uint32_t target = TargetCount(a2 * 1700.0f * w.SandAmount(), static_cast<uint32_t>(w.grains.size()));
  for (uint32_t i = w.grainCount; i < target; ++i) w.RespawnSandGrain(w.grains[i], player, dx, dz, true);
  w.grainCount = target;
  // One unit of areaScale beyond the 20 that RespawnSandGrain uses, so a grain placed at the far
  // edge is not sent back at once.
  const float reach = 21.0f * w.areaScale;
  for (uint32_t i = 0; i < w.grainCount; ++i) {
    SandGrain& g = w.grains[i];
    g.position.x += dx * g.speed * dt;
    g.position.z += dz * g.speed * dt;
    g.position.y += 0.6f * std::sin(2.3f * w.clock + g.phase) * dt;
    // Distance from the player measured along the wind: negative upwind, positive downwind.
    const float along = (g.position.x - player.x) * dx + (g.position.z - player.z) * dz;
    // Only a grain blown past the player's downwind edge comes round again:
    // one still upwind of him is on its way in.
    if (along > reach || std::fabs(g.position.y - player.y) > 14.0f ||
        SolidForParticles(world, g.position.x, g.position.y, g.position.z))
      w.RespawnSandGrain(g, player, dx, dz, false);
  }
}

void UpdateWhirlwinds(WeatherState& w, const World* world, const Vector3& player, float dt) {
  const float s = w.SandAmount();
  w.whirlwindTimer -= dt;
  // Starting needs more than 0.6 sand while the loop below removes whirlwinds under 0.3, so an
  // amount wavering between the two neither starts nor ends one. At most two exist at a time. The
  // timer runs on in calm weather, so the first may come as soon as the sand rises.
  if (s > 0.6f && w.whirlwinds.size() <= 1 && w.whirlwindTimer <= 0.0f) {
    float dx = 1.0f, dz = 0.0f;
    WindDirection(w, dx, dz);
    w.whirlwindTimer = 6.0f + 8.0f * w.Random();
    const float a = kTwoPi * w.Random();
    const float d = 14.0f + 20.0f * w.Random();
    const float speed = 1.0f + 1.5f * w.Random();
    Whirlwind ww;
    ww.position = Vector3{player.x + std::sin(a) * d, player.y, player.z + std::cos(a) * d};
    ww.velocity = Vector3{speed * dx, 0.0f, speed * dz};
    ww.life = 18.0f + 20.0f * w.Random();
    ww.spin = 2.5f + 2.0f * w.Random();
    ww.height = 7.0f + 5.0f * w.Random();
    w.whirlwinds.push_back(ww);
  }
  for (size_t i = 0; i < w.whirlwinds.size();) {
    Whirlwind& ww = w.whirlwinds[i];
    MoveWhirlwind(w, ww, world, dt);
    // 4900 is the square of 70 blocks.
    if (s < 0.3f || ww.age >= ww.life || HorizontalDistance2(ww.position, player) > 4900.0f) {
      // The last whirlwind takes this place and the index stays, so that it is moved in this pass
      // too. If this is the last one, the copy onto itself changes nothing.
      ww = w.whirlwinds.back();
      w.whirlwinds.pop_back();
      continue;
    }
    ++i;
  }
}

// Feeds bubbles from two sources: coral found by a scan of the blocks once a second, and the
// breath of the player. The found places are kept between scans because reading 41 by 41 columns
// each frame would be costly.
void UpdateBubbleSources(WeatherState& w, const World* world, const Vector3& player, float dt) {
  w.sourceScanTimer -= dt;
  if (w.sourceScanTimer <= 0.0f) {
    w.sourceScanTimer = 1.0f;
    w.bubbleSources.clear();
    const int32_t px = FloorToInt(player.x), py = FloorToInt(player.y), pz = FloorToInt(player.z);
    // Stopping at 190 keeps the look at the block above within 191.
    const int32_t y0 = std::max(1, py - 20), y1 = std::min(190, py + 12);
    // The size test is repeated in all three loops so that a full list ends the whole scan, not
    // just one column. Without a world the loop does not run and the list stays empty.
    for (int32_t z = pz - 20; world && z <= pz + 20 && w.bubbleSources.size() < kMaxBubbleSources; ++z) {
      for (int32_t x = px - 20; x <= px + 20 && w.bubbleSources.size() < kMaxBubbleSources; ++x) {
        if (!world->FindColumn(x, z)) continue;
        for (int32_t y = y0; y <= y1 && w.bubbleSources.size() < kMaxBubbleSources; ++y) {
          if (world->GetBlock(x, y, z) != block::kBubbleCoral) continue;
          if (!IsWaterHolding(world->GetBlock(x, y + 1, z))) continue;
          w.bubbleSources.push_back(
              Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 1.0f, static_cast<float>(z) + 0.5f});
        }
      }
    }
  }
  // Collects time in sevenths of a second, so each source gives about seven bubbles a second at
  // any frame rate. At dt 0.1 the first call leaves 0.7, the second reaches 1.4, releases one
  // round and keeps 0.4.
  w.bubbleAccumulator += 7.0f * dt;
  while (w.bubbleAccumulator >= 1.0f) {
    w.bubbleAccumulator -= 1.0f;
    for (const Vector3& p : w.bubbleSources) {
      const float size = 0.05f + 0.07f * w.Random();
      const float ox = 0.5f * (w.Random() - 0.5f), oy = 0.2f * w.Random(), oz = 0.5f * (w.Random() - 0.5f);
      if (w.bubbles.size() < kMaxBubbles) w.AddBubble(Vector3{p.x + ox, p.y + oy, p.z + oz}, size);
    }
  }
  // Holding the timer at 0.4 while not breathing makes the first puff come 0.4 s after breathing
  // starts. Later puffs of two to four bubbles are 0.9 to 2.2 s apart.
  if (!w.breathing) {
    w.breathTimer = 0.4f;
    return;
  }
  w.breathTimer -= dt;
  if (w.breathTimer > 0.0f) return;
  w.breathTimer = 0.9f + 1.3f * w.Random();
  const int count = static_cast<int>(std::floor(3.0f * w.Random())) + 2;
  for (int i = 0; i < count; ++i) {
    const float size = 0.04f + 0.06f * w.Random();
    const float ox = 0.3f * (w.Random() - 0.5f), oy = -0.1f - 0.2f * w.Random(), oz = 0.3f * (w.Random() - 0.5f);
    const Vector3& b = w.breathPoint;
    if (w.bubbles.size() < kMaxBubbles) w.AddBubble(Vector3{b.x + ox, b.y + oy, b.z + oz}, size);
  }
}

void UpdateBubbles(WeatherState& w, const World* world, const Vector3& player, float dt) {
  for (size_t i = 0; i < w.bubbles.size();) {
    Bubble& b = w.bubbles[i];
    b.age += dt;
    b.position.x += 0.35f * std::sin(5.0f * b.age + b.phase) * dt;
    b.position.y += b.riseSpeed * dt;
    b.position.z += 0.35f * std::cos(4.3f * b.age + b.phase) * dt;
    // Tests the top of the bubble, so it goes as soon as it breaks the surface. 1296 is the square
    // of 36 blocks.
    const bool gone = HorizontalDistance2(b.position, player) > 1296.0f || b.age > 14.0f ||
                      !IsWaterHolding(BlockAt(world, b.position.x, b.position.y + b.size, b.position.z));
    if (gone) {
      b = w.bubbles.back();
      w.bubbles.pop_back();
      continue;
    }
    ++i;
  }
}

void UpdateSplashes(WeatherState& w, float dt) {
  for (size_t i = 0; i < w.splashes.size();) {
    SplashDroplet& d = w.splashes[i];
    d.life -= dt;
    if (d.life <= 0.0f) {
      d = w.splashes.back();
      w.splashes.pop_back();
      continue;
    }
    // Gravity is applied before the move. Droplets are not tested against blocks; their short life
    // ends them.
    d.velocity.y -= 9.8f * dt;
    d.position = d.position + d.velocity * dt;
    ++i;
  }
}

void WeatherState::Draw(IRenderDevice* device) {
  if (!device) return;
  instances.clear();
  const uint32_t n = dropCount;
  // Splits the living drops by index into void, acid and plain rain, so a drop keeps its look from
  // frame to frame while the mix holds. With 1000 drops, voidIntensity 0.25 and acid 0.5 there are
  // 250, 375 and 375. The minimum keeps n - voidDrops from wrapping below zero.
  const uint32_t voidDrops = std::min(n, static_cast<uint32_t>(std::floor(static_cast<float>(n) * voidIntensity)));
  const uint32_t acidDrops =
      std::min(n - voidDrops, static_cast<uint32_t>(std::floor(static_cast<float>(n - voidDrops) * acid)));
  PushDrops(*this, voidDrops, voidDrops + acidDrops, -0.025f);  // 1
  Flush(*this, *device, kAcidDrop);
  PushDrops(*this, voidDrops + acidDrops, n, -0.025f);  // 2
  Flush(*this, *device, kRainDrop);
  PushDrops(*this, 0, voidDrops, -64.025f);  // 3
  Flush(*this, *device, kVoidDrop);
  for (uint32_t i = 0; i < flakeCount; ++i) {  // 4
    const Vector3& p = flakes[i].position;
    Push(instances, p.x, p.y, p.z, -0.055f);
  }
  Flush(*this, *device, kFlake);
  for (uint32_t i = 0; i < grainCount; ++i) {  // 5
    const SandGrain& g = grains[i];
    Push(instances, g.position.x - g.size / 2, g.position.y, g.position.z - g.size / 2, -g.size);
  }
  Flush(*this, *device, kGrain);
  for (const Whirlwind& ww : whirlwinds) {  // 6
    // Grows in over the first two seconds of life and shrinks over the last two: at age 1 the
    // grains have half their size.
    const float fade = std::min(1.0f, 0.5f * std::min(ww.age, ww.life - ww.age));
    for (int i = 0; i < 150; ++i) {
      const float t = static_cast<float>(i) / 150.0f;
      const float s = (0.07f + 0.05f * t) * fade;
      if (s < 0.01f) continue;
      // Grains near the top turn more slowly than those at the foot, 0.8 against 1.4 times spin.
      // The step of 2.39996 radians is the golden angle, which scatters successive grains around
      // the axis instead of lining them up.
      const float angle = (1.4f - 0.6f * t) * ww.spin * clock + 2.39996f * static_cast<float>(i);
      const float radius =
          (0.3f + 0.28f * ww.height * t) * (0.85f + 0.3f * std::sin(3.0f * clock + static_cast<float>(i)));
      Push(instances, ww.position.x + std::cos(angle) * radius - s / 2, ww.position.y + ww.height * t,
           ww.position.z + std::sin(angle) * radius - s / 2, -s);
    }
  }
  Flush(*this, *device, kWhirlGrain);
  // One look serves all the splashes of a frame, chosen by the present weather and not by the drop
  // that threw them; void goes before acid.
  const bool voidSplash = voidIntensity > 0.5f;  // 7
  for (const SplashDroplet& d : splashes)
    Push(instances, d.position.x, d.position.y, d.position.z, voidSplash ? -64.025f : -0.025f);
  Flush(*this, *device, voidSplash ? kVoidSplash : (acid > 0.5f ? kAcidSplash : kSplash));
  // Uses and clears the same instances buffer, so the splashes must be flushed before this call.
  DrawWeatherBolts(*this, *device);  // 8, 9
  for (const Bubble& b : bubbles)    // 10
    Push(instances, b.position.x - b.size / 2, b.position.y, b.position.z - b.size / 2, -(b.size + 64.0f));
  Flush(*this, *device, kBubble);
}

}  // namespace game

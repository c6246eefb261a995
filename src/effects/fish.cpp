/*
 * Keeps schools of fish swimming in the water around the player. Every 1.5 s schools too far away
 * are dropped and new ones are placed on a grid about the player; on each step the schools are
 * pushed apart and steered, then their fish swim. All fish share one flat list, and a school owns
 * the range given by firstFish and fishCount, so code that changes the list must keep the ranges
 * matching. The school's velocity leads its fish, while their mean position becomes the centroid
 * that steers the school. Nearby fish are finally copied into one draw list per species.
 */
#include "effects/fish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/vector_math.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

// Covers 0 to 1 where RAND_MAX is 2^31 - 1. The largest values round up as floats, so exactly 1
// can occur.
float Rand() { return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f); }

// A first pass only looks for a school out of reach, so the lists are copied only when something
// must go. Distance is measured from the fixed anchor, not from where the fish have swum.
void Prune(AmbientFish& f, const Vector3& player) {
  const float reach = f.farLife ? 100.0f : 60.0f;
  bool rebuild = false;
  for (const FishSchool& s : f.schools)
    rebuild = rebuild || HorizontalDistance2(s.anchor, player.x, player.z) > reach * reach;
  if (!rebuild) return;
  std::vector<FishSchool> schools;
  std::vector<AmbientFishRecord> fish;
  for (const FishSchool& s : f.schools) {
    if (HorizontalDistance2(s.anchor, player.x, player.z) > reach * reach) continue;
    FishSchool kept = s;
    // Dropping a school shifts the fish behind it, so each kept range is renumbered to its place
    // in the new list.
    kept.firstFish = static_cast<uint32_t>(fish.size());
    for (uint32_t i = s.firstFish; i < s.firstFish + s.fishCount && i < f.fish.size(); ++i) fish.push_back(f.fish[i]);
    kept.fishCount = static_cast<uint32_t>(fish.size()) - kept.firstFish;
    schools.push_back(kept);
  }
  f.schools.swap(schools);
  f.fish.swap(fish);
}

void SpawnSchool(AmbientFish& f, int32_t x, int32_t z, int32_t floorY, uint8_t floorBlock) {
  FishSchool s;
  float base = 0;
  if (floorBlock >= 62 && floorBlock <= 66) {
    static constexpr uint8_t kCoralSpecies[5] = {3, 1, 2, 0, 3};
    s.species = kCoralSpecies[floorBlock - 62];
    base = 14.0f + 6.0f * Rand();
  } else {
    s.species = static_cast<uint8_t>(std::rand() & 3);
    base = 8.0f + 6.0f * Rand();
  }
  // The size scales with density but stays at 3 or more: a base of 10.7 at density 0.3 gives
  // trunc(10 * 0.3 + 0.5) = 3.
  s.fishCount = std::max<uint32_t>(3, static_cast<uint32_t>(std::trunc(std::trunc(base) * f.density + 0.5f)));
  // Midway between the floor and the water level at 63.
  const float yc = (static_cast<float>(floorY) + 63.0f) * 0.5f;
  const float h = 6.28318f * Rand();
  s.velocity = Vector3{std::cos(h) * 1.8f, 0.0f, std::sin(h) * 1.8f};
  s.anchor = s.centroid = Vector3{static_cast<float>(x) + 0.5f, yc, static_cast<float>(z) + 0.5f};
  s.turnTimer = 2.0f + 3.0f * Rand();
  // Taken before the fish are appended, so the new range starts at the old end of the list and is
  // contiguous.
  s.firstFish = static_cast<uint32_t>(f.fish.size());
  for (uint32_t i = 0; i < s.fishCount; ++i) {
    AmbientFishRecord r;
    const float px = s.anchor.x - 3.2f + 6.4f * Rand();
    const float py = yc - 1.0f + 2.0f * Rand();
    const float pz = s.anchor.z - 3.2f + 6.4f * Rand();
    r.position = Vector3{px, py, pz};
    r.speed = 1.7f + 0.6f * Rand();
    const float vx = s.velocity.x - 0.3f + 0.6f * Rand();
    const float vy = -0.1f + 0.2f * Rand();
    const float vz = s.velocity.z - 0.3f + 0.6f * Rand();
    r.velocity = Vector3{vx, vy, vz};
    r.phase = 6.28318f * Rand();
    r.scale = 0.068f + 0.02f * Rand();
    r.yaw = h;
    f.fish.push_back(r);
  }
  f.schools.push_back(s);
}

void Spawn(AmbientFish& f, const World& world, const Vector3& player) {
  const uint32_t target = FishSchoolTarget(f);
  const int32_t n = f.farLife ? 6 : 3;
  const float most = f.farLife ? 11664.0f : 4624.0f;
  const int32_t px = static_cast<int32_t>(std::floor(player.x)), pz = static_cast<int32_t>(std::floor(player.z));
  for (int32_t j = -n; j <= n; ++j) {
    for (int32_t i = -n; i <= n; ++i) {
      if (f.schools.size() >= target) return;
      // The grid step is 18, so the lower bound refuses just the player's own cell: the nearest
      // others lie at 18 * 18 = 324.
      const float d2 = static_cast<float>((18 * i) * (18 * i) + (18 * j) * (18 * j));
      if (d2 < 256.0f || d2 > most) continue;
      const int32_t x = px + 18 * i, z = pz + 18 * j;
      if (!world.FindColumn(x, z) || world.GetBlock(x, 63, z) != block::kWater) continue;
      // Walks down to the first block that isn't water, or to y = 10. A floor at 59 is the
      // shallowest accepted, since 63 - 59 = 4.
      int32_t y = 63;
      while (y > 10 && world.GetBlock(x, y, z) == block::kWater) --y;
      if (63 - y < 4) continue;
      bool crowded = false;
      // Schools placed earlier in this pass count too. Direct grid neighbours, 18 apart, therefore
      // exclude each other, while diagonal ones at about 25.5 can both stand.
      for (const FishSchool& s : f.schools)
        crowded = crowded || HorizontalDistance2(s.anchor, static_cast<float>(x) + 0.5f,
                                                 static_cast<float>(z) + 0.5f) <= 24.0f * 24.0f;
      if (crowded) continue;
      SpawnSchool(f, x, z, y, world.GetBlock(x, y, z));
    }
  }
}

void PushSchoolsApart(AmbientFish& f) {
  for (size_t a = 0; a < f.schools.size(); ++a) {
    for (size_t b = a + 1; b < f.schools.size(); ++b) {
      FishSchool& s = f.schools[a];
      FishSchool& t = f.schools[b];
      const Vector3 d = s.centroid - t.centroid;
      const float l2 = Dot(d, d);
      if (l2 >= 256.0f || l2 <= 0.1f) continue;
      const float l = std::sqrt(l2);
      // The push grows as the gap closes: at 8 blocks each school gains 8 * 1.5 / 60 = 0.2 per
      // step, in opposite directions. SteerSchool then restores the speed, so it mostly changes
      // their heading.
      const Vector3 push = d * ((16.0f - l) * 1.5f / 60.0f / l);
      s.velocity = s.velocity + push;
      t.velocity = t.velocity - push;
    }
  }
}

void SteerSchool(FishSchool& s, const std::vector<AmbientFishRecord>& fish, const Vector3& player) {
  Vector3 sum;
  uint32_t n = 0;
  for (uint32_t i = s.firstFish; i < s.firstFish + s.fishCount && i < fish.size(); ++i, ++n)
    sum = sum + fish[i].position;
  if (n > 0) s.centroid = sum * (1.0f / static_cast<float>(n));
  s.turnTimer -= kSimStep;
  const float dx = s.anchor.x - s.centroid.x, dz = s.anchor.z - s.centroid.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  // Beyond the leash the school is eased back toward its anchor and random turns wait. The turn
  // timer keeps running meanwhile, so a turn may follow as soon as it is back inside.
  if (d > s.leashRadius) {
    const Vector3 want{dx / d * 1.8f, 0.0f, dz / d * 1.8f};
    s.velocity = s.velocity + (want - s.velocity) * 0.025f;
  } else if (s.turnTimer <= 0.0f) {
    s.turnTimer = 3.5f + 3.5f * Rand();
    const float a = 1.2f * Rand() - 0.6f;
    const float c = std::cos(a), sn = std::sin(a);
    s.velocity = Vector3{s.velocity.x * c - s.velocity.z * sn, 0.0f, s.velocity.x * sn + s.velocity.z * c};
  }
  const float h = std::sqrt(s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z);
  // Pushes and turns alter only the direction; the speed always returns to 1.8 and the motion
  // stays level.
  if (h > 0.01f) s.velocity = Vector3{s.velocity.x / h * 1.8f, 0.0f, s.velocity.z / h * 1.8f};
  // The scare is rearmed as long as the player is near and low enough, and its 2.5 s run down only
  // afterwards.
  if (Length(player - s.centroid) < 8.0f && player.y <= 64.5f)
    s.scareTimer = 2.5f;
  else if (s.scareTimer > 0.0f)
    s.scareTimer -= kSimStep;
}

// Adds up weighted wishes for spacing, heading, cohesion, depth, obstacles and flight, then scales
// the sum to the fish's speed, so only their relative sizes matter. Fish are updated in place:
// later ones react to neighbours that have already moved.
void SwimFish(FishSchool& s, std::vector<AmbientFishRecord>& fish, uint32_t index, const World& world,
              const Vector3& player, bool swimming) {
  AmbientFishRecord& f = fish[index];
  Vector3 wish;
  for (uint32_t j = s.firstFish; j < s.firstFish + s.fishCount && j < fish.size(); ++j) {
    if (j == index) continue;
    const Vector3 away = f.position - fish[j].position;
    const float d = Length(away);
    // Repulsion rises linearly from 0 at 1.35 blocks toward 4.2 at contact; at 0.675 it is 2.1.
    // Coinciding fish are skipped, as they give no direction.
    if (d < 1.35f && d > 0.01f) wish = wish + away * ((1.0f / d) * ((1.35f - d) / 1.35f * 4.2f));
  }
  wish = wish + s.velocity * 2.0f;
  const Vector3 toCentre = s.centroid - f.position;
  const float dc = Length(toCentre);
  if (dc > 2.4f) wish = wish + toCentre * ((1.0f / dc) * (dc - 2.4f) * 0.85f);
  const float fleeRadius = swimming ? 8.0f : 5.8f;
  const Vector3 fromPlayer = f.position - player;
  const float dp = Length(fromPlayer);
  if (dp < fleeRadius && player.y <= 64.5f) {
    const Vector3 dir = dp < 0.01f ? fromPlayer * 100.0f : fromPlayer * (1.0f / dp);
    // The impulse builds up on every step within the radius and fades by about 6 percent per step
    // outside it, so a fish keeps fleeing for a while.
    f.impulse = f.impulse + dir * ((fleeRadius - dp) * (swimming ? 16.0f : 12.0f) / 60.0f);
    f.sway = 2.6f;
  } else {
    f.impulse = f.impulse * 0.94166666f;
    const float next = f.sway + (1.0f - f.sway) * 0.03666667f;
    f.sway = f.sway > 1.0f ? std::max(1.0f, next) : std::min(1.0f, next);
  }
  float dy = 0.0f;
  if (f.position.y > 63.3f) dy = -(f.position.y - 63.3f) * 6.0f;
  if (f.position.y < s.anchor.y - 2.5f) dy += 4.0f;
  const Vector3 ahead = f.position + f.velocity * 0.4f;
  const uint8_t b = world.GetBlock(static_cast<int32_t>(std::floor(ahead.x)), static_cast<int32_t>(std::floor(ahead.y)),
                                   static_cast<int32_t>(std::floor(ahead.z)));
  if (b != block::kAir && b != block::kWater)
    wish = wish + Vector3{-2.0f * f.velocity.z, dy + 3.5f, 2.0f * f.velocity.x};
  else
    wish = wish + Vector3{0.0f, dy, 0.0f};
  wish = wish + f.impulse;
  const float speed = (s.scareTimer > 0.0f || Dot(f.impulse, f.impulse) > 0.5f) ? f.speed * 2.2f : f.speed;
  const float w2 = Dot(wish, wish);
  // When the wishes nearly cancel there is no direction to normalise, so the fish keeps its
  // velocity.
  const Vector3 desired = w2 > 0.01f ? wish * (speed / std::sqrt(w2)) : f.velocity;
  f.velocity = f.velocity + (desired - f.velocity) * 0.07f;
  float horizontal = std::sqrt(f.velocity.x * f.velocity.x + f.velocity.z * f.velocity.z);
  if (horizontal > 0.05f) {
    float diff = std::atan2(f.velocity.x, f.velocity.z) - f.yaw;
    while (diff > 3.14159f) diff -= 6.28318f;
    while (diff < -3.14159f) diff += 6.28318f;
    f.yaw += diff * 0.10000001f;
  } else {
    horizontal = 0.1f;
  }
  f.pitch += (std::atan2(-f.velocity.y, std::max(horizontal, 0.1f)) - f.pitch) * 0.083333336f;
  f.position = f.position + f.velocity * kSimStep;
}

}  // namespace

// Rounds to the nearest whole number: 16 * 0.3 + 0.5 = 5.3 gives 5. The result is at least 1, even
// at density 0.
uint32_t FishSchoolTarget(const AmbientFish& f) {
  const float n = std::trunc((f.farLife ? 28.0f : 16.0f) * f.density + 0.5f);
  return std::max<uint32_t>(1, static_cast<uint32_t>(n));
}

void UpdateAmbientFish(AmbientFish& f, World& world, const Vector3& player, bool swimming) {
  f.spawnTimer += kSimStep;
  if (f.spawnTimer >= 1.5f) {
    f.spawnTimer = 0.0f;
    // Pruning comes first so that dropped schools free places under the target for the spawn pass.
    Prune(f, player);
    Spawn(f, world, player);
  }
  if (f.schools.empty() || f.fish.empty()) return;
  PushSchoolsApart(f);
  for (FishSchool& s : f.schools) {
    SteerSchool(s, f.fish, player);
    for (uint32_t i = s.firstFish; i < s.firstFish + s.fishCount && i < f.fish.size(); ++i)
      SwimFish(s, f.fish, i, world, player, swimming);
  }
}

void CollectFishInstances(AmbientFish& f, const Vector3& camera) {
  for (auto& list : f.instances) list.clear();
  for (const FishSchool& s : f.schools) {
    // The species indexes the draw lists, so a value outside them is skipped.
    if (s.species >= kFishSpecies) continue;
    for (uint32_t i = s.firstFish; i < s.firstFish + s.fishCount && i < f.fish.size(); ++i) {
      const AmbientFishRecord& r = f.fish[i];
      const Vector3 d = r.position - camera;
      // The square of 48 blocks, compared without a root.
      if (Dot(d, d) > 2304.0f) continue;
      f.instances[s.species].push_back(
          SwarmInstance{r.position.x, r.position.y, r.position.z, r.scale, r.yaw, r.pitch, r.phase, r.sway});
    }
  }
}

}  // namespace game

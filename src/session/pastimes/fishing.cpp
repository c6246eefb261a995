/*
 * Runs a fishing cast from the charged throw to the catch, as a state machine that advances once
 * per frame. UpdateFishing clears the outcome, ends the cast if the rod was given up, and calls
 * the one handler that fits the current state. Charge leads to Fly, Land, Wait and Bite; a hooked
 * fish goes on to Reel, while other catches are handed out at once. The handlers share a
 * FishingSession, where Land stores the conditions of the place and ChooseCatch stores what is on
 * the hook. They change nothing in the world or the bag themselves but report it through
 * FishingOutcome.
 */
#include "session/pastimes/fishing.h"

#include <algorithm>
#include <cmath>

#include "content/creature_defs/fishing.h"
#include "content/items/item_registry.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "player/hero_stats.h"
#include "session/support/world_clock.h"
#include "world/blocks.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr float kBobberGravity = 18.0f;
constexpr float kLongestFlight = 3.0f;
constexpr float kLeashBeyondCast = 12.0f;  // blocks past the longest cast before the line is dropped
constexpr float kFishingWetAbove = 0.3f;
constexpr float kDashSeconds = 0.35f;
constexpr uint32_t kReelSeedMask = 0xA5A5u;
constexpr int32_t kTopY = 191;

bool SameLiquid(uint8_t b, bool lava) { return lava ? b == block::kMagma : IsWaterCell(b); }

// Rounds down, where a plain cast would round toward zero: -0.5 belongs to cell -1, not to cell 0.
int32_t FloorInt(float v) { return static_cast<int32_t>(std::floor(v)); }

// The reel-in game's own generator: the low 24 bits make the draw.
float NextReelRandom(uint32_t& x) {
  // Xorshift never leaves zero once it is there, so the seed must not be 0; StartReeling sees to
  // that.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216 and never rounds
  // up to 1.
  return static_cast<float>(x & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// Returns a reference, possibly to the fallback itself, so a caller that passes a temporary must
// use or copy the result within the same statement.
const std::string& ItemNameOr(const ItemRegistry& items, uint16_t id, const std::string& fallback) {
  const ItemDef* def = items.Get(id);
  return def != nullptr ? def->name : fallback;
}

std::string FishName(const ItemRegistry& items, const FishDef& fish) { return ItemNameOr(items, fish.item, fish.id); }

bool HoursOpen(const float hours[2], float at) { return IsInTimeWindow(at, hours[0], hours[1]); }

// Judges the fish by what Land stored in the session, not by the current frame: rain that starts
// during the wait does not change what can bite. An empty biome list accepts every place;
// otherwise either the biome or its base biome may match.
bool FishEligible(const FishDef& f, const FishingSession& s) {
  if (f.lava != s.inLava || s.waterDepth < f.minDepth) return false;
  if (!f.biomes.empty() && std::find(f.biomes.begin(), f.biomes.end(), s.biomeName) == f.biomes.end() &&
      std::find(f.biomes.begin(), f.biomes.end(), s.baseBiomeName) == f.biomes.end())
    return false;
  if (!HoursOpen(f.hours, s.castHour)) return false;
  if (f.weather == FishWeather::Wet && !s.wet) return false;
  if (f.weather == FishWeather::Dry && s.wet) return false;
  // A fish without a bait of its own takes any bait or none; one with a bait needs exactly that
  // item.
  return f.bait == kNoItem || f.bait == s.baitItem;
}

// The first stack of the whole bag that is bait.
const ItemDef* FindBait(const FishingFrame& f, const ItemRegistry& items, uint16_t& id) {
  id = kNoItem;
  if (f.inventory == nullptr) return nullptr;
  for (const ItemStack& stack : f.inventory->slots) {
    if (stack.IsEmpty()) continue;
    const ItemDef* def = items.Get(stack.id);
    // A negative baitBite marks an item that is not bait. Zero still counts: it gives no faster
    // bite but can satisfy a fish that asks for that item.
    if (def != nullptr && def->baitBite >= 0.0f) {
      id = stack.id;
      return def;
    }
  }
  return nullptr;
}

void StartCharging(FishingSession& s, uint16_t rod) {
  // The full reset keeps bait, catch and timers of the previous cast out of this one.
  s = FishingSession{};
  s.fishingState = FishingState::Charging;
  s.rodItem = rod;
}

void Charge(FishingSession& s, const FishingData& data, const FishingFrame& f, FishingOutcome& out) {
  const FishingRules& r = data.rules;
  // With chargeSeconds 1.5 and a rodCastSpeed of 1 the charge is full after 1.5 seconds, and then
  // holds at 1 until the button is released.
  s.castCharge = std::min(1.0f, s.castCharge + f.dt * f.rod->rodCastSpeed / r.chargeSeconds);
  if (f.leftDown) return;
  // Linear in the charge: between castMin 6 and castMax 20, half a charge gives 13, and the factor
  // below makes that 11.7 blocks per second along the look.
  const float speed = r.castMin + (r.castMax - r.castMin) * s.castCharge;
  const Vector3& d = f.look;
  s.bobberPosition = f.castOrigin;
  // The downward part of the look is limited to -0.2 and 5 is added upward, so even a throw at the
  // player's feet rises first: at speed 13 it starts with -2.34 + 5 = 2.66.
  s.bobberVelocity = Vector3{d.x, std::max(d.y, -0.2f), d.z} * (0.9f * speed) + Vector3{0.0f, 5.0f, 0.0f};
  s.flightTime = 0;
  s.fishingState = FishingState::InFlight;
  out.castSound = true;
}

void Land(FishingSession& s, const FishingData& data, const ItemRegistry& items, const FishingFrame& f,
          const FishingWorld& world, const FishingRandom& random, int32_t x, int32_t y, int32_t z, bool lava,
          FishingOutcome& out) {
  // The bobber may enter the liquid below its surface, so climb to the top cell first; both the
  // depth and the floating height are measured from there. The guard and the loop keep the block
  // reads at or below kTopY.
  int32_t top = y;
  if (y <= kTopY - 1) {
    while (top < kTopY && SameLiquid(world.blockAt(x, top + 1, z), lava)) ++top;
  }
  uint32_t depth = 0;
  // Counts the unbroken liquid from the surface down, so a block in between ends it. The limit of
  // 255 lets the count fit its byte.
  for (int32_t cy = top; cy >= 0 && depth < 255 && SameLiquid(world.blockAt(x, cy, z), lava); --cy) ++depth;
  s.waterDepth = static_cast<uint8_t>(std::max<uint32_t>(depth, 1));
  s.bobberPosition.y = static_cast<float>(top) + (lava ? 1.05f : 0.9f);
  s.inLava = lava;
  s.biomeName.clear();
  s.baseBiomeName.clear();
  if (world.biomesAt) world.biomesAt(x, z, s.biomeName, s.baseBiomeName);
  // Hour, rain and bait are fixed here for the rest of the cast; FishEligible and the later bite
  // delays read these stored values.
  s.castHour = f.hour;
  s.wet = f.precipitation > kFishingWetAbove;
  const ItemDef* bait = FindBait(f, items, s.baitItem);
  const float bite = bait != nullptr ? bait->baitBite : 0.0f;
  s.biteTimer = FishBiteDelay(data.rules, s.wet, s.castHour, f.rod->rodLure, bite, random.draw());
  s.fishingState = FishingState::Waiting;
  out.splashes = 6;
  out.splashBlock = lava ? block::kMagma : block::kWater;
}

void Fly(FishingSession& s, const FishingData& data, const ItemRegistry& items, const FishingFrame& f,
         const FishingWorld& world, const FishingRandom& random, FishingOutcome& out) {
  // Gravity is applied before the move, so the step uses the new speed: at 5 upward and a dt of
  // 0.05, speed drops to 4.1 and the bobber rises 0.205.
  s.bobberVelocity.y -= kBobberGravity * f.dt;
  s.flightTime += f.dt;
  s.bobberPosition = s.bobberPosition + s.bobberVelocity * f.dt;
  const int32_t x = FloorInt(s.bobberPosition.x), y = FloorInt(s.bobberPosition.y), z = FloorInt(s.bobberPosition.z);
  const uint8_t b = world.blockAt(x, y, z);
  // Magma only counts as a landing for a lava rod; with another rod it goes on to the tests below.
  if (b == block::kMagma && f.rod->rodLava) {
    Land(s, data, items, f, world, random, x, y, z, true, out);
  } else if (IsWaterCell(b)) {
    Land(s, data, items, f, world, random, x, y, z, false, out);
  } else if (!IsPassable(b) || s.flightTime > kLongestFlight) {
    out.message = "La boya tiene que caer en el agua";
    s.fishingState = FishingState::Idle;
  }
}

void JunkPick(FishingSession& s, const FishingData& data, const FishingRandom& random) {
  s.fishIndex = -1;
  // If nothing is picked, catchItem keeps the kNoItem that ChooseCatch put there, and
  // PullOutAtOnce then reports an empty hook.
  if (const CatchEntry* e = PickWeighted(data.junk, random.draw())) {
    s.catchItem = e->item;
    s.catchCount = e->count;
  }
}

// What is on the hook when the wait runs out, drawn in a fixed order:
// treasure in deep enough water, junk, then a fish of the place and hour.
void ChooseCatch(FishingSession& s, const FishingData& data, const FishingFrame& f, const FishingRandom& random) {
  const FishingRules& r = data.rules;
  // Cleared first because one cast can bite several times: a missed bite returns to waiting and
  // comes through here again.
  s.fishIndex = -1;
  s.catchItem = kNoItem;
  s.catchCount = 1;
  // In water that is too shallow the chance is not drawn at all, so the number of draws depends on
  // depth. If the treasure table yields nothing, the choice goes on to junk and fish.
  if (s.waterDepth >= r.treasureDepth && random.draw() < r.treasureChance + f.rod->rodTreasure) {
    if (const CatchEntry* e = PickWeighted(data.treasure, random.draw())) {
      s.catchItem = e->item;
      s.catchCount = e->count;
      return;
    }
  }
  if (random.draw() < r.junkChance) {
    JunkPick(s, data, random);
    return;
  }
  // Kept below 1 so that the target stays inside the total weight.
  const float roll = std::clamp(random.draw(), 0.0f, 0.99999f);
  float total = 0;
  for (const FishDef& fish : data.fish)
    if (FishEligible(fish, s)) total += fish.weight;
  if (!(total > 0.0f)) {
    JunkPick(s, data, random);
    return;
  }
  // Walks the eligible weights until one covers the target. For weights 5, 3, 2 and a roll of 0.6
  // the target is 6; the first fish leaves 1, and the second, with 3, is taken. Both loops must
  // use the same eligibility test or the total would not fit the walk.
  float target = roll * total;
  for (size_t i = 0; i < data.fish.size(); ++i) {
    const FishDef& fish = data.fish[i];
    if (!FishEligible(fish, s)) continue;
    if (fish.weight > target) {
      s.fishIndex = static_cast<int32_t>(i);
      return;
    }
    target -= fish.weight;
  }
  // Reached only if float rounding lets the target outlast the last eligible fish.
  JunkPick(s, data, random);
}

void Wait(FishingSession& s, const FishingData& data, const FishingFrame& f, const FishingRandom& random,
          FishingOutcome& out) {
  s.bobberDip = 0.03f * static_cast<float>(std::sin(2.0 * f.sessionSeconds));
  // Only a new press pulls the line in. That press cannot also start a cast: on the next frame the
  // button counts as already held, so it has to be released first.
  if (f.leftDown && !f.leftHeldLastFrame) {
    s.fishingState = FishingState::Idle;
    return;
  }
  s.biteTimer -= f.dt;
  if (s.biteTimer > 0.0f) return;
  ChooseCatch(s, data, f, random);
  // The same timer now counts the time left to hook. The catch is already decided, and the rod's
  // window is never shorter than biteWindowMin.
  s.biteTimer = std::max(f.rod->rodWindow, data.rules.biteWindowMin);
  s.fishingState = FishingState::Biting;
  out.splashes = 8;
  out.splashBlock = block::kWater;
  out.biteSound = true;
}

void StartReeling(FishingSession& s, const FishingData& data, const FishingFrame& f, const FishingRandom& random) {
  const FishDef& fish = data.fish[static_cast<size_t>(s.fishIndex)];
  const uint32_t state = random.state ? random.state() : 0;
  // A state equal to the mask would XOR to 0 and freeze the generator, so that one case gets a
  // fixed nonzero seed.
  s.reelRandom = state == kReelSeedMask ? 0x9E3779B9u : state ^ kReelSeedMask;
  s.fishAgility = fish.agility;
  s.canJerk = fish.zone >= data.rules.jerkZone;
  s.zoneSize = ReelZoneSize(data, f.rod->rodTension, fish.strength);
  s.fishPosition = s.fishTarget = 0.5f;
  // The bar's position is its centre, so half a zone rests its lower edge on the bottom of the
  // track. With a zone of 0.3 it starts at 0.15, while the fish starts at 0.5.
  s.barPosition = s.zoneSize / 2.0f;
  s.barVelocity = 0;
  s.targetTimer = s.dashTimer = s.snapTimer = s.slackTimer = 0;
  s.reelProgress = data.rules.startProgress;
  s.fishingState = FishingState::Reeling;
}

void PullOutAtOnce(FishingSession& s, const ItemRegistry& items, FishingOutcome& out) {
  s.fishingState = FishingState::Idle;
  if (s.catchItem == kNoItem) {
    out.message = "No había nada";
    return;
  }
  out.countCatch = items.Get(s.catchItem) != nullptr;
  // A count of 0 gives no item, yet the catch can still count and be announced.
  if (s.catchCount != 0) {
    out.giveItem = s.catchItem;
    out.giveCount = s.catchCount;
  }
  out.message = TrFormat("Has sacado: {0}", {ItemNameOr(items, s.catchItem, Tr("algo"))});
}

void Bite(FishingSession& s, const FishingData& data, const ItemRegistry& items, const FishingFrame& f,
          const FishingRandom& random, FishingOutcome& out) {
  s.bobberDip = 0.22f;
  s.biteTimer -= f.dt;
  // Tested before the timer, so a press on the very frame the window closes still hooks.
  if (f.rightPressed) {
    // StartReeling indexes the fish list without a check of its own and relies on this one.
    if (s.fishIndex >= 0 && static_cast<size_t>(s.fishIndex) < data.fish.size()) {
      StartReeling(s, data, f, random);
    } else {
      PullOutAtOnce(s, items, out);
    }
    return;
  }
  if (s.biteTimer > 0.0f) return;
  out.message = "Se ha escapado: hay que clavar con el clic derecho al picar";
  // The bait was spent on the first bite: the next wait is without it.
  s.biteTimer = FishBiteDelay(data.rules, s.wet, s.castHour, f.rod->rodLure, 0.0f, random.draw());
  s.fishingState = FishingState::Waiting;
}

void Escape(FishingSession& s, const std::string& fishName, FishingOutcome& out) {
  out.message = TrFormat("{0} se ha soltado del anzuelo", {fishName});
  s.fishingState = FishingState::Idle;
}

void LandFish(FishingSession& s, const FishingData& data, const ItemRegistry& items, const FishDef& fish,
              FishingOutcome& out) {
  out.countCatch = items.Get(fish.item) != nullptr;
  if (fish.item != kNoItem) {
    out.giveItem = fish.item;
    out.giveCount = 1;
  }
  out.consumeBait = s.baitItem;
  const std::vector<uint32_t>& xp = data.rules.xpPerZone;
  // Zone 1 reads the first entry. Zone 0 is treated as 1, anything above 6 as 6, and a list too
  // short for the zone gives no experience.
  const size_t zone = std::clamp<size_t>(fish.zone, 1, 6);
  out.experience = zone - 1 < xp.size() ? xp[zone - 1] : 0;
  out.message = TrFormat("¡Has pescado: {0}!", {FishName(items, fish)});
  out.catchSound = true;
  s.fishingState = FishingState::Idle;
}

void MoveFish(FishingSession& s, const FishingRules& r, float dt) {
  s.targetTimer -= dt;
  if (s.targetTimer <= 0.0f) {
    s.fishTarget = NextReelRandom(s.reelRandom);
    // Livelier fish change their mind sooner: at agility 0.5 a new target comes every 0.4 to 1.6
    // seconds.
    s.targetTimer = (0.4f + 1.2f * NextReelRandom(s.reelRandom)) / (0.5f + s.fishAgility);
  }
  // Scaling by dt keeps the chance per second about the same at any frame rate, and a paused frame
  // can never trigger a dash.
  if (s.canJerk && r.jerkChance * s.fishAgility * dt > NextReelRandom(s.reelRandom)) {
    const float far = NextReelRandom(s.reelRandom);
    // Aims at the far quarter of the track: from the upper half into 0 to 0.25, otherwise into
    // 0.75 to 1. The target timer keeps running, so a new target may replace this one in mid-dash.
    s.fishTarget = s.fishPosition > 0.5f ? 0.25f * far : 0.75f + 0.25f * far;
    s.dashTimer = kDashSeconds;
  }
  float factor = 1.0f;
  // Triple speed lasts only while time remains after this frame: with a dt of 0.1, the 0.35
  // seconds give three fast frames and the fourth is normal.
  if (s.dashTimer - dt > 0.0f) {
    s.dashTimer -= dt;
    factor = 3.0f;
  } else {
    s.dashTimer = 0;
  }
  const float step = r.fishSpeed * (0.5f + s.fishAgility) * factor * dt;
  const float gap = s.fishTarget - s.fishPosition;
  // Stops on the target when the step would reach or pass it, so the fish does not jitter around
  // it.
  if (step >= std::fabs(gap)) {
    s.fishPosition = s.fishTarget;
  } else {
    s.fishPosition += gap > 0.0f ? step : -step;
  }
}

void MoveBar(FishingSession& s, const FishingRules& r, bool lifting, float dt) {
  s.barVelocity += lifting ? r.lift * dt : -r.gravity * dt;
  const float p = s.barPosition + s.barVelocity * dt;
  if (p <= 0.0f) {
    s.barPosition = 0;
    // Drops only the speed that pushes into the end, so the bar can leave it as soon as the button
    // changes.
    if (s.barVelocity < 0.0f) s.barVelocity = 0;
  } else if (p >= 1.0f) {
    s.barPosition = 1;
    if (s.barVelocity > 0.0f) s.barVelocity = 0;
  } else {
    s.barPosition = p;
  }
}

void Reel(FishingSession& s, const FishingData& data, const ItemRegistry& items, const FishingFrame& f,
          FishingOutcome& out) {
  const FishingRules& r = data.rules;
  const float dt = f.dt;
  const FishDef& fish = data.fish[static_cast<size_t>(s.fishIndex)];
  s.bobberDip = 0.1f + 0.06f * static_cast<float>(std::sin(23.0 * f.sessionSeconds));
  MoveFish(s, r, dt);
  MoveBar(s, r, f.rightDown, dt);
  // A bar lying on the bottom holds nothing, even over the fish.
  const bool holding = std::fabs(s.barPosition - s.fishPosition) <= s.zoneSize / 2.0f && s.barPosition > r.slackBelow;
  s.reelProgress += holding ? r.fill * dt : -r.drain * dt;
  // Progress is settled before the line's strain, so a fish landed on the frame the line would
  // snap is still caught.
  if (s.reelProgress >= 1.0f) {
    LandFish(s, data, items, fish, out);
    return;
  }
  if (s.reelProgress <= 0.0f) {
    Escape(s, FishName(items, fish), out);
    return;
  }
  // Strain fades at twice the rate it builds instead of vanishing: 1 second at the top followed by
  // 0.25 seconds off it leaves 0.5. Slack is forgotten as soon as the bar rises.
  s.snapTimer = s.barPosition >= r.snapAbove ? s.snapTimer + dt : std::max(0.0f, s.snapTimer - 2.0f * dt);
  s.slackTimer = s.barPosition <= r.slackBelow ? s.slackTimer + dt : 0.0f;
  if (s.snapTimer >= r.snapSeconds) {
    // A snapped line costs the bait, as a landed fish does; a fish lost through Escape does not.
    out.consumeBait = s.baitItem;
    out.message = "¡Se ha roto el sedal!";
    s.fishingState = FishingState::Idle;
  } else if (s.slackTimer >= r.slackSeconds) {
    Escape(s, FishName(items, fish), out);
  }
}

// Anything that takes the rod from the cast ends it without a word.
bool LineDropped(const FishingSession& s, const FishingData& data, const FishingFrame& f) {
  // The null test on the rod also protects the handlers, which read f.rod without checking it.
  if (!IsRod(f.held) || f.heldItem != s.rodItem || f.uiOpen || f.dead || f.rod == nullptr) return true;
  // While charging there is no bobber position yet, so the distance would mean nothing.
  if (s.fishingState == FishingState::Charging) return false;
  const Vector3 d = f.playerPosition - s.bobberPosition;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > data.rules.castMax + kLeashBeyondCast;
}

}  // namespace

bool IsRod(const ItemDef* def) { return def != nullptr && def->rodTension > 0.0f; }

float ReelZoneSize(const FishingData& data, float tension, float strength) {
  // Treating strength below 1 as 1 avoids dividing by zero and gives weak fish no extra zone.
  // Tension 1.2, zoneBase 0.25 and strength 2 give 0.15, before the limits.
  const FishingRules& r = data.rules;
  return std::clamp(tension * r.zoneBase / std::max(strength, 1.0f), r.zoneMin, r.zoneMax);
}

void UpdateFishing(FishingSession& s, const FishingData& data, const ItemRegistry& items, const FishingFrame& f,
                   const FishingWorld& world, const FishingRandom& random, FishingOutcome& out) {
  out = FishingOutcome{};
  // A dropped line falls into the Idle case on this same frame, so a fresh press with another rod
  // can begin charging at once.
  if (s.fishingState != FishingState::Idle && LineDropped(s, data, f)) s.fishingState = FishingState::Idle;
  switch (s.fishingState) {
    case FishingState::Idle:
      if (f.worldInteraction && IsRod(f.held) && !f.dead && f.leftDown && !f.leftHeldLastFrame)
        StartCharging(s, f.heldItem);
      break;
    case FishingState::Charging:
      Charge(s, data, f, out);
      break;
    case FishingState::InFlight:
      Fly(s, data, items, f, world, random, out);
      break;
    case FishingState::Waiting:
      Wait(s, data, f, random, out);
      break;
    case FishingState::Biting:
      Bite(s, data, items, f, random, out);
      break;
    case FishingState::Reeling:
      // Reel indexes the fish list directly, so an index outside it ends the cast here.
      if (s.fishIndex >= 0 && static_cast<size_t>(s.fishIndex) < data.fish.size()) {
        Reel(s, data, items, f, out);
      } else {
        s.fishingState = FishingState::Idle;
      }
      break;
  }
}

}  // namespace game

#pragma once

// Fishing with a rod in hand: the left button charges and throws the
// bobber, which must come down in water (or magma, with a rod made for
// lava); after a random wait something bites and the right button hooks it.
// A fish starts the reel-in game, where the player keeps a bar over a fish
// darting along a track; treasure and junk come out at once.
//
// UpdateFishing is the whole state machine over one frame's input. It asks
// the world only for blocks and biomes, draws its chances from the random
// source handed in, and says what happened in a FishingOutcome that the
// session turns into messages, items, experience, sounds and splashes
// (pastimes/fishing_frame.cpp).

#include <cstdint>
#include <functional>
#include <string>

#include "content/items/item_stack.h"
#include "core/vector.h"

namespace game {

struct FishingData;
struct ItemDef;
struct ItemRegistry;

enum class FishingState : uint8_t { Idle = 0, Charging = 1, InFlight = 2, Waiting = 3, Biting = 4, Reeling = 5 };

// One cast from the press that charged it to the catch or the loss.
struct FishingSession {
  FishingState fishingState = FishingState::Idle;
  uint16_t rodItem = kNoItem;  // the rod that made the cast
  float castCharge = 0;        // 0..1
  Vector3 bobberPosition;
  Vector3 bobberVelocity;  // blocks per second, in flight
  float flightTime = 0;
  float bobberDip = 0;  // how far the bobber is drawn below its place
  float biteTimer = 0;  // until the bite (waiting); left to hook (biting)
  std::string biomeName, baseBiomeName;
  uint8_t waterDepth = 1;  // liquid cells under the bobber, 1..255
  bool inLava = false;
  float castHour = 12;
  bool wet = false;
  uint16_t baitItem = kNoItem;
  int32_t fishIndex = -1;  // into the fish list; -1 treasure, junk or nothing
  uint16_t catchItem = kNoItem;
  uint16_t catchCount = 1;
  // The reel-in game.
  float fishPosition = 0.5f;
  float fishTarget = 0.5f;
  float targetTimer = 0;
  float dashTimer = 0;
  float zoneSize = 0.3f;
  float reelProgress = 0.3f;
  float barPosition = 0.2f;
  float barVelocity = 0;
  float fishAgility = 0.3f;
  bool canJerk = false;
  float snapTimer = 0;
  float slackTimer = 0;
  uint32_t reelRandom = 1;  // the reel-in game's own xorshift32
};

// What the frame brings to the rod.
struct FishingFrame {
  float dt = 0;  // 0 while paused
  double sessionSeconds = 0;
  uint16_t heldItem = kNoItem;    // the selected stack's item
  const ItemDef* held = nullptr;  // its definition, null when none
  const ItemDef* rod = nullptr;   // the definition of the cast's rod, null when none
  bool uiOpen = false;
  bool dead = false;
  bool worldInteraction = false;
  bool leftDown = false;           // the attack's left-button test
  bool leftHeldLastFrame = false;  // its value the frame before
  bool rightDown = false;          // with the pointer free
  bool rightPressed = false;       // and up the frame before
  Vector3 look;                    // unit look direction
  Vector3 castOrigin;              // the rod's tip
  Vector3 playerPosition;
  float hour = 12;
  float precipitation = 0;
  const Inventory* inventory = nullptr;  // for the bait; null: none
};

// What the rod asks of the world.
struct FishingWorld {
  std::function<uint8_t(int32_t x, int32_t y, int32_t z)> blockAt;
  // The biome keys of a column: its biome and its base biome.
  std::function<void(int32_t x, int32_t z, std::string& biome, std::string& baseBiome)> biomesAt;
};

// The session's generator as the rod draws from it: `draw` steps it and
// answers in [0, 1); `state` peeks at it without stepping.
struct FishingRandom {
  std::function<float()> draw;
  std::function<uint32_t()> state;
};

// What happened this frame, for the session to carry out.
struct FishingOutcome {
  std::string message;  // one HUD message; empty for none
  uint16_t giveItem = kNoItem;
  uint16_t giveCount = 0;
  bool countCatch = false;  // the catch counts under "fish" (its item has a definition)
  uint16_t consumeBait = kNoItem;
  uint32_t experience = 0;
  bool castSound = false;   // at the cast origin
  bool biteSound = false;   // at the bobber
  bool catchSound = false;  // not placed
  uint8_t splashes = 0;     // bursts at the bobber
  uint8_t splashBlock = 0;
};

// One frame of the rod.
void UpdateFishing(FishingSession& session, const FishingData& data, const ItemRegistry& items,
                   const FishingFrame& frame, const FishingWorld& world, const FishingRandom& random,
                   FishingOutcome& out);

// A rod is an item whose tension is above 0.
bool IsRod(const ItemDef* def);

// The bar's height on the reel track for a rod's tension against a fish's
// strength.
float ReelZoneSize(const FishingData& data, float tension, float strength);

}  // namespace game

#pragma once

// Arrows, bolts and the other shots of ranged weapons: simple ballistic
// records tested every step against the blocks and the creatures along the
// stretch they cover. A shot damages the first creature in its way, or
// sticks in the first block it meets and stays there for a while. A shot
// with an impact kind reports where it struck, for the caller to turn into
// a ground effect.
//
// The session keeps two lists: its own shots, which deal damage, and the
// replays of other players' shots, which only show (their damage is 0).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/vector.h"

namespace game {

struct World;
struct HitContext;
struct CreatureSystem;

inline constexpr size_t kMaxShots = 256;
inline constexpr float kShotLife = 6.0f;
inline constexpr float kStuckShotLife = 8.0f;
// The bounds of a shot that comes from another machine.
inline constexpr float kMaxReceivedShotSpeed = 300.0f;
inline constexpr float kMaxReceivedShotGravity = 100.0f;

struct Shot {
  Vector3 position;
  Vector3 velocity;  // blocks per second
  float damage = 0.0f;
  int32_t attackerLevel = 1;
  float gravity = 0.0f;  // downward, blocks/s²
  float life = 0.0f;     // 6 at launch, 8 once stuck
  uint8_t stuck = 0;
  uint8_t impactKind = 0;  // 0: no impact report
  float impactValue = 0.0f;
};

struct ShotImpact {
  Vector3 point;
  Vector3 direction;  // unit flight direction
  uint8_t kind = 0;
  float value = 0.0f;
};

struct ShotList {
  std::vector<Shot> shots;          // at most kMaxShots, oldest first
  std::vector<ShotImpact> impacts;  // of the latest UpdateShots
};

// Appends a shot; a full list first loses its oldest, keeping the order.
void AddShot(ShotList& list, const Vector3& from, const Vector3& direction, int32_t attackerLevel, uint8_t impactKind,
             float speed, float damage, float gravity, float impactValue);

// One fixed step of 1/60 s. `creatures` (may be null: no creature is hit)
// is the system the context's hits land on.
void UpdateShots(ShotList& list, const World& world, HitContext& context, CreatureSystem* creatures);

// A shot another player fired, as it arrived: refused when any value is not
// finite; speed brought into 0..300 and gravity into 0..100. It goes to the
// remote list with no damage, level 1 and no impact.
struct ReceivedShot {
  Vector3 from;
  Vector3 direction;
  float speed = 0.0f;
  float gravity = 0.0f;
};
std::optional<ReceivedShot> CheckReceivedShot(const Vector3& from, const Vector3& direction, float speed,
                                              float gravity);
bool AddReceivedShot(ShotList& remote, const Vector3& from, const Vector3& direction, float speed, float gravity);

}  // namespace game

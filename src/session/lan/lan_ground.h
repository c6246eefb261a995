#pragma once

// Items on the ground that every player sees and one player takes. In a
// LAN game every item that falls to the ground here is shared: it gets a
// shared id (a network id under this machine's tag) and is announced to
// the others, who show it. Whoever stands on it asks the host for it; the
// host alone decides who takes it and tells everybody, and remembers its
// verdict for 900 s so that late requests and re-announcements get the
// same answer. Every 3 s each side re-announces up to 48 of its shared
// items, in turn, for peers that lost a datagram or came closer; the host
// sends its verdicts of the last 9 s again with them, so that a player who
// lost one does not keep seeing an item somebody took.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "net/messages.h"
#include "net/net_log.h"

namespace game {

struct SessionState;
class LanGame;
struct ItemStack;
struct GroundItem;

inline constexpr uint8_t kSharedOnGround = 0;
inline constexpr uint8_t kSharedPickupRequest = 1;
inline constexpr uint8_t kSharedTaken = 2;
inline constexpr uint8_t kNobodyTook = 255;
inline constexpr float kSharedTakeMemorySeconds = 900.0f;
inline constexpr float kSharedAnnounceSeconds = 3.0f;
inline constexpr uint32_t kSharedAnnouncedAtOnce = 48;
// Verdicts younger than this go out again with each round of announcements:
// three times more, over at least six seconds, so that even on a network
// that loses one datagram in ten a player is all but sure to hear one.
inline constexpr float kSharedVerdictRepeatSeconds = 9.0f;
inline constexpr float kSharedReachSquared = 128.0f * 128.0f;
inline constexpr float kSharedLifeMin = 1.0f;
inline constexpr float kSharedLifeMax = 7200.0f;

// The host's verdict on a shared item: who took it, and what.
struct SharedTake {
  uint8_t taker = kNobodyTook;
  lan::PackedItemStack stack{};
  float age = 0.0f;  // seconds since the verdict
};

// What the LAN game keeps between frames for this part of the exchange.
struct LanGroundSync {
  uint32_t counter = 0;  // shared ids this machine has issued
  std::unordered_map<uint32_t, SharedTake> taken;
  float announceTimer = 0.0f;
  size_t announceCursor = 0;
  bool shared = false;  // something was shared: the ids go when the game ends
  // The lines the other players' items write, each kind on its own ten
  // seconds: an item of theirs on the ground here, an item someone took,
  // an item their message let fall here.
  NetLogLine arrivedLog;
  NetLogLine takenLog;
  NetLogLine droppedLog;
};

// Gives a shared id to every item on the ground that has none and
// announces it, each with its line in the log.
void ShareNewDrops(SessionState& state, LanGame& game);
// Shares at once, in a LAN game, an item another player's message let
// fall here (a grave with no room, a spilt hold): its line goes on the ten
// seconds of its kind (see NetLog).
void ShareMessageDrop(LanGame& game, GroundItem& item);
// The hero receives a stack: into the inventory with its pickup note and
// sound; what does not fit falls at his feet, shared, its line on
// `fromMessage`'s ten seconds when another player's message gave it (null:
// the hero's own pickup).
void CollectItemStack(SessionState& state, LanGame& game, const ItemStack& stack, NetLogLine* fromMessage);
// The host's decision on who gets a shared item.
void TakeSharedObject(SessionState& state, LanGame& game, uint32_t sharedId, uint8_t slot);
// One received record.
void ApplySharedObject(SessionState& state, LanGame& game, const lan::SharedObject& record);

void ExchangeGroundObjects(SessionState& state, LanGame& game);
// Out of a LAN game: shared items become this machine's own.
void ForgetSharedGround(SessionState& state, LanGame& game);

}  // namespace game

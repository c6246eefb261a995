#pragma once

// The other players as this screen shows them: their looks (appearance,
// sculptures, pets), their effects, and this player's own looks sent out.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vector.h"
#include "net/messages.h"
#include "net/net_log.h"

namespace game {

struct SessionState;
struct ModelRegistry;
struct Inventory;
struct ItemRegistry;
class LanGame;

// A whole appearance message as it travels (type 41): +6 the choice count,
// +7 sixteen choices, +23 eleven worn items and +67 the held one {u16 id,
// u8 level, u8 rarity}, +71 the pet's type, +73 variant, +74 flags, +75
// scale, +79 seat height, +83 the title (48 bytes, ended by a NUL).
using AppearanceBytes = std::array<uint8_t, sizeof(lan::PlayerAppearance)>;

// What the LAN game keeps between frames for this part of the exchange.
struct LanAvatarSync {
  AppearanceBytes appearanceSent{};
  float appearanceTimer = 0.0f;  // seconds until the looks go out again anyway
  float petStateTimer = 0.0f;
  std::string sculptSentText;
  float sculptTimer = 0.0f;
  std::array<uint32_t, 8> sculptLoggedCount{};  // voxels last logged per slot
  // The lines of the other players' new looks and sculptures, each kind on
  // its own ten seconds.
  NetLogLine looksLog;
  NetLogLine sculptureLog;
};

// The hero's pet as the others see it.
struct PetLooks {
  bool out = false;
  bool ridden = false;
  uint32_t type = 0;
  uint32_t variant = 0;
  float scale = 1.0f;
  float seatHeight = 0.0f;
};

// The title keeps at most 47 bytes, cut before a character that would not
// fit whole.
AppearanceBytes ComposeAppearance(const std::vector<uint8_t>& choices, const Inventory& inventory, const PetLooks& pet,
                                  std::string_view title);

// One arrival of each kind into the registry's record of that slot; the
// appearance and the sculpture write their log lines when they change, on
// their kind's ten seconds (see NetLog).
void ApplyPeerAppearance(ModelRegistry& models, const ItemRegistry& items, LanAvatarSync& sync,
                         const AppearanceBytes& message);
void ApplyPeerSculpture(ModelRegistry& models, LanAvatarSync& sync, const lan::SculptureRecord& record);
void ApplyPeerPetState(ModelRegistry& models, const lan::PetState& state);

// An effect of another player, checked and clamped: what to replay.
struct PeerEffect {
  uint8_t kind = 0;
  uint8_t id = 0;
  Vector3 a, b, c;
  float power = 0.0f;     // C's z in [0, 300]
  float strength = 0.0f;  // s in [0, 1]
  float first = 0.0f;     // the first value, for a shot its speed
  float second = 0.0f;    // the second value, for a shot its gravity
};
// False for a record to drop: a value that is not finite or beyond a
// million, a place farther than 256 blocks from the hero, an id above 23.
bool ReadPeerEffect(const lan::PlayerEffect& record, const Vector3& hero, PeerEffect& out);

void ReceivePeerLooks(SessionState& state, LanGame& game);
void ReceivePeerEffects(SessionState& state, LanGame& game);
void SendOwnLooks(SessionState& state, LanGame& game);

}  // namespace game

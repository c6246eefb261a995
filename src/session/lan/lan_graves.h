#pragma once

// Graves in a LAN game. A grave is made on the machine of the player who
// died: its tomb and contents go to the others like any placed piece and
// container. The host takes a guest's contents only for a container that
// guest holds; the one exception is the guest's own new grave: a tomb that
// guest has just set down (the host checked it against the guest's
// position like every edit), still empty here, filled once by its maker.
//
// Emptying a grave is taken once across the machines: the host empties it
// at once unless a guest holds it; a guest asks the host, which sends its
// own contents before granting, so that the guest empties what the host
// has. The holder's contents end its hold. Asks, answers and releases of
// graves travel reliably, behind the contents sent before them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "net/messages.h"
#include "net/net_log.h"

namespace game {

struct SessionState;
struct DeathContext;
struct FurniturePiece;
struct PlacedObject;
class LanGame;

// Host: a tomb a guest set down, whose contents that guest may fill once.
struct FreshGrave {
  Vector3i cell;
  uint8_t slot = 0;
  float age = 0.0f;
};

// Host: a guest's grave contents that came before its tomb stood here.
struct WaitingGraveContents {
  lan::ContainerRecord record;
  float age = 0.0f;
};

struct LanGraveSync {
  std::vector<FreshGrave> fresh;              // host
  std::vector<WaitingGraveContents> waiting;  // host
  // Guest: the grave asked for and not answered yet.
  bool asking = false;
  Vector3i askedCell;
  float askWait = 0.0f;
  // The lines the other players' graves write, each kind on its own ten
  // seconds: a tomb set down, a tomb gone, a guest's grave filled, one
  // with no room.
  NetLogLine placedLog;
  NetLogLine goneLog;
  NetLogLine filledLog;
  NetLogLine noRoomLog;
};

inline constexpr float kFreshGraveSeconds = 10.0f;
inline constexpr float kGraveContentsWaitSeconds = 3.0f;
inline constexpr size_t kGraveContentsWaiting = 16;

// The tomb anchored at a cell, with its object; null when none stands
// there.
const FurniturePiece* GraveAt(SessionState& state, const Vector3i& cell, const PlacedObject** object = nullptr);

// The use key on a tomb: alone or on the host it is emptied here (unless a
// guest holds it: "Lo está usando otro jugador"); a guest asks its host.
void UseGrave(SessionState& state, const PlacedObject& grave, const FurniturePiece& piece);

// The death's hooks that tell the others of a new grave: the tomb set down,
// then its contents.
void ShareGraveWithPeers(SessionState& state, DeathContext& context);

// Another player's tomb set down here (a replayed edit) goes to the log; on
// the host a guest's becomes its fresh grave.
void NoteGuestGrave(SessionState& state, const lan::EditRecord& edit);
// Removed objects from `firstNew` on that are graves go without dropping
// anything (the player whose edit removed them dropped and shared what
// they held), and their marks leave this player's map.
void ForgetReplayedGraves(SessionState& state, size_t firstNew);

// Host: contents from a guest that does not hold the cell. Taken when they
// fill that guest's fresh grave, held back (3 s at most) while nothing
// stands at the cell yet, for its tomb may still be on its way. False when
// they are refused.
bool TakeGuestGrave(SessionState& state, LanGame& game, const lan::ContainerRecord& record);
// Host, each frame before the contents that arrived: contents held back are
// taken, or after 3 s fall to the ground as a grave with no room does
// (within a guest's reach of its position; its tomb goes on its side), and
// fresh graves are forgotten after 10 s.
void KeepGraveBooks(SessionState& state, LanGame& game);
// Host: a guest's hold of a grave ends with the contents it sent.
void EndGraveUse(SessionState& state, LanGame& game, const Vector3i& cell);

// Phase 11: the host answers the asks for graves, a guest takes its answers
// (and empties the grave when granted); both leave the rest of the inbox.
void ExchangeGraveUses(SessionState& state, LanGame& game);

}  // namespace game

#pragma once

// The LAN's shared world use: container contents and claims, altar
// offerings and block-use claims between the players.
//
// The host is the arbiter. A guest asks it before it opens a container and
// opens the panel only when the host grants it; the host keeps who uses
// which container, and takes a guest's contents only for a container that
// guest holds. Everyone else's copy follows the host's.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/item_stack.h"
#include "core/vector.h"
#include "net/messages.h"
#include "net/net_log.h"
#include "player/containers.h"
#include "session/lan/lan_graves.h"
#include "world/edits.h"

namespace game {

struct SessionState;
struct World;
class LanGame;
struct LanSession;
struct ItemRegistry;
struct RarityRules;
struct FurnitureCatalog;

// Host: a vehicle's hold whose vehicle went while a guest held it. The hold
// stays until that guest lets go (its last contents may still be on the
// way), then what it holds falls where the vehicle stood.
struct HoldLeftBehind {
  uint8_t holder = 0;
  Vector3 at;
  float age = 0.0f;
};
inline constexpr float kHoldLeftSeconds = 5.0f;

// Where the holder of each held vehicle hold must stay near, by cell key.
using HoldPlaces = std::unordered_map<uint64_t, Vector3>;

// Host: the guests' container writes it took since its last log line, and
// the last one's player, cell and items: a guest holding a chest open may
// send them as fast as the network carries, and the log says so in one line
// every ten seconds at most.
struct GuestContainerWrites {
  uint32_t count = 0;
  float logWait = 0.0f;
  uint8_t lastSlot = 0;
  Vector3i lastCell;
  uint32_t lastItems = 0;
};

// What the LAN game keeps between frames for this part of the exchange.
struct LanContainerSync {
  // Host: which player uses which container, by cell key. The host's own
  // entry is its slot 0.
  std::unordered_map<uint64_t, uint8_t> users;
  // Guest: the request to use a container the host has not answered yet.
  PendingContainerOpen pending;
  // The container whose use the local player holds.
  bool claimed = false;
  Vector3i claimedCell;
  // The open container as last sent or received: a change shows against
  // it, and what arrived from the others is not sent back.
  ContainerItems sent;
  // Guest: seconds a release has waited for the host to acknowledge the
  // contents sent before it.
  float releaseWait = 0.0f;
  // Host: holds left behind by vehicles taken away, by cell key.
  std::unordered_map<uint64_t, HoldLeftBehind> holdsLeft;
  // Host: the line of a hold that fell when another player took its
  // vehicle away, on its kind's ten seconds.
  NetLogLine holdSpillLog;
  // Graves made at a death and emptied once across the machines.
  LanGraveSync graves;
  GuestContainerWrites writes;
};

// How far a guest may walk from a container it holds before the host lets
// another player have it, and how the guest's waiting request is paced.
inline constexpr float kContainerUserReach = 11.5f;
inline constexpr float kUseRequestResendSeconds = 0.4f;
inline constexpr float kUseRequestWaitSeconds = 3.0f;
inline constexpr float kReleaseWaitSeconds = 2.0f;
inline constexpr const char* kHostSilent = "El anfitrión no contesta: prueba otra vez";

// Block-use actions.
// A grave is asked for, granted or refused with its own three, reliably.
enum class BlockUseAction : uint8_t {
  Request = 0,
  Granted = 1,
  Busy = 2,
  Release = 3,
  GraveRequest = 4,
  GraveGranted = 5,
  GraveBusy = 6
};

// The slots a container message carries, in the order they travel: the
// first 64 of the container, an empty slot as item 65535 with count 0; no
// container gives none.
std::vector<lan::PackedItemStack> PackContainerSlots(const ContainerItems* slots);
// The whole message (type 37) for a cell and its packed slots.
std::vector<uint8_t> ContainerMessage(const Vector3i& cell, const std::vector<lan::PackedItemStack>& slots);

// Sends the container at a cell to the others, reliably: the host to every
// guest, a connected guest to its host. Nothing without a role.
void QueueContainerMessage(World& world, LanSession& lan, const Vector3i& cell);
// A block-use record: what, for which slot, at which cell.
lan::BlockUse MakeBlockUse(BlockUseAction action, uint8_t slot, const Vector3i& cell);
// The same from the session: nothing outside a LAN game.
void ShareContainer(SessionState& state, const Vector3i& cell);
// Host: its contents of a container to one guest alone (n 0 when there is
// none), reliably.
void SendContainerToGuest(LanSession& lan, uint8_t slot, World& world, const Vector3i& cell);
// Host: a guest's contents stand over its own and go to every other guest;
// the write is counted for the log.
void StoreGuestContents(SessionState& state, LanGame& game, const lan::ContainerRecord& record);
// Host: "LAN: <n> cambio(s) de los jugadores en contenedores, …" once a line
// is due after `dt` more seconds of the game's clock.
void LogGuestContainerWrites(LanContainerSync& sync, float dt);

// How many slots the container standing at a cell has on this side: a chest
// block or a storage piece anchored there; 0 when there is none, and for a
// hold of something that is not a block (HoldSlotsAt answers for those).
uint32_t ContainerSlotsAt(World& world, const FurnitureCatalog* furniture, const Vector3i& cell);

// Received slots over a container: the first n slots take them (a stack
// equal to the one there keeps its sculpt text, which does not travel);
// slots past the ones that travel keep theirs. n 0 is a container that no
// longer exists on the sender's side: its list goes.
void ApplyContainerSlots(ObjectIndex& objects, const Vector3i& cell, const std::vector<lan::PackedItemStack>& slots,
                         const ItemRegistry& items, const RarityRules* rarity);

// Host: whether a guest's contents may stand. Only its holder may change a
// container that exists (`slotsHere` above 0), within its slots.
bool HostTakesGuestContents(const LanContainerSync& sync, uint32_t slotsHere, const lan::ContainerRecord& record);

// Host: a guest's request (action 0) or release (3) of a container; answers
// what the guest is told (Granted or Busy), or Release for nothing to say.
BlockUseAction ArbitrateBlockUse(LanContainerSync& sync, const lan::BlockUse& use);

// Host: the claims of players who left, lost their position, or walked
// more than 11.5 blocks from the container's centre are dropped. `feet` is
// each slot's position while it has one. With `holds`, a vehicle hold's
// centre is its place there, and a hold without one (its vehicle is gone)
// is dropped; without, holds are kept however far.
void ForgetFarContainerUsers(LanContainerSync& sync, uint8_t ownSlot, const bool (&present)[lan::kSlots],
                             const Vector3 (&feet)[lan::kSlots], const HoldPlaces* holds = nullptr);

// Whether feet stand farther than a holder may from the container at a
// cell; never for a hold that is not a block.
bool BeyondContainerReach(const Vector3i& cell, const Vector3& feet);

// Whether the open container differs from what was last sent, slot by slot
// in item, count and level, or in its number of slots.
bool ContainerChanged(const ContainerItems& now, const ContainerItems& sent);

// Phase 3: container contents that arrived.
void ExchangeContainers(SessionState& state, LanGame& game);
// Phase 11: altar offerings, block-use claims, the waiting request, the
// claim of the open container and its changes.
void ExchangeWorldUse(SessionState& state, LanGame& game);

// Without LAN play nobody holds or waits for anything.
void ForgetContainerClaims(LanContainerSync& sync);

// A guest's offering at an altar goes to the host, which decides it.
void AskHostForAltar(SessionState& state, const Vector3i& anchor, uint16_t item);

// The use action's door to a container in a LAN game: fills the open
// request's LAN share (the host's claims, the guest's waiting request).
ContainerLan ContainerLanOf(SessionState& state);

}  // namespace game

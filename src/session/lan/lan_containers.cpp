/*
 * Runs a LAN game's container sharing, container claims and altar offerings as two steps that
 * drain the network inbox. ExchangeContainers applies contents that arrived; ExchangeWorldUse
 * answers altar and block-use records, times the waiting request, moves the local claim to the
 * open panel and sends that panel's changes. Both work on the game's LanContainerSync: `users`
 * maps a cell key to the slot that holds it, `pending` is the guest's unanswered request, and
 * `sent` is the baseline that changes are measured against. Contents applied from the network
 * refresh that baseline, which keeps two machines from echoing one change to each other.
 */
#include "session/lan/lan_containers.h"

#include <algorithm>
#include <cstring>

#include "content/items/furniture.h"
#include "core/log.h"
#include "content/items/item_content.h"
#include "content/creature_defs/creature_type.h"
#include "net/lan_senders.h"
#include "net/lan_session.h"
#include "net/packed_stack.h"
#include "player/death.h"
#include "player/inventory.h"
#include "session/lan/lan_cargo.h"
#include "session/lan/lan_game.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/use/furniture_use.h"
#include "session/world/uniques_step.h"
#include "core/vector_math.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

// Null while the item content is not loaded; callers hand the pointer on as it is.
const RarityRules* RarityOf(const SessionState& s) {
  return s.app.itemContent != nullptr ? &s.app.itemContent->rarity : nullptr;
}
const FurnitureCatalog* FurnitureOf(const SessionState& s) { return &SessionFurniture(s); }

Vector3i CellOf(const lan::ContainerRecord& r) { return Vector3i{r.x, r.y, r.z}; }
Vector3i CellOf(const lan::BlockUse& u) { return Vector3i{u.x, u.y, u.z}; }
uint64_t KeyOf(const Vector3i& c) { return MakeCellKey(c.x, c.y, c.z); }

// The slots of the container at a cell on the host: a block's, or a
// vehicle hold's.
uint32_t SlotsHere(SessionState& s, LanGame& game, const Vector3i& cell) {
  // This Y marks a container that is not a block. It has to be tested first, because
  // ContainerSlotsAt answers 0 for it and a held hold would then look as if it did not exist.
  if (cell.y == kNonBlockContainerY)
    return HoldSlotsAt(s.vehicles, game.containers, s.world.world->placed.objects, cell);
  return ContainerSlotsAt(*s.world.world, FurnitureOf(s), cell);
}

// The open panel's copy follows what arrived for its cell, so that the next
// comparison finds nothing to send back.
void KeepPanelCopy(SessionState& s, LanContainerSync& sync, const Vector3i& cell) {
  const OpenContainerState& panel = s.inventoryScreen.container;
  if (!panel.open || !(panel.cell == cell)) return;
  const ContainerItems* now = World::ContainerItemsAt(s.world.world->placed.objects, cell.x, cell.y, cell.z);
  // A container whose list is gone leaves an empty baseline, the same value a fresh claim takes in
  // that case.
  sync.sent = now != nullptr ? *now : ContainerItems{};
}

// 3, one record on the host: a guest's contents stand only for the
// container it holds; otherwise the guest gets the host's back. What stands
// goes to every other guest.
void TakeGuestContents(SessionState& s, LanGame& game, const lan::ContainerRecord& r) {
  World& world = *s.world.world;
  const Vector3i cell = CellOf(r);
  // The slot count is taken from the host's own world, not from the record, so a guest cannot make
  // a container larger than the host knows it.
  if (!HostTakesGuestContents(game.containers, SlotsHere(s, game, cell), r)) {
    // A guest's new grave is the one container it fills without holding it.
    if (!TakeGuestGrave(s, game, r)) SendContainerToGuest(game.net, r.fromSlot, world, cell);
    return;
  }
  StoreGuestContents(s, game, r);
  EndGraveUse(s, game, cell);
}

// 11, first: altar offerings. The host wakes the unique for the guest that
// asked; the guest pays for a woken one, or reads why not.
void AnswerAltarOffering(SessionState& s, LanGame& game, lan::AltarOffering offering) {
  // What the guest reads back: 0 refused, 1 woken, 2 blocked. It stays 0 when there is no altar at
  // the cell or the item id is outside the registry.
  uint8_t result = 0;
  uint16_t typeIndex = lan::kNoItemId;
  World& world = *s.world.world;
  const PlacedObject* object = world.ObjectAt(offering.x, offering.y, offering.z);
  const FurnitureCatalog* furniture = FurnitureOf(s);
  const FurniturePiece* piece =
      object != nullptr && furniture != nullptr ? FurnitureOfItem(*furniture, object->item) : nullptr;
  const ItemRegistry* items = ItemsOf(s);
  if (piece != nullptr && piece->use == static_cast<uint8_t>(FurnitureUse::Altar) && items != nullptr &&
      offering.item < items->Count()) {
    // The middle of the cell, one block above its floor: an altar at (4, 20, 7) gives (4.5, 21,
    // 7.5).
    const Vector3 point{static_cast<float>(offering.x) + 0.5f, static_cast<float>(offering.y) + 1.0f,
                        static_cast<float>(offering.z) + 0.5f};
    const TriggerResult r = WakeUniqueByOffering(s, offering.item, point);
    if (r.status == static_cast<uint8_t>(TriggerStatus::Wake)) result = 1;
    if (r.status == static_cast<uint8_t>(TriggerStatus::Blocked)) result = 2;
    // The index travels in 16 bits, so one that does not fit, or that equals 65535, is left as no
    // type.
    if (r.typeIndex >= 0 && r.typeIndex < 65535) typeIndex = static_cast<uint16_t>(r.typeIndex);
  }
  // The request itself becomes the answer. Its item is left as it came, since the guest compares
  // it with the stack in its hand before it pays.
  offering.phase = 1;
  offering.result = result;
  offering.uniqueType = typeIndex;
  lan::SendAltarOffering(game.net, offering);
}

// Phase 1 on the guest. Nothing was taken when the offering was made, so a refusal has nothing to
// give back.
void TakeAltarAnswer(SessionState& s, const lan::AltarOffering& answer) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  const bool known = types != nullptr && answer.uniqueType < types->size();
  if (answer.result == 1) {
    // The remainder keeps the index within the first nine inventory slots, whatever the selected
    // slot holds.
    ItemStack& held = s.inventory.slots[s.inventory.selectedSlot % 9];
    // The decrement stands last in the chain, so an empty or different stack is left untouched. A
    // stack of 1 drops to 0 and is cleared; a stack of 5 becomes 4 and stays.
    if (!held.IsEmpty() && held.id == answer.item && --held.count == 0) held.Clear();
  } else if (answer.result == 2 && known) {
    PushHudMessage(s.hudMessages,
                   "El altar no responde: " + (*types)[answer.uniqueType].name + " cayó hace poco por aquí");
  } else {
    PushHudMessage(s.hudMessages, "El altar no acepta esa ofrenda aquí (o ya hay un único cerca)");
  }
}

void ExchangeAltarOfferings(SessionState& s, LanGame& game) {
  const LanRole role = game.net.role;
  // The phase tells requests (0) from answers (1). A record whose phase does not suit this role is
  // skipped and goes with the clear below, as does a request that finds the host without a world.
  for (const lan::AltarOffering& o : game.net.inbox.altarOfferings) {
    if (role == LanRole::Host && o.phase == 0 && s.world.world) AnswerAltarOffering(s, game, o);
    if (role == LanRole::Guest && o.phase == 1) TakeAltarAnswer(s, o);
  }
  game.net.inbox.altarOfferings.clear();
}

// The host grants a guest a container: a chest's first opening fills it
// here, and the guest is sent the host's contents, so that it opens what
// the host has.
void GrantContainer(SessionState& s, LanGame& game, const lan::BlockUse& use) {
  World& world = *s.world.world;
  const Vector3i cell = CellOf(use);
  const uint32_t slots = SlotsHere(s, game, cell);
  if (slots == 0) return;
  ChestLootContext loot = ChestLootOf(s);
  // Fresh loot is a change the other guests have not seen, so it goes to them as well as to the
  // one who asked.
  if (FillChestLootOnce(loot, cell) > 0) QueueContainerMessage(world, game.net, cell);
  // Called for its effect on the stored lists; the result is not needed. The slots have to be
  // there before packing, because a message with count 0 tells the receiver that the container no
  // longer exists.
  ContainerWithSlotsAt(world.placed.objects, cell.x, cell.y, cell.z, slots);
  SendContainerToGuest(game.net, use.slot, world, cell);
}

// 11, second: block-use claims on the host, the answers on a guest.
void ExchangeBlockUses(SessionState& s, LanGame& game) {
  LanContainerSync& sync = game.containers;
  ExchangeGraveUses(s, game);
  for (const lan::BlockUse& use : game.net.inbox.blockUses) {
    const Vector3i cell = CellOf(use);
    if (game.net.role == LanRole::Host) {
      // A container that is not here (a vehicle gone, a chest broken) is
      // nobody's to use: the guest's panel stays shut.
      if (use.action == static_cast<uint8_t>(BlockUseAction::Request) && s.world.world &&
          SlotsHere(s, game, cell) == 0) {
        lan::SendBlockUse(game.net, MakeBlockUse(BlockUseAction::Busy, use.slot, cell));
        continue;
      }
      // A guest repeats its request until it is answered, so the same request may come here
      // several times. Its holder is granted again, which also replaces an answer that was lost.
      const BlockUseAction answer = ArbitrateBlockUse(sync, use);
      if (answer == BlockUseAction::Release) continue;
      // Contents are sent before the grant, so the guest's copy is already on its way when it is
      // told to open the panel.
      if (answer == BlockUseAction::Granted && s.world.world) GrantContainer(s, game, use);
      lan::SendBlockUse(game.net, MakeBlockUse(answer, use.slot, cell));
      continue;
    }
    PendingContainerOpen& pending = sync.pending;
    // An answer counts while this very cell is waited for. Later copies find the request no longer
    // active and cannot open the panel a second time, and an answer that comes after the wait ran
    // out is dropped.
    if (!pending.active || !(pending.cell == cell)) continue;
    if (use.action == static_cast<uint8_t>(BlockUseAction::Granted) && s.world.world) {
      Log("LAN: el anfitrión te deja usar el contenedor en (%d, %d, %d)", cell.x, cell.y, cell.z);
      ShowContainer(s.world.world->placed.objects, s.inventoryScreen.container, pending.cell, pending.slotCount,
                    pending.title);
      ShowContainerPanel(s);
    } else if (use.action == static_cast<uint8_t>(BlockUseAction::Busy)) {
      Log("LAN: contenedor en (%d, %d, %d): %s", cell.x, cell.y, cell.z, kContainerInUse);
      PushHudMessage(s.hudMessages, kContainerInUse);
    }
    // Whatever the host answered for this cell, the wait is over and the resends stop.
    pending.active = false;
  }
  game.net.inbox.blockUses.clear();
}

// 11, third: a guest's request waits 3 s for its answer, asked again every
// 0.4 s.
void WaitForBlockUseAnswer(SessionState& s, LanGame& game) {
  PendingContainerOpen& pending = game.containers.pending;
  if (!pending.active) return;
  pending.resendTimer += s.time.frameDt;
  pending.waitTimer += s.time.frameDt;
  // The role is checked before the timers: a player who stopped being a guest drops the request
  // without a message. Giving up is checked before resending, so no request goes out in the frame
  // that ends the wait. Counted from zero, 3 s at 0.4 s apart leaves room for seven resends at
  // most.
  if (game.net.role != LanRole::Guest) {
    pending.active = false;
  } else if (pending.waitTimer > kUseRequestWaitSeconds) {
    PushHudMessage(s.hudMessages, kHostSilent);
    pending.active = false;
  } else if (pending.resendTimer >= kUseRequestResendSeconds) {
    pending.resendTimer = 0.0f;
    lan::SendBlockUse(game.net, MakeBlockUse(BlockUseAction::Request, 0, pending.cell));
  }
}

// A guest's last contents travel reliably, its release does not: it waits
// until the host has acknowledged everything sent before it (2 s at most),
// or the host would refuse the last change as one from a player who no
// longer holds the container, and the items moved with it would be lost.
bool GuestMayRelease(SessionState& s, LanGame& game) {
  LanContainerSync& sync = game.containers;
  // Any one of these lets the release go: not a guest, nothing left unacknowledged, or the wait
  // used up. The timer returns to zero here so that the next release gets its full wait.
  if (game.net.role != LanRole::Guest || game.net.hostChannel.resendQueue.empty() ||
      sync.releaseWait >= kReleaseWaitSeconds) {
    sync.releaseWait = 0.0f;
    return true;
  }
  sync.releaseWait += s.time.frameDt;
  return false;
}

// 11, fourth: the claim follows the open panel; the host forgets the claims
// of players who walked away.
void KeepOwnClaim(SessionState& s, LanGame& game) {
  LanContainerSync& sync = game.containers;
  OpenContainerState& panel = s.inventoryScreen.container;
  // A guest who walks out of the host's reach loses the container there, so
  // its panel closes here too: what it took afterwards would be taken twice.
  if (game.net.role == LanRole::Guest && panel.open && BeyondContainerReach(panel.cell, s.hero.body.position)) {
    panel.open = false;
  }
  // Both flags count: a container left marked open behind a closed inventory screen is not in use
  // and gives up its claim.
  const bool open = panel.open && s.inventoryScreen.open;
  // GuestMayRelease adds frame time to its timer, so it must come last, where it runs when there
  // is a claim to give up. Until it agrees, `claimed` stays set and the old cell remains the
  // claimed one.
  if (sync.claimed && (!open || !(panel.cell == sync.claimedCell)) && GuestMayRelease(s, game)) {
    if (game.net.role == LanRole::Host) {
      const auto own = sync.users.find(KeyOf(sync.claimedCell));
      // The entry goes if it is the host's own (slot 0); one that names a guest is left alone.
      if (own != sync.users.end() && own->second == 0) sync.users.erase(own);
    } else {
      // Releases travel unreliably: twice, and the host's housekeeping
      // frees the container if both are lost.
      const lan::BlockUse release = MakeBlockUse(BlockUseAction::Release, 0, sync.claimedCell);
      lan::SendBlockUse(game.net, release);
      lan::SendBlockUse(game.net, release);
    }
    sync.claimed = false;
  }
  // Follows the release on purpose: a player who goes straight from one container to another can
  // give up the first and claim the second in the same frame.
  if (open && !sync.claimed) {
    sync.claimed = true;
    sync.claimedCell = panel.cell;
    const ContainerItems* now =
        World::ContainerItemsAt(s.world.world->placed.objects, panel.cell.x, panel.cell.y, panel.cell.z);
    // The contents at the moment of the claim become the baseline, so what the container already
    // held does not count as the player's change.
    sync.sent = now != nullptr ? *now : ContainerItems{};
  }
  if (game.net.role != LanRole::Host) return;
  // Entry 0 stays false. That is the host's own slot, which the call below exempts by passing 0 as
  // `ownSlot`.
  bool present[lan::kSlots] = {};
  Vector3 feet[lan::kSlots] = {};
  for (uint32_t i = 1; i < lan::kSlots; ++i) {
    const LanPeerSlot& peer = game.net.slots[i];
    present[i] = peer.inUse != 0 && peer.hasPose != 0;
    feet[i] = peer.position;
  }
  const HoldPlaces holds = HeldHoldPlaces(s.vehicles, sync);
  ForgetFarContainerUsers(sync, 0, present, feet, &holds);
}

// 11, last: the open container's changes go to the others.
void SendOpenContainerChanges(SessionState& s, LanGame& game) {
  const OpenContainerState& panel = s.inventoryScreen.container;
  if (!panel.open || !s.inventoryScreen.open) return;
  World& world = *s.world.world;
  const ContainerItems& now =
      ContainerWithSlotsAt(world.placed.objects, panel.cell.x, panel.cell.y, panel.cell.z, panel.slotCount);
  // `now` refers to the live list, while `sent` is a copy of it. The copy is renewed after the
  // message is queued, so a change is sent once and not in every frame the panel stays open.
  if (!ContainerChanged(now, game.containers.sent)) return;
  QueueContainerMessage(world, game.net, panel.cell);
  game.containers.sent = now;
}

}  // namespace

std::vector<lan::PackedItemStack> PackContainerSlots(const ContainerItems* slots) {
  std::vector<lan::PackedItemStack> out;
  if (slots == nullptr) return out;
  const size_t n = std::min<size_t>(slots->size(), lan::kContainerSlotsSent);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(lan::PackItemStack((*slots)[i]));
  return out;
}

std::vector<uint8_t> ContainerMessage(const Vector3i& cell, const std::vector<lan::PackedItemStack>& slots) {
  lan::ContainerContents head = lan::Make<lan::ContainerContents>();
  head.x = cell.x, head.y = cell.y, head.z = cell.z;
  // The limit is applied again because the slots come from the caller, and the count has to match
  // the records that are copied.
  const size_t n = std::min<size_t>(slots.size(), lan::kContainerSlotsSent);
  head.count = static_cast<uint8_t>(n);
  // The header is followed directly by the records: 24 slots take the header's size plus 24
  // records. With none, the message is the header alone.
  std::vector<uint8_t> out(sizeof head + n * sizeof(lan::PackedItemStack));
  std::memcpy(out.data(), &head, sizeof head);
  if (n != 0) std::memcpy(out.data() + sizeof head, slots.data(), n * sizeof(lan::PackedItemStack));
  return out;
}

void SendContainerToGuest(LanSession& lan, uint8_t slot, World& world, const Vector3i& cell) {
  // Slot 0 is the host itself. The range is checked before the slot is used as an index.
  if (slot == 0 || slot >= lan::kSlots || !lan.slots[slot].inUse) return;
  const std::vector<uint8_t> message =
      ContainerMessage(cell, PackContainerSlots(World::ContainerItemsAt(world.placed.objects, cell.x, cell.y, cell.z)));
  LanPeerSlot& peer = lan.slots[slot];
  lan::SendGuarded(lan, peer.channel, peer.address, message.data(), message.size());
}

// The caller must have a world and an item registry, as both are dereferenced unchecked, and must
// have settled that the record may stand: nothing is checked here.
void StoreGuestContents(SessionState& s, LanGame& game, const lan::ContainerRecord& r) {
  World& world = *s.world.world;
  const Vector3i cell = CellOf(r);
  ApplyContainerSlots(world.placed.objects, cell, r.slots, *ItemsOf(s), RarityOf(s));
  // The list is read again after the change instead of passing the guest's record on, so the
  // others receive what now stands on the host, including slots the record did not cover. The
  // sender is left out of the broadcast.
  const ContainerItems* now = World::ContainerItemsAt(world.placed.objects, cell.x, cell.y, cell.z);
  const std::vector<uint8_t> message = ContainerMessage(cell, PackContainerSlots(now));
  lan::BroadcastReliable(game.net, message.data(), message.size(), r.fromSlot);
  GuestContainerWrites& w = game.containers.writes;
  ++w.count;
  w.lastSlot = r.fromSlot;
  w.lastCell = cell;
  w.lastItems = 0;
  if (now != nullptr)
    for (const ItemStack& stack : *now) w.lastItems += stack.IsEmpty() ? 0 : stack.count;
}

void LogGuestContainerWrites(LanContainerSync& sync, float dt) {
  GuestContainerWrites& w = sync.writes;
  // A count of 0 means that no line is due yet, and nothing is written.
  if (const uint32_t n = TakeNetLogCount(w.count, w.logWait, dt)) {
    Log("LAN: %u cambio(s) de los jugadores en contenedores, el último del jugador %u en (%d, %d, %d), que queda "
        "con %u objeto(s)",
        n, static_cast<unsigned>(w.lastSlot), w.lastCell.x, w.lastCell.y, w.lastCell.z, w.lastItems);
  }
}

lan::BlockUse MakeBlockUse(BlockUseAction action, uint8_t slot, const Vector3i& c) {
  lan::BlockUse u = lan::Make<lan::BlockUse>();
  u.action = static_cast<uint8_t>(action);
  u.slot = slot;
  u.x = c.x, u.y = c.y, u.z = c.z;
  return u;
}

void ShareContainer(SessionState& s, const Vector3i& cell) {
  if (s.lanGame && s.world.world) QueueContainerMessage(*s.world.world, s.lanGame->net, cell);
}

void QueueContainerMessage(World& world, LanSession& lan, const Vector3i& cell) {
  if (lan.role == LanRole::None) return;
  const std::vector<uint8_t> message =
      ContainerMessage(cell, PackContainerSlots(World::ContainerItemsAt(world.placed.objects, cell.x, cell.y, cell.z)));
  if (lan.role == LanRole::Host) {
    // The -1 excludes nobody; StoreGuestContents passes the writer's slot in this place instead.
    lan::BroadcastReliable(lan, message.data(), message.size(), -1);
  } else if (lan.guestState == GuestState::Connected) {
    lan::SendGuarded(lan, lan.hostChannel, lan.hostAddress, message.data(), message.size());
  }
}

uint32_t ContainerSlotsAt(World& world, const FurnitureCatalog* furniture, const Vector3i& cell) {
  const ContainerItems* stored = World::ContainerItemsAt(world.placed.objects, cell.x, cell.y, cell.z);
  const uint32_t storedSlots = stored != nullptr ? static_cast<uint32_t>(stored->size()) : 0;
  if (cell.y == kNonBlockContainerY) return 0;
  // Heights outside the world hold no container, and they are turned away before any block or
  // object is looked up.
  if (cell.y < 0 || cell.y >= kWorldHeight) return 0;
  // The larger of the two counts wins, so a stored list longer than the usual size stays reachable
  // in full: 40 stored slots in a piece of 24 give 40.
  if (world.GetBlock(cell.x, cell.y, cell.z) == block::kChest) return std::max(storedSlots, kChestSlots);
  const PlacedObject* object = world.ObjectAt(cell.x, cell.y, cell.z);
  // A container belongs to the cell its piece is anchored at. For a piece anchored at (3, 10, 3),
  // asking at (4, 10, 3) gives 0 even if the piece is found there, so one piece cannot have two
  // lists.
  if (object == nullptr || furniture == nullptr || object->x != cell.x || object->y != cell.y || object->z != cell.z)
    return 0;
  const FurniturePiece* piece = FurnitureOfItem(*furniture, object->item);
  // A grave is a container too: its holder empties it.
  if (piece == nullptr || (piece->use != static_cast<uint8_t>(FurnitureUse::Storage) &&
                           piece->use != static_cast<uint8_t>(FurnitureUse::Tomb)))
    return 0;
  return std::max<uint32_t>(storedSlots, piece->slots);
}

void ApplyContainerSlots(ObjectIndex& objects, const Vector3i& cell, const std::vector<lan::PackedItemStack>& slots,
                         const ItemRegistry& items, const RarityRules* rarity) {
  const uint64_t key = KeyOf(cell);
  if (slots.empty()) {
    objects.containers.erase(key);
    return;
  }
  ContainerItems& list = objects.containers[key];
  // Grows but does not shrink: a list of 30 that receives 24 slots keeps its slots 24 to 29.
  if (list.size() < slots.size()) list.resize(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    // A stack that comes back as it went keeps what does not travel.
    const lan::PackedItemStack old = lan::PackItemStack(list[i]);
    // The old stack is packed first, so both sides are compared in the form that travels, byte by
    // byte. What is lost in packing does not count as a difference.
    if (std::memcmp(&old, &slots[i], sizeof old) == 0) continue;
    list[i] = lan::UnpackItemStack(items, rarity, slots[i]);
  }
}

bool HostTakesGuestContents(const LanContainerSync& sync, uint32_t slotsHere, const lan::ContainerRecord& record) {
  const auto user = sync.users.find(KeyOf(CellOf(record)));
  if (user == sync.users.end() || user->second != record.fromSlot || record.fromSlot == 0) return false;
  // An empty record is refused because applying it would erase the container. The size may equal
  // the slots here but not pass them: a container of 24 takes 24 and refuses 25.
  return !record.slots.empty() && record.slots.size() <= slotsHere;
}

// The first to ask gets the container, and it stays with that slot until it is released or
// forgotten.
BlockUseAction ArbitrateBlockUse(LanContainerSync& sync, const lan::BlockUse& use) {
  const uint64_t key = MakeCellKey(use.x, use.y, use.z);
  const auto user = sync.users.find(key);
  if (use.action == static_cast<uint8_t>(BlockUseAction::Request)) {
    if (user == sync.users.end()) {
      sync.users.emplace(key, use.slot);
      return BlockUseAction::Granted;
    }
    return user->second == use.slot ? BlockUseAction::Granted : BlockUseAction::Busy;
  }
  // The slot must match, since releases are sent twice: if another player was granted the
  // container between the two copies, the second one must not take it from them.
  if (use.action == static_cast<uint8_t>(BlockUseAction::Release) && user != sync.users.end() &&
      user->second == use.slot)
    sync.users.erase(user);
  return BlockUseAction::Release;
}

void ForgetFarContainerUsers(LanContainerSync& sync, uint8_t ownSlot, const bool (&present)[lan::kSlots],
                             const Vector3 (&feet)[lan::kSlots], const HoldPlaces* holds) {
  std::erase_if(sync.users, [&](const auto& entry) {
    const uint8_t slot = entry.second;
    if (slot == ownSlot) return false;
    // The range test comes before the index. A holder with no known position cannot be shown to be
    // near, so its claim goes.
    if (slot >= lan::kSlots || !present[slot]) return true;
    // With no `holds` given, a hold passes on to BeyondContainerReach, which answers false for it,
    // and the claim stays.
    if (holds != nullptr && CellKeyY(entry.first) == kNonBlockContainerY) {
      const auto place = holds->find(entry.first);
      return place == holds->end() || Length(feet[slot] - place->second) > kContainerUserReach;
    }
    return BeyondContainerReach(Vector3i{CellKeyX(entry.first), CellKeyY(entry.first), CellKeyZ(entry.first)},
                                feet[slot]);
  });
}

bool BeyondContainerReach(const Vector3i& cell, const Vector3& feet) {
  if (cell.y == kNonBlockContainerY) return false;
  const Vector3 centre{static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f,
                       static_cast<float>(cell.z) + 0.5f};
  // Measured from the cell's centre, and exactly at the limit is still within reach. For the cell
  // (0, 60, 0), feet at (12, 60.5, 0.5) are 11.5 away and keep it; at x = 12.1 they are 11.6 away
  // and lose it.
  return Length(feet - centre) > kContainerUserReach;
}

bool ContainerChanged(const ContainerItems& now, const ContainerItems& sent) {
  // Equal sizes are also what lets the loop read both lists with one index.
  if (now.size() != sent.size()) return true;
  for (size_t i = 0; i < now.size(); ++i) {
    const ItemStack& a = now[i];
    const ItemStack& b = sent[i];
    if (a.id != b.id || a.count != b.count || a.level != b.level) return true;
  }
  return false;
}

void ExchangeContainers(SessionState& s, LanGame& game) {
  std::vector<lan::ContainerRecord>& arrived = game.net.inbox.containers;
  if (game.net.role == LanRole::Host && s.world.world && ItemsOf(s) != nullptr) KeepGraveBooks(s, game);
  if (s.world.world && ItemsOf(s) != nullptr) {
    for (const lan::ContainerRecord& r : arrived) {
      if (game.net.role == LanRole::Host) {
        TakeGuestContents(s, game, r);
      } else {
        // Taken without the holder check: on a guest, the host's contents replace its own.
        ApplyContainerSlots(s.world.world->placed.objects, CellOf(r), r.slots, *ItemsOf(s), RarityOf(s));
      }
      KeepPanelCopy(s, game.containers, CellOf(r));
    }
  }
  // Cleared even when there was no world or item registry to apply them to, so old contents are
  // not applied later.
  arrived.clear();
}

void ExchangeWorldUse(SessionState& s, LanGame& game) {
  // The order matters. A grant opens the panel first, then KeepOwnClaim claims it and takes the
  // baseline, and then its changes are compared, all in one frame. The first three steps run
  // without a world too, so records do not pile up and a waiting request still runs out.
  ExchangeAltarOfferings(s, game);
  ExchangeBlockUses(s, game);
  WaitForBlockUseAnswer(s, game);
  if (!s.world.world) return;
  KeepOwnClaim(s, game);
  SendOpenContainerChanges(s, game);
  SpillLeftHolds(s, game);
}

// `sent` is not reset, as the next claim writes it anew.
void ForgetContainerClaims(LanContainerSync& sync) {
  sync.users.clear();
  sync.holdsLeft.clear();
  sync.pending.active = false;
  sync.claimed = false;
  sync.graves = LanGraveSync{};
}

ContainerLan ContainerLanOf(SessionState& s) {
  ContainerLan lan;
  lan.role = LanRoleOf(s.events.lan);
  // Outside a LAN game the result carries the role and the defaults of its other fields.
  if (!s.lanGame || lan.role == LanRole::None) return lan;
  LanGame& game = *s.lanGame;
  lan.ownSlot = game.net.role == LanRole::Guest ? game.net.mySlot : 0;
  lan.connected = game.GuestConnected();
  // These point into the live game, and the two functions below keep references to it and to the
  // world. The result must therefore not outlive either.
  lan.users = &game.containers.users;
  lan.pending = &game.containers.pending;
  lan.sendToHost = [&game](const uint8_t* bytes, uint32_t size) { lan::SendToHost(game.net, bytes, size); };
  World* world = s.world.world.get();
  lan.sendContainerContents = [&game, world](const Vector3i& cell) {
    if (world != nullptr) QueueContainerMessage(*world, game.net, cell);
  };
  return lan;
}

void AskHostForAltar(SessionState& s, const Vector3i& anchor, uint16_t item) {
  if (!s.lanGame) return;
  lan::AltarOffering request = lan::Make<lan::AltarOffering>();
  request.phase = 0;
  request.item = item;
  // There is no type to name until the host answers.
  request.uniqueType = lan::kNoItemId;
  request.x = anchor.x, request.y = anchor.y, request.z = anchor.z;
  lan::SendAltarOffering(s.lanGame->net, request);
}

}  // namespace game

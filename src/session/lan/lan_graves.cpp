#include "session/lan/lan_graves.h"

#include <algorithm>

#include "content/items/furniture.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "net/guest_checks.h"
#include "net/lan_senders.h"
#include "net/packed_stack.h"
#include "net/lan_session.h"
#include "net/wire.h"
#include "persist/world_map.h"
#include "player/death.h"
#include "session/lan/lan_containers.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_ground.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/use/furniture_use.h"
#include "session/world/lan_step.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

bool IsTomb(const FurniturePiece* piece) {
  return piece != nullptr && piece->use == static_cast<uint8_t>(FurnitureUse::Tomb);
}

Vector3i GraveCellOf(const lan::ContainerRecord& r) { return Vector3i{r.x, r.y, r.z}; }

bool HoldsSomething(const ContainerItems* items) {
  return items != nullptr && std::any_of(items->begin(), items->end(), [](const ItemStack& s) { return !s.IsEmpty(); });
}

// Grave asks, answers and releases go on the reliable channel, so that they
// arrive after the contents sent before them.
void SendGraveUseToHost(LanSession& lan, BlockUseAction action, const Vector3i& cell) {
  if (lan.role != LanRole::Guest || lan.guestState != GuestState::Connected) return;
  const lan::BlockUse use = MakeBlockUse(action, lan.mySlot, cell);
  lan::SendGuarded(lan, lan.hostChannel, lan.hostAddress, lan::BytesOf(use), sizeof use);
}

void SendGraveUseToGuest(LanSession& lan, BlockUseAction action, uint8_t slot, const Vector3i& cell) {
  if (slot == 0 || slot >= lan::kSlots || !lan.slots[slot].inUse) return;
  const lan::BlockUse use = MakeBlockUse(action, slot, cell);
  LanPeerSlot& peer = lan.slots[slot];
  lan::SendGuarded(lan, peer.channel, peer.address, lan::BytesOf(use), sizeof use);
}

// Host: a guest asks for a grave. Another holder refuses it; otherwise the
// guest gets the host's contents (none when the grave is gone) and then
// the grant, and holds the grave while there is something in it to take.
void AnswerGraveAsk(SessionState& s, LanGame& game, const lan::BlockUse& ask) {
  World& world = *s.world.world;
  const Vector3i cell{ask.x, ask.y, ask.z};
  std::unordered_map<uint64_t, uint8_t>& users = game.containers.users;
  const uint64_t key = MakeCellKey(cell.x, cell.y, cell.z);
  const auto user = users.find(key);
  if (user != users.end() && user->second != ask.slot) {
    SendGraveUseToGuest(game.net, BlockUseAction::GraveBusy, ask.slot, cell);
    return;
  }
  const bool stands = GraveAt(s, cell) != nullptr &&
                      HoldsSomething(World::ContainerItemsAt(world.placed.objects, cell.x, cell.y, cell.z));
  if (stands) {
    users[key] = ask.slot;
  } else if (user != users.end()) {
    users.erase(user);
  }
  SendContainerToGuest(game.net, ask.slot, world, cell);
  SendGraveUseToGuest(game.net, BlockUseAction::GraveGranted, ask.slot, cell);
}

// Guest: the host's answer. A grant for the grave asked empties it here,
// with the host's contents that came just before; a grant with nothing to
// take, or one nobody waits for, is given back.
void TakeGraveAnswer(SessionState& s, LanGame& game, const lan::BlockUse& answer) {
  LanGraveSync& graves = game.containers.graves;
  const Vector3i cell{answer.x, answer.y, answer.z};
  const bool asked = graves.asking && graves.askedCell == cell;
  if (answer.action == static_cast<uint8_t>(BlockUseAction::GraveBusy)) {
    if (!asked) return;
    graves.asking = false;
    PushHudMessage(s.hudMessages, kContainerInUse);
    return;
  }
  if (asked) graves.asking = false;
  const PlacedObject* object = nullptr;
  const FurniturePiece* piece = asked ? GraveAt(s, cell, &object) : nullptr;
  World& world = *s.world.world;
  if (piece == nullptr || !HoldsSomething(World::ContainerItemsAt(world.placed.objects, cell.x, cell.y, cell.z))) {
    SendGraveUseToHost(game.net, BlockUseAction::Release, cell);
    return;
  }
  EmptyGrave(s, *object, *piece);
}

bool IsGraveUse(const lan::BlockUse& u) {
  return u.action == static_cast<uint8_t>(BlockUseAction::GraveRequest) ||
         u.action == static_cast<uint8_t>(BlockUseAction::GraveGranted) ||
         u.action == static_cast<uint8_t>(BlockUseAction::GraveBusy);
}

void AskHostForGrave(LanGame& game, const Vector3i& cell) {
  LanGraveSync& graves = game.containers.graves;
  graves.asking = true;
  graves.askedCell = cell;
  graves.askWait = 0.0f;
  SendGraveUseToHost(game.net, BlockUseAction::GraveRequest, cell);
}

// Guest: the ask travels reliably and is not repeated; after 3 s without
// an answer the player is told. A late grant is given back.
void WaitForGraveAnswer(SessionState& s, LanGame& game) {
  LanGraveSync& graves = game.containers.graves;
  if (!graves.asking) return;
  graves.askWait += s.time.frameDt;
  if (game.net.role != LanRole::Guest) {
    graves.asking = false;
  } else if (graves.askWait > kUseRequestWaitSeconds) {
    PushHudMessage(s.hudMessages, kHostSilent);
    graves.asking = false;
  }
}

std::vector<FreshGrave>::iterator FreshGraveFor(LanGraveSync& graves, const Vector3i& cell, uint8_t slot) {
  return std::find_if(graves.fresh.begin(), graves.fresh.end(),
                      [&](const FreshGrave& g) { return g.slot == slot && g.cell == cell; });
}

// Host: a guest's grave whose tomb never stood here (its cell was taken on
// this side) falls where it was, as a grave does with no room: the stacks
// on the ground, shared, for the long time. The guest's copy of the tomb
// and of its contents goes. Only near where the guest is, as its edits.
void DropGraveWithoutTomb(SessionState& s, LanGame& game, const lan::ContainerRecord& r) {
  const Vector3i cell = GraveCellOf(r);
  World& world = *s.world.world;
  SendContainerToGuest(game.net, r.fromSlot, world, cell);
  const LanPeerSlot& peer = game.net.slots[r.fromSlot];
  const Vector3 at{static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f,
                   static_cast<float>(cell.z) + 0.5f};
  const ItemRegistry* items = ItemsOf(s);
  if (items == nullptr || !peer.hasPose || Length(at - peer.position) > lan::kEditReach || cell.y < 0 ||
      cell.y >= kWorldHeight)
    return;
  lan::SendBlockCorrection(game.net, r.fromSlot, cell.x, cell.y, cell.z, world.GetBlock(cell.x, cell.y, cell.z));
  const RarityRules* rarity = s.app.itemContent != nullptr ? &s.app.itemContent->rarity : nullptr;
  uint32_t dropped = 0;
  for (const lan::PackedItemStack& packed : r.slots) {
    GroundItem* item = DropItemStack(s.groundItems, at, lan::UnpackItemStack(*items, rarity, packed));
    if (item == nullptr) continue;
    item->lifetime = s.difficultyRules.deathDropMinutes * 60.0f;
    ShareMessageDrop(game, *item);
    ++dropped;
  }
  NetLog(&game.containers.graves.noRoomLog,
         "LAN: la tumba del jugador %u no cabe en (%d, %d, %d): %u montones quedan en el suelo",
         static_cast<unsigned>(r.fromSlot), cell.x, cell.y, cell.z, dropped);
}

// Whether the fresh grave may take these contents: its tomb stands, holds
// nothing here yet, and they fit its slots.
bool FreshGraveTakes(SessionState& s, const lan::ContainerRecord& r) {
  const Vector3i cell = GraveCellOf(r);
  const FurniturePiece* piece = GraveAt(s, cell);
  if (piece == nullptr || r.slots.empty() || r.slots.size() > piece->slots) return false;
  return !HoldsSomething(World::ContainerItemsAt(s.world.world->placed.objects, cell.x, cell.y, cell.z));
}

}  // namespace

const FurniturePiece* GraveAt(SessionState& s, const Vector3i& cell, const PlacedObject** out) {
  if (!s.world.world || cell.y < 0 || cell.y >= kWorldHeight) return nullptr;
  const PlacedObject* object = s.world.world->ObjectAt(cell.x, cell.y, cell.z);
  if (object == nullptr || object->x != cell.x || object->y != cell.y || object->z != cell.z) return nullptr;
  const FurniturePiece* piece = FurnitureOfItem(SessionFurniture(s), object->item);
  if (!IsTomb(piece)) return nullptr;
  if (out != nullptr) *out = object;
  return piece;
}

void UseGrave(SessionState& s, const PlacedObject& grave, const FurniturePiece& piece) {
  const LanRole role = LanRoleOf(s.events.lan);
  const Vector3i cell{grave.x, grave.y, grave.z};
  if (role == LanRole::Guest && s.lanGame) {
    AskHostForGrave(*s.lanGame, cell);
    return;
  }
  if (role == LanRole::Host && s.lanGame) {
    const auto& users = s.lanGame->containers.users;
    const auto user = users.find(MakeCellKey(cell.x, cell.y, cell.z));
    if (user != users.end() && user->second != 0) {
      PushHudMessage(s.hudMessages, kContainerInUse);
      return;
    }
  }
  EmptyGrave(s, grave, piece);
}

void ShareGraveWithPeers(SessionState& s, DeathContext& c) {
  c.sendTombPlaced = [&s](const Vector3i& cell, uint16_t item) {
    LanOf(s).SendFurniturePlaced(cell.x, cell.y, cell.z, item, 0);
  };
  c.sendContainer = [&s](const Vector3i& cell) { ShareContainer(s, cell); };
}

void NoteGuestGrave(SessionState& s, const lan::EditRecord& e) {
  const Vector3i cell{e.x, e.y, e.z};
  if (!s.lanGame || GraveAt(s, cell) == nullptr) return;
  LanGraveSync& graves = s.lanGame->containers.graves;
  NetLog(&graves.placedLog, "LAN: tumba de otro jugador en (%d, %d, %d)", cell.x, cell.y, cell.z);
  if (s.lanGame->net.role != LanRole::Host || e.fromSlot == 0 || e.fromSlot >= lan::kSlots) return;
  const auto known = FreshGraveFor(graves, cell, e.fromSlot);
  if (known != graves.fresh.end()) {
    known->age = 0.0f;
    return;
  }
  graves.fresh.push_back(FreshGrave{cell, e.fromSlot, 0.0f});
}

void ForgetReplayedGraves(SessionState& s, size_t firstNew) {
  if (!s.world.world) return;
  std::vector<RemovedObject>& removed = s.world.world->placed.removed;
  if (firstNew >= removed.size()) return;
  const FurnitureCatalog& furniture = SessionFurniture(s);
  auto gone = [&](const RemovedObject& r) {
    if (!IsTomb(FurnitureOfItem(furniture, r.object.item))) return false;
    // Other players' edits come through the LAN game only.
    if (s.lanGame)
      NetLog(&s.lanGame->containers.graves.goneLog, "LAN: la tumba de (%d, %d, %d) ya no está", r.object.x, r.object.y,
             r.object.z);
    // Whoever emptied it, the grave is gone from this player's map too.
    WorldMap::RemoveMarker(s.saving.map, static_cast<uint8_t>(MarkerKind::Grave), r.object.x, r.object.z);
    return true;
  };
  removed.erase(std::remove_if(removed.begin() + static_cast<std::ptrdiff_t>(firstNew), removed.end(), gone),
                removed.end());
}

bool TakeGuestGrave(SessionState& s, LanGame& game, const lan::ContainerRecord& r) {
  if (r.fromSlot == 0 || r.fromSlot >= lan::kSlots || !s.world.world) return false;
  LanGraveSync& graves = game.containers.graves;
  const Vector3i cell = GraveCellOf(r);
  const auto fresh = FreshGraveFor(graves, cell, r.fromSlot);
  if (fresh != graves.fresh.end()) {
    // Filled once: whatever the outcome, the grave is no longer new.
    graves.fresh.erase(fresh);
    if (!FreshGraveTakes(s, r)) return false;
    StoreGuestContents(s, game, r);
    NetLog(&graves.filledLog, "LAN: la tumba del jugador %u en (%d, %d, %d) llega con %zu casillas",
           static_cast<unsigned>(r.fromSlot), cell.x, cell.y, cell.z, r.slots.size());
    return true;
  }
  // Nothing stands there yet: the tomb may come in a later frame.
  const bool empty = ContainerSlotsAt(*s.world.world, &SessionFurniture(s), cell) == 0;
  if (!empty || r.slots.empty() || graves.waiting.size() >= kGraveContentsWaiting) return false;
  graves.waiting.push_back(WaitingGraveContents{r, 0.0f});
  return true;
}

void KeepGraveBooks(SessionState& s, LanGame& game) {
  LanGraveSync& graves = game.containers.graves;
  const float dt = s.time.frameDt;
  std::vector<WaitingGraveContents> waiting;
  waiting.swap(graves.waiting);
  for (WaitingGraveContents& w : waiting) {
    const lan::ContainerRecord& r = w.record;
    w.age += dt;
    if (FreshGraveFor(graves, GraveCellOf(r), r.fromSlot) != graves.fresh.end()) {
      if (!TakeGuestGrave(s, game, r)) SendContainerToGuest(game.net, r.fromSlot, *s.world.world, GraveCellOf(r));
    } else if (w.age > kGraveContentsWaitSeconds) {
      DropGraveWithoutTomb(s, game, r);
    } else {
      graves.waiting.push_back(std::move(w));
    }
  }
  for (FreshGrave& g : graves.fresh) g.age += dt;
  std::erase_if(graves.fresh, [](const FreshGrave& g) { return g.age > kFreshGraveSeconds; });
}

void EndGraveUse(SessionState& s, LanGame& game, const Vector3i& cell) {
  if (GraveAt(s, cell) == nullptr) return;
  game.containers.users.erase(MakeCellKey(cell.x, cell.y, cell.z));
}

void ExchangeGraveUses(SessionState& s, LanGame& game) {
  std::vector<lan::BlockUse>& uses = game.net.inbox.blockUses;
  if (s.world.world) {
    for (const lan::BlockUse& u : uses) {
      if (!IsGraveUse(u)) continue;
      const bool ask = u.action == static_cast<uint8_t>(BlockUseAction::GraveRequest);
      if (game.net.role == LanRole::Host && ask) AnswerGraveAsk(s, game, u);
      if (game.net.role == LanRole::Guest && !ask) TakeGraveAnswer(s, game, u);
    }
  }
  std::erase_if(uses, IsGraveUse);
  WaitForGraveAnswer(s, game);
}

}  // namespace game

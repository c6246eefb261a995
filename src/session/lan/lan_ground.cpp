#include "session/lan/lan_ground.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "audio/sound_ids.h"
#include "audio/sound_system.h"
#include "content/items/item_content.h"
#include "core/log.h"
#include "net/lan_senders.h"
#include "net/net_ids.h"
#include "net/packed_stack.h"
#include "player/ground_items.h"
#include "session/lan/lan_game.h"
#include "session/session_content.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr float kWildNumber = 10000000.0f;
constexpr float kLargestSpeed = 40.0f;
constexpr float kLongestDelay = 5.0f;
constexpr float kCollectPickupVolume = 0.85f;

uint8_t OwnTag(const LanGame& game) { return lan::OwnNetTag(true, static_cast<uint8_t>(game.OwnSlot())); }

bool Sane(float v) { return std::isfinite(v) && std::fabs(v) < kWildNumber; }

// The action-0 record of an item as it lies now.
lan::SharedObject OnGroundRecord(const GroundItem& item) {
  lan::SharedObject r = lan::Make<lan::SharedObject>();
  r.action = kSharedOnGround;
  r.id = item.sharedId;
  r.x = item.position.x, r.y = item.position.y, r.z = item.position.z;
  r.vx = item.velocity.x, r.vy = item.velocity.y, r.vz = item.velocity.z;
  r.life = std::max(item.lifetime - item.age, 0.0f);
  r.pickupDelay = std::max(item.pickupDelay, 0.0f);
  ItemStack stack = item.stack;
  stack.id = item.id;
  stack.count = item.count;
  r.stack = lan::PackItemStack(stack);
  return r;
}

// A drop gets its shared id, goes out and has its line: the hero's own
// drops each at once, what another player's message let fall here on
// `fromMessage`'s ten seconds.
void Share(LanGame& game, GroundItem& item, NetLogLine* fromMessage) {
  LanGroundSync& g = game.ground;
  g.counter += 1;
  item.sharedId = lan::MakeNetId(g.counter, OwnTag(game));
  g.shared = true;
  lan::SendSharedItem(game.net, OnGroundRecord(item));
  NetLog(fromMessage, "Objeto compartido al suelo: %u x%u (id %08x)", item.id, item.count, item.sharedId);
}

bool Lies(const SessionState& s, uint32_t sharedId) {
  if (sharedId == 0) return false;
  for (const GroundItem& item : s.groundItems.items)
    if (item.sharedId == sharedId) return true;
  return false;
}

// 0: an item another player dropped or announces again.
void TakeOnGround(SessionState& s, LanGame& game, const lan::SharedObject& r) {
  LanGroundSync& g = game.ground;
  const uint32_t id = r.id;  // the record is packed: fields are read by value
  if (g.taken.count(id) != 0) {
    if (game.net.role == LanRole::Host) TakeSharedObject(s, game, id, r.slot);
    return;
  }
  if (id == 0 || Lies(s, id)) return;
  const ItemRegistry* items = ItemsOf(s);
  if (items == nullptr || r.stack.id == kNoItem || r.stack.count == 0) return;
  for (const float v : {r.x, r.y, r.z, r.vx, r.vy, r.vz, r.life, r.pickupDelay})
    if (!Sane(v)) return;
  const Vector3& me = s.hero.body.position;
  const float dx = r.x - me.x, dz = r.z - me.z;
  if (dx * dx + dz * dz > kSharedReachSquared) return;
  const ItemStack stack = lan::UnpackItemStack(*items, &s.app.itemContent->rarity, r.stack);
  if (stack.IsEmpty()) return;
  const auto speed = [](float v) { return std::clamp(v, -kLargestSpeed, kLargestSpeed); };
  const float delay = r.pickupDelay, life = r.life;
  GroundItem* item =
      DropItemStackAt(s.groundItems, Vector3{r.x, r.y, r.z}, Vector3{speed(r.vx), speed(r.vy), speed(r.vz)}, stack,
                      std::clamp(delay, 0.0f, kLongestDelay));
  if (item == nullptr) return;
  item->sharedId = id;
  item->lifetime = std::clamp(life, kSharedLifeMin, kSharedLifeMax);
  g.shared = true;
  NetLog(&g.arrivedLog, "Objeto compartido de otro jugador en el suelo: %u x%u (id %08x)", item->id, item->count, id);
}

// 2: the host's verdict, on a guest.
void TakeVerdict(SessionState& s, LanGame& game, const lan::SharedObject& r) {
  LanGroundSync& g = game.ground;
  const uint32_t id = r.id;
  if (g.taken.count(id) != 0) return;
  g.taken[id] = SharedTake{r.slot, r.stack, 0.0f};
  ItemStack here;
  const bool lay = TakeGroundItem(s.groundItems, id, &here);
  const bool mine = r.slot == game.OwnSlot();
  NetLog(&g.takenLog, "Objeto compartido %08x: se lo lleva el jugador %u%s", id, r.slot, mine ? " (yo)" : "");
  const ItemRegistry* items = ItemsOf(s);
  if (!mine || items == nullptr) return;
  ItemStack stack = lan::UnpackItemStack(*items, &s.app.itemContent->rarity, r.stack);
  // The host gives back an item of ours it never held with no stack: ours is the copy here.
  if (stack.IsEmpty() && lay && lan::NetIdTag(id) == OwnTag(game)) stack = here;
  CollectItemStack(s, game, stack, &g.droppedLog);
}

void AskForTouched(SessionState& s, LanGame& game) {
  std::vector<uint32_t> wanted;
  wanted.swap(s.groundItems.takeRequests);
  if (s.app.server != nullptr) return;  // a dedicated server's player is nobody: it takes nothing
  for (const uint32_t id : wanted) {
    if (game.net.role == LanRole::Host) {
      TakeSharedObject(s, game, id, 0);
      continue;
    }
    lan::SharedObject r = lan::Make<lan::SharedObject>();
    r.action = kSharedPickupRequest;
    r.id = id;
    lan::SendSharedItem(game.net, r);
  }
}

// A verdict goes to every player once: one who lost it would keep the
// taken item lying on his screen, unreachable, for as long as it lives. The
// fresh ones go again, up to 48, to everybody but the taker: the taker asks
// again while the item lies before him and is answered with the stack then,
// and one who left and came back in the meantime must not be given it twice.
void RepeatFreshVerdicts(LanGame& game) {
  uint32_t sent = 0;
  for (const auto& [id, take] : game.ground.taken) {
    // One given this very frame has just gone out.
    if (take.age <= 0.0f || take.age >= kSharedVerdictRepeatSeconds) continue;
    if (sent++ == kSharedAnnouncedAtOnce) break;
    lan::SharedObject r = lan::Make<lan::SharedObject>();
    r.action = kSharedTaken;
    r.id = id;
    r.slot = take.taker;
    r.stack = take.stack;
    lan::SendToPeers(game.net, lan::BytesOf(r), sizeof r, take.taker);
  }
}

// Up to 48 shared items every 3 s, walking the list round the clock: the
// host all of them, a guest the ones it issued.
void AnnounceAgain(SessionState& s, LanGame& game) {
  LanGroundSync& g = game.ground;
  g.announceTimer -= s.time.frameDtF;
  if (g.announceTimer > 0.0f) return;
  const std::vector<GroundItem>& items = s.groundItems.items;
  const size_t n = items.size();
  const bool host = game.net.role == LanRole::Host;
  const uint8_t tag = OwnTag(game);
  uint32_t sent = 0;
  for (size_t k = 0; k < n && sent < kSharedAnnouncedAtOnce; ++k) {
    const GroundItem& item = items[(g.announceCursor + k) % n];
    if (item.sharedId == 0 || (!host && lan::NetIdTag(item.sharedId) != tag)) continue;
    lan::SendSharedItem(game.net, OnGroundRecord(item));
    ++sent;
  }
  g.announceCursor = n == 0 ? 0 : (g.announceCursor + kSharedAnnouncedAtOnce) % n;
  g.announceTimer = kSharedAnnounceSeconds;
  if (host) RepeatFreshVerdicts(game);
}

void AgeVerdicts(LanGroundSync& g, float dt) {
  for (auto it = g.taken.begin(); it != g.taken.end();) {
    it->second.age += dt;
    it = it->second.age > kSharedTakeMemorySeconds ? g.taken.erase(it) : std::next(it);
  }
}

}  // namespace

void ShareNewDrops(SessionState& s, LanGame& game) {
  for (GroundItem& item : s.groundItems.items)
    if (item.sharedId == 0) Share(game, item, nullptr);
}

void ShareMessageDrop(LanGame& game, GroundItem& item) {
  if (game.net.role != LanRole::None) Share(game, item, &game.ground.droppedLog);
}

void CollectItemStack(SessionState& s, LanGame& game, const ItemStack& stack, NetLogLine* fromMessage) {
  const ItemRegistry* items = ItemsOf(s);
  if (stack.IsEmpty() || items == nullptr) return;
  const uint32_t left = AddStack(s.inventory, stack, *items);
  const uint16_t added = static_cast<uint16_t>(stack.count - left);
  if (added > 0) {
    s.pickedList.push_back(PickupNotice{stack.id, added, stack.rarity});
    audio::SoundSystem::Instance().Play(audio::kSoundItemPickup, kCollectPickupVolume);
  }
  if (left == 0) return;
  ItemStack rest = stack;
  rest.count = static_cast<uint16_t>(left);
  const Vector3& feet = s.hero.body.position;
  GroundItem* item =
      DropItemStackAt(s.groundItems, Vector3{feet.x, feet.y + 0.5f, feet.z}, Vector3{0.0f, 2.0f, 0.0f}, rest, 1.0f);
  if (item != nullptr && game.net.role != LanRole::None) Share(game, *item, fromMessage);
}

void TakeSharedObject(SessionState& s, LanGame& game, uint32_t sharedId, uint8_t slot) {
  LanGroundSync& g = game.ground;
  lan::SharedObject r = lan::Make<lan::SharedObject>();
  r.action = kSharedTaken;
  r.id = sharedId;
  ItemStack took;
  if (TakeGroundItem(s.groundItems, sharedId, &took)) {
    r.slot = slot;
    r.stack = lan::PackItemStack(took);
    g.taken[sharedId] = SharedTake{slot, r.stack, 0.0f};
    lan::SendSharedItem(game.net, r);
    // The host's own pickups go to the log one by one; the others' asks
    // on their kind's ten seconds.
    const bool own = slot == game.OwnSlot();
    NetLog(own ? nullptr : &g.takenLog, "Objeto compartido %08x: se lo lleva el jugador %u", sharedId, slot);
    if (own) CollectItemStack(s, game, took, nullptr);
    return;
  }
  const auto known = g.taken.find(sharedId);
  if (known != g.taken.end()) {
    r.slot = known->second.taker;
    r.stack = known->second.stack;
    lan::SendSharedItem(game.net, r);
    return;
  }
  // An item its maker asks for and the host never held (it fell too far
  // from the host's player, or its announcements were lost on the way):
  // the maker keeps it, from its own copy, and the log says so as it says
  // who took every other item.
  const uint8_t tag = lan::NetIdTag(sharedId);
  if (tag != OwnTag(game) && tag != slot + 1u) return;  // never seen, not ours: no answer
  r.slot = tag == OwnTag(game) ? kNobodyTook : slot;
  g.taken[sharedId] = SharedTake{r.slot, r.stack, 0.0f};
  lan::SendSharedItem(game.net, r);
  if (r.slot != kNobodyTook) NetLog(&g.takenLog, "Objeto compartido %08x: se lo lleva el jugador %u", sharedId, slot);
}

void ApplySharedObject(SessionState& s, LanGame& game, const lan::SharedObject& r) {
  const bool host = game.net.role == LanRole::Host;
  switch (r.action) {
    case kSharedOnGround:
      TakeOnGround(s, game, r);
      break;
    case kSharedPickupRequest:
      if (host) TakeSharedObject(s, game, r.id, r.slot);
      break;
    case kSharedTaken:
      if (!host) TakeVerdict(s, game, r);
      break;
    default:
      break;
  }
}

void ExchangeGroundObjects(SessionState& s, LanGame& game) {
  ShareNewDrops(s, game);
  for (const lan::SharedObject& r : game.net.inbox.sharedObjects) ApplySharedObject(s, game, r);
  game.net.inbox.sharedObjects.clear();
  AskForTouched(s, game);
  AnnounceAgain(s, game);
  AgeVerdicts(game.ground, s.time.frameDtF);
}

void ForgetSharedGround(SessionState& s, LanGame& game) {
  LanGroundSync& g = game.ground;
  if (!g.shared) return;
  for (GroundItem& item : s.groundItems.items) item.sharedId = 0;
  s.groundItems.takeRequests.clear();
  g.taken.clear();
  g.shared = false;
}

}  // namespace game

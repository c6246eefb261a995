/*
 * Keeps the list of loose items: adds them with a toss, then ages, moves, attracts, picks up,
 * burns or expires them one fixed step at a time. Drops go through AppendItem, which enforces the
 * size limit. UpdateItemDrops handles ageing and pickup first and leaves gravity and collisions to
 * MoveItem. Shared items are not put into the inventory here; their ids go into takeRequests, and
 * TakeGroundItem removes them by id. Removal swaps in the last item, so list order is not kept.
 */
#include "player/ground_items.h"

#include <algorithm>
#include <cmath>

#include "player/inventory.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

constexpr float kPickupDistance = 0.9f;
constexpr float kMinAttractRadius = 3.2f;
constexpr float kAttractSpeed = 12.0f;
// 25 blocks/s² taken once per step.
constexpr float kGravityPerStep = 0.41666669f;
constexpr float kTerminalFall = -30.0f;
// One step at terminal speed: -30 blocks/s times 1/60 s is -0.5 blocks.
constexpr float kTerminalFallMove = -0.5f;
constexpr float kVoidDepth = -16.0f;
constexpr float kSharedRetrySeconds = 0.3f;

void SwapRemove(std::vector<GroundItem>& items, size_t i) {
  if (i + 1 != items.size()) items[i] = std::move(items.back());
  items.pop_back();
}

ItemStack StackOf(const GroundItem& item) {
  ItemStack stack = item.stack;
  stack.id = item.id;
  stack.count = item.count;
  return stack;
}

uint8_t BlockUnder(const World& world, float x, float y, float z) {
  return world.GetBlock(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)),
                        static_cast<int32_t>(std::floor(z)));
}

enum class Fate { Stays, Removed };

// Gravity and collisions of one step; Removed when the item burned or fell
// out of the world.
Fate MoveItem(GroundItemList& list, GroundItem& item, const World& world) {
  constexpr float dt = kGroundItemStep;
  float vy = item.velocity.y - kGravityPerStep;
  float fall;
  if (vy < kTerminalFall) {
    vy = kTerminalFall;
    fall = kTerminalFallMove;
  } else {
    fall = vy * dt;
  }
  item.velocity.y = vy;
  const Vector3 from = item.position;
  Vector3 to{from.x + item.velocity.x * dt, from.y + fall, from.z + item.velocity.z * dt};
  if (IsPassable(BlockUnder(world, to.x, to.y, to.z))) {
    item.position = to;
  } else {
    // The item was about to cross into a blocked column: it drops its sideways motion and the move
    // is tried again straight up or down.
    if (std::floor(to.x) != std::floor(from.x) || std::floor(to.z) != std::floor(from.z)) {
      item.velocity.x = 0.0f;
      item.velocity.z = 0.0f;
      to.x = from.x;
      to.z = from.z;
    }
    if (!IsPassable(BlockUnder(world, to.x, to.y, to.z))) {
      if (vy < 0.0f) {
        const uint8_t floor = BlockUnder(world, to.x, to.y, to.z);
        item.velocity.y = 0.0f;
        // Sets the item on top of the block it entered: 63.8 inside block 63 becomes 64.0. Gravity
        // repeats this each step, so an item at rest keeps its height and loses half its sideways
        // speed each time.
        to.y = std::floor(to.y) + 1.0f;
        item.velocity.x *= 0.5f;
        item.velocity.z *= 0.5f;
        if (floor == block::kMagma) {
          list.burned.push_back({item.id, item.count, to});
          return Fate::Removed;
        }
      } else {
        // Rising into a block: the item stops under it instead of being
        // pushed into the block and popping out on its roof.
        item.velocity.y = 0.0f;
        to.y = from.y;
      }
    }
    item.position = to;
  }
  return item.position.y < kVoidDepth ? Fate::Removed : Fate::Stays;
}

GroundItem* AppendItem(GroundItemList& list, const Vector3& position, const Vector3& velocity, const ItemStack& stack,
                       float pickupDelay) {
  if (stack.IsEmpty()) return nullptr;
  // Erasing shifts the items and emplace_back may reallocate, so a pointer returned by an earlier
  // drop must not be kept across this call.
  if (list.items.size() >= kMaxGroundItems) list.items.erase(list.items.begin());
  GroundItem& item = list.items.emplace_back();
  item.position = position;
  item.velocity = velocity;
  item.id = stack.id;
  item.count = stack.count;
  item.pickupDelay = pickupDelay;
  item.stack = stack;
  return &item;
}

}  // namespace

GroundItem* DropItemStack(GroundItemList& list, const Vector3& position, const ItemStack& stack) {
  if (stack.IsEmpty()) return nullptr;
  constexpr float kTwoPi = 6.2831855f;
  const float a = (12.9898f * position.x + 78.233f * position.z) + 37.719f * position.y;
  // Reduces a to one turn, from 0 up to 2π: at (1, 0, 0) a is 12.99, two full turns come off and
  // theta is about 0.42. The same position gives the same direction.
  const float theta = a - std::floor(a / kTwoPi) * kTwoPi;
  const Vector3 velocity{1.5f * std::cos(theta), 5.0f, 1.5f * std::sin(theta)};
  return AppendItem(list, position, velocity, stack, 0.35f);
}

GroundItem* DropItemStackAt(GroundItemList& list, const Vector3& position, const Vector3& velocity,
                            const ItemStack& stack, float pickupDelay) {
  return AppendItem(list, position, velocity, stack, pickupDelay);
}

GroundItem* SpawnItemDrop(GroundItemList& list, const Vector3& position, uint16_t id) {
  ItemStack stack;
  stack.id = id;
  stack.count = 1;
  return DropItemStack(list, position, stack);
}

bool TakeGroundItem(GroundItemList& list, uint32_t sharedId, ItemStack* out) {
  // Id 0 marks unshared items, so searching for it would take some local item.
  if (sharedId == 0) return false;
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i].sharedId != sharedId) continue;
    if (out != nullptr) *out = StackOf(list.items[i]);
    SwapRemove(list.items, i);
    return true;
  }
  return false;
}

void UpdateItemDrops(GroundItemList& list, const World& world, const Vector3& target, Inventory& inventory,
                     const ItemRegistry& items, std::vector<PickupNotice>& notices, float attractRadius) {
  constexpr float dt = kGroundItemStep;
  const float radius = std::max(attractRadius, kMinAttractRadius);
  size_t i = 0;
  while (i < list.items.size()) {
    GroundItem& item = list.items[i];
    item.age += dt;
    if (item.pickupDelay > 0.0f) item.pickupDelay -= dt;
    if (item.retryCooldown > 0.0f) item.retryCooldown -= dt;
    if (item.age > item.lifetime) {
      // i stays put: the former last item now sits here and still needs its step. The item
      // reference must not be used after this.
      SwapRemove(list.items, i);
      continue;
    }
    if (item.pickupDelay <= 0.0f) {
      const float dx = target.x - item.position.x;
      const float dy = target.y - item.position.y;
      const float dz = target.z - item.position.z;
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (d < kPickupDistance) {
        if (item.sharedId != 0) {
          // The host decides who gets a shared item; here the hero only asks.
          item.velocity = {};
          if (item.retryCooldown <= 0.0f) {
            item.retryCooldown = kSharedRetrySeconds;
            // AddStack returns what did not fit, so a trial on a copy shows whether at least one
            // would go in without touching the real inventory.
            Inventory trial = inventory;
            if (AddStack(trial, StackOf(item), items) < item.count) list.takeRequests.push_back(item.sharedId);
          }
          ++i;
          continue;
        }
        const uint32_t left = AddStack(inventory, StackOf(item), items);
        const uint32_t picked = item.count - left;
        if (picked > 0) notices.push_back({item.id, static_cast<uint16_t>(picked), item.stack.rarity});
        if (left == 0) {
          SwapRemove(list.items, i);
          continue;
        }
        // A partial pickup: of 10 items with room for 6, 4 stay, hop up and wait a second before
        // the next try.
        item.count = static_cast<uint16_t>(left);
        item.pickupDelay = 1.0f;
        item.velocity = {0.0f, 2.0f, 0.0f};
      } else if (d < radius) {
        // Flies straight at the target at 12 blocks/s, 0.2 per step, with no gravity or block
        // test. d is at least 0.9 here, so it cannot divide by zero.
        item.velocity = {dx * kAttractSpeed / d, dy * kAttractSpeed / d, dz * kAttractSpeed / d};
        item.position.x += item.velocity.x * dt;
        item.position.y += item.velocity.y * dt;
        item.position.z += item.velocity.z * dt;
        ++i;
        continue;
      }
    }
    if (MoveItem(list, item, world) == Fate::Removed) {
      SwapRemove(list.items, i);
      continue;
    }
    ++i;
  }
}

}  // namespace game

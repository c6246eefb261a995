#pragma once

// The companion: a small character the player wakes to watch it decide on
// its own. It looks for a tree, fells a trunk block by hand, picks up the
// wood, crafts planks, sticks and a wooden pickaxe, then mines stone,
// commenting each step; with nothing in reach it walks back to the hero.
// It perceives by scanning blocks, moves with its own simple body and
// edits the world through the session's block edit.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "content/items/item_stack.h"
#include "core/vector.h"

namespace game {

struct ItemRegistry;
struct World;

enum class AgentState : uint8_t {
  Decide = 0,
  WalkToTrunk = 1,
  Fell = 2,
  Mine = 3,
  Craft = 4,
  PickUp = 5,
  StayNear = 6
};

// What the agent does to the world goes through the session.
struct AgentOutlets {
  std::function<void(uint16_t sound, const Vector3& at, float volume)> playSound;
  std::function<void(const Vector3& at, uint8_t block, int32_t count)> blockParticles;
  // The block at the cell becomes air.
  std::function<void(int32_t x, int32_t y, int32_t z)> clearBlock;
  // One item of `item` falls on the ground there.
  std::function<void(const Vector3& at, uint16_t item)> dropItem;
  // Takes one item of `item` back from the ground near `at`; false when
  // it is no longer there (someone else took it).
  std::function<bool(const Vector3& at, uint16_t item)> takeItem;
  // Adds items to the agent's bag the way the hero's fills.
  std::function<void(Inventory& bag, uint16_t item, uint32_t count)> addItems;
};

struct AgentNpc {
  bool active = false;
  std::string name = "Zovaru (LPC)";
  uint32_t typeIndex = 0;
  Vector3 position;
  Vector3 velocity;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float width = 0.6f;
  float height = 1.75f;
  bool onGround = false;
  float walkSpeed = 4.2f;
  Inventory bag;  // the 36 main slots are its own
  uint16_t inHand = 65535;
  bool swinging = false;
  bool aiming = false;
  uint8_t state = 0;  // AgentState
  Vector3 trunk;
  bool trunkFound = false;
  Vector3 stone;
  bool stoneFound = false;
  Vector3 pickupPoint;
  bool pickupPending = false;
  float scanTimer = 0.0f;
  Vector3 target;
  float strikeTimer = 0.0f;
  int32_t strikes = 0;
  int32_t strikesNeeded = 0;
  uint16_t pickupItem = 65535;
  float pickupTimer = 0.0f;
  std::string speech;
  float speechLeft = 0.0f;
  float speechSeconds = 0.0f;
  float clock = 0.0f;
  uint32_t trunksFelled = 0;
  uint32_t stoneMined = 0;
  uint32_t itemsCrafted = 0;

  // Fills the record afresh, 3.5 blocks in front of the hero.
  static void Wake(AgentNpc& agent, const Vector3& hero, float heroYaw, uint32_t humanType);
  // One fixed step of 1/60 s.
  static void Update(AgentNpc& agent, const World& world, const ItemRegistry& items, const Vector3& hero,
                     const AgentOutlets& outlets);
  static void ChooseGoal(AgentNpc& agent, const ItemRegistry& items);
  static void Steer(AgentNpc& agent, const World& world, float targetX, float targetZ, float arriveRadius);
  // Takes `count` of `item` out of the 36 slots, in slot order; nothing
  // when they hold fewer.
  static bool ConsumeItems(std::array<ItemStack, kInventorySlots>& slots, uint16_t item, uint32_t count);
};

// Whether a solid block overlaps the box of `width` around (x, z) from y to
// y + height; touching faces do not count, unloaded blocks are empty.
bool BoxBlocked(const World& world, float width, float height, float x, float y, float z);

}  // namespace game

#pragma once

// Containers keep their items in the world, filed under the cell they stand
// in: chests, storage furniture, tombs and holds that are not blocks. Lists
// are made on first access and never shrink here.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/loot.h"
#include "content/items/rarity.h"
#include "world/edits.h"
#include "core/vector.h"

namespace game {

struct World;

inline constexpr uint32_t kChestSlots = 27;
// Holds of things that are not blocks live above the world's height and
// never get loot.
inline constexpr int32_t kNonBlockContainerY = 60000;

// The container list of the cell, grown to at least 27 slots.
ContainerItems& ContainerAt(ObjectIndex& objects, int32_t x, int32_t y, int32_t z);
// The same, grown to at least `slots`.
ContainerItems& ContainerWithSlotsAt(ObjectIndex& objects, int32_t x, int32_t y, int32_t z, uint32_t slots);

// Where a generated chest stands decides its loot.
struct ChestLootSite {
  bool skip = false;         // a chest that never gets loot (a crypt, a placed object)
  std::string table;         // the table's name in the chest loot rules
  std::string exclusiveKey;  // a dungeon's own list; empty for none
  int32_t level = 1;
  uint8_t powerTier = 0;
};

// What the loot of a first opening reads. Structures and dungeons answer
// through `site` once they exist; without it a chest takes the underwater
// table under water and the default table elsewhere.
struct ChestLootContext {
  World* world = nullptr;
  const ChestLootRules* rules = nullptr;
  const ItemRegistry* items = nullptr;
  const RarityRules* rarity = nullptr;
  uint32_t* randomState = nullptr;
  std::function<int32_t(int32_t x, int32_t z)> dangerAt;
  std::function<bool(const Vector3i& cell, ChestLootSite& site)> site;
};

// Fills a generated chest the first time it is opened; returns the number
// of stacks placed. Chests placed or changed by a player, chests found
// holding items and chests already filled are left alone.
uint32_t FillChestLootOnce(ChestLootContext& context, const Vector3i& cell);

// Rarity and affixes for every equipment stack of a freshly filled
// container, drawn from the loot generator with the given power.
void RollContainerRarities(const RarityRules& rarity, const ItemRegistry& items, ContainerItems& slots, int32_t level,
                           float power, uint32_t& randomState);

// The open container as the panel holds it.
struct OpenContainerState {
  bool open = false;
  Vector3i cell;
  uint32_t slotCount = 0;
  std::string title;
  bool justOpened = false;
};

// A LAN game's share of opening a container: the host keeps who has which
// container open; a guest asks the host and waits for the answer.
enum class LanRole : uint8_t { None = 0, Host = 1, Guest = 2 };

struct PendingContainerOpen {
  bool active = false;
  Vector3i cell;
  uint32_t slotCount = 0;
  std::string title;
  float resendTimer = 0.0f;  // seconds since it was last sent
  float waitTimer = 0.0f;    // seconds since it was first sent
};

inline constexpr uint32_t kContainerOpenRequestBytes = 19;
inline constexpr const char* kContainerInUse = "Lo está usando otro jugador";

struct ContainerLan {
  LanRole role = LanRole::None;
  uint8_t ownSlot = 0;
  bool connected = false;                                  // a guest that reached its host
  std::unordered_map<uint64_t, uint8_t>* users = nullptr;  // host: cell key -> slot using it
  PendingContainerOpen* pending = nullptr;                 // guest
  std::function<void(const uint8_t* bytes, uint32_t size)> sendToHost;
  std::function<void(const char* message)> refuse;                  // the HUD message
  std::function<void(const Vector3i& cell)> sendContainerContents;  // host: after loot
};

// The guest's request (type 51): magic, type, 0, sender slot, x, y, z.
void PackContainerOpenRequest(uint8_t slot, const Vector3i& cell, uint8_t out[kContainerOpenRequestBytes]);

// Opens a container: a guest asks its host; a host refuses a container
// another player uses and records itself; then, on the host and without
// LAN, the loot of a first opening and the panel's state. False when the
// panel did not open (refused, or waiting for the host).
bool OpenContainer(ChestLootContext& loot, ContainerLan& lan, OpenContainerState& state, const Vector3i& cell,
                   uint32_t slots, const std::string& title);
// The panel's state on a container, made with at least `slots` slots.
void ShowContainer(ObjectIndex& objects, OpenContainerState& state, const Vector3i& cell, uint32_t slots,
                   const std::string& title);

}  // namespace game

#pragma once

// The item registry: every item the game knows, indexed by item id, with the
// item each block drops when broken. Also the block-name vocabulary of the
// data files and the small shared helpers of the item loaders.

#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/items/effects.h"
#include "core/problems.h"
#include <cstdint>
#include "world/block_names.h"

namespace game {

struct RarityRules;

// 1 to 48 characters of a-z, 0-9 and _.
bool IsValidDataId(std::string_view text);

// file + ": " + message.
std::string MakeFileMessage(std::string_view file, const std::string& message);
std::string MakeFileMessage(std::string_view file, const char* message);

enum class ItemCategory : uint8_t { Material = 0, Block = 1, Tool = 2, Weapon = 3, Equipment = 4 };
enum class WeaponType : uint8_t { None = 0, Hitscan = 1, Rocket = 2, Staff = 3, Melee = 4, Bow = 5 };
enum class WeaponStyle : uint8_t { Slash = 0, Heavy = 1, Thrust = 2 };
enum class EquipSlot : uint8_t {
  None = 0,
  Helmet = 1,
  Chest = 2,
  Legs = 3,
  Boots = 4,
  Ring = 5,
  Wings = 6,
  Offhand = 7,
  Amulet = 8,
  Back = 9,
  Belt = 10,
};

struct ItemDef {
  std::string id;
  std::string name;
  uint8_t category = 0;
  uint8_t color = 3;
  uint16_t maxStack = 99;
  uint8_t placesBlock = 0;
  std::string model;
  float grip[3] = {0, 0, 0};
  float tip[3] = {0, 0, 0};
  bool hasTip = false;
  float mineInterval = 0;
  bool hasFastOn = false;
  std::bitset<256> fastOn;
  float slowFactor = 1.0f;
  uint8_t grade = 0;
  uint8_t area = 1;
  uint16_t chain = 0;
  uint8_t weaponType = 0;
  float cooldown = 0.5f;
  float craterRadius = 1.0f;
  float projectileSpeed = 40.0f;
  float damage = 0;
  float secondaryDamage = 0;
  float reach = 2.5f;
  float arc = 90.0f;
  uint8_t style = 0;
  float gravity = 15.0f;
  uint8_t impactSpell = 0;
  float impactDamage = 0;
  uint8_t primarySpell = 0;
  uint8_t secondarySpell = 0;
  float manaCost = 0;
  float secondaryManaCost = 0;
  uint8_t equipSlot = 0;
  StatBlock equipStats;
  bool hasHangGlider = false;
  float gliderRatio = 3.5f;
  float gliderSpeed = 12.0f;
  float gliderMaxSpeed = 32.0f;
  float gliderStamina = 3.0f;
  std::string setId;
  std::vector<HitEffect> effects;
  bool hasFood = false;
  float foodHeal = 0;
  float foodMana = 0;
  float foodStamina = 0;
  float foodSeconds = 0;
  StatBlock foodStats;
  std::vector<HitEffect> foodEffects;
  bool hasPermanent = false;
  StatBlock permanentStats;
  float rodTension = 0;
  float rodWindow = 0.8f;
  float rodLure = 0;
  float rodTreasure = 0;
  float rodCastSpeed = 1.0f;
  bool rodLava = false;
  float baitBite = -1.0f;
  std::string crop;
  std::string vehicle;
  uint8_t backpackSlots = 0;
  uint8_t pouchSlots = 0;
  uint8_t tillSize = 0;

  bool IsTool() const { return mineInterval > 0; }
  bool IsWeapon() const { return weaponType != 0; }
  bool IsEquipment() const { return equipSlot != 0; }
};

inline constexpr uint32_t kMaxItems = 65534;
inline constexpr uint32_t kNoItemIndex = 0xFFFFFFFFu;

struct ItemRegistry {
  std::vector<ItemDef> items;
  std::array<uint16_t, 256> blockDrops;
  const RarityRules* rarityRules = nullptr;
  // id text -> item id, first definition wins; kept by Add.
  std::unordered_map<std::string, uint32_t> index;

  ItemRegistry() { blockDrops.fill(65535); }

  // Null for 65535 and every id at or past the item count; only the low 16
  // bits of the argument count.
  const ItemDef* Get(uint32_t id) const {
    const uint32_t i = id & 0xFFFFu;
    return i < items.size() ? &items[i] : nullptr;
  }
  uint32_t FindById(std::string_view text) const;
  // Appends the definition; returns its new id. The caller has checked the
  // id is new and the registry not full.
  uint16_t Add(ItemDef&& def);
  uint32_t Count() const { return static_cast<uint32_t>(items.size()); }
};

// Reads every *.json of the items folder into the registry.
void LoadItems(ItemRegistry& registry, const std::wstring& folder, data::ProblemList& problems);

struct ItemLookupContext {
  const ItemRegistry* registry = nullptr;
  data::ProblemList* problems = nullptr;
  std::string file;
  bool* ok = nullptr;
};

// The item id of `name`, or 65535 after a message naming `where`.
uint16_t ItemIdFromNameOrError(const ItemLookupContext& context, std::string_view name, std::string_view where);

}  // namespace game

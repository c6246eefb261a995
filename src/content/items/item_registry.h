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
#include "core/types.h"
#include "world/block_names.h"

namespace game {

struct RarityRules;

// 1 to 48 characters of a-z, 0-9 and _.
bool IsValidDataId(std::string_view text);

// file + ": " + message.
std::string MakeFileMessage(std::string_view file, const std::string& message);
std::string MakeFileMessage(std::string_view file, const char* message);

enum class ItemCategory : u8 { Material = 0, Block = 1, Tool = 2, Weapon = 3, Equipment = 4 };
enum class WeaponType : u8 { None = 0, Hitscan = 1, Rocket = 2, Staff = 3, Melee = 4, Bow = 5 };
enum class WeaponStyle : u8 { Slash = 0, Heavy = 1, Thrust = 2 };
enum class EquipSlot : u8 {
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
  u8 category = 0;
  u8 color = 3;
  u16 maxStack = 99;
  u8 placesBlock = 0;
  std::string model;
  f32 grip[3] = {0, 0, 0};
  f32 tip[3] = {0, 0, 0};
  bool hasTip = false;
  f32 mineInterval = 0;
  bool hasFastOn = false;
  std::bitset<256> fastOn;
  f32 slowFactor = 1.0f;
  u8 grade = 0;
  u8 area = 1;
  u16 chain = 0;
  u8 weaponType = 0;
  f32 cooldown = 0.5f;
  f32 craterRadius = 1.0f;
  f32 projectileSpeed = 40.0f;
  f32 damage = 0;
  f32 secondaryDamage = 0;
  f32 reach = 2.5f;
  f32 arc = 90.0f;
  u8 style = 0;
  f32 gravity = 15.0f;
  u8 impactSpell = 0;
  f32 impactDamage = 0;
  u8 primarySpell = 0;
  u8 secondarySpell = 0;
  f32 manaCost = 0;
  f32 secondaryManaCost = 0;
  u8 equipSlot = 0;
  StatBlock equipStats;
  bool hasHangGlider = false;
  f32 gliderRatio = 3.5f;
  f32 gliderSpeed = 12.0f;
  f32 gliderMaxSpeed = 32.0f;
  f32 gliderStamina = 3.0f;
  std::string setId;
  std::vector<HitEffect> effects;
  bool hasFood = false;
  f32 foodHeal = 0;
  f32 foodMana = 0;
  f32 foodStamina = 0;
  f32 foodSeconds = 0;
  StatBlock foodStats;
  std::vector<HitEffect> foodEffects;
  bool hasPermanent = false;
  StatBlock permanentStats;
  f32 rodTension = 0;
  f32 rodWindow = 0.8f;
  f32 rodLure = 0;
  f32 rodTreasure = 0;
  f32 rodCastSpeed = 1.0f;
  bool rodLava = false;
  f32 baitBite = -1.0f;
  std::string crop;
  std::string vehicle;
  u8 backpackSlots = 0;
  u8 pouchSlots = 0;
  u8 tillSize = 0;

  bool IsTool() const { return mineInterval > 0; }
  bool IsWeapon() const { return weaponType != 0; }
  bool IsEquipment() const { return equipSlot != 0; }
};

inline constexpr u32 kMaxItems = 65534;
inline constexpr u32 kNoItemIndex = 0xFFFFFFFFu;

struct ItemRegistry {
  std::vector<ItemDef> items;
  std::array<u16, 256> blockDrops;
  const RarityRules* rarityRules = nullptr;
  // id text -> item id, first definition wins; kept by Add.
  std::unordered_map<std::string, u32> index;

  ItemRegistry() { blockDrops.fill(65535); }

  // Null for 65535 and every id at or past the item count; only the low 16
  // bits of the argument count.
  const ItemDef* Get(u32 id) const {
    const u32 i = id & 0xFFFFu;
    return i < items.size() ? &items[i] : nullptr;
  }
  u32 FindById(std::string_view text) const;
  // Appends the definition; returns its new id. The caller has checked the
  // id is new and the registry not full.
  u16 Add(ItemDef&& def);
  u32 Count() const { return static_cast<u32>(items.size()); }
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
u16 ItemIdFromNameOrError(const ItemLookupContext& context, std::string_view name, std::string_view where);

}  // namespace game

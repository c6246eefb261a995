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

namespace game {

struct RarityRules;

struct BlockNameRow {
  std::string_view name;
  u8 id;
};

// The data files' names of the block kinds. Id 18 has no name.
inline constexpr BlockNameRow kBlockNameTable[] = {
    {"air", 0}, {"grass", 1}, {"dirt", 2}, {"stone", 3}, {"dark_stone", 4}, {"sand", 5},
    {"wood", 6}, {"leaves", 7}, {"water", 8}, {"flower_red", 9}, {"flower_yellow", 10},
    {"snow", 11}, {"birch_wood", 12}, {"birch_mark", 13}, {"birch_leaves", 14}, {"pine_wood", 15},
    {"pine_leaves", 16}, {"tall_grass", 17}, {"pebbles", 19}, {"bush_leaves", 20},
    {"berries", 21}, {"gravel", 22}, {"mossy_stone", 23}, {"coal_ore", 24}, {"iron_ore", 25},
    {"crystal", 26}, {"mushroom_red", 27}, {"mushroom_brown", 28}, {"workbench", 29},
    {"forge", 30}, {"dry_grass", 31}, {"dry_tall_grass", 32}, {"sandstone", 33}, {"cactus", 34},
    {"dead_bush", 35}, {"acacia_wood", 36}, {"acacia_leaves", 37}, {"jungle_wood", 38},
    {"jungle_leaves", 39}, {"planks", 40}, {"cobblestone", 41}, {"thatch", 42},
    {"roof_tiles", 43}, {"cloth_red", 44}, {"cloth_cream", 45}, {"cloth_blue", 46}, {"fence", 47},
    {"glass", 48}, {"adobe", 49}, {"bone", 50}, {"iron_bars", 51}, {"ladder", 52}, {"crate", 53},
    {"anvil", 54}, {"alchemy_cauldron", 55}, {"loom", 56}, {"chest", 57}, {"campfire", 58},
    {"lantern", 59}, {"kelp", 60}, {"sea_grass", 61}, {"coral_pink", 62}, {"coral_cyan", 63},
    {"coral_yellow", 64}, {"coral_purple", 65}, {"sea_lantern", 66}, {"copper_ore", 67},
    {"tin_ore", 68}, {"red_clay", 69}, {"saltpeter", 70}, {"milky_quartz", 71}, {"flint", 72},
    {"gypsum", 73}, {"amber", 74}, {"silver_ore", 75}, {"lead_ore", 76}, {"sulfur", 77},
    {"hematite", 78}, {"lapis", 79}, {"chalcopyrite", 80}, {"marble", 81}, {"turquoise", 82},
    {"pyrite", 83}, {"flower_blue", 84}, {"flower_white", 85}, {"flower_pink", 86},
    {"maple_wood", 87}, {"maple_leaves", 88}, {"golden_leaves", 89}, {"leaf_litter", 90},
    {"podzol", 91}, {"terracotta_red", 92}, {"terracotta_orange", 93}, {"terracotta_cream", 94},
    {"terracotta_brown", 95}, {"gold_ore", 96}, {"obsidian", 97}, {"emerald", 98},
    {"titanium_ore", 99}, {"cinnabar", 100}, {"jade", 101}, {"fossil_ice", 102},
    {"magnetite", 103}, {"bauxite", 104}, {"topaz", 105}, {"abyssal_pearl", 106},
    {"mithril_ore", 107}, {"fire_ruby", 108}, {"glacial_sapphire", 109}, {"basalt_heart", 110},
    {"sporite", 111}, {"eternal_ice", 112}, {"dusk_obsidian", 113}, {"electrum", 114},
    {"aerolite", 115}, {"mirage_crystal", 116}, {"runic_forge", 117}, {"elven_forge", 118},
    {"bamboo", 119}, {"bamboo_leaves", 120}, {"steppe_grass", 121}, {"mangrove_wood", 122},
    {"mangrove_leaves", 123}, {"mud", 124}, {"mushroom_stem", 125}, {"mushroom_cap_blue", 126},
    {"mushroom_cap_purple", 127}, {"mycelium", 128}, {"blue_ice", 129}, {"basalt", 130},
    {"volcanic_ash", 131}, {"magma", 132}, {"dark_wood", 133}, {"dark_leaves", 134},
    {"palm_wood", 135}, {"palm_leaves", 136}, {"adamantite", 137}, {"resonant_amethyst", 138},
    {"orichalcum", 139}, {"black_sulfurite", 140}, {"draconic_fossil", 141},
    {"shadow_crystal", 142}, {"green_vitriol", 143}, {"stygian_frost", 144},
    {"leviathan_pearl", 145}, {"pure_platinum", 146}, {"iron_blood", 147}, {"cosmic_ether", 148},
    {"primal_magma_ore", 149}, {"void_matter", 150}, {"celestial_fulgurite", 151},
    {"titan_ivory", 152}, {"pure_graviton", 153}, {"solar_prism", 154}, {"chronolite", 155},
    {"astralite", 156}, {"void_obsidian", 157}, {"stormite", 158}, {"alpha_stone", 159},
    {"titan_anvil", 160}, {"creation_altar", 161}, {"toxic_mud", 162}, {"toxic_sludge", 163},
    {"charred_wood", 164}, {"sulfur_crust", 165}, {"primordial_wood", 166},
    {"primordial_leaves", 167}, {"giant_fern", 168}, {"moss_grass", 169}, {"permafrost", 170},
    {"stygian_ice", 171}, {"spire_crystal_violet", 172}, {"spire_crystal_cyan", 173},
    {"pale_grass", 174}, {"blight_soil", 175}, {"star_grass", 176}, {"celestial_wood", 177},
    {"celestial_leaves", 178}, {"brimstone", 179}, {"void_stone", 180}, {"void_glow", 181},
    {"storm_rock", 182}, {"glass_sand", 183}, {"monolith", 184}, {"furniture", 185},
    {"furniture_light", 186}, {"farmland", 187}, {"crop", 188}, {"limestone", 189},
    {"slate", 190}, {"calcite", 191}, {"glow_lichen", 192}, {"glow_cap", 193},
    {"cooking_pot", 194}, {"oven", 195}, {"barrel", 196}, {"bubble_coral", 197}, {"rail", 198},
    {"rail_switch", 199}, {"spikes", 200}, {"cracked_floor", 201}, {"pressure_plate", 202},
    {"dart_launcher", 203}, {"poison_vent", 204}, {"cracked_wall", 205}, {"locked_gate", 206},
    {"stalactite_stone", 207}, {"stalactite_stone_tip", 208}, {"stalactite_lime", 209},
    {"stalactite_lime_tip", 210}, {"icicle", 211}, {"icicle_tip", 212}, {"flare", 213},
    {"birch_planks", 214}, {"limestone_bricks", 215}, {"slate_tiles", 216},
    {"polished_granite", 217}, {"dwarf_pillar", 218}, {"brass_grate", 219},
    {"carved_sandstone", 220}, {"cobalt_beam", 221}, {"bamboo_lattice", 222},
    {"mangrove_planks", 223}, {"polished_basalt", 224}, {"magma_brick", 225},
    {"astral_quartz", 226}, {"adamantine_slab", 227},
};
inline constexpr std::size_t kBlockNameCount = sizeof(kBlockNameTable) / sizeof(kBlockNameTable[0]);
static_assert(kBlockNameCount == 227);

// True and the id when a row has exactly that name (air included).
bool BlockIdFromName(std::string_view name, u8& id);
// The row's name of a block id; empty for id 18 and ids past the table.
std::string_view BlockNameOf(u8 id);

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

/*
 * Holds the one table that ties the data files' block names to their numeric ids, with a lookup in
 * each direction. Name to id searches the rows, so it works in any row order. Id to name uses the
 * row position instead, so the rows must stay sorted by id with 18 as the sole gap. Ids 0 to 17
 * sit at their own index and later ones a place lower: 17 is row 17, 19 is row 18 and 227 is row
 * 226.
 */
#pragma once

#include <cstddef>
#include <string_view>

#include <cstdint>

namespace game {

// One name and id pair. A new block belongs at the end of the table with the next id, 228 after
// the present last row; a row put in the middle, or a skipped id, would make BlockNameOf return a
// neighbour's name for the ids that follow.
struct BlockNameRow {
  // Views a string literal, which lives as long as the program, so a name handed out by
  // BlockNameOf can be kept without a copy. Matching compares the characters exactly, so case and
  // underscores count.
  std::string_view name;
  // Read only by the name search; BlockNameOf trusts the row's position, so the two have to agree.
  uint8_t id;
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
// Equals the highest id as well as the number of rows, because ids 0 to 227 are 228 values and one
// of them, 18, has no row. BlockNameOf relies on this when it rejects ids greater than the count.
inline constexpr std::size_t kBlockNameCount = sizeof(kBlockNameTable) / sizeof(kBlockNameTable[0]);
// Stops the build when a row is added or dropped without a change to this number. It checks the
// count alone: two swapped rows or a wrong id would still compile, so the order has to be kept by
// hand.
static_assert(kBlockNameCount == 227);

// True and the id when a row has exactly that name (air included).
bool BlockIdFromName(std::string_view name, uint8_t& id);
// The row's name of a block id; empty for id 18 and ids past the table.
std::string_view BlockNameOf(uint8_t id);

}  // namespace game

#pragma once

// The block palette: the colour of every block id, then the extra colours of
// effects and sprites (228 to 249) and magenta for the unused ids. Channels
// in hundredths; entry 0 (air) is the only one with alpha 0.

#include <array>
#include <cstdint>

namespace game {

struct PaletteEntry {
  uint8_t r, g, b;  // hundredths
};

inline constexpr std::array<PaletteEntry, 256> kBlockPalette = {{
    {0, 0, 0},      // 0 air
    {29, 72, 21},   // 1 grass
    {52, 34, 20},   // 2 dirt
    {59, 61, 63},   // 3 stone
    {37, 39, 41},   // 4 dark_stone
    {90, 82, 55},   // 5 sand
    {43, 27, 16},   // 6 wood
    {20, 59, 16},   // 7 leaves
    {24, 55, 94},   // 8 water
    {86, 20, 20},   // 9 flower_red
    {94, 86, 16},   // 10 flower_yellow
    {94, 96, 100},  // 11 snow
    {90, 88, 82},   // 12 birch_wood
    {18, 17, 16},   // 13 birch_mark
    {55, 81, 29},   // 14 birch_leaves
    {29, 19, 13},   // 15 pine_wood
    {12, 39, 22},   // 16 pine_leaves
    {36, 77, 23},   // 17 tall_grass
    {98, 99, 100},  // 18
    {49, 51, 53},   // 19 pebbles
    {14, 44, 25},   // 20 bush_leaves
    {82, 20, 24},   // 21 berries
    {54, 50, 46},   // 22 gravel
    {42, 52, 32},   // 23 mossy_stone
    {20, 20, 23},   // 24 coal_ore
    {75, 54, 33},   // 25 iron_ore
    {35, 84, 94},   // 26 crystal
    {88, 27, 24},   // 27 mushroom_red
    {69, 50, 31},   // 28 mushroom_brown
    {73, 54, 35},   // 29 workbench
    {29, 23, 21},   // 30 forge
    {76, 69, 30},   // 31 dry_grass
    {86, 78, 41},   // 32 dry_tall_grass
    {82, 60, 38},   // 33 sandstone
    {29, 55, 24},   // 34 cactus
    {55, 42, 27},   // 35 dead_bush
    {54, 40, 31},   // 36 acacia_wood
    {56, 64, 24},   // 37 acacia_leaves
    {37, 35, 20},   // 38 jungle_wood
    {12, 55, 20},   // 39 jungle_leaves
    {69, 50, 31},   // 40 planks
    {49, 51, 53},   // 41 cobblestone
    {85, 70, 30},   // 42 thatch
    {66, 27, 18},   // 43 roof_tiles
    {72, 20, 23},   // 44 cloth_red
    {93, 89, 77},   // 45 cloth_cream
    {23, 37, 69},   // 46 cloth_blue
    {55, 38, 22},   // 47 fence
    {75, 90, 95},   // 48 glass
    {77, 58, 42},   // 49 adobe
    {91, 88, 78},   // 50 bone
    {24, 25, 27},   // 51 iron_bars
    {61, 44, 27},   // 52 ladder
    {62, 42, 23},   // 53 crate
    {23, 24, 27},   // 54 anvil
    {18, 19, 20},   // 55 alchemy_cauldron
    {62, 45, 27},   // 56 loom
    {55, 36, 19},   // 57 chest
    {95, 50, 15},   // 58 campfire
    {100, 82, 40},  // 59 lantern
    {13, 65, 32},   // 60 kelp
    {18, 76, 44},   // 61 sea_grass
    {92, 31, 58},   // 62 coral_pink
    {18, 86, 82},   // 63 coral_cyan
    {96, 76, 16},   // 64 coral_yellow
    {65, 25, 85},   // 65 coral_purple
    {62, 95, 88},   // 66 sea_lantern
    {36, 66, 52},   // 67 copper_ore
    {62, 64, 67},   // 68 tin_ore
    {70, 33, 24},   // 69 red_clay
    {92, 90, 78},   // 70 saltpeter
    {94, 88, 90},   // 71 milky_quartz
    {45, 40, 36},   // 72 flint
    {98, 98, 96},   // 73 gypsum
    {95, 62, 15},   // 74 amber
    {82, 84, 89},   // 75 silver_ore
    {40, 44, 52},   // 76 lead_ore
    {92, 85, 25},   // 77 sulfur
    {55, 16, 14},   // 78 hematite
    {16, 30, 75},   // 79 lapis
    {72, 55, 62},   // 80 chalcopyrite
    {86, 85, 82},   // 81 marble
    {25, 78, 75},   // 82 turquoise
    {85, 76, 38},   // 83 pyrite
    {30, 48, 95},   // 84 flower_blue
    {97, 96, 92},   // 85 flower_white
    {90, 45, 78},   // 86 flower_pink
    {40, 28, 24},   // 87 maple_wood
    {86, 30, 12},   // 88 maple_leaves
    {95, 70, 18},   // 89 golden_leaves
    {72, 48, 22},   // 90 leaf_litter
    {48, 33, 20},   // 91 podzol
    {69, 33, 22},   // 92 terracotta_red
    {83, 52, 27},   // 93 terracotta_orange
    {89, 78, 62},   // 94 terracotta_cream
    {52, 34, 26},   // 95 terracotta_brown
    {91, 72, 19},   // 96 gold_ore
    {12, 9, 15},    // 97 obsidian
    {18, 72, 42},   // 98 emerald
    {71, 74, 78},   // 99 titanium_ore
    {76, 19, 16},   // 100 cinnabar
    {37, 66, 47},   // 101 jade
    {75, 90, 95},   // 102 fossil_ice
    {17, 18, 20},   // 103 magnetite
    {69, 39, 23},   // 104 bauxite
    {97, 89, 48},   // 105 topaz
    {91, 89, 94},   // 106 abyssal_pearl
    {56, 71, 88},   // 107 mithril_ore
    {88, 13, 23},   // 108 fire_ruby
    {16, 42, 88},   // 109 glacial_sapphire
    {23, 20, 19},   // 110 basalt_heart
    {49, 94, 63},   // 111 sporite
    {35, 71, 96},   // 112 eternal_ice
    {23, 12, 31},   // 113 dusk_obsidian
    {79, 76, 48},   // 114 electrum
    {54, 50, 60},   // 115 aerolite
    {94, 72, 91},   // 116 mirage_crystal
    {24, 35, 43},   // 117 runic_forge
    {66, 77, 85},   // 118 elven_forge
    {55, 72, 25},   // 119 bamboo
    {38, 70, 24},   // 120 bamboo_leaves
    {58, 66, 36},   // 121 steppe_grass
    {45, 24, 18},   // 122 mangrove_wood
    {20, 50, 22},   // 123 mangrove_leaves
    {35, 28, 22},   // 124 mud
    {86, 84, 76},   // 125 mushroom_stem
    {22, 45, 85},   // 126 mushroom_cap_blue
    {55, 28, 75},   // 127 mushroom_cap_purple
    {52, 44, 58},   // 128 mycelium
    {55, 78, 96},   // 129 blue_ice
    {22, 22, 25},   // 130 basalt
    {40, 38, 38},   // 131 volcanic_ash
    {100, 45, 10},  // 132 magma
    {16, 13, 14},   // 133 dark_wood
    {18, 22, 24},   // 134 dark_leaves
    {62, 50, 34},   // 135 palm_wood
    {30, 66, 20},   // 136 palm_leaves
    {69, 13, 18},   // 137 adamantite
    {61, 36, 90},   // 138 resonant_amethyst
    {91, 64, 24},   // 139 orichalcum
    {23, 18, 12},   // 140 black_sulfurite
    {85, 80, 66},   // 141 draconic_fossil
    {35, 18, 48},   // 142 shadow_crystal
    {42, 88, 29},   // 143 green_vitriol
    {44, 56, 64},   // 144 stygian_frost
    {50, 89, 88},   // 145 leviathan_pearl
    {90, 91, 93},   // 146 pure_platinum
    {48, 6, 6},     // 147 iron_blood
    {72, 94, 100},  // 148 cosmic_ether
    {100, 42, 10},  // 149 primal_magma_ore
    {7, 4, 11},     // 150 void_matter
    {100, 95, 48},  // 151 celestial_fulgurite
    {95, 92, 83},   // 152 titan_ivory
    {36, 42, 100},  // 153 pure_graviton
    {100, 85, 94},  // 154 solar_prism
    {75, 54, 18},   // 155 chronolite
    {23, 25, 48},   // 156 astralite
    {14, 6, 18},    // 157 void_obsidian
    {31, 66, 100},  // 158 stormite
    {96, 94, 100},  // 159 alpha_stone
    {42, 12, 14},   // 160 titan_anvil
    {91, 88, 100},  // 161 creation_altar
    {29, 32, 20},   // 162 toxic_mud
    {40, 68, 20},   // 163 toxic_sludge
    {17, 15, 14},   // 164 charred_wood
    {85, 76, 24},   // 165 sulfur_crust
    {31, 25, 19},   // 166 primordial_wood
    {12, 42, 18},   // 167 primordial_leaves
    {31, 66, 23},   // 168 giant_fern
    {25, 54, 23},   // 169 moss_grass
    {48, 53, 58},   // 170 permafrost
    {18, 29, 36},   // 171 stygian_ice
    {72, 55, 100},  // 172 spire_crystal_violet
    {50, 94, 100},  // 173 spire_crystal_cyan
    {66, 85, 72},   // 174 pale_grass
    {24, 20, 27},   // 175 blight_soil
    {42, 85, 78},   // 176 star_grass
    {93, 91, 96},   // 177 celestial_wood
    {45, 85, 100},  // 178 celestial_leaves
    {36, 12, 10},   // 179 brimstone
    {10, 8, 14},    // 180 void_stone
    {62, 30, 100},  // 181 void_glow
    {30, 34, 40},   // 182 storm_rock
    {90, 91, 87},   // 183 glass_sand
    {100, 96, 88},  // 184 monolith
    {55, 38, 22},   // 185 furniture
    {95, 78, 40},   // 186 furniture_light
    {36, 24, 14},   // 187 farmland
    {40, 70, 25},   // 188 crop
    {78, 76, 68},   // 189 limestone
    {20, 21, 25},   // 190 slate
    {92, 91, 95},   // 191 calcite
    {36, 92, 74},   // 192 glow_lichen
    {72, 100, 32},  // 193 glow_cap
    {23, 23, 25},   // 194 cooking_pot
    {66, 28, 23},   // 195 oven
    {60, 42, 23},   // 196 barrel
    {62, 90, 96},   // 197 bubble_coral
    {45, 45, 50},   // 198 rail
    {45, 45, 50},   // 199 rail_switch
    {55, 56, 60},   // 200 spikes
    {42, 41, 40},   // 201 cracked_floor
    {50, 49, 47},   // 202 pressure_plate
    {38, 37, 36},   // 203 dart_launcher
    {30, 34, 30},   // 204 poison_vent
    {44, 43, 42},   // 205 cracked_wall
    {30, 30, 33},   // 206 locked_gate
    {42, 42, 44},   // 207 stalactite_stone
    {50, 50, 52},   // 208 stalactite_stone_tip
    {80, 77, 68},   // 209 stalactite_lime
    {86, 84, 76},   // 210 stalactite_lime_tip
    {62, 82, 95},   // 211 icicle
    {78, 90, 98},   // 212 icicle_tip
    {95, 25, 18},   // 213 flare
    {86, 80, 66},   // 214 birch_planks
    {80, 77, 68},   // 215 limestone_bricks
    {28, 31, 38},   // 216 slate_tiles
    {55, 54, 56},   // 217 polished_granite
    {58, 56, 54},   // 218 dwarf_pillar
    {78, 60, 24},   // 219 brass_grate
    {85, 70, 45},   // 220 carved_sandstone
    {20, 32, 62},   // 221 cobalt_beam
    {80, 78, 40},   // 222 bamboo_lattice
    {55, 28, 20},   // 223 mangrove_planks
    {14, 14, 16},   // 224 polished_basalt
    {20, 10, 8},    // 225 magma_brick
    {80, 74, 95},   // 226 astral_quartz
    {75, 78, 85},   // 227 adamantine_slab
    {91, 98, 100},  // 228
    {62, 90, 100},  // 229
    {31, 71, 94},   // 230
    {16, 44, 82},   // 231
    {96, 95, 100},  // 232
    {56, 66, 100},  // 233
    {71, 94, 54},   // 234
    {31, 75, 29},   // 235
    {50, 72, 18},   // 236
    {100, 56, 78},  // 237
    {69, 44, 94},   // 238
    {29, 10, 48},   // 239
    {100, 97, 80},  // 240
    {100, 84, 26},  // 241
    {100, 52, 10},  // 242
    {86, 20, 6},    // 243
    {55, 10, 4},    // 244
    {33, 31, 30},   // 245
    {55, 53, 52},   // 246
    {66, 33, 97},   // 247
    {92, 70, 3},    // 248
    {94, 27, 27},   // 249
    {100, 0, 100},  // 250
    {100, 0, 100},  // 251
    {100, 0, 100},  // 252
    {100, 0, 100},  // 253
    {100, 0, 100},  // 254
    {100, 0, 100},  // 255
}};

// The palette as 256 RGBA floats, as the scene programs take it.
void BlockPaletteFloats(float out[256 * 4]);

}  // namespace game

#pragma once

// Sculpted weapons: the small voxels a forge glues onto a weapon travel with
// its item stack as a hexadecimal text; the drawers turn the weapon's model
// plus that list into a registered model variant, built once and then found
// again through a cache the session owns.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/item_model_row.h"

namespace game {

class IRenderDevice;
struct ModelRegistry;

// One added voxel, in the weapon model's voxel coordinates.
struct SculptVoxel {
  int8_t x = 0;
  int8_t y = 0;  // up
  int8_t z = 0;
  uint8_t material = 0;  // 1..8, a row of kSculptMaterials
};
static_assert(sizeof(SculptVoxel) == 4);

inline bool operator==(const SculptVoxel& a, const SculptVoxel& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.material == b.material;
}

struct SculptMaterial {
  std::string_view item;  // the item one voxel of it costs
  std::string_view name;  // for the forge's messages and panel
  uint8_t r, g, b, a;
  uint8_t emissive;
};

// Row 0 is "no material"; rows 1..8 are the forge's metals and spirits.
inline constexpr std::array<SculptMaterial, 9> kSculptMaterials = {{
    {"", "", 0, 0, 0, 0, 0},
    {"iron_cube", "Hierro", 0xA8, 0xAE, 0xB8, 255, 0},
    {"wood_cube", "Madera", 0x96, 0x68, 0x3C, 255, 0},
    {"steel_cube", "Acero", 0x36, 0x3A, 0x46, 255, 0},
    {"gold_cube", "Oro", 0xF4, 0xC4, 0x3A, 255, 60},
    {"fire_spirit", "Espíritu de Fuego", 0xFF, 0x6C, 0x28, 255, 255},
    {"ice_spirit", "Espíritu de Hielo", 0x8C, 0xE6, 0xFF, 255, 200},
    {"wind_spirit", "Espíritu de Viento", 0xE6, 0xF6, 0xFF, 255, 160},
    {"poison_spirit", "Espíritu de Veneno", 0x96, 0xF0, 0x3C, 255, 200},
}};

inline constexpr uint32_t kMaxSculptTextLength = 512;  // 64 voxels
inline constexpr uint32_t kSculptCacheLimit = 256;

// Eight upper-case hexadecimal digits per voxel: x, y, z as their
// two's-complement bytes, then the material. Empty for an empty list.
std::string EncodeSculptVoxels(const std::vector<SculptVoxel>& voxels);
// Clears the list, then fills it; any fault in the text leaves it empty: a
// length of 0, above 512 or not a multiple of 8, a coordinate digit that is
// not hexadecimal, a material that is not written 01 .. 08.
void DecodeSculptVoxels(std::string_view text, std::vector<SculptVoxel>& voxels);

struct SculptedModel {
  uint16_t modelId = 0xFFFF;
  float shift[3] = {0, 0, 0};  // added to every base voxel coordinate
};

// "<base model id>:<sculpt text>" -> the variant built for it. Every
// variant the cache built is released when the cache is emptied, so the
// registry's ids are handed out again and never run out.
struct SculptModelCache {
  std::unordered_map<std::string, SculptedModel> entries;
  std::string key;  // the lookup's key, kept for its room
  // Variants emptied from the cache while no device was at hand: their
  // meshes go back at the next call that has one.
  std::vector<uint16_t> releaseLater;
};

// The row to draw a sculpted weapon with: the base row unchanged for an
// empty list, an unknown model or a variant the registry refused (a refusal
// is not cached, so it is tried again later); otherwise the variant with the
// grip and tip moved along with the voxels. With a device the new variant
// is uploaded at once.
ItemModelRow& SculptedModelFor(ItemModelRow& out, SculptModelCache& cache, ModelRegistry& registry,
                               IRenderDevice* device, const ItemModelRow& base, const std::vector<SculptVoxel>& voxels);

// Empties the cache and gives its variants back to the registry.
void ReleaseSculptedModels(SculptModelCache& cache, ModelRegistry& registry, IRenderDevice* device);

}  // namespace game

#pragma once

// What data files call the generator's biomes and cave strata: the
// generator, the creature files and the foraging rules read the same names.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace game {

// Biome ids: 0..10 base biomes, 11..38 the special biomes of the distance
// zones, 39 the world's edge.
enum BiomeId : uint8_t {
  kBiomeOcean = 0,
  kBiomeBeach = 1,
  kBiomePlains = 2,
  kBiomeForest = 3,
  kBiomeSwamp = 4,
  kBiomeMountains = 5,
  kBiomeSnowy = 6,
  kBiomeRiver = 7,
  kBiomeSavanna = 8,
  kBiomeDesert = 9,
  kBiomeJungle = 10,
  kBiomeFlowerMeadow = 11,
  kBiomeAutumnGrove = 12,
  kBiomePineTaiga = 13,
  kBiomeClayCanyon = 14,
  kBiomeBambooSanctuary = 15,
  kBiomeWindySteppe = 16,
  kBiomeMangroveBayou = 17,
  kBiomeDeepOcean = 18,
  kBiomeFungalCanopy = 19,
  kBiomeBlueGlacier = 20,
  kBiomeVolcanicRidge = 21,
  kBiomeDarkwoodMire = 22,
  kBiomeMysticOasis = 23,
  kBiomeCloudHighlands = 24,
  kBiomeToxicBog = 25,
  kBiomeAshWasteland = 26,
  kBiomePrimordialForest = 27,
  kBiomePermafrostWastes = 28,
  kBiomeCrystalSpireForest = 29,
  kBiomeAbyssalTrench = 30,
  kBiomeShadowblight = 31,
  kBiomeCelestialGlade = 32,
  kBiomeInfernalCore = 33,
  kBiomeVoidTearWastes = 34,
  kBiomeThunderSpirePeaks = 35,
  kBiomeTitansGraveyard = 36,
  kBiomeFloatingSkyIslands = 37,
  kBiomeGlassDesert = 38,
  kBiomeWorldsEdge = 39,
};

constexpr int kBiomeCount = 40;

struct BiomeInfo {
  uint32_t id;
  std::string_view key;   // name in data files
  std::string_view name;  // what the player sees
};

extern const BiomeInfo kBiomeTable[kBiomeCount];

// Id of a biome key of a data file; false when there is none.
bool BiomeIdFromKey(std::string_view key, uint8_t* id);

// Cave strata, also the keys data files use.
enum CaveStratum : uint8_t {
  kStratumLimestone = 0,
  kStratumFault = 1,
  kStratumGeode = 2,
  kStratumGlacial = 3,
  kStratumFungal = 4,
  kStratumMagma = 5,
  kStratumVoid = 6,
};

inline constexpr std::array<std::string_view, 7> kCaveStratumNames = {"limestone", "fault", "geode", "glacial",
                                                                      "fungal",    "magma", "void"};

// The column's biome and base biome (ids 0 to 39) at block x, z.
using BiomeSampler = std::function<void(int32_t x, int32_t z, uint8_t& biome, uint8_t& baseBiome)>;

}  // namespace game

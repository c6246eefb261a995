#pragma once

#include <cstdint>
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

// What the biome choice reads of the climate layer of one block column.
struct ClimateState {
  float fx = 0, fz = 0;  // block coordinates
  float wx = 0, wz = 0;  // warped coordinates
  float c = 0;           // continent
  float T = 0, H = 0;    // temperature, humidity
  float L1 = 0;
  float mountain = 0, forest = 0, wet = 0, savanna = 0, desert = 0, jungle = 0;
  float w[6] = {};  // zone weights
  float E = 0;      // edge weight
};

// Strength of every special biome (index = biome id; 0..10 stay 0). A zone
// whose weight is 0 evaluates none of its noises.
void SpecialBiomeStrengths(const uint8_t* perm, const ClimateState& climate, float strengths[kBiomeCount]);

// Base biome from the final height, the masks and the snow line.
uint8_t ChooseBaseBiome(int height, float water, const ClimateState& climate, int snowLine);

// The special biome that replaces a base biome: the first candidate whose
// strength exceeds 0.5, or the base biome itself (strength 0).
uint8_t ChooseSpecialBiome(uint8_t baseBiome, const float strengths[kBiomeCount], float forest, float* strength);

}  // namespace game

/*
 * Turns the climate of one block column into a biome, first a base biome and then perhaps a
 * special one in its place. SpecialBiomeStrengths fills an array with a strength per special
 * biome, and ChooseBaseBiome sorts the column by height, water and climate masks.
 * ChooseSpecialBiome needs both results: the base id selects a candidate list, and the strengths
 * decide which entry replaces it. The lists are constant and nothing is kept between calls, so the
 * same noise table and inputs give the same biome.
 */
#include "worldgen/biomes.h"

#include <algorithm>

#include "worldgen/noise.h"

namespace game {

namespace {

// The ramp's midpoint is at noise 0.05, where the result is 0.5. As a candidate needs more than
// 0.5, a biome using this wins only where its noise is above 0.05, even with its other factors at
// 1.
float Patch(const uint8_t* perm, float a, float b) { return SmoothStep(-0.05f, 0.15f, SimplexFbm2D(perm, a, b)); }

// Samples at the unwarped block coordinates. Callers pass different offsets, so that biomes
// sharing one noise table do not share one pattern.
float Mask(const uint8_t* perm, const ClimateState& k, float ox, float oz, float t) {
  return SimplexMask2D(perm, k.fx, k.fz, ox, oz, t);
}

// A candidate of a base biome's list; scaled entries count times the forest
// ramp fe, both for the test and as the stored strength.
struct Candidate {
  uint8_t biome;
  // Set only in the plains list. The wood list holds the same five biomes unscaled, since a forest
  // or jungle base already needs a forest mask above 0.55.
  bool forestScaled;
};

// The order of entries is their priority in these lists: with the trench at 0.6 and the deep ocean
// at 0.9, the trench is taken. Reordering a list changes the generated land.
constexpr Candidate kOceanList[] = {
    {kBiomeAbyssalTrench, false}, {kBiomeFloatingSkyIslands, false}, {kBiomeDeepOcean, false}};
constexpr Candidate kBeachList[] = {
    {kBiomeToxicBog, false}, {kBiomeFloatingSkyIslands, false}, {kBiomeMangroveBayou, false}};
constexpr Candidate kSwampList[] = {{kBiomeToxicBog, false},     {kBiomeVoidTearWastes, false},
                                    {kBiomeShadowblight, false}, {kBiomeMangroveBayou, false},
                                    {kBiomeFungalCanopy, false}, {kBiomeDarkwoodMire, false}};
constexpr Candidate kMountainList[] = {{kBiomeInfernalCore, false},     {kBiomeThunderSpirePeaks, false},
                                       {kBiomePermafrostWastes, false}, {kBiomeCrystalSpireForest, false},
                                       {kBiomeVolcanicRidge, false},    {kBiomeCloudHighlands, false},
                                       {kBiomeBlueGlacier, false}};
constexpr Candidate kSnowyList[] = {{kBiomeThunderSpirePeaks, false},
                                    {kBiomePermafrostWastes, false},
                                    {kBiomeVoidTearWastes, false},
                                    {kBiomeBlueGlacier, false}};
constexpr Candidate kDryList[] = {
    {kBiomeInfernalCore, false},    {kBiomeGlassDesert, false},    {kBiomeAshWasteland, false},
    {kBiomeTitansGraveyard, false}, {kBiomeVoidTearWastes, false}, {kBiomeClayCanyon, false},
    {kBiomeWindySteppe, false},     {kBiomeMysticOasis, false},    {kBiomeVolcanicRidge, false}};
constexpr Candidate kWoodList[] = {
    {kBiomeInfernalCore, false},     {kBiomeToxicBog, false},       {kBiomePermafrostWastes, false},
    {kBiomePrimordialForest, false}, {kBiomeVoidTearWastes, false}, {kBiomeCrystalSpireForest, false},
    {kBiomeShadowblight, false},     {kBiomeCelestialGlade, false}, {kBiomeFloatingSkyIslands, false},
    {kBiomePineTaiga, false},        {kBiomeAutumnGrove, false},    {kBiomeMangroveBayou, false},
    {kBiomeBambooSanctuary, false},  {kBiomeBlueGlacier, false},    {kBiomeFungalCanopy, false},
    {kBiomeDarkwoodMire, false}};
constexpr Candidate kPlainsList[] = {
    {kBiomeInfernalCore, false},    {kBiomeToxicBog, false},       {kBiomePermafrostWastes, false},
    {kBiomePrimordialForest, true}, {kBiomeAshWasteland, false},   {kBiomeGlassDesert, false},
    {kBiomeTitansGraveyard, false}, {kBiomeVoidTearWastes, false}, {kBiomeCrystalSpireForest, false},
    {kBiomeShadowblight, false},    {kBiomeCelestialGlade, false}, {kBiomeFloatingSkyIslands, false},
    {kBiomeWindySteppe, false},     {kBiomeMangroveBayou, false},  {kBiomeBlueGlacier, false},
    {kBiomeBambooSanctuary, true},  {kBiomeFungalCanopy, true},    {kBiomeDarkwoodMire, true},
    {kBiomeClayCanyon, false},      {kBiomePineTaiga, false},      {kBiomeAutumnGrove, true},
    {kBiomeFlowerMeadow, false}};

struct CandidateList {
  const Candidate* items;
  int count;
};

// The count is deduced from the array, so adding an entry to a list needs no other change.
template <int N>
constexpr CandidateList List(const Candidate (&a)[N]) {
  return {a, N};
}

CandidateList CandidatesOf(uint8_t baseBiome) {
  switch (baseBiome) {
    case kBiomeOcean:
      return List(kOceanList);
    case kBiomeBeach:
      return List(kBeachList);
    case kBiomeSwamp:
      return List(kSwampList);
    case kBiomeMountains:
      return List(kMountainList);
    case kBiomeSnowy:
      return List(kSnowyList);
    case kBiomeDesert:
    case kBiomeSavanna:
      return List(kDryList);
    case kBiomeForest:
    case kBiomeJungle:
      return List(kWoodList);
    case kBiomePlains:
      return List(kPlainsList);
    default:
      // A river, for one, has no candidates and so stays a river.
      return {nullptr, 0};
  }
}

}  // namespace

void SpecialBiomeStrengths(const uint8_t* p, const ClimateState& k, float s[kBiomeCount]) {
  // The blocks below are skipped for zones without weight, so their entries must be cleared here
  // or they would keep the caller's old values.
  for (int i = 0; i < kBiomeCount; ++i) s[i] = 0.0f;
  const float fx = k.fx, fz = k.fz, T = k.T, H = k.H, c = k.c;
  const float mountain = k.mountain;
  // A band of mild temperature: 1 from -0.2 to 0.2, falling to 0 at -0.4 and 0.4, so T = 0.3 gives
  // 0.5. Edges given high first make a falling ramp.
  const float Tm = SmoothStep(-0.4f, -0.2f, T) * SmoothStep(0.4f, 0.2f, T);
  if (k.w[0] > 0.0f) {
    // The weight multiplies each strength of its zone and the ramps reach at most 1, so a weight
    // of 0.4 here can never pass the 0.5 test.
    const float w = k.w[0];
    s[kBiomeFlowerMeadow] = w * Patch(p, 0.0011f * fx + 83.0f, 0.0011f * fz - 519.0f);
    s[kBiomeAutumnGrove] = w * Patch(p, 0.001f * fx - 277.0f, 0.001f * fz + 903.0f) * SmoothStep(0.55f, 0.35f, T);
  }
  if (k.w[1] > 0.0f) {
    const float w = k.w[1];
    s[kBiomePineTaiga] = w * SmoothStep(0.1f, 0.3f, -T);
    s[kBiomeClayCanyon] = w * SmoothStep(0.2f, 0.4f, std::max(k.desert, k.savanna)) * (1.0f - mountain) *
                          SmoothStep(-0.1f, 0.1f, SimplexFbm2D(p, 0.0008f * fx - 311.0f, 0.0008f * fz + 45.0f));
  }
  if (k.w[2] > 0.0f) {
    const float w = k.w[2];
    s[kBiomeBambooSanctuary] = w * Patch(p, 0.001f * fx + 1201.0f, 0.001f * fz - 87.0f) * SmoothStep(-0.3f, -0.1f, T) *
                               SmoothStep(0.5f, 0.3f, T) * SmoothStep(-0.1f, 0.1f, H);
    s[kBiomeWindySteppe] = w * SmoothStep(0.1f, -0.1f, H) * SmoothStep(0.45f, 0.25f, T) * SmoothStep(-0.55f, -0.35f, T);
    s[kBiomeMangroveBayou] = w * SmoothStep(0.15f, 0.35f, T) * SmoothStep(0.1f, 0.3f, H) * k.L1 *
                             (1.0f - SmoothStep(0.05f, 0.3f, c)) * (1.0f - mountain);
    // The trench in the fifth zone uses this same ramp, so only the zone weights tell the two
    // apart. Both need c below -0.45.
    s[kBiomeDeepOcean] = w * SmoothStep(-0.35f, -0.55f, c);
  }
  if (k.w[3] > 0.0f) {
    const float w = k.w[3];
    s[kBiomeFungalCanopy] = w * Patch(p, 0.0009f * fx + 1777.0f, 0.0009f * fz + 311.0f) * SmoothStep(0.1f, 0.3f, H) *
                            SmoothStep(0.5f, 0.3f, T);
    s[kBiomeBlueGlacier] = w * SmoothStep(0.35f, 0.55f, -T);
    s[kBiomeVolcanicRidge] = w * SmoothStep(0.0f, 0.2f, T) * SmoothStep(0.2f, 0.45f, mountain);
    s[kBiomeDarkwoodMire] = w * Patch(p, 0.0009f * fx - 2333.0f, 0.0009f * fz + 64.0f) * SmoothStep(-0.1f, 0.1f, H) *
                            SmoothStep(0.45f, 0.25f, T) * SmoothStep(-0.5f, -0.3f, T);
    s[kBiomeMysticOasis] = w * SmoothStep(0.3f, 0.5f, k.desert);
    // Overlaps the volcanic ridge of the same zone: at T = 0.125 both temperature ramps give about
    // 0.68. The mountain list then settles it in favour of the ridge, which comes earlier.
    s[kBiomeCloudHighlands] =
        w * SmoothStep(0.2f, 0.45f, mountain) * SmoothStep(0.25f, 0.05f, T) * SmoothStep(-0.45f, -0.25f, T);
  }
  if (k.w[4] > 0.0f) {
    const float w = k.w[4];
    s[kBiomeToxicBog] = w * SmoothStep(0.15f, 0.35f, H) * SmoothStep(-0.4f, -0.2f, T) * SmoothStep(0.45f, 0.3f, T) *
                        k.L1 * (1.0f - SmoothStep(0.1f, 0.4f, c)) * (1.0f - mountain);
    s[kBiomeAshWasteland] = w * SmoothStep(0.2f, 0.4f, T) * SmoothStep(0.05f, -0.15f, H);
    s[kBiomePrimordialForest] = w * SmoothStep(0.08f, 0.28f, T) * SmoothStep(-0.05f, 0.15f, H);
    s[kBiomePermafrostWastes] = w * SmoothStep(0.32f, 0.52f, -T);
    s[kBiomeCrystalSpireForest] = w * Tm * Mask(p, k, 2711.0f, -903.0f, -0.05f);
    s[kBiomeAbyssalTrench] = w * SmoothStep(-0.35f, -0.55f, c);
    s[kBiomeShadowblight] = w * Tm * SmoothStep(0.3f, 0.1f, H) * Mask(p, k, -1609.0f, 3307.0f, -0.05f);
  }
  if (k.w[5] > 0.0f) {
    const float w = k.w[5];
    s[kBiomeCelestialGlade] = w * Tm * SmoothStep(-0.3f, -0.1f, H) * Mask(p, k, -4127.0f, -2203.0f, -0.12f);
    s[kBiomeInfernalCore] = w * SmoothStep(0.1f, 0.3f, T) * SmoothStep(0.15f, 0.4f, mountain);
    s[kBiomeVoidTearWastes] = w * SmoothStep(0.1f, 0.3f, c) * Mask(p, k, 5003.0f, 1777.0f, -0.05f);
    s[kBiomeThunderSpirePeaks] = w * SmoothStep(0.2f, 0.45f, mountain) * SmoothStep(0.15f, -0.05f, T);
    s[kBiomeTitansGraveyard] =
        w * SmoothStep(0.05f, -0.15f, H) * SmoothStep(-0.3f, -0.1f, T) * Mask(p, k, 3119.0f, -4409.0f, -0.05f);
    // No climate ramp applies, so besides weight and mask only the candidate lists limit where it
    // appears.
    s[kBiomeFloatingSkyIslands] = w * Mask(p, k, -777.0f, 6113.0f, 0.2f);
    s[kBiomeGlassDesert] = w * SmoothStep(0.3f, 0.5f, k.desert);
  }
  // Set outside the zone blocks, and in no candidate list: ChooseSpecialBiome never returns this
  // id, so callers see the edge only through the array.
  s[kBiomeWorldsEdge] = k.E;
}

uint8_t ChooseBaseBiome(int h, float water, const ClimateState& k, int snowLine) {
  // Passes the 0.6 limit used below at a T of about -0.48.
  const float cold = SmoothStep(0.25f, 0.65f, -k.T);
  bool climateStep = false;  // step 5 without the beach test
  if (h <= 61) {
    // Tested before the river, so water in low columns with a small L1 is ocean however high the
    // river value is.
    if (k.L1 < 0.5f) return kBiomeOcean;
    if (water > 0.45f) return kBiomeRiver;
  } else if (h <= 65) {
    if (water > 0.45f) return kBiomeRiver;
  } else {
    if (water > 0.45f) return kBiomeRiver;
    // Comes before the snow test, so high peaks stay mountains even above the snow line.
    if (k.mountain > 0.55f && h >= 90) return kBiomeMountains;
    climateStep = true;
  }
  // Only heights up to 65 get here with the flag unset. Being ahead of the snow test, it keeps
  // cold shores as beach.
  if (!climateStep && k.L1 < 0.75f && k.wet < 0.5f) return kBiomeBeach;
  // With a snow line of 100, height 97 can still get a temperate biome, while 98 is snowy.
  if (h < snowLine - 2 && cold <= 0.6f) {
    if (k.wet > 0.5f) return kBiomeSwamp;
    if (k.desert > 0.5f) return kBiomeDesert;
    // The jungle mask counts only inside forest; where forest is 0.55 or less it is ignored.
    if (k.forest > 0.55f) return k.jungle > 0.5f ? kBiomeJungle : kBiomeForest;
    if (k.savanna > 0.5f) return kBiomeSavanna;
    return kBiomePlains;
  }
  return kBiomeSnowy;
}

uint8_t ChooseSpecialBiome(uint8_t baseBiome, const float s[kBiomeCount], float forest, float* strength) {
  const CandidateList list = CandidatesOf(baseBiome);
  const float fe = SmoothStep(0.2f, 0.4f, forest);
  for (int i = 0; i < list.count; ++i) {
    const Candidate& cand = list.items[i];
    float v = s[cand.biome];
    if (cand.forestScaled) v *= fe;
    // The test is strict and uses the scaled value: strength 0.8 with forest 0.3 becomes 0.4 and
    // fails, leaving the search to go on down the list.
    if (v > 0.5f) {
      *strength = v;
      return cand.biome;
    }
  }
  *strength = 0.0f;
  return baseBiome;
}

}  // namespace game

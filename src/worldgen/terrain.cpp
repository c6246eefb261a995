/*
 * Sets up a generator from a seed and works out everything the world knows about a single block
 * column. Sampling runs from broad noise fields to climate masks, from those to special biome
 * strengths, then to the height, and picks the biome last, since that choice depends on the
 * finished height and water. It reads only the generator's noise table, centre and settings and
 * touches no cache, so a column comes out the same whichever column is sampled first.
 */
#include "worldgen/terrain.h"

#include <algorithm>
#include <cmath>

#include "worldgen/biomes.h"
#include "worldgen/noise.h"

namespace game {

// Overwrites the whole state, so a caller that wants its own centre, settings or structure tables
// has to set them after this call.
void TerrainGenerator::Init(TerrainGenerator& gen, uint32_t seed) {
  BuildPermutation(gen.perm, seed);
  gen.seed = seed;
  gen.structures = nullptr;
  gen.dungeonTemplates = nullptr;
  gen.structureMarkers = 0;
  gen.itemLookup = 0;
  gen.centreX = 0;
  gen.centreZ = 0;
  gen.cradleRadius = 0.0f;
  gen.settings = GenerationSettings::Get();
  ClearGeneratorCaches(gen);
}

// References into the settlement cache die here. The structure plans are freed through the release
// function stored beside them, because their type is not known in this code.
void ClearGeneratorCaches(TerrainGenerator& gen) {
  gen.caverns.clear();
  gen.settlementCells.clear();
  gen.structureCaches.Reset();
}

namespace {

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Sharp ridges for mountain crests.
float Ridge(const uint8_t* p, float a, float b) {
  // One minus the absolute noise peaks at 1 where the noise crosses zero, which draws crests as
  // thin lines. Each further octave is 2.03 times finer.
  const float r1 = 1.0f - std::fabs(SimplexNoise2D(p, a, b));
  const float r2 = 1.0f - std::fabs(SimplexNoise2D(p, 2.03f * a, 2.03f * b));
  const float r3 = 1.0f - std::fabs(SimplexNoise2D(p, 4.1208997f * a, 4.1208997f * b));
  // Finer ridges are weighted by the coarser ones, so detail gathers on the crests and valleys
  // stay smooth. The divisor 1.56 is 1 + 0.4 + 0.16, which brings the highest possible sum back to
  // 1.
  const float w = r2 * r2 * std::min(1.0f, 1.8f * r1 * r1);
  return (r1 * r1 + 0.4f * w + 0.16f * r3 * r3 * std::min(1.0f, 1.8f * w)) / 1.56f;
}

}  // namespace

// With a zoneDistance of 2, a point 4000 blocks out lies at 2 zone kilometres. SampleTerrainColumn
// adds noise to this distance before choosing zones, so near a zone border the two can disagree.
float ZoneKm(const TerrainGenerator& gen, float x, float z) {
  const float dx = x - static_cast<float>(gen.centreX);
  const float dz = z - static_cast<float>(gen.centreZ);
  return std::sqrt(dx * dx + dz * dz) * 0.001f / gen.settings->zoneDistance;
}

void SampleTerrainColumn(ColumnSample& out, const TerrainGenerator& gen, int32_t x, int32_t z) {
  // The lava, oasis and void masks are written only in some branches below and rely on this reset
  // to be 0 elsewhere.
  out = ColumnSample{};
  const GenerationSettings& S = gen.Settings();
  const uint8_t* p = gen.perm;
  ClimateState k;
  const float fx = static_cast<float>(x);
  const float fz = static_cast<float>(z);
  k.fx = fx;
  k.fz = fz;

  // 1. Domain warp.
  const float wx = fx + 180.0f * SimplexFbm2D(p, 0.0007f * fx + 17.3f, 0.0007f * fz - 41.1f);
  // Different offsets into the one noise table make the two shifts unrelated. The same trick
  // separates the other fields below, so reusing an offset at the same scale would make two fields
  // move together.
  const float wz = fz + 180.0f * SimplexFbm2D(p, 0.0007f * fx - 93.7f, 0.0007f * fz + 12.9f);
  k.wx = wx;
  k.wz = wz;
  // Dividing by biomeSize stretches continents, climate and mountain ranges. Rivers and fine
  // detail use undivided coordinates and keep their width.
  const float bx = wx / S.biomeSize, bz = wz / S.biomeSize;
  const float ux = fx / S.biomeSize, uz = fz / S.biomeSize;

  // 2. Continent, 3. climate.
  float c = SimplexOctaves2D(p, 0.0003f * bx + 211.0f, 0.0003f * bz - 87.0f, 5);
  const float T = std::clamp(
      1.7f * SimplexOctaves2D(p, 0.0002f * ux - 511.0f, 0.0002f * uz + 733.0f, 3) + S.temperatureShift, -1.0f, 1.0f);
  const float H = std::clamp(
      1.7f * SimplexOctaves2D(p, 0.00028f * ux + 377.0f, 0.00028f * uz + 199.0f, 3) + S.humidityShift, -1.0f, 1.0f);
  out.temperature = T;
  out.humidity = H;

  const float cdx = fx - static_cast<float>(gen.centreX);
  const float cdz = fz - static_cast<float>(gen.centreZ);
  const float centreDist = std::sqrt(cdx * cdx + cdz * cdz);

  // 4. One island in the middle of the sea.
  if (S.shape == kShapeIsland) {
    const float d = centreDist * 0.001f;
    // The coast radius wobbles with noise. For islandKm 2 and noise 0, land is certain up to 1.6
    // km and open sea begins at 2.1 km. Inside, c is at least 0.08, which puts the coast ramp L1
    // at 1.
    const float R = S.islandKm * (1.0f + 0.15f * SimplexFbm2D(p, 0.0015f * fx + 97.0f, 0.0015f * fz - 53.0f));
    const float t = SmoothStep(0.8f * R, 1.05f * R, d);
    c = Lerp(std::max(c, 0.08f), -0.6f, t);
  }
  k.c = c;
  k.T = T;
  k.H = H;

  // 5. Land ramps.
  const float L1 = SmoothStep(-0.2f, -0.04f, c);
  const float L2 = SmoothStep(-0.04f, 0.3f, c);
  const float cold = SmoothStep(0.25f, 0.65f, -T);
  k.L1 = L1;

  // 6. Detail.
  const float detail = SimplexOctaves2D(p, 0.011f * wx, 0.011f * wz, 4);
  const float fine = SimplexNoise2D(p, 0.06f * fx, 0.06f * fz);

  // 7. Mountains, 8. forest, 9. climate masks.
  const float M = SimplexOctaves2D(p, 0.0006f * bx + 421.0f, 0.0006f * bz - 137.0f, 3);
  const float q = SmoothStep(0.0f, 0.45f, M);
  float mountain = Smooth01(4.0f * c) * q;
  const float forest =
      SmoothStep(-0.05f, 0.35f, 0.45f * SimplexFbm2D(p, 0.0015f * ux + 913.0f, 0.0015f * uz - 271.0f) + H);
  float wet = SmoothStep(0.3f, 0.55f, H) * SmoothStep(-0.35f, 0.0f, T) * (1.0f - SmoothStep(0.1f, 0.35f, c)) * L1 *
              (1.0f - mountain);
  // Edges given from high to low turn a ramp round: the dryness factor is 1 at H 0 and falls to 0
  // at H 0.3.
  const float savanna = SmoothStep(0.3f, 0.55f, T) * SmoothStep(0.3f, 0.0f, H);
  const float desert = SmoothStep(0.4f, 0.65f, T) * SmoothStep(-0.1f, -0.4f, H) * (1.0f - mountain);
  const float jungle = SmoothStep(0.25f, 0.5f, T) * SmoothStep(0.15f, 0.4f, H);
  k.mountain = mountain;
  k.forest = forest;
  k.wet = wet;
  k.savanna = savanna;
  k.desert = desert;
  k.jungle = jungle;

  // 10. Distance zones.
  const float zoneKm = centreDist * 0.001f / S.zoneDistance;
  const float zj = zoneKm + 0.2f * SimplexFbm2D(p, 0.0012f * fx - 641.0f, 0.0012f * fz + 257.0f);
  const float r1 = SmoothStep(1.4f, 1.6f, zj);
  const float r2 = SmoothStep(3.9f, 4.1f, zj);
  const float r3 = SmoothStep(9.8f, 10.2f, zj);
  const float r4 = SmoothStep(19.8f, 20.2f, zj);
  const float r5 = SmoothStep(39.8f, 40.2f, zj);
  // No two ramps are in transition at once, so the six weights add up to 1. At zj 1.5 the first
  // two are 0.5 each; at zj 7 only w[2] is set.
  k.w[0] = 1.0f - r1;
  k.w[1] = r1 * (1.0f - r2);
  k.w[2] = r2 * (1.0f - r3);
  k.w[3] = r3 * (1.0f - r4);
  k.w[4] = r4 * (1.0f - r5);
  k.w[5] = r5;
  const float edge = S.edgeKm / S.zoneDistance;
  const float E = SmoothStep(edge - 0.5f, edge + 0.5f, zj);
  k.E = E;
  float str[kBiomeCount];
  // The strengths shape the height below and also pick the biome at the end, so landform and biome
  // fade in together. Later changes to k reach only ChooseBaseBiome.
  SpecialBiomeStrengths(p, k, str);

  // 11. Ocean floor.
  float O =
      44.0f + 14.0f * SmoothStep(-0.55f, -0.2f, c) + 3.0f * detail - 22.0f * Smooth01(str[kBiomeDeepOcean] / 0.7f);
  if (str[kBiomeAbyssalTrench] > 0.0f) {
    const float a = str[kBiomeAbyssalTrench];
    const float f = SimplexFbm2D(p, 0.0021f * wx - 3301.0f, 0.0021f * wz + 719.0f);
    O -= Smooth01(a / 0.7f) * (26.0f + 12.0f * SmoothStep(0.9f, 0.97f, 1.0f - std::fabs(f)));
  }

  // 12. Lowlands.
  const float B = 67.5f + 3.0f * L2 + 3.0f * detail + 0.6f * fine;
  const float Fh = 68.5f + 4.0f * L2 + 7.0f * detail;
  const float Sw = 63.7f + 1.4f * fine + 1.2f * detail;
  // Each blend works on the result of the one before, so later ones win: swamp flattens forest
  // hills, and the biome shapes below override both.
  float G = Lerp(Lerp(B, Fh, forest), Sw, wet);
  if (desert > 0.0f) {
    const float dn = 1.0f - std::fabs(SimplexNoise2D(p, 0.018f * wx + 71.0f, 0.045f * wz - 19.0f));
    G = Lerp(G, 68.0f + 2.0f * L2 + 6.0f * (dn * dn) + 2.0f * detail, desert);
  }
  if (str[kBiomeClayCanyon] > 0.0f) {
    const float m = SimplexOctaves2D(p, 0.0045f * wx + 501.0f, 0.0045f * wz - 77.0f, 3);
    // Two narrow ramps make cliffs between flat levels. With L2 and detail at 0 the ground stands
    // at 70, 90 or 99.
    const float mesa =
        70.0f + 2.0f * L2 + 1.5f * detail + 20.0f * SmoothStep(0.03f, 0.07f, m) + 9.0f * SmoothStep(0.24f, 0.28f, m);
    G = Lerp(G, mesa, Smooth01(str[kBiomeClayCanyon] / 0.6f));
  }
  if (str[kBiomeMangroveBayou] > 0.0f) G = Lerp(G, Sw, SmoothStep(0.2f, 0.6f, str[kBiomeMangroveBayou]));
  if (str[kBiomeToxicBog] > 0.0f) G = Lerp(G, Sw, SmoothStep(0.2f, 0.6f, str[kBiomeToxicBog]));
  if (str[kBiomePermafrostWastes] > 0.0f) {
    G += 6.0f * SmoothStep(0.45f, 0.8f, SimplexNoise2D(p, 0.022f * fx + 913.0f, 0.022f * fz - 271.0f)) *
         SmoothStep(0.3f, 0.7f, str[kBiomePermafrostWastes]);
  }
  if (str[kBiomePrimordialForest] > 0.0f) G += 4.0f * detail * SmoothStep(0.3f, 0.7f, str[kBiomePrimordialForest]);
  if (str[kBiomeTitansGraveyard] > 0.0f) {
    G = Lerp(G, 68.0f + 2.0f * L2 + 1.5f * detail, 0.8f * SmoothStep(0.3f, 0.8f, str[kBiomeTitansGraveyard]));
  }

  // 13. Mountain height.
  float h = G;
  // This blend starts at M -0.1, before the mountain mask does at 0, so the ground already climbs
  // towards 70 as foothills before any peak rises.
  const float mBlend = Smooth01(4.0f * c) * SmoothStep(-0.1f, 0.2f, M);
  if (mBlend != 0.0f) {
    const float q2 = q * q;
    const float Hm =
        40.0f * q2 * Ridge(p, 0.0024f * wx, 0.0024f * wz) + 70.0f + 58.0f * q2 + (3.0f * q2 + 3.0f) * detail;
    h = Lerp(G, Hm, mBlend);
  }

  // 14. Terraces of the cloud highlands.
  const float cloudHighlands = str[kBiomeCloudHighlands];
  if (cloudHighlands > 0.0f && h > 84.0f) {
    const float u = (h - 84.0f) / 9.0f;
    const float kf = std::floor(u);
    // Each 9-block step is flat for its first 70 percent and then climbs. A height of 90 drops to
    // 84, while 92 becomes about 90.2.
    const float terrace = 84.0f + 9.0f * (kf + SmoothStep(0.7f, 1.0f, u - kf));
    h = Lerp(h, terrace, SmoothStep(0.3f, 0.7f, cloudHighlands));
  }
  // 15. Thunder spires.
  if (str[kBiomeThunderSpirePeaks] > 0.0f && h > 94.0f) {
    const float r = Ridge(p, 0.0065f * wx + 211.0f, 0.0065f * wz - 97.0f);
    // Cubing the ridge leaves only narrow needles. The last factor grows from 0 at height 94 to 1
    // at 124, so no ledge appears where the rule sets in.
    h += 34.0f * (r * r * r) * SmoothStep(0.3f, 0.7f, str[kBiomeThunderSpirePeaks]) * Smooth01((h - 94.0f) / 30.0f);
  }
  // 16. Calderas of the infernal core.
  if (str[kBiomeInfernalCore] > 0.0f) {
    const float i = str[kBiomeInfernalCore];
    const float pp = SmoothStep(0.12f, 0.3f, SimplexFbm2D(p, 0.0035f * fx - 1907.0f, 0.0035f * fz + 4421.0f));
    // Taking the minimum means a caldera can only dig, never fill a hollow.
    h = std::min(h, Lerp(h, 60.0f + 1.5f * fine, pp * SmoothStep(0.3f, 0.7f, i)));
    out.lavaMask = SmoothStep(0.3f, 0.6f, i);
  }
  // 17. Ponds of the oasis.
  if (str[kBiomeMysticOasis] > 0.0f) {
    const float o = str[kBiomeMysticOasis];
    const float m = SimplexFbm2D(p, 0.006f * fx + 913.0f, 0.006f * fz - 451.0f);
    // The lake mask begins at lower noise than the pond itself, so it also covers a ring of shore,
    // which the surface stage can turn to grass.
    out.oasisLake = o * SmoothStep(0.3f, 0.42f, m);
    const float pond = o * SmoothStep(0.42f, 0.52f, m);
    h = std::min(h, Lerp(h, 61.0f + fine, pond));
  }
  // 18. Relief.
  if (S.reliefScale != 1.0f) h = (h - 68.0f) * S.reliefScale + 68.0f;

  // 19. Rivers and lakes.
  const float R = std::fabs(SimplexOctaves2D(p, 0.0009f * wx + 55.0f, 0.0009f * wz - 312.0f, 3));
  // Rivers follow the zero lines of the noise, full width below 0.0042 and gone at 0.012. They
  // fade out in high mountains, where they would cut deep gorges.
  const float river = L1 * (1.0f - SmoothStep(0.0042f, 0.012f, R)) * (1.0f - SmoothStep(0.35f, 0.7f, mountain));
  const float lake = L1 * SmoothStep(0.5f, 0.6f, SimplexFbm2D(p, 0.0022f * fx - 733.0f, 0.0022f * fz + 91.0f)) *
                     (1.0f - mountain) * (1.0f - wet);
  float water = std::max(lake, river);

  // 20. Final height.
  if (S.shape == kShapeFlat) {
    // The masks are cleared along with the height, so mountains, swamps and water do not influence
    // the base biome of a flat world. Climate still does.
    h = static_cast<float>(S.flatHeight);
    mountain = 0.0f;
    wet = 0.0f;
    water = 0.0f;
  } else {
    float y = Lerp(O, h, L1);
    // The bed lies at 60.5 in the middle of the river and 62.5 at its edge. Carving comes after
    // the relief scaling, so water depth does not change with it, and the minimum keeps a deeper
    // sea floor.
    y = std::min(y, Lerp(y, 60.5f + 2.0f * R / 0.012f, river));
    h = std::min(y, Lerp(y, 59.0f + fine, lake));
  }
  k.mountain = mountain;
  k.wet = wet;

  // 21. Snow line.
  out.snowLine =
      145 - static_cast<int32_t>(46.0f * cold) + static_cast<int32_t>(24.0f * SmoothStep(0.3f, 0.6f, cloudHighlands));

  // 22. Height.
  int32_t height = static_cast<int32_t>(std::floor(h));
  // Ordinary ground stays within 8 to 178; only void columns go lower, further down.
  if (height <= 7) height = 8;
  if (height > 178) height = 178;

  out.mountain = mountain;
  out.forest = forest;
  out.wet = wet;
  out.water = water;
  out.savanna = savanna;
  out.desert = desert;
  out.jungle = jungle;

  // 23. Biome.
  out.baseBiome = ChooseBaseBiome(height, water, k, out.snowLine);
  float strength = 0.0f;
  out.biome = ChooseSpecialBiome(out.baseBiome, str, forest, &strength);
  out.biomeStrength = strength;
  if (out.biome == kBiomeVoidTearWastes) {
    // Narrow chasms open in the heart of the tear.
    const float f = SimplexFbm2D(p, 0.0045f * wx + 811.0f, 0.0045f * wz - 2917.0f);
    out.voidMask = (1.0f - SmoothStep(0.018f, 0.04f, std::fabs(f))) * SmoothStep(0.6f, 0.9f, out.biomeStrength);
  }

  // 24. The world's edge crumbles into the void.
  if (E > 0.5f) {
    out.biome = kBiomeWorldsEdge;
    out.biomeStrength = E;
    // As pe goes from 0 to 1, the noise level below which ground is lost rises from about -0.5 to
    // about 0.4. First there are scattered holes, and three zone kilometres on only islands
    // remain.
    const float pe = SmoothStep(edge, edge + 3.0f, zoneKm);
    const float N = SimplexOctaves2D(p, 0.011f * fx - 6007.0f, 0.011f * fz + 401.0f, 3);
    out.voidMask = 1.0f - SmoothStep(0.95f * pe - 0.55f, 0.95f * pe - 0.5f, N);
    if (S.edgeKm < 62.0f) out.voidMask = std::max(out.voidMask, SmoothStep(edge + 3.0f, edge + 4.0f, zoneKm));
  }
  // This runs after the biome choice, so the base biome still describes the ground that would have
  // stood here. SurfaceMaterialsAt tests the same 0.5 and must agree with it.
  if (out.voidMask > 0.5f) {
    height = 2;
    out.water = 0.0f;
  }
  out.height = height;
}

// The returned function holds a reference, so the generator must outlive it. Every call samples a
// full column, which is costly in a tight loop.
BiomeSampler TerrainBiomeSampler(const TerrainGenerator& generator) {
  return [&generator](int32_t x, int32_t z, uint8_t& biome, uint8_t& baseBiome) {
    ColumnSample sample;
    SampleTerrainColumn(sample, generator, x, z);
    biome = sample.biome;
    baseBiome = sample.baseBiome;
  };
}

}  // namespace game

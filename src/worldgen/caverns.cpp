/*
 * Decides where the large caverns lie and which stratum a cave cell belongs to. CavernAt answers
 * for one lattice cell, from the generator's cache or through ComputeCavern; GatherColumnCaverns
 * collects the 36 cells around a terrain column and lists the caverns near enough to touch it. For
 * a single block column BuildCaveContext cuts that list down to height ranges, which CaveStratumAt
 * tests for a given y. The context keeps pointers into the ColumnCaverns, which must outlive it.
 */
#include "worldgen/caverns.h"

#include <algorithm>
#include <cmath>

#include "world/keys.h"
#include "worldgen/biomes.h"
#include "worldgen/floor_div.h"
#include "worldgen/gen_hash.h"
#include "worldgen/noise.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// Past this size the cache is emptied in one go; lost entries are worked out again when next asked
// for.
constexpr std::size_t kCavernCacheLimit = 16384;

// The threshold applies to the two special biomes alone. ComputeCavern passes 0.55,
// BuildCaveContext a noisy value around it, so that the borders between strata come out ragged.
bool IsColdCentre(const ColumnSample& s, float threshold) {
  return s.baseBiome == kBiomeSnowy || s.temperature < -0.5f ||
         ((s.biome == kBiomeBlueGlacier || s.biome == kBiomePermafrostWastes) && s.biomeStrength > threshold);
}

bool IsLushCentre(const ColumnSample& s, float threshold) {
  if (s.baseBiome == kBiomeSwamp || s.baseBiome == kBiomeJungle) return true;
  switch (s.biome) {
    case kBiomeBambooSanctuary:
    case kBiomeMangroveBayou:
    case kBiomeFungalCanopy:
    case kBiomeDarkwoodMire:
    case kBiomeToxicBog:
    case kBiomePrimordialForest:
      return s.biomeStrength > threshold;
    default:
      return false;
  }
}

bool IsVolcanicCentre(const ColumnSample& s, float threshold) {
  return (s.biome == kBiomeVolcanicRidge || s.biome == kBiomeAshWasteland || s.biome == kBiomeInfernalCore) &&
         s.biomeStrength > threshold;
}

// Decides the cavern of a cell; pure in the seed, the settings and the cell.
bool ComputeCavern(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, CavernSite& site) {
  const uint32_t h0 =
      WorldSalt(gen.seed) ^ (static_cast<uint32_t>(cellX) * kHashX) ^ (static_cast<uint32_t>(cellZ) * kHashZ);
  const uint32_t a = Mix(h0 ^ 0x48F46ACBu);
  // Lets 62 draws in 100 go on. A later false return leaves site partly filled, so the result has
  // to be checked before the site is used.
  if (a % 100 >= 62) return false;
  site.x = kCavernCell * cellX + 26 + static_cast<int32_t>((a >> 7) % 60);
  site.z = kCavernCell * cellZ + 26 + static_cast<int32_t>((a >> 15) % 60);
  ColumnSample centre;
  SampleTerrainColumn(centre, gen, site.x, site.z);
  if (centre.voidMask > 0.5f) return false;
  const int32_t H = centre.height;

  const uint32_t b = Mix(h0 ^ 0x210AA30Cu);
  site.rx = static_cast<float>(16 + b % 13);
  site.rz = static_cast<float>(16 + (b >> 4) % 13);
  site.ry = static_cast<float>(11 + (b >> 8) % 10);

  const float zone = ZoneKm(gen, static_cast<float>(site.x), static_cast<float>(site.z));
  if (zone > 4.0f && ((b >> 12) % 100) < 35) {
    site.ry += 4.0f;
    site.kind = kStratumVoid;
    site.floor = 3;
    site.y = static_cast<int32_t>(0.55f * site.ry) + 3;
  } else {
    // lo keeps the cavern floor at 7 or higher; hi keeps the top, y + ry, at 14 below the surface
    // or at 92, whichever is lower. H = 80 and ry = 15 allow 15 to 51. The lo > hi test must come
    // before n, which would wrap around as unsigned.
    const int32_t lo = static_cast<int32_t>(0.55f * site.ry) + 7;
    const int32_t hi = H < 107 ? H - 14 - static_cast<int32_t>(site.ry) : 92 - static_cast<int32_t>(site.ry);
    if (lo > hi) return false;
    const uint32_t c = Mix(h0 ^ 0xD137138Eu);
    const uint32_t n = static_cast<uint32_t>(hi - lo + 1);
    // Taking the larger of two draws pulls caverns towards the upper end of the range.
    site.y = lo + static_cast<int32_t>(std::max(c % n, (b >> 16) % n));
    site.floor = site.y - static_cast<int32_t>(0.55f * site.ry);
    const int32_t f = site.floor;
    // The order settles overlaps: a floor at 14 or lower is magma in any climate, and cold is
    // tested before lush, so a centre that is both does not become fungal.
    if (f <= 14)
      site.kind = kStratumMagma;
    else if (IsVolcanicCentre(centre, 0.55f) && f <= 39)
      site.kind = kStratumMagma;
    else if (IsColdCentre(centre, 0.55f))
      site.kind = f <= 60 ? kStratumGlacial : kStratumLimestone;
    else if (IsLushCentre(centre, 0.55f) && f <= 40)
      site.kind = kStratumFungal;
    else if (f <= 43)
      site.kind = kStratumGeode;
    else if (f <= 59)
      site.kind = kStratumFault;
    else
      site.kind = kStratumLimestone;
  }
  site.hash = (b * 0x9E3779B9u) ^ a;

  site.entrance = 0;
  // The shift leaves 0 to 127 and the remainder folds 100 to 127 onto 0 to 27, so the test holds
  // for 68 of the 128 values.
  if (((a >> 25) % 100) <= 39) {
    const uint32_t e = Mix(h0 ^ 0xF920DB4Du);
    const int32_t ex = static_cast<int32_t>(e % 61) - 30;
    const int32_t ez = static_cast<int32_t>((e >> 6) % 61) - 30;
    site.entranceX = site.x + static_cast<int32_t>((static_cast<float>(ex) * 0.01f) * site.rx);
    site.entranceZ = site.z + static_cast<int32_t>((static_cast<float>(ez) * 0.01f) * site.rz);
    site.entranceRadius = static_cast<float>((e >> 12) & 3) * 0.5f + 2.5f;
    // The outer probes lie 6 to 8 blocks from the centre, 3.5 to 4 beyond the radius, so water,
    // lava or low ground found there also rules the entrance out.
    const int32_t step = static_cast<int32_t>(site.entranceRadius) + 4;
    static constexpr int32_t kProbe[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    bool ok = true;
    for (const auto& d : kProbe) {
      ColumnSample s;
      SampleTerrainColumn(s, gen, site.entranceX + d[0] * step, site.entranceZ + d[1] * step);
      if (s.height < 66 || s.water > 0.02f || s.voidMask > 0.5f || s.lavaMask > 0.5f) {
        ok = false;
        break;
      }
    }
    // The entrance position and radius stay filled in even when this ends at 0, so readers must
    // test entrance first.
    if (ok) site.entrance = IsInsideSettlement(gen, site.entranceX, site.entranceZ, 10) ? 0 : 1;
  }
  return true;
}

}  // namespace

bool CavernAt(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, CavernSite& out) {
  const uint64_t key = MakeColumnKey(cellX, cellZ);
  auto it = gen.caverns.find(key);
  if (it != gen.caverns.end()) {
    // The site is copied out, so clearing the cache later does not touch what the caller holds.
    out = it->second.site;
    return it->second.found;
  }
  if (gen.caverns.size() > kCavernCacheLimit) gen.caverns.clear();
  if (!gen.settings->caves) {
    out = CavernSite{};
    return false;
  }
  CavernCacheEntry entry;
  entry.found = ComputeCavern(gen, cellX, cellZ, entry.site);
  gen.caverns.emplace(key, entry);
  out = entry.site;
  return entry.found;
}

void GatherColumnCaverns(TerrainGenerator& gen, int32_t originX, int32_t originZ, ColumnCaverns& out) {
  out.count = 0;
  const int32_t c0x = FloorDiv(originX, kCavernCell);
  const int32_t c0z = FloorDiv(originZ, kCavernCell);
  // The six cells along an axis run from 2 before the column's own to 3 after it. cells and found
  // cover all 36, while list takes the caverns whose box of 1.6 radii plus 4 blocks overlaps the
  // column.
  out.cellX0 = c0x - 2;
  out.cellZ0 = c0z - 2;
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      CavernSite& site = out.cells[j][i];
      out.found[j][i] = CavernAt(gen, out.cellX0 + i, out.cellZ0 + j, site);
      if (!out.found[j][i]) continue;
      const int32_t mx = static_cast<int32_t>(1.6f * site.rx) + 4;
      const int32_t mz = static_cast<int32_t>(1.6f * site.rz) + 4;
      if (originX <= site.x + mx && site.x - mx <= originX + 31 && originZ <= site.z + mz &&
          site.z - mz <= originZ + 31) {
        out.list[out.count++] = site;
      }
    }
  }
}

void BuildCaveContext(const uint8_t* perm, const ColumnCaverns& caverns, const ColumnSample& sample, int32_t X,
                      int32_t Z, bool far, CaveContext& out) {
  out.count = 0;
  for (int i = 0; i < caverns.count && out.count < 4; ++i) {
    const CavernSite& c = caverns.list[i];
    const float ax = static_cast<float>(X - c.x) / c.rx;
    const float az = static_cast<float>(Z - c.z) / c.rz;
    const float d2 = ax * ax + az * az;
    // A cavern counts out to a scaled squared distance of 1.6, past its nominal radii. lo and hi
    // are the whole heights strictly inside: y = 30, ry = 12 and d2 = 0 give s = 15.18 and heights
    // 15 to 45.
    if (d2 < 1.6f) {
      const float s = c.ry * std::sqrt(1.6f - d2);
      const float cy = static_cast<float>(c.y);
      out.cavern[out.count] = &c;
      out.lo[out.count] = static_cast<int32_t>(std::floor(cy - s)) + 1;
      out.hi[out.count] = static_cast<int32_t>(std::ceil(cy + s)) - 1;
      ++out.count;
    }
  }
  const float fX = static_cast<float>(X), fZ = static_cast<float>(Z);
  out.wobble = 4.0f * SimplexNoise2D(perm, 0.03f * fX + 17.0f, 0.03f * fZ - 5.0f);
  const float e = 0.3f * SimplexNoise2D(perm, 0.05f * fX - 233.0f, 0.05f * fZ + 71.0f) + 0.55f;
  out.cold = IsColdCentre(sample, e);
  out.lush = IsLushCentre(sample, e);
  out.volcanic = IsVolcanicCentre(sample, e);
  out.far = far;
}

uint8_t CaveStratumAt(const CaveContext& ctx, int32_t y, bool& inCavern) {
  // Where caverns overlap, the first in list order sets the stratum.
  for (int i = 0; i < ctx.count; ++i) {
    if (ctx.lo[i] <= y && y <= ctx.hi[i]) {
      inCavern = true;
      return ctx.cavern[i]->kind;
    }
  }
  inCavern = false;
  // The wobble moves the bands up and down across the land: with no climate flag set, y = 42 is
  // fault at a wobble of 3 (d = 45) and geode at -3 (d = 39).
  const float d = static_cast<float>(y) + ctx.wobble;
  if (ctx.far && d < 14.0f) return kStratumVoid;
  if (d < 15.0f) return kStratumMagma;
  if (ctx.volcanic && d < 40.0f) return kStratumMagma;
  if (ctx.cold) {
    if (d < 20.0f) return ctx.lush ? kStratumFungal : kStratumGeode;
    if (d <= 60.0f) return kStratumGlacial;
    return kStratumLimestone;
  }
  if (ctx.lush && d <= 36.0f) return kStratumFungal;
  if (d < 44.0f) return kStratumGeode;
  if (d < 60.0f) return kStratumFault;
  return kStratumLimestone;
}

}  // namespace game

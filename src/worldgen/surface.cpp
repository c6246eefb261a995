/*
 * Picks the top and filler block of one column from its terrain sample, height and slope, and sets
 * the flags that say which special ground it belongs to. Soft borders come from dithering: one
 * hash of the position yields several percentages, which are held against how strongly a biome or
 * mask applies there. Larger patches, such as magma, follow simplex noise instead. Nothing is kept
 * between calls, so equal arguments give equal ground.
 */
#include "worldgen/surface.h"

#include <cmath>

#include "worldgen/biomes.h"
#include "world/blocks.h"
#include "worldgen/noise.h"
#include "worldgen/terrain.h"

namespace game {

// Halving before the floor makes each band two blocks thick: with offset 0, heights 70 and 71 both
// fall in band 35. The band number is then hashed to a percentage, so the colours take shares of
// 32, 26, 18, 17 and 7. Neighbouring bands may draw the same colour and then look like one thicker
// layer.
uint8_t TerracottaBandAt(int32_t y, float offset) {
  const int32_t band = static_cast<int32_t>(std::floor((static_cast<float>(y) + offset) * 0.5f));
  uint32_t u = static_cast<uint32_t>(band) * 0x8DA6B343u ^ 0x3B6EFE75u;
  u = (u ^ (u >> 13)) * 0x5BD1E995u;
  u = u ^ (u >> 15);
  const uint32_t r = u % 100;
  if (r < 32) return block::kTerracottaRed;
  if (r < 58) return block::kTerracottaOrange;
  if (r < 76) return block::kTerracottaCream;
  if (r < 93) return block::kTerracottaBrown;
  return block::kSandstone;
}

namespace {

// Top and filler travel as a pair, so a branch cannot change one and forget the other.
struct Pick {
  uint8_t top;
  uint8_t filler;
};

inline Pick Both(uint8_t b) { return {b, b}; }

}  // namespace

// The order of the branches is the priority: void, then the cores of six harsh biomes above height
// 63, then low ground, then ordinary land. Moving a branch changes which rule wins where two
// apply.
SurfaceMaterials SurfaceMaterialsAt(const uint8_t* perm, const ColumnSample& s, int32_t x, int32_t z, int32_t height,
                                    int32_t slope) {
  using namespace block;
  SurfaceMaterials m;
  // The casts to unsigned let negative coordinates wrap in a defined way. The seed takes no part,
  // so only the sample and the noise table differ between worlds.
  uint32_t u = static_cast<uint32_t>(z) * 0xCB1AB31Fu ^ static_cast<uint32_t>(height) * 0xD8163841u ^
               static_cast<uint32_t>(x) * 0x8DA6B343u ^ 0xE96F6331u;
  u = (u ^ (u >> 13)) * 0x5BD1E995u;
  u = u ^ (u >> 15);
  // All four percentages are cut from the same hash at different shifts. Tests that share one of
  // them are nested: a column that passes d3 < 30 also passes d3 < 50.
  const uint32_t d0 = u % 100;
  const uint32_t d3 = (u >> 3) % 100;
  const uint32_t d7 = (u >> 7) % 100;
  const uint32_t d9 = (u >> 9) % 100;

  // Sand thickens with the desert mask: at 0.45 the ramp is at its middle and about half the
  // columns turn to sand, and from 0.6 on all of them do.
  const bool sandPatch = s.desert > 0.3f && SmoothStep(0.3f, 0.6f, s.desert) > 0.01f * static_cast<float>(d7);
  // Share of columns that count as the biome's core. A strength of 0.5 gives 0, 0.65 about 50 and
  // 0.8 or more 100, so special ground thins out towards the biome's border.
  const uint32_t pct = static_cast<uint32_t>(100.0f * SmoothStep(0.5f, 0.8f, s.biomeStrength));
  const bool inCore = d3 < pct;
  m.inCore = inCore ? 1 : 0;
  const uint8_t biome = s.biome;
  const uint8_t base = s.baseBiome;
  if (biome == kBiomeClayCanyon) {
    m.clayBands = 1;
    // Slow noise shifts the bands up and down by a few blocks, so they roll across the canyon
    // instead of lying level. The offset is returned in m, so that blocks further down can use the
    // same bands.
    m.bandOffset = 2.5f * SimplexNoise2D(perm, 0.012f * static_cast<float>(x), 0.012f * static_cast<float>(z));
  }
  m.isVoid = s.voidMask > 0.5f ? 1 : 0;
  // Outside the core these flags stay 0, so a dithered border column gets neither the special top
  // nor the special crust.
  if (inCore) {
    m.volcanic = (biome == kBiomeVolcanicRidge || biome == kBiomeInfernalCore) ? 1 : 0;
    m.glacier = biome == kBiomeBlueGlacier ? 1 : 0;
    m.stormPeak = biome == kBiomeThunderSpirePeaks ? 1 : 0;
    m.voidBiome = (biome == kBiomeVoidTearWastes || biome == kBiomeWorldsEdge) ? 1 : 0;
  }
  const float fx = static_cast<float>(x);
  const float fz = static_cast<float>(z);

  Pick p{0, 0};
  bool chosen = false;
  auto set = [&](Pick v) {
    p = v;
    chosen = true;
  };

  // Void has to be tested first: SampleTerrainColumn drops such columns to height 2, and the
  // branch for heights up to 63 would otherwise cover them with sea floor.
  if (s.voidMask > 0.5f) {
    set(d0 < 7 ? Pick{kVoidGlow, kVoidStone} : Both(kVoidStone));
  } else if (height > 63 && inCore &&
             (biome == kBiomeBlueGlacier || biome == kBiomeInfernalCore || biome == kBiomeVolcanicRidge ||
              biome == kBiomeThunderSpirePeaks || biome == kBiomeVoidTearWastes || biome == kBiomeWorldsEdge)) {
    switch (biome) {
      case kBiomeBlueGlacier:
        if (slope > 1)
          set(Both(kBlueIce));
        else
          set(d9 < 40 ? Both(kBlueIce) : Pick{kSnow, kBlueIce});
        break;
      case kBiomeInfernalCore:
        if (slope < 2) {
          // The volcanic ridge below samples the same noise at the same offsets but asks for 0.62
          // instead of 0.5. Its magma patches are therefore smaller, and patches line up where the
          // two biomes meet.
          const float n = SimplexNoise2D(perm, 0.045f * fx + 77.0f, 0.045f * fz - 31.0f);
          if (n > 0.5f)
            set({kMagma, kBrimstone});
          else
            set(d9 < 35 ? Pick{kBasalt, kBrimstone} : Pick{kVolcanicAsh, kBrimstone});
        } else {
          set(d9 < 60 ? Both(kBrimstone) : Pick{kBasalt, kBrimstone});
        }
        break;
      case kBiomeVolcanicRidge:
        if (slope < 2) {
          const float n = SimplexNoise2D(perm, 0.045f * fx + 77.0f, 0.045f * fz - 31.0f);
          if (n > 0.62f)
            set({kMagma, kBasalt});
          else
            set(d9 < 35 ? Both(kBasalt) : Pick{kVolcanicAsh, kBasalt});
        } else {
          set(Both(kBasalt));
        }
        break;
      case kBiomeThunderSpirePeaks:
        if (slope > 1)
          set(Both(kStormRock));
        else if (height >= s.snowLine)
          set({kSnow, kStormRock});
        else
          set(d9 < 25 ? Pick{kGravel, kStormRock} : Both(kStormRock));
        break;
      default:  // void_tear_wastes, worlds_edge
        // The mask is at most 0.5 here, since higher values were taken above. This marks the rim
        // of a chasm with scattered glow.
        if (s.voidMask > 0.15f && d9 < 35) {
          set({kVoidGlow, kVoidStone});
        } else if (biome == kBiomeVoidTearWastes) {
          set(d9 < 60 ? Both(kVoidStone) : Pick{kBlightSoil, kVoidStone});
        } else {
          const float n = SimplexNoise2D(perm, 0.06f * fx - 71.0f, 0.06f * fz + 433.0f);
          set(n > -0.1f ? Pick{kPaleGrass, kVoidStone} : Both(kVoidStone));
        }
        break;
    }
  } else if (height <= 63) {
    // Sea floor, shores and river beds.
    if (s.lavaMask > 0.5f)
      set(Both(kBasalt));
    else if (biome == kBiomeToxicBog)
      set({kToxicMud, kMud});
    else if (biome == kBiomeAbyssalTrench)
      set(d0 < 45 ? Both(kBasalt) : d0 < 80 ? Pick{kDarkStone, kBasalt} : Pick{kGravel, kBasalt});
    else if (biome == kBiomeMangroveBayou)
      set(Both(kMud));
    else if (biome == kBiomeDeepOcean)
      set(d0 < 55 ? Pick{kGravel, kDarkStone} : Both(kDarkStone));
    else if (base == kBiomeOcean && height < 56)
      set(d0 < 30 ? Pick{kGravel, kSand} : Both(kSand));
    else if (base == kBiomeOcean && s.water <= 0.2f)
      set(Both(kSand));
    else if (base == kBiomeSwamp && s.water <= 0.2f)
      set(d0 < 70 ? Both(kDirt) : Pick{kGrass, kDirt});
    else if (base != kBiomeRiver && s.water <= 0.2f)
      set(Both(kSand));
    else
      set(d0 < 45 ? Both(kSand) : d0 < 85 ? Pick{kGravel, kSand} : Pick{kDirt, kSand});
  } else {
    // The snow line can rise to 169 in the cloud highlands, so this fixed limit is what still
    // whitens their peaks above 151. Slopes of 4 or more stay bare stone.
    if (height > 151)
      set(slope < 4 ? Both(kSnow) : Both(kStone));
    else if (height >= s.snowLine)
      set(slope < 2 ? Pick{kSnow, kDirt} : Pick{kSnow, kStone});
    else if (base == kBiomeBeach)
      set(Both(kSand));
    else if (height <= 65 && (s.water > 0.15f || base == kBiomeOcean))
      set(Both(kSand));
    else if (biome == kBiomeClayCanyon) {
      // Steep ground shows the band of its own height, like a cut through the layers, while
      // flatter ground is covered. The filler takes the band one block lower, because that is
      // where it starts.
      uint8_t top;
      if (slope >= 2)
        top = TerracottaBandAt(height, m.bandOffset);
      else
        top = (height < 80 && d3 < 30) ? kDryGrass : kTerracottaOrange;
      set({top, TerracottaBandAt(height - 1, m.bandOffset)});
    } else if (biome == kBiomeGlassDesert && inCore && slope < 3)
      set(Both(kGlassSand));
    else if (biome == kBiomeAshWasteland && inCore) {
      if (slope > 1)
        set({kBasalt, kVolcanicAsh});
      else
        set(d9 < 5 ? Pick{kSulfurCrust, kVolcanicAsh} : Both(kVolcanicAsh));
    } else if (biome == kBiomePermafrostWastes && inCore) {
      const float n = SimplexNoise2D(perm, 0.07f * fx + 311.0f, 0.07f * fz - 97.0f);
      if (n > 0.35f)
        set({kSnow, kPermafrost});
      else
        set(slope < 3 ? Both(kPermafrost) : Pick{kStygianIce, kPermafrost});
    } else if (sandPatch)
      set(slope < 3 ? Both(kSand) : Both(kSandstone));
    else if (slope >= 3)
      set(d0 < 18 ? Pick{kDarkStone, kStone} : Both(kStone));
    else if (slope == 2 && s.mountain > 0.3f)
      set(d0 < 30 ? Pick{kGravel, kStone} : d0 < 60 ? Both(kStone) : Pick{kGrass, kStone});
    else if (base == kBiomeSwamp && d0 < 22)
      set(Both(kDirt));
    else {
      // Biomes without a case leave chosen false and fall through to the mixes below, which end in
      // plain grass.
      if (inCore) {
        switch (biome) {
          case kBiomeToxicBog:
            set(d9 < 65 ? Pick{kToxicMud, kMud} : Both(kMud));
            break;
          case kBiomePrimordialForest:
            set({kMossGrass, kDirt});
            break;
          case kBiomeCrystalSpireForest:
            set({kPaleGrass, kDirt});
            break;
          case kBiomeShadowblight:
            set({kBlightSoil, kDirt});
            break;
          case kBiomeCelestialGlade:
            set({kStarGrass, kDirt});
            break;
          case kBiomeTitansGraveyard:
            set(d9 < 60 ? Pick{kDryGrass, kDirt} : Pick{kSteppeGrass, kDirt});
            break;
          case kBiomeWindySteppe:
            set({kSteppeGrass, kDirt});
            break;
          case kBiomeFungalCanopy:
            set({kMycelium, kDirt});
            break;
          default:
            break;
        }
      }
      if (!chosen && (biome == kBiomeMangroveBayou || biome == kBiomeDarkwoodMire)) {
        // Scaling by pct keeps the mix in proportion as the biome fades. With pct 80 the limits
        // are 44 and 64: d3 of 0 to 43 gives mud, 44 to 63 gives podzol in the darkwood mire, and
        // the rest goes on to the grass rules.
        if (d3 < pct * 55 / 100)
          set({kMud, kDirt});
        else if (biome == kBiomeDarkwoodMire && d3 < pct * 80 / 100)
          set({kPodzol, kDirt});
      }
      if (!chosen) {
        if (biome == kBiomeMysticOasis && s.oasisLake > 0.3f)
          set({kGrass, kDirt});
        else if (biome == kBiomeAutumnGrove && d3 < pct * 45 / 100)
          set({kLeafLitter, kDirt});
        else if (biome == kBiomePineTaiga && d3 < pct * 60 / 100)
          set({kPodzol, kDirt});
      }
      if (!chosen) {
        if (s.savanna > 0.3f && SmoothStep(0.3f, 0.6f, s.savanna) > 0.01f * static_cast<float>(d7))
          set({kDryGrass, kDirt});
        else
          set({kGrass, kDirt});
      }
    }
  }
  m.top = p.top;
  m.filler = p.filler;
  return m;
}

}  // namespace game

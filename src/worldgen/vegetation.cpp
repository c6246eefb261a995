/*
 * Decides which plants stand in and around a column and draws the parts that fall into it.
 * PlantVegetation first gathers spots from a world lattice, where each spot must pass tests of
 * ground, caverns, biome, density, settlements, roads and slope before it gets a plant, and then
 * hands each one to its placer. The random draws come from hashes of the lattice cell or the world
 * position, with no running generator, so a refused spot doesn't shift the others and neighbouring
 * columns agree on a plant they share. A PlantChoice carries the kind and its parameters from the
 * choice to the drawing.
 */
#include "worldgen/vegetation.h"

#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/caverns.h"
#include "worldgen/feature_sites.h"
#include "worldgen/gen_hash.h"
#include "worldgen/giant_plants.h"
#include "worldgen/noise.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/plant_shapes.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"
#include "worldgen/tree_placers.h"

namespace game {

namespace {

// Two salts give one lattice key two separate hashes: the first for place, density and choice, the
// second for mixing biomes at a rim. With one salt those decisions would be tied together.
constexpr uint32_t kCellSalt = 0xDD6BF00Au;
constexpr uint32_t kRimSalt = 0x45AC094Fu;

// Plants per thousand spots by biome id; the few that depend on the spot are
// settled in VegetationDensity. 0: nothing grows.
constexpr int16_t kDensity[kBiomeCount] = {
    0,    // ocean
    0,    // beach
    30,   // plains, plus the forest mask
    880,  // forest
    330,  // swamp
    330,  // mountains, below the snow
    420,  // snowy
    0,    // river
    45,   // savanna
    60,   // desert
    950,  // jungle
    14,   // flower_meadow
    820,  // autumn_grove
    680,  // pine_taiga
    14,   // clay_canyon
    700,  // bamboo_sanctuary
    6,    // windy_steppe
    420,  // mangrove_bayou
    0,    // deep_ocean
    380,  // fungal_canopy
    70,   // blue_glacier
    10,   // volcanic_ridge
    850,  // darkwood_mire
    450,  // mystic_oasis, at its ponds
    220,  // cloud_highlands, below the snow
    110,  // toxic_bog
    34,   // ash_wasteland
    920,  // primordial_forest
    55,   // permafrost_wastes
    300,  // crystal_spire_forest
    30,   // abyssal_trench
    130,  // shadowblight
    520,  // celestial_glade
    22,   // infernal_core
    16,   // void_tear_wastes
    70,   // thunder_spire_peaks
    8,    // titans_graveyard
    0,    // floating_sky_islands: its ground takes the base biome's plants
    45,   // glass_desert
    7,    // worlds_edge
};

// Fields that a kind doesn't use keep the defaults of PlantChoice; the helpers below set the ones
// their placer reads.
PlantChoice Plant(PlantKind kind) {
  PlantChoice c;
  c.kind = kind;
  return c;
}

PlantChoice SmallTree(uint8_t trunk, uint8_t leaves) {
  PlantChoice c = Plant(PlantKind::kSmallTree);
  c.block = trunk;
  c.block2 = leaves;
  return c;
}

// Pines are the one tree whose trunk height is settled here and not by the placer, because it
// depends on the biome.
PlantChoice Pine(bool snowy, int32_t height) {
  PlantChoice c = Plant(PlantKind::kPineTree);
  c.snowy = snowy;
  c.height = height;
  return c;
}

PlantChoice Bare(uint8_t wood) {
  PlantChoice c = Plant(PlantKind::kBareTree);
  c.block = wood;
  return c;
}

// The two sizes travel in height and range and reach PlaceSpire in that order.
PlantChoice Spire(uint8_t block, int32_t minH, int32_t rangeH) {
  PlantChoice c = Plant(PlantKind::kSpire);
  c.block = block;
  c.height = minH;
  c.range = rangeH;
  return c;
}

PlantChoice Pillar(uint8_t block, uint8_t cap, int32_t minH) {
  PlantChoice c = Plant(PlantKind::kPillar);
  c.block = block;
  c.block2 = cap;
  c.height = minH;
  return c;
}

// DrawPlant reads the flag just for the plain, branched and large oak and the birch. On another
// kind it changes nothing.
PlantChoice Autumn(PlantKind kind) {
  PlantChoice c = Plant(kind);
  c.autumn = true;
  return c;
}

// Oaks, birches and their kin of plains, forest and meadow; birch stands in
// patches where the noise is high, and a forest base adds large oaks and
// stumps.
PlantChoice BroadleafChoice(uint32_t r, const ColumnSample& s, const uint8_t* perm, int32_t X, int32_t Z) {
  // The base biome decides, not the effective one. In woodland r gives 0 to 10 large oak, 11 to 25
  // branched oak, 26 to 29 small tree, 30 to 41 stump and the rest full trees. Elsewhere it gives
  // 0 to 13 wide oak, 14 to 25 branched oak, 26 to 29 small tree and the rest full trees.
  const bool woodland = s.baseBiome == kBiomeForest;
  if (r <= 10 && woodland) return Plant(PlantKind::kLargeOakTree);
  if (r <= 13 && !woodland) return Plant(PlantKind::kWideOakTree);
  if (r <= 25) return Plant(PlantKind::kOakTreeBranched);
  if (r <= 41 && r > 29 && woodland) return Plant(PlantKind::kStump);
  // At 0.007 per cell, one unit of noise spans about 143 cells, so patches are broad. Small and
  // full trees use the same n and match within a patch.
  const float n = SimplexNoise2D(perm, 0.007f * static_cast<float>(X) + 55.0f, 0.007f * static_cast<float>(Z) + 77.0f);
  if (r <= 29) {
    return n > 0.2f ? SmallTree(block::kBirchWood, block::kBirchLeaves) : SmallTree(block::kWood, block::kLeaves);
  }
  return Plant(n > 0.2f ? PlantKind::kBirchTree : PlantKind::kOakTree);
}

}  // namespace

SpotGround VegetationGround(const ColumnSample& s) {
  // This test comes first because bayou ground may lie at 62, below the general floor of 66, and
  // may be under water.
  if (s.biome == kBiomeMangroveBayou) {
    // Mangroves stand in the water of their bayous.
    return s.height >= 62 && s.height <= 161 ? SpotGround::kLand : SpotGround::kRefused;
  }
  // Trench ground from 52 up falls through to the general rule, which refuses it until 66.
  if (s.biome == kBiomeAbyssalTrench && s.height < 52) {
    return s.voidMask <= 0.5f && s.water <= 0.08f ? SpotGround::kTrenchFloor : SpotGround::kRefused;
  }
  // The upper limit leaves room for tall trees: the highest primordial trunk is 30, and 161 + 30 =
  // 191 is the last level the placers accept.
  return s.height >= 66 && s.height <= 161 && s.water <= 0.08f ? SpotGround::kLand : SpotGround::kRefused;
}

float SpecialBiomeKeep(float strength) {
  // A smooth step from 0 at strength 0.5 to 1000 at 0.8. Halfway, at 0.65, t is 0.5 and the result
  // 1000 * 0.25 * 2 = 500.
  const float t = (strength - 0.5f) / 0.3f;
  if (t < 0.0f) return 0.0f;
  if (t > 1.0f) return 1000.0f;
  return 1000.0f * t * t * (3.0f - 2.0f * t);
}

uint8_t VegetationBiome(const ColumnSample& s, uint32_t key, SpotGround ground) {
  if (ground == SpotGround::kTrenchFloor) return kBiomeAbyssalTrench;
  uint8_t b = s.biome;
  // The draw runs from 0 to 999, so a keep of 0 always falls back to the base biome and 1000 never
  // does. In between, spots of both biomes mix along the rim; at strength 0.65 about half keep the
  // special one.
  if (b != s.baseBiome && static_cast<float>(Mix(key ^ kRimSalt) % 1000) >= SpecialBiomeKeep(s.biomeStrength))
    b = s.baseBiome;
  // The ground below the sky islands has the plants of its base biome.
  if (b == kBiomeFloatingSkyIslands) b = s.baseBiome;
  return b;
}

int32_t VegetationDensity(uint8_t b, const ColumnSample& s) {
  // Guards the table lookup below against an id past its end.
  if (b >= kBiomeCount) return 0;
  // The result counts as plants per thousand spots. The four biomes named here never reach the
  // table, so a change to their numbers has to be made in this switch.
  switch (b) {
    case kBiomePlains:
      // Runs from 30 on open plains to 290 under a full forest mask; a mask of 0.5 gives 160.
      return 30 + static_cast<int32_t>(260.0f * s.forest);
    case kBiomeMountains:
      // Trees stop a little above the snow line: with a line at 120, height 123 still has them and
      // 124 doesn't.
      return s.height > s.snowLine + 3 ? 0 : 330;
    case kBiomeMysticOasis:
      return s.oasisLake > 0.05f ? 450 : 0;
    case kBiomeCloudHighlands:
      return s.height < s.snowLine ? 220 : 0;
    default:
      return kDensity[b];
  }
}

PlantChoice ChoosePlant(uint8_t b, uint32_t r, uint32_t roll, const ColumnSample& s, const uint8_t* perm, int32_t X,
                        int32_t Z) {
  // r lies between 0 and 99 and each limit is inclusive, so the first limit n covers n + 1 percent
  // and each later one the gap since the one before. The order of the tests matters, since each
  // relies on the earlier ones having returned.
  switch (b) {
    case kBiomePlains:
    case kBiomeForest:
    case kBiomeFlowerMeadow:
      return BroadleafChoice(r, s, perm, X, Z);
    case kBiomeSwamp:
      // The limits work out as 68 percent bush trees, 18 dead pines, 8 small trees and 6 stumps.
      if (r <= 67) return Plant(PlantKind::kBushTree);
      if (r <= 85) return Plant(PlantKind::kDeadPine);
      if (r <= 93) return SmallTree(block::kWood, block::kBushLeaves);
      return Plant(PlantKind::kStump);
    case kBiomeMountains:
    case kBiomeSnowy: {
      // Pines near the snow line carry snow on their tiers.
      const bool snowy = s.height >= s.snowLine - 10;
      // Heights are 8 or 9 for 12 percent, 9 to 11 for 73 percent and 14 to 17 for 8 percent; the
      // last 7 percent are dead pines.
      if (r <= 11) return Pine(snowy, 8 + static_cast<int32_t>(roll & 1));
      if (r <= 84) return Pine(snowy, 9 + static_cast<int32_t>(roll % 3));
      if (r <= 92) return Pine(snowy, 14 + static_cast<int32_t>(roll & 3));
      return Plant(PlantKind::kDeadPine);
    }
    case kBiomeSavanna:
      if (r <= 74) return Plant(PlantKind::kAcaciaTree);
      return SmallTree(block::kAcaciaWood, block::kAcaciaLeaves);
    case kBiomeDesert:
      if (r <= 87) return Plant(PlantKind::kCactus);
      return Plant(PlantKind::kDeadPine);
    case kBiomeJungle:
      if (r <= 29) return Plant(PlantKind::kJungleTree);
      if (r <= 79) return Plant(PlantKind::kJungleTrunk);
      return SmallTree(block::kJungleWood, block::kJungleLeaves);
    case kBiomeAutumnGrove:
      if (r <= 39) return Plant(PlantKind::kMapleTree);
      // Oaks and birches carry the autumn flag here, while maples and the small maple tree name
      // their own leaves and need none.
      if (r <= 54) return Autumn(PlantKind::kOakTreeBranched);
      if (r <= 64) return Autumn(PlantKind::kOakTree);
      if (r <= 79) return Autumn(PlantKind::kBirchTree);
      if (r <= 85) return Autumn(PlantKind::kLargeOakTree);
      if (r <= 93) return SmallTree(block::kMapleWood, block::kMapleLeaves);
      return Plant(PlantKind::kStump);
    case kBiomePineTaiga:
      // Taiga pines are passed as snowless whatever the height of the ground, with trunks of 10 to
      // 13 or 15 to 19.
      if (r <= 61) return Pine(false, 10 + static_cast<int32_t>(roll & 3));
      if (r <= 85) return Pine(false, 15 + static_cast<int32_t>(roll % 5));
      if (r <= 94) return SmallTree(block::kPineWood, block::kPineLeaves);
      return Plant(PlantKind::kStump);
    case kBiomeClayCanyon:
      if (r <= 69) return Plant(PlantKind::kDeadPine);
      return SmallTree(block::kAcaciaWood, block::kAcaciaLeaves);
    case kBiomeBambooSanctuary:
      if (r <= 79) return Plant(PlantKind::kBamboo);
      return SmallTree(block::kWood, block::kBushLeaves);
    case kBiomeWindySteppe:
    case kBiomeVolcanicRidge:
    case kBiomeTitansGraveyard:
      return Plant(PlantKind::kDeadPine);
    case kBiomeMangroveBayou:
      return Plant(PlantKind::kMangroveTree);
    case kBiomeFungalCanopy:
      return Plant(PlantKind::kGiantMushroom);
    case kBiomeBlueGlacier:
      return Plant(PlantKind::kIceSpike);
    case kBiomeDarkwoodMire:
      if (r <= 89) return Plant(PlantKind::kDarkTree);
      return Plant(PlantKind::kGiantMushroom);
    case kBiomeMysticOasis:
      return Plant(PlantKind::kPalm);
    case kBiomeCloudHighlands:
      // No snow flag is needed: VegetationDensity lets nothing grow here at or above the snow
      // line.
      return Pine(false, 8 + static_cast<int32_t>(roll & 3));
    case kBiomeToxicBog:
      if (r <= 49) return Bare(block::kDarkWood);
      return Bare(block::kWood);
    case kBiomeAshWasteland:
      if (r <= 69) return Bare(block::kCharredWood);
      return Plant(PlantKind::kAshCone);
    case kBiomePrimordialForest:
      if (r <= 23) return Plant(PlantKind::kPrimordialTree);
      if (r <= 59) return Plant(PlantKind::kGiantFern);
      if (r <= 91) return Plant(PlantKind::kPrimordialTrunk);
      return SmallTree(block::kPrimordialWood, block::kPrimordialLeaves);
    case kBiomePermafrostWastes:
      if (r <= 59) return Spire(block::kStygianIce, 4, 9);
      return Bare(block::kPineWood);
    case kBiomeCrystalSpireForest:
      if (r <= 54) {
        PlantChoice c = Plant(PlantKind::kCrystalCluster);
        // Bit 5 of the roll colours the whole cluster, so its spires match.
        c.block = (roll >> 5) & 1 ? block::kSpireCrystalViolet : block::kSpireCrystalCyan;
        return c;
      }
      return Plant(PlantKind::kBirchTree);
    case kBiomeAbyssalTrench:
      return Plant(PlantKind::kBasaltColumn);
    case kBiomeShadowblight:
      if (r <= 84) return Bare(block::kCharredWood);
      return Spire(block::kVoidStone, 3, 4);
    case kBiomeCelestialGlade:
      if (r <= 74) return Plant(PlantKind::kCelestialTree);
      if (r <= 91) return Plant(PlantKind::kBirchTree);
      return SmallTree(block::kCelestialWood, block::kCelestialLeaves);
    case kBiomeInfernalCore:
      if (r <= 49) return Pillar(block::kBasalt, 0, 3);
      return Pillar(block::kBrimstone, 0, 3);
    case kBiomeVoidTearWastes:
      return Pillar(block::kVoidStone, block::kVoidGlow, 4);
    case kBiomeThunderSpirePeaks:
      return Plant(PlantKind::kStormSpire);
    case kBiomeGlassDesert:
      return Plant(PlantKind::kGlassShard);
    case kBiomeWorldsEdge:
      return Plant(PlantKind::kMonolith);
    default:
      // Biomes without a case end here, and GatherVegetationSpots then drops the spot.
      return Plant(PlantKind::kNone);
  }
}

int GatherVegetationSpots(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnCaverns& caverns,
                          PlantSpot out[kMaxVegetationSpots], const ColumnSample* grid) {
  const ColumnGround terrain{&gen, grid, originX, originZ};
  int count = 0;
  // The window reaches past the column on both sides, since a plant rooted next door can still put
  // leaves or branches into this one. A plant that spreads further than this margin would be cut
  // at the border.
  const int32_t i0 = LatticeCell(originX - 9, kVegetationCell);
  const int32_t i1 = LatticeCell(originX + 41, kVegetationCell);
  const int32_t k0 = LatticeCell(originZ - 9, kVegetationCell);
  const int32_t k1 = LatticeCell(originZ + 41, kVegetationCell);
  // The spot's own sample stays apart from the two slope samples, because ChoosePlant still needs
  // it after they are taken.
  ColumnSample s, s1, s2;
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      const uint32_t key = LatticeKey(i, k);
      const uint32_t h = Mix(key ^ kCellSalt);
      // The spot sits 1 to 3 cells into its lattice cell on each axis. For h = 14, 14 % 3 = 2 puts
      // X at offset 3, and (14 >> 2) % 3 = 0 puts Z at offset 1.
      const int32_t X = kVegetationCell * i + static_cast<int32_t>(h % 3) + 1;
      const int32_t Z = kVegetationCell * k + static_cast<int32_t>((h >> 2) % 3) + 1;
      // Spots on the column's sample grid are read from it, the rest sampled afresh.
      terrain.Sample(s, X, Z);
      const int32_t y = s.height;

      // 1. Height and water.
      const SpotGround ground = VegetationGround(s);
      if (ground == SpotGround::kRefused) continue;

      // 2. Nothing grows on the lip of a cavern's entrance shaft.
      bool onShaft = false;
      // Both loops stop at the first shaft that is too near; cells without a cavern or without an
      // entrance don't count.
      for (int cj = 0; cj < 6 && !onShaft; ++cj) {
        for (int ci = 0; ci < 6 && !onShaft; ++ci) {
          if (!caverns.found[cj][ci] || !caverns.cells[cj][ci].entrance) continue;
          const CavernSite& c = caverns.cells[cj][ci];
          const float dx = static_cast<float>(X) - static_cast<float>(c.entranceX);
          const float dz = static_cast<float>(Z) - static_cast<float>(c.entranceZ);
          // The margin adds 3.5 to the radius. A shaft of radius 4 refuses spots closer than 7.5:
          // at distance 7, 49 is below 56.25, while at 8, 64 passes.
          const float R = c.entranceRadius + 1.5f + 2.0f;
          onShaft = dx * dx + dz * dz < R * R;
        }
      }
      if (onShaft) continue;

      // 3. Effective biome.
      const uint8_t b = VegetationBiome(s, key, ground);

      // 4. Density.
      const uint32_t densityDraw = (h >> 8) % 1000;
      // A density of 330 accepts draws 0 to 329. A density of 0 accepts none, as the draw is never
      // negative.
      if (static_cast<int32_t>(densityDraw) >= VegetationDensity(b, s)) continue;

      // 5. Towns and roads stay clear.
      if (NearSettlement(gen, X, Z)) continue;
      if (IsNearRoad(gen, X, Z)) continue;

      // 6. No plant on a steep slope.
      terrain.Sample(s1, X + 1, Z);
      terrain.Sample(s2, X, Z + 1);
      const int32_t d1 = s1.height - y;
      const int32_t d2 = s2.height - y;
      // Two levels up or down are still allowed: beside ground at 80, 82 passes and 83 is refused.
      // Only the neighbours towards positive X and Z are looked at.
      if (d1 < -2 || d1 > 2 || d2 < -2 || d2 > 2) continue;

      // 7. Choice.
      const uint32_t r = (h >> 18) % 100;
      // Taken from the world position, so each column that draws this plant gets the same roll and
      // thus the same shape.
      const uint32_t roll = PlantRoll(X, Z);
      // The slot is filled before it is known to count; for kNone the count stays and the next
      // spot overwrites it. The array must hold every spot of the window, so a wider window or a
      // finer lattice needs a larger kMaxVegetationSpots.
      PlantSpot& spot = out[count];
      spot.X = X;
      spot.Z = Z;
      spot.y = y;
      spot.biome = b;
      spot.roll = roll;
      spot.plant = ChoosePlant(b, r, roll, s, gen.perm, X, Z);
      if (spot.plant.kind != PlantKind::kNone) ++count;
    }
  }
  return count;
}

namespace {

void DrawCrystalCluster(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t crystal) {
  static constexpr int32_t kOffsets[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  // The main spire stands in the middle, with larger sizes than the side ones.
  PlaceSpire(sections, x, y, z, roll, crystal, 8, 7);
  // Bits 16 and 17 each decide on one side spire, and two further bits choose its place. For roll
  // = 0x50000 bit 16 is set and bits 18 and 19 give 1, so one spire stands at (-2, 0); bit 17 is
  // clear and the second is left out.
  if ((roll >> 16) & 1) {
    const auto& o = kOffsets[(roll >> 18) & 3];
    // The shifted roll keeps a side spire from simply repeating the draws of the main one.
    PlaceSpire(sections, x + o[0], y, z + o[1], roll >> 3, crystal, 2, 3);
  }
  if ((roll >> 17) & 1) {
    const auto& o = kOffsets[(roll >> 20) & 3];
    PlaceSpire(sections, x + o[0], y, z + o[1], roll >> 4, crystal, 2, 3);
  }
}

}  // namespace

void DrawPlant(VoxelGrid32* sections[6], const PlantSpot& spot, int32_t originX, int32_t originZ) {
  // Local coordinates may lie outside the column: a spot at X = 58 seen from origin 64 has x = -6.
  // The placers work with such values and write what falls inside.
  const int32_t x = spot.X - originX;
  const int32_t z = spot.Z - originZ;
  const int32_t y = spot.y;
  const uint32_t roll = spot.roll;
  const int32_t ox = originX, oz = originZ;
  const PlantChoice& p = spot.plant;
  switch (p.kind) {
    case PlantKind::kNone:
      break;
    case PlantKind::kOakTree:
      // The substitutes object lives until its block closes, so the placer has to be called inside
      // that block. Moved below it, the tree would be drawn after the object is gone.
      if (p.autumn) {
        ScopedLeafSubstitutes autumn(AutumnTree::kOak);
        PlaceOakTree(sections, x, y, z, roll, ox, oz);
      } else {
        PlaceOakTree(sections, x, y, z, roll, ox, oz);
      }
      break;
    case PlantKind::kOakTreeBranched:
      if (p.autumn) {
        ScopedLeafSubstitutes autumn(AutumnTree::kBranchedOak);
        PlaceOakTreeBranched(sections, x, y, z, roll, ox, oz);
      } else {
        PlaceOakTreeBranched(sections, x, y, z, roll, ox, oz);
      }
      break;
    case PlantKind::kBirchTree:
      // Each autumn kind names its own AutumnTree value; the placer itself gets the same arguments
      // either way.
      if (p.autumn) {
        ScopedLeafSubstitutes autumn(AutumnTree::kBirch);
        PlaceBirchTree(sections, x, y, z, roll, ox, oz);
      } else {
        PlaceBirchTree(sections, x, y, z, roll, ox, oz);
      }
      break;
    case PlantKind::kLargeOakTree:
      if (p.autumn) {
        ScopedLeafSubstitutes autumn(AutumnTree::kLargeOak);
        PlaceLargeOakTree(sections, x, y, z, roll, ox, oz);
      } else {
        PlaceLargeOakTree(sections, x, y, z, roll, ox, oz);
      }
      break;
    case PlantKind::kMapleTree:
      PlaceMapleTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kWideOakTree:
      PlaceWideOakTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kSmallTree:
      // The wood and leaves come from the choice, which lets one placer serve many biomes.
      PlaceSmallTree(sections, x, y, z, roll, p.block, p.block2, ox, oz);
      break;
    case PlantKind::kBushTree:
      PlaceBushTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kDarkTree:
      PlaceDarkTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kCelestialTree:
      PlaceCelestialTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kPrimordialTree:
      PlacePrimordialTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kJungleTree:
      PlaceJungleTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kMangroveTree:
      PlaceMangroveTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kPineTree:
      // The height set by Pine goes in as the trunk length H, from which the placer also derives
      // the width of the tiers.
      PlacePineTree(sections, x, y, z, roll, p.snowy ? 1 : 0, p.height);
      break;
    case PlantKind::kAcaciaTree:
      PlaceAcaciaTree(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kDeadPine:
      PlaceDeadPine(sections, x, y, z, roll);
      break;
    case PlantKind::kBareTree:
      PlaceBareTree(sections, x, y, z, roll, p.block);
      break;
    case PlantKind::kStump:
      PlaceStump(sections, x, y, z, roll);
      break;
    case PlantKind::kBamboo:
      PlaceBamboo(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kGiantMushroom:
      PlaceGiantMushroom(sections, x, y, z, roll);
      break;
    case PlantKind::kGiantFern:
      PlaceGiantFern(sections, x, y, z, roll);
      break;
    case PlantKind::kSpire:
      // The height and range set by Spire are used here, while a crystal cluster passes fixed
      // sizes of its own.
      PlaceSpire(sections, x, y, z, roll, p.block, p.height, p.range);
      break;
    case PlantKind::kPillar:
      PlacePillar(sections, x, y, z, roll, p.block, p.block2, p.height);
      break;
    case PlantKind::kCrystalCluster:
      DrawCrystalCluster(sections, x, y, z, roll, p.block);
      break;
    case PlantKind::kCactus:
      DrawCactus(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kJungleTrunk:
      DrawJungleTrunk(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kPrimordialTrunk:
      DrawPrimordialTrunk(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kPalm:
      DrawPalm(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kIceSpike:
      DrawIceSpike(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kGlassShard:
      DrawGlassShard(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kStormSpire:
      DrawStormSpire(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kBasaltColumn:
      DrawBasaltColumn(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kAshCone:
      DrawAshCone(sections, x, y, z, roll, ox, oz);
      break;
    case PlantKind::kMonolith:
      DrawMonolith(sections, x, y, z, roll, ox, oz);
      break;
  }
}

void PlantVegetation(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnCaverns& caverns,
                     VoxelGrid32* sections[6], const ColumnSample* grid) {
  PlantSpot spots[kMaxVegetationSpots];
  const int count = GatherVegetationSpots(gen, originX, originZ, caverns, spots, grid);
  // Plants are drawn in lattice order, by Z and then by X. Neighbouring columns go through shared
  // plants in the same order, so where two of them overlap both columns settle it alike.
  for (int i = 0; i < count; ++i) DrawPlant(sections, spots[i], originX, originZ);
}

}  // namespace game

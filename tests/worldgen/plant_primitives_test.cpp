/*
 * Pins down the building blocks of plant drawing: the cell hash, direction tables, replacement
 * rules, leaf writes with per-thread substitutes, leaf blobs and hanging leaf rings. The drawing
 * tests start from a fresh column, hand its section pointers to the function under test, then read
 * cells back. Blobs and rings are checked both against stored counts and digests and against rules
 * recomputed cell by cell. The offsets passed beside a local position turn it into a world
 * position, and that is what lets neighbouring columns agree on one plant.
 */
#include "worldgen/plant_primitives.h"

#include <gtest/gtest.h>

#include "worldgen/plant_test_column.h"

#include <cstring>
#include <memory>
#include <thread>

namespace game {
namespace {

struct Sections : PlantTestColumn {
  // Called between a test's setup and the writes under test, so that a dirty flag seen afterwards
  // can only come from those writes.
  void ClearDirty() {
    for (auto& g : grids) g->dirty = 0;
  }
  // Number and FNV-1a digest of the cells holding id, z outer, y, x inner.
  std::pair<int, uint32_t> Digest(uint8_t id) const {
    // With no matching cell the result is a count of 0 and this untouched start value.
    uint32_t h = 2166136261u;
    int n = 0;
    for (int z = 0; z < 32; ++z)
      for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 32; ++x) {
          if (At(x, y, z) != id) continue;
          ++n;
          // The coordinates go in as 32-bit integers in the machine's own byte order, so digests
          // compare only between hosts of equal byte order. The scan order counts as well:
          // swapping the loops changes the digest of the very same cells, and the stored values
          // would have to be computed again.
          const int32_t v[3] = {x, y, z};
          unsigned char bytes[12];
          std::memcpy(bytes, v, 12);
          for (unsigned char b : bytes) h = (h ^ b) * 16777619u;
        }
    return {n, h};
  }
};

TEST(PlantPrimitivesTest, CellHashMatchesReferenceValues) {
  // Values computed independently (python, 32-bit wrapping arithmetic).
  struct Case {
    int32_t wx, y, wz;
    uint32_t salt, expected;
  };
  constexpr Case kCases[] = {
      {0, 0, 0, 0u, 0x0u},
      {1, 2, 3, 0x56E27EA1u, 0xC27C65A3u},
      {-5, 100, -7, 0xD6A168D3u, 0xE9AD03AFu},
      {123456, 191, -987654, 0x5384540Fu, 0x1162061Cu},
  };
  for (const Case& c : kCases) EXPECT_EQ(CellHash(c.wx, c.y, c.wz, c.salt), c.expected) << c.wx;
  EXPECT_EQ(plant_salt::BambooSideLeaves(0), 0x4C8C9771u);
  // Successive indices step the salt by a fixed amount, so the same cell hashes differently for
  // index 0 and index 1.
  EXPECT_EQ(plant_salt::BambooSideLeaves(1), 0x4C8C9771u + 0x9E3779B9u);
}

TEST(PlantPrimitivesTest, DirectionTablesAreOpposedAndAroundTheTrunk) {
  // Flipping the lowest bit of the index pairs 0 with 1 and 2 with 3, so opposite sides must stay
  // next to each other in the table. The eight-way table must keep the four sides first and the
  // diagonals after them, in the same order as the separate tables.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(kSideDirections[i ^ 1].dx, -kSideDirections[i].dx);
    EXPECT_EQ(kSideDirections[i ^ 1].dz, -kSideDirections[i].dz);
    EXPECT_EQ(kEightDirections[i].dx, kSideDirections[i].dx);
    EXPECT_EQ(kEightDirections[4 + i].dz, kDiagonalDirections[i].dz);
    EXPECT_NE(kDiagonalDirections[i].dx, 0);
    EXPECT_NE(kDiagonalDirections[i].dz, 0);
  }
  // Each ring cell touches the 2x2 trunk by a face and none is inside it.
  for (const PlantDir& d : kTrunkRing) {
    // The trunk covers offsets 0 and 1 on both axes. A cell inside it has both flags true and a
    // corner such as (-1, -1) has both false, so requiring the flags to differ rejects both kinds.
    const bool inX = d.dx == 0 || d.dx == 1, inZ = d.dz == 0 || d.dz == 1;
    EXPECT_NE(inX, inZ);
  }
}

TEST(PlantPrimitivesTest, WriteModesReplaceOnlyWhatTheyMay) {
  struct Case {
    uint8_t old;
    bool overwrite, soft, wet;
  };
  // The rows show how the modes nest: soft takes air and small plants, wet takes the same and
  // water, and overwrite takes all of the listed blocks, solid ones included.
  constexpr Case kCases[] = {
      {block::kAir, true, true, true},        {block::kTallGrass, true, true, true},
      {block::kFlowerRed, true, true, true},  {block::kKelp, true, true, true},
      {block::kFlowerPink, true, true, true}, {block::kWater, true, false, true},
      {block::kStone, true, false, false},    {block::kWood, true, false, false},
      {block::kLeaves, true, false, false},   {block::kPineLeaves, true, false, false},
      {block::kSnow, true, false, false},     {block::kGrass, true, false, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PlantCanReplace(PlantWrite::kOverwrite, c.old), c.overwrite) << int(c.old);
    EXPECT_EQ(PlantCanReplace(PlantWrite::kSoft, c.old), c.soft) << int(c.old);
    EXPECT_EQ(PlantCanReplace(PlantWrite::kWet, c.old), c.wet) << int(c.old);
  }
  int smallPlants = 0;
  // Running through all 256 byte values also covers ids that name no block, so an id that becomes
  // replaceable by accident shows up in the total.
  for (int id = 0; id < 256; ++id) smallPlants += PlantCanReplace(PlantWrite::kSoft, uint8_t(id));
  EXPECT_EQ(smallPlants, 14);  // air and the thirteen small plants
}

TEST(PlantPrimitivesTest, SetLeafBlockDropsCellsOutsideTheColumnAndKeepsCounts) {
  Sections s;
  struct Case {
    int x, y, z;
  };
  // Each row breaks a single bound by one step, at x or z 32 and -1 and at y 192 and -1. The zero
  // counts then show that no such write wrapped round into another cell or section.
  constexpr Case kOutside[] = {{32, 10, 0}, {-1, 10, 0}, {0, 10, 32}, {0, 10, -1}, {0, 192, 0}, {0, -1, 0}};
  for (const Case& c : kOutside) SetLeafBlock(s.ptrs, c.x, c.y, c.z, block::kLeaves);
  for (const auto& g : s.grids) EXPECT_EQ(g->nonAirCount, 0u);

  s.Put(3, 40, 3, block::kTallGrass);
  s.Put(4, 40, 3, block::kWater);
  s.Put(5, 40, 3, block::kStone);
  s.Put(6, 40, 3, block::kBirchLeaves);
  // Height 40 lies in the second section, since 40 / 32 is 1. Of the five writes below, x = 3
  // swaps a plant for a leaf, x = 4 to 6 are refused and x = 7 fills air, so the count rises by
  // exactly one.
  const uint32_t before = s.grids[1]->nonAirCount;
  s.ClearDirty();
  for (int x = 3; x <= 7; ++x) SetLeafBlock(s.ptrs, x, 40, 3, block::kLeaves);
  EXPECT_EQ(s.At(3, 40, 3), block::kLeaves);  // over the plant, count unchanged
  EXPECT_EQ(s.At(4, 40, 3), block::kWater);
  EXPECT_EQ(s.At(5, 40, 3), block::kStone);
  EXPECT_EQ(s.At(6, 40, 3), block::kBirchLeaves);
  EXPECT_EQ(s.At(7, 40, 3), block::kLeaves);
  EXPECT_EQ(s.grids[1]->nonAirCount, before + 1);
  EXPECT_EQ(s.grids[1]->dirty, 1);
  EXPECT_TRUE(s.CountsExact());
}

TEST(PlantPrimitivesTest, SubstitutesRecolourOnlyPlainAndBirchLeaves) {
  Sections s;
  EXPECT_EQ(ThreadLeafSubstitutes().forLeaves, block::kLeaves);
  EXPECT_EQ(ThreadLeafSubstitutes().forBirchLeaves, block::kBirchLeaves);
  {
    // The inner braces matter: the substitutes end with this object, and the checks after the
    // block need them gone. Cells written meanwhile keep the recoloured block, because the choice
    // is made at the time of writing.
    ScopedLeafSubstitutes autumn(block::kMapleLeaves, block::kGoldenLeaves);
    SetLeafBlock(s.ptrs, 1, 5, 1, block::kLeaves);
    SetLeafBlock(s.ptrs, 2, 5, 1, block::kBirchLeaves);
    SetLeafBlock(s.ptrs, 3, 5, 1, block::kPineLeaves);
    FillLeafBlob(s.ptrs, 10, 20, 10, block::kLeaves, 0, 0, 1.5f, 1.3f, 1.5f);
    FillLeafBlob(s.ptrs, 20, 20, 20, block::kBirchLeaves, 0, 0, 1.5f, 1.3f, 1.5f);
  }
  EXPECT_EQ(s.At(1, 5, 1), block::kMapleLeaves);
  EXPECT_EQ(s.At(2, 5, 1), block::kGoldenLeaves);
  EXPECT_EQ(s.At(3, 5, 1), block::kPineLeaves);
  EXPECT_EQ(s.At(10, 20, 10), block::kMapleLeaves);
  EXPECT_EQ(s.At(20, 20, 20), block::kGoldenLeaves);
  EXPECT_EQ(s.CountOf(block::kLeaves), 0);
  EXPECT_EQ(s.CountOf(block::kBirchLeaves), 0);
  // Leaving the scope puts the plain leaves back.
  EXPECT_EQ(ThreadLeafSubstitutes().forLeaves, block::kLeaves);
  EXPECT_EQ(ThreadLeafSubstitutes().forBirchLeaves, block::kBirchLeaves);
}

TEST(PlantPrimitivesTest, SubstitutesBelongToTheirThread) {
  // The substitution stays active here for the whole test, so the other thread reads its value
  // while this one has golden leaves set. Joining before the comparison makes sure the write to
  // seen has finished.
  ScopedLeafSubstitutes autumn(block::kGoldenLeaves, block::kGoldenLeaves);
  uint8_t seen = 0;
  std::thread other([&seen] { seen = ThreadLeafSubstitutes().forLeaves; });
  other.join();
  EXPECT_EQ(seen, block::kLeaves);
}

TEST(PlantPrimitivesTest, BlobsMatchReferenceCells) {
  // Cell counts and digests computed independently (python, single-precision
  // rounding after every operation).
  struct Case {
    int32_t cx, cy, cz, ox, oz;
    float rx, ry, rz;
    int count;
    uint32_t digest;
  };
  // The first blob lies wholly inside the column. The second is centred three cells outside it and
  // reaches in only as far as x = 1, and the third is cut at the x and z borders while its top
  // level just fits at y = 191.
  constexpr Case kCases[] = {
      {16, 100, 16, 64, -96, 3.2f, 2.5f, 3.2f, 92, 0x47106303u},
      {-3, 60, 10, -32, 0, 4.2f, 3.0f, 4.2f, 16, 0x614D23A3u},
      {5, 189, 30, 224, -96, 6.0f, 2.4f, 6.0f, 223, 0x8E5E679Du},
  };
  for (const Case& c : kCases) {
    Sections s;
    FillLeafBlob(s.ptrs, c.cx, c.cy, c.cz, block::kJungleLeaves, c.ox, c.oz, c.rx, c.ry, c.rz);
    const auto [n, digest] = s.Digest(block::kJungleLeaves);
    EXPECT_EQ(n, c.count) << c.cx;
    EXPECT_EQ(digest, c.digest) << c.cx;
    EXPECT_TRUE(s.CountsExact());
  }
}

TEST(PlantPrimitivesTest, BlobCoreIsSolidAndShellThinnedByWorldCell) {
  Sections s;
  const float r = 3.2f, ry = 2.5f;
  FillLeafBlob(s.ptrs, 16, 100, 16, block::kLeaves, 64, -96, r, ry, r);
  for (int z = 10; z <= 22; ++z)
    for (int y = 95; y <= 105; ++y)
      for (int x = 10; x <= 22; ++x) {
        // The distance is scaled so that 1 is the blob's surface. Two cells along x give (2 /
        // 3.2)^2 = 0.39, which is solid core; three give 0.88, which is shell, where a hash
        // divisible by 4 leaves a gap. The arithmetic stays in float, as a wider type could move a
        // borderline cell across a limit.
        const float tx = float(x - 16) / r, ty = float(y - 100) / ry, tz = float(z - 16) / r;
        const float d = tx * tx + ty * ty + tz * tz;
        const bool leaf = s.At(x, y, z) == block::kLeaves;
        if (d > 1.0f) {
          EXPECT_FALSE(leaf);
        } else if (d <= 0.62f) {
          EXPECT_TRUE(leaf);
        } else {
          EXPECT_EQ(leaf, CellHash(64 + x, y, -96 + z, 0x56E27EA1u) % 4u != 0u);
        }
      }
}

TEST(PlantPrimitivesTest, BlobAcrossTheBorderJoinsItsNeighbourHalf) {
  // One blob centred at world x = 29 seen from column 0 and from column 1.
  Sections left, right;
  FillLeafBlob(left.ptrs, 29, 70, 12, block::kLeaves, 0, 0, 4.2f, 3.0f, 4.2f);
  // Local x -3 with offset 32 is world x 29 again, just as 16 with offset 13 is below. Since the
  // shell is thinned by world cell, all three calls must leave the same gaps.
  FillLeafBlob(right.ptrs, -3, 70, 12, block::kLeaves, 32, 0, 4.2f, 3.0f, 4.2f);
  Sections whole;  // the same blob with the whole of it inside one column
  FillLeafBlob(whole.ptrs, 16, 70, 12, block::kLeaves, 13, 0, 4.2f, 3.0f, 4.2f);
  int seen = 0;
  for (int z = 0; z < 32; ++z)
    for (int y = 60; y < 80; ++y)
      for (int wx = 13; wx < 45; ++wx) {
        const uint8_t joined = wx < 32 ? left.At(wx, y, z) : right.At(wx - 32, y, z);
        EXPECT_EQ(joined, whole.At(wx - 13, y, z)) << wx << "," << y << "," << z;
        seen += joined != 0;
      }
  // Guards against a pass in which both sides of the comparison are merely empty.
  EXPECT_GT(seen, 100);
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 13; ++x) EXPECT_EQ(left.At(x, y, z), 0);
}

TEST(PlantPrimitivesTest, BlobNearTheTopNeverWraps) {
  Sections s;
  // A radius of 3 around y = 190 asks for levels up to 193. Levels 192 and 193 must be dropped,
  // and the five lower sections staying empty shows that they did not reappear at the bottom.
  FillLeafBlob(s.ptrs, 16, 190, 16, block::kLeaves, 0, 0, 3.0f, 3.0f, 3.0f);
  for (int s2 = 0; s2 < 5; ++s2) EXPECT_EQ(s.grids[s2]->nonAirCount, 0u);
  EXPECT_EQ(s.At(16, 191, 16), block::kLeaves);
  EXPECT_TRUE(s.CountsExact());
}

TEST(PlantPrimitivesTest, RadiusBelowOneGivesASingleLevel) {
  Sections s;
  FillLeafBlob(s.ptrs, 8, 50, 8, block::kLeaves, 0, 0, 1.3f, 0.9f, 1.3f);
  // A side cell has a scaled distance of (1 / 1.3)^2 = 0.59, within the solid core limit of 0.62,
  // so the hash cannot remove it. A diagonal cell has 1.18 and falls outside, which leaves the
  // centre and four sides whatever the world position.
  EXPECT_EQ(s.CountOf(block::kLeaves), 5);
  for (const PlantDir& d : kSideDirections) EXPECT_EQ(s.At(8 + d.dx, 50, 8 + d.dz), block::kLeaves);
  EXPECT_EQ(s.At(8, 50, 8), block::kLeaves);
}

TEST(PlantPrimitivesTest, BlobWithANegativeRadiusBelowMinusOneWritesNothing) {
  Sections s;
  // Squaring hides the sign of a radius: the centre cell has distance 0 even here. The distance
  // test alone would therefore let it through, so the range of levels itself has to come out
  // empty.
  FillLeafBlob(s.ptrs, 8, 50, 8, block::kLeaves, 0, 0, 2.0f, -2.5f, 2.0f);
  EXPECT_EQ(s.CountOf(block::kLeaves), 0);
}

TEST(PlantPrimitivesTest, RingsMatchReferenceCells) {
  struct Case {
    int32_t x, y, z, lo, hi, mod, ox, oz;
    int count;
    uint32_t digest;
  };
  // The bounds lo and hi are squared distances. In the second row twelve cells lie between 3 and 7
  // (four at 4, eight at 5), yet the total with strands is 7, so a ring is thinned and not closed.
  constexpr Case kCases[] = {
      {16, 120, 16, 9, 22, 6, 320, 640, 55, 0x782262E7u},
      {2, 50, 29, 3, 7, 3, -64, 32, 7, 0x97E0147Eu},
  };
  for (const Case& c : kCases) {
    Sections s;
    FillLeafRing(s.ptrs, c.x, c.y, c.z, c.lo, c.hi, c.mod, c.ox, c.oz);
    const auto [n, digest] = s.Digest(block::kJungleLeaves);
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(digest, c.digest);
    EXPECT_TRUE(s.CountsExact());
  }
}

TEST(PlantPrimitivesTest, RingKeepsToItsBoundsAndStrandLengths) {
  struct Case {
    int32_t lo, hi, mod, longest;
  };
  // The longest strand allowed is one less than the modulus, so a modulus of 1 hangs nothing. Six
  // column offsets are tried for each row, to meet different hash values.
  constexpr Case kCases[] = {{9, 22, 6, 5}, {3, 7, 3, 2}, {0, 50, 1, 0}};
  for (const Case& c : kCases) {
    for (int32_t ox = 0; ox < 32 * 6; ox += 32) {
      Sections s;
      FillLeafRing(s.ptrs, 16, 100, 16, c.lo, c.hi, c.mod, ox, 0);
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) {
          const int d2 = (x - 16) * (x - 16) + (z - 16) * (z - 16);
          if (s.At(x, 100, z) != block::kJungleLeaves) {
            // A gap in the ring must have no strand under it.
            EXPECT_EQ(s.At(x, 99, z), 0);
            continue;
          }
          EXPECT_GE(d2, c.lo);
          EXPECT_LE(d2, c.hi);
          int length = 0;
          while (s.At(x, 99 - length, z) == block::kJungleLeaves) ++length;
          EXPECT_LE(length, c.longest);
        }
    }
  }
}

TEST(PlantPrimitivesTest, RingStrandGoesOnBelowATakenCell) {
  // Find a ring cell with a strand of at least two, block its first cell and
  // check the strand continues under it.
  Sections probe;
  FillLeafRing(probe.ptrs, 16, 100, 16, 9, 22, 6, 0, 0);
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) {
      // Both draws use the same position and offsets, so a strand found in the probe is due at the
      // same place in the second column.
      if (probe.At(x, 99, z) != block::kJungleLeaves || probe.At(x, 98, z) != block::kJungleLeaves) continue;
      Sections s;
      s.Put(x, 99, z, block::kWood);
      s.Put(x, 100, z, block::kWater);
      FillLeafRing(s.ptrs, 16, 100, 16, 9, 22, 6, 0, 0);
      EXPECT_EQ(s.At(x, 100, z), block::kWater);
      EXPECT_EQ(s.At(x, 99, z), block::kWood);
      EXPECT_EQ(s.At(x, 98, z), block::kJungleLeaves);
      return;
    }
  FAIL() << "no strand of two found";
}

TEST(PlantPrimitivesTest, RingWithoutAModulusHangsNothing) {
  Sections s;
  // A remainder by zero is undefined in C++, so a zero modulus needs its own path, one that still
  // draws the ring level.
  FillLeafRing(s.ptrs, 16, 100, 16, 9, 22, 0, 0, 0);
  for (int y = 0; y < 100; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) EXPECT_EQ(s.At(x, y, z), 0);
  EXPECT_GT(s.CountOf(block::kJungleLeaves), 0);
}

}  // namespace
}  // namespace game

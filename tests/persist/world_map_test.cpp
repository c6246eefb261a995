/*
 * Exercises the explored map: its markers, the sampling of terrain into pixels, and the map.bin
 * format. The tests in memory fix the geometry, where a pixel is two blocks wide and a tile, found
 * by its column key, is 16 by 16 pixels. The file tests build maps with RandomMap or bytes by hand
 * and pass them through WriteMapFile and ReadMapFile. Where changed bytes must get past the
 * checksum, Sealed gives them a right one, so that a later check is the one that answers.
 */
#include "persist/world_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/files.h"
#include "core/hash.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "world/blocks.h"
#include "world/keys.h"

namespace {

using game::MapMarker;
using game::MapPixel;
using game::WorldMap;

MapMarker Marker(uint8_t kind, int32_t x, int32_t z, const char* label) {
  MapMarker m;
  m.kind = kind;
  m.x = x;
  m.z = z;
  m.label = label;
  return m;
}

// For kind 0 a different label does not help: 96 blocks away is refused, and (96, 1), just over 96
// in a straight line, is accepted. Kind 1 is refused 8 blocks from a marker with the same label
// but accepted with another label, and kind 2 does not clash with kind 1.
TEST(WorldMap, MarkersAndNearDuplicates) {
  WorldMap map;
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(0, 0, 0, "Aldea")));
  EXPECT_FALSE(WorldMap::AddMarker(map, Marker(0, 96, 0, "Ciudad")));
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(0, 96, 1, "Ciudad")));
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(1, 500, 0, "Ogro (incursión)")));
  EXPECT_FALSE(WorldMap::AddMarker(map, Marker(1, 508, 0, "Ogro (incursión)")));
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(1, 508, 0, "Otro")));
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(2, 500, 0, "Ogro (incursión)")));
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(3, 10, 10, "Tu tumba")));
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(3, 12, 8, "Tu tumba 2")));
  EXPECT_TRUE(WorldMap::AddMarker(map, Marker(3, 13, 10, "Tu tumba 3")));
  // Removal reaches a little past the given point: (12, 8) goes along with (10, 10), while (13,
  // 10), 3 blocks away, stays. Eight markers were accepted, so six remain.
  WorldMap::RemoveMarker(map, 3, 10, 10);
  ASSERT_EQ(map.markers.back().label, "Tu tumba 3");
  EXPECT_EQ(map.markers.size(), 6u);
}

// Each pixel holds the block seen from above, its height and the depth of water over the ground.
// Plants and pebbles are looked through, and a column of air gives dark stone at height 0.
TEST(WorldMap, SampleColumn) {
  struct Case {
    const char* what;
    std::function<uint8_t(int32_t)> column;  // block by height
    MapPixel want;
  };
  using namespace game::block;
  // Shallow water has its surface at 62 and sand at 57, so its depth is 62 - 57 = 5. The deep case
  // would be 60 - 40 = 20 and stops at 16. Kelp on top counts as water, which gives 60 - 50 = 10.
  const Case cases[] = {
      {"air", [](int32_t) { return kAir; }, {kDarkStone, 0, 0}},
      {"grass under tall grass",
       [](int32_t y) {
         return y < 64 ? kDirt : y == 64 ? kGrass : y == 65 ? kTallGrass : kAir;
       },
       {kGrass, 64, 0}},
      {"shallow water", [](int32_t y) { return y <= 57   ? kSand
                                               : y <= 62 ? kWater
                                                         : kAir; }, {kWater, 62, 5}},
      {"deep water", [](int32_t y) { return y <= 40   ? kSand
                                            : y <= 60 ? kWater
                                                      : kAir; }, {kWater, 60, 16}},
      {"kelp on top",
       [](int32_t y) {
         return y <= 50 ? kSand : y <= 59 ? kWater : y == 60 ? kKelp : kAir;
       },
       {kWater, 60, 10}},
      {"water at the floor", [](int32_t y) { return y == 0 ? kWater : kAir; }, {kWater, 0, 1}},
      {"flowers and pebbles",
       [](int32_t y) {
         return y == 3 ? kStone : y == 4 ? kPebbles : y == 5 ? kFlowerPink : kAir;
       },
       {kStone, 3, 0}},
  };
  for (const Case& c : cases) {
    // The sampler must keep to the one column it was given. Heights outside 0 to 191 answer air,
    // so a scan that starts too high or runs below the floor finds nothing there.
    const game::BlockAtFn at = [&](int32_t x, int32_t y, int32_t z) {
      EXPECT_EQ(x, -7);
      EXPECT_EQ(z, 12);
      return y < 0 || y > 191 ? kAir : c.column(y);
    };
    EXPECT_EQ(WorldMap::SampleColumn(at, -7, 12), c.want) << c.what;
  }
}

TEST(WorldMap, UpdatePixelOnlyWhereThereIsATile) {
  WorldMap map;
  map.tiles[game::MakeColumnKey(-1, 0)] = game::MapTile();
  const game::BlockAtFn stone = [](int32_t, int32_t y, int32_t) {
    return y == 9 ? game::block::kStone : game::block::kAir;
  };
  const game::MapTile sampled = game::SampleTile(stone, -1, 0);
  EXPECT_EQ(sampled.pixels[0], (MapPixel{game::block::kStone, 9, 0}));
  // Block (-2, 0) lies in pixel (-1, 0), the last of tile (-1, 0)'s first row.
  WorldMap::UpdatePixel(map, stone, -2, 0);
  ASSERT_NE(WorldMap::FindPixel(map, -1, 0), nullptr);
  EXPECT_EQ(WorldMap::FindPixel(map, -1, 0)->height, 9);
  // The tile was made with default pixels, which count as unexplored, so the neighbour that was
  // not updated is still not found.
  EXPECT_EQ(WorldMap::FindPixel(map, -2, 0), nullptr);
  WorldMap::UpdatePixel(map, stone, 0, 0);  // no tile there: nothing
  EXPECT_EQ(map.tiles.size(), 1u);
}

TEST(WorldMap, PixelsOfNegativeBlocks) {
  WorldMap map;
  game::MapTile tile;
  // Row 15, place 15 is index 255, the last of the tile. Negative coordinates must round down: C++
  // division cuts -1 / 2 and -1 / 16 to 0, which would land in tile (0, 0).
  tile.pixels[15 * 16 + 15] = {1, 64, 0};
  map.tiles[game::MakeColumnKey(-1, -1)] = tile;
  // Block (-1, -1) lies in pixel (-1, -1), tile (-1, -1), place (15, 15).
  const MapPixel* p = WorldMap::FindPixel(map, -1, -1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->height, 64);
  EXPECT_EQ(WorldMap::FindPixel(map, -2, -1), nullptr);  // unexplored pixel
  EXPECT_EQ(WorldMap::FindPixel(map, 0, 0), nullptr);    // no tile
}

TEST(MapFile, RunsAndSizes) {
  WorldMap map;
  EXPECT_EQ(game::WriteMapFile(map).size(), 20u);
  game::MapTile same;
  same.pixels.fill({3, 70, 0});
  map.tiles[game::MakeColumnKey(0, 0)] = same;
  // 16 bytes of header, 10 of the tile's head, two runs (255 + 1), checksum.
  EXPECT_EQ(game::WriteMapFile(map).size(), 16u + 10 + 8 + 4);
  game::MapTile varied;
  // No two neighbours are equal, so each of the 256 pixels needs a run of its own, at 4 bytes.
  for (int i = 0; i < 256; ++i) varied.pixels[i] = {static_cast<uint8_t>(i), 1, 0};
  map.tiles[game::MakeColumnKey(0, 0)] = varied;
  EXPECT_EQ(game::WriteMapFile(map).size(), 16u + 10 + 256 * 4 + 4);
  map.tiles.clear();
  map.markers.push_back(Marker(1, 1, 2, ""));
  // A label is cut to 255 bytes on writing, so this marker takes 12 bytes plus 255, not 300.
  map.markers.back().label.assign(300, 'x');
  const std::vector<uint8_t> bytes = game::WriteMapFile(map);
  EXPECT_EQ(bytes.size(), 16u + 12 + 255 + 4);
  WorldMap back;
  std::string error;
  ASSERT_TRUE(game::ReadMapFile(back, bytes, error)) << error;
  EXPECT_EQ(back.markers[0].label.size(), 255u);
}

// The same seed gives the same map within one build, which is all the comparisons need. C++ leaves
// the order in which function arguments are evaluated open, so another compiler may place the
// numbers differently; do not compare against stored bytes. Two tiles may draw the same key, so
// there can be fewer than 12.
WorldMap RandomMap(uint32_t seed) {
  std::mt19937 rng(seed);
  WorldMap map;
  for (int t = 0; t < 12; ++t) {
    game::MapTile tile;
    for (auto& p : tile.pixels) p = {static_cast<uint8_t>(1 + rng() % 3), static_cast<uint8_t>(60 + rng() % 2), 0};
    map.tiles[game::MakeColumnKey(int32_t(rng() % 40) - 20, int32_t(rng() % 40) - 20)] = tile;
  }
  for (int m = 0; m < 5; ++m) {
    MapMarker marker = Marker(static_cast<uint8_t>(rng() % 4), int32_t(rng()), int32_t(rng()), "Aldea ñ");
    marker.flag = rng() % 2;
    map.markers.push_back(marker);
  }
  return map;
}

TEST(MapFile, RoundTrip) {
  const WorldMap map = RandomMap(5);
  const std::vector<uint8_t> bytes = game::WriteMapFile(map);
  WorldMap back;
  std::string error;
  ASSERT_TRUE(game::ReadMapFile(back, bytes, error)) << error;
  ASSERT_EQ(back.tiles.size(), map.tiles.size());
  for (const auto& [key, tile] : map.tiles) EXPECT_EQ(back.tiles.at(key).pixels, tile.pixels);
  ASSERT_EQ(back.markers.size(), map.markers.size());
  // Kind and z are not compared here; the byte comparison at the end covers them.
  for (std::size_t i = 0; i < map.markers.size(); ++i) {
    EXPECT_EQ(back.markers[i].x, map.markers[i].x);
    EXPECT_EQ(back.markers[i].flag, map.markers[i].flag);
    EXPECT_EQ(back.markers[i].label, map.markers[i].label);
  }
  // Tiles are written by key as unsigned: negative tx after positive.
  EXPECT_EQ(game::WriteMapFile(back), bytes);
}

// Every flipped byte and every cut is refused and leaves the map as it was.
TEST(MapFile, EveryFlipAndCutIsRefused) {
  const std::vector<uint8_t> bytes = game::WriteMapFile(RandomMap(9));
  // The target already holds another map, so a reader that filled it before finding the damage
  // would show in the last comparison.
  WorldMap map = RandomMap(3);
  const std::vector<uint8_t> before = game::WriteMapFile(map);
  std::string error;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> bad = bytes;
    bad[i] ^= 0x10;
    ASSERT_FALSE(game::ReadMapFile(map, bad, error)) << i;
  }
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    ASSERT_FALSE(game::ReadMapFile(map, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), error)) << n;
  }
  EXPECT_EQ(game::WriteMapFile(map), before);
}

// Appends the checksum of the given bytes, low byte first whatever the machine's own order. Pass a
// body without its old checksum, or that is counted as content.
std::vector<uint8_t> Sealed(std::vector<uint8_t> b) {
  const uint32_t h = game::Fnv1a32(b.data(), b.size());
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(h >> (8 * i)));
  return b;
}

TEST(MapFile, Messages) {
  std::vector<uint8_t> newer = game::WriteMapFile(WorldMap());
  newer[4] = 2;  // checksum now wrong too: the version is told first
  std::vector<uint8_t> flipped = game::WriteMapFile(RandomMap(1));
  flipped[30] ^= 1;
  std::vector<uint8_t> extra = game::WriteMapFile(WorldMap());
  // Drops the old checksum; the zero added next belongs to no tile or marker, so the reader must
  // notice bytes left over.
  extra.resize(16);
  extra.push_back(0);
  // No tiles and one marker of 12 bytes whose kind is 4, one past the kinds 0 to 3 that RandomMap
  // uses.
  std::vector<uint8_t> badKind = {'G', 'L', 'M', 'P', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                  0,   0,   4,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // One tile that announces zero runs, so its 256 pixels would stay unfilled. Version 0 is
  // accepted, so the runs are what gets it refused.
  std::vector<uint8_t> zeroRuns = {'G', 'L', 'M', 'P', 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {{'G', 'L', 'M'}, "no es un mapa (GLMP)"},
      {newer, "el mapa es de una versión más nueva del juego"},
      {flipped, "el mapa está dañado (la suma no cuadra)"},
      {Sealed(extra), "el mapa está cortado o mal escrito"},
      {Sealed(badKind), "el mapa está cortado o mal escrito"},
      {Sealed(zeroRuns), "el mapa está cortado o mal escrito"},
  };
  for (const Case& c : cases) {
    WorldMap map;
    std::string error;
    EXPECT_FALSE(game::ReadMapFile(map, c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
  // Version 0 is read.
  std::vector<uint8_t> v0 = game::WriteMapFile(WorldMap());
  v0.resize(16);
  v0[4] = 0;
  WorldMap map;
  std::string error;
  EXPECT_TRUE(game::ReadMapFile(map, Sealed(v0), error)) << error;
}

// A whole map with a right checksum but any byte of its magic wrong is not
// a map: refused with its message and set aside; the same bytes under
// "GLMP" load.
TEST(MapFile, AWrongMagicIsRefusedEvenWithARightChecksum) {
  const std::vector<uint8_t> good = game::WriteMapFile(RandomMap(3));
  struct Case {
    int at;  // the magic byte changed, -1 for none
    bool read;
  };
  const Case cases[] = {{-1, true}, {0, false}, {1, false}, {2, false}, {3, false}};
  for (const Case& k : cases) {
    std::vector<uint8_t> body(good.begin(), good.end() - 4);
    // 0x20 turns a capital letter into its small form. The body is sealed again afterwards, so the
    // magic is the one thing wrong.
    if (k.at >= 0) body[static_cast<std::size_t>(k.at)] ^= 0x20;
    TempFolder t;
    const std::wstring path = t / L"map.bin";
    const std::vector<uint8_t> bytes = Sealed(body);
    ASSERT_TRUE(game::WriteFileBytes(path, bytes.data(), bytes.size(), false, false, nullptr));
    WorldMap map;
    std::string error;
    EXPECT_EQ(game::LoadMapFile(map, path, error), k.read) << k.at;
    EXPECT_EQ(game::IsRegularFile(path), k.read);
    if (k.read) {
      EXPECT_EQ(game::WriteMapFile(map), good);
    } else {
      EXPECT_EQ(DigitShape(error), "no es un mapa (GLMP); se ha apartado como map.bin.damaged-#-#") << k.at;
      EXPECT_EQ(game::ListFiles(t.wide, L"map.bin.damaged-*").size(), 1u);
    }
  }
}

// A map.bin that cannot be read is set aside and never written over.
TEST(MapFile, LoadSetsADamagedFileAside) {
  TempFolder t;
  const std::wstring path = t / L"map.bin";
  // The map starts full, so finding it empty after a missing file shows that loading clears the
  // old contents.
  WorldMap map = RandomMap(2);
  std::string error;
  EXPECT_TRUE(game::LoadMapFile(map, path, error));  // no file: an empty map
  EXPECT_TRUE(map.tiles.empty());
  const std::vector<uint8_t> bad = {'x', 'y'};
  ASSERT_TRUE(game::WriteFileBytes(path, bad.data(), bad.size(), false, false, nullptr));
  // Starts true so that the false below must come from the load: the damaged file has been moved,
  // and nothing is left at the path for a save to overwrite.
  bool kept = true;
  EXPECT_FALSE(game::LoadMapFile(map, path, error, &kept));
  EXPECT_FALSE(kept);
  EXPECT_EQ(DigitShape(error), "no es un mapa (GLMP); se ha apartado como map.bin.damaged-#-#");
  EXPECT_FALSE(game::IsRegularFile(path));
  EXPECT_EQ(game::ListFiles(t.wide, L"map.bin.damaged-*").size(), 1u);
}

}  // namespace

// The world blob a LAN guest receives: built from a host's world, read back,
// and refused in order when it is damaged, cut, padded or of another
// version.

#include "persist/world_transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/hash.h"
#include "persist/region_file.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {
namespace {

// Items: 0 "chest" (a 1x1x1 furniture piece), 1 "gem".
struct Content {
  ItemRegistry items;
  FurnitureCatalog furniture;
  std::vector<CropDef> crops;
  Content() {
    for (const char* id : {"chest", "gem"}) {
      ItemDef d;
      d.id = id;
      d.maxStack = 16;
      items.Add(std::move(d));
    }
    furniture.pieces.emplace_back();
    FurnitureVariant v;
    v.pieceIndex = 0;
    v.itemId = 0;
    furniture.variants.push_back(v);
    furniture.variantByItem[0] = 0;
    crops.resize(2);
    crops[0].id = "wheat";
    crops[1].id = "carrot";
  }
};

// Surrounds the given edits with fixed contents: a chest holding 5 gems and one carrot crop. The
// container is keyed by the chest's own cell, which is how the two belong together.
std::vector<uint8_t> Blob(const Content& c, const EditLog& log, float time = 9.5f, uint32_t day = 3) {
  ObjectIndex objects;
  PlacedObject chest;
  chest.x = 4, chest.y = 64, chest.z = -2;
  chest.item = 0;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
  // return.
  EXPECT_TRUE(World::PlaceObject(objects, chest));
  ItemStack gems;
  gems.id = 1;
  gems.count = 5;
  objects.containers[MakeCellKey(4, 64, -2)] = {gems};
  CropMap crops;
  crops[MakeCellKey(1, 65, 1)] = {1, 0.5f, 77};
  return BuildWorldTransfer(day, log, objects, c.items, crops, c.crops, time);
}

// Writes the sum of all that comes before into the last 4 bytes, so a changed blob gets past the
// damage check to the one under test. The blob must have at least 4 bytes, or the subtraction
// wraps round.
void Reseal(std::vector<uint8_t>& blob) {
  const uint32_t sum = Fnv1a32(blob.data(), blob.size() - 4);
  std::memcpy(blob.data() + blob.size() - 4, &sum, 4);
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  // memcpy, because a number that follows a text need not be aligned. The caller must keep at + 4
  // within the blob.
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(WorldTransfer, ABlobCarriesEditsFurnitureCropsAndTheClock) {
  const Content c;
  EditLog log;
  // A region is 512 blocks wide and negative coordinates round down: -1 and -500 both lie in -512
  // to -1, region -1, and 513 lies in region 1. Region 0 has no edits and gets no entry.
  log.Set(-1, 70, 5, 3);    // column (-1, 0): region (-1, 0)
  log.Set(-500, 70, 5, 4);  // column (-16, 0): region (-1, 0) too
  log.Set(513, 70, 5, 5);   // column (16, 0): region (1, 0)
  const std::vector<uint8_t> blob = Blob(c, log);
  EXPECT_EQ(std::memcmp(blob.data(), "GLWT", 4), 0);
  EXPECT_EQ(U32At(blob, 16), 2u);  // two regions
  ReceivedWorld got;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(ApplyReceivedWorld(blob, c.items, c.furniture, c.crops, got, warnings, error)) << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_FLOAT_EQ(got.timeOfDay, 9.5f);
  EXPECT_EQ(got.day, 3u);
  EXPECT_EQ(BuildRegionFile(-1, 0, got.editLog), BuildRegionFile(-1, 0, log));
  EXPECT_EQ(BuildRegionFile(1, 0, got.editLog), BuildRegionFile(1, 0, log));
  EXPECT_EQ(got.objects.byOrigin.size(), 1u);
  ASSERT_EQ(got.objects.containers.count(MakeCellKey(4, 64, -2)), 1u);
  EXPECT_EQ(got.objects.containers[MakeCellKey(4, 64, -2)][0].count, 5);
  ASSERT_EQ(got.crops.size(), 1u);
  EXPECT_EQ(got.crops.begin()->second.crop, 1);
}

TEST(WorldTransfer, AnEmptyWorldIsTheHeaderTheTwoTextsAndTheSum) {
  const Content c;
  const std::vector<uint8_t> blob = BuildWorldTransfer(0, EditLog{}, ObjectIndex{}, c.items, CropMap{}, c.crops, 12.0f);
  EXPECT_EQ(U32At(blob, 16), 0u);
  // With no regions, the length of the furniture text follows the 20 bytes of header directly, and
  // the length of the crops text follows that text, at 24 + furniture.
  const uint32_t furniture = U32At(blob, 20);
  const uint32_t crops = U32At(blob, 24 + furniture);
  EXPECT_EQ(blob.size(), 20u + 4 + furniture + 4 + crops + 4);
  ReceivedWorld got;
  std::vector<std::string> warnings;
  std::string error;
  EXPECT_TRUE(ApplyReceivedWorld(blob, c.items, c.furniture, c.crops, got, warnings, error)) << error;
  EXPECT_TRUE(got.editLog.columns.empty());
}

TEST(WorldTransfer, OnlyAClockTimeInsideTheDayIsTaken) {
  const Content c;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float sent, taken;
  };
  // The day ends before 24. NaN fails every ordered comparison, so a check written as time < 0 ||
  // time >= 24 would let it through. A time that is not taken becomes 12, and the blob is still
  // accepted.
  for (const Case& k : {Case{23.99f, 23.99f}, Case{24.0f, 12.0f}, Case{-0.5f, 12.0f}, Case{nan, 12.0f}}) {
    ReceivedWorld got;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(ApplyReceivedWorld(Blob(c, EditLog{}, k.sent), c.items, c.furniture, c.crops, got, warnings, error));
    EXPECT_FLOAT_EQ(got.timeOfDay, k.taken) << k.sent;
  }
}

// The order is header, sum, version, then contents. The sum is told before the version, the
// reverse of map.bin.
TEST(WorldTransfer, DamagedBlobsAreRefusedInOrderAndLeaveTheWorldAlone) {
  const Content c;
  EditLog log;
  log.Set(130, 70, 5, 3);  // region (0, 0)... column 4
  const std::vector<uint8_t> good = Blob(c, log);
  struct Case {
    const char* what;
    std::vector<uint8_t> blob;
    std::string message;
  };
  std::vector<Case> cases;
  // No regions and two empty texts would still take 20 + 4 + 4 + 4 = 32 bytes, so 31 cannot hold a
  // world.
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 31),
                   "el mundo recibido no tiene la cabecera esperada"});
  {
    std::vector<uint8_t> b = good;
    b[0] = 'X';
    cases.push_back({"magic", b, "el mundo recibido no tiene la cabecera esperada"});
  }
  {
    std::vector<uint8_t> b = good;
    b[4] = 2;  // version 2 with a wrong sum: damaged first
    cases.push_back({"flipped", b, "el mundo recibido llegó dañado (la suma no cuadra)"});
    Reseal(b);
    cases.push_back({"version", b, "el mundo recibido es de otra versión (2)"});
  }
  {
    std::vector<uint8_t> b = good;
    b[good.size() / 2] ^= 0x10;
    cases.push_back({"one byte", b, "el mundo recibido llegó dañado (la suma no cuadra)"});
  }
  {
    std::vector<uint8_t> b(good.begin(), good.end() - 4);
    b.push_back(0);  // one byte more before the sum
    // The old sum was dropped above; these 4 bytes make room for the one Reseal writes.
    b.resize(b.size() + 4);
    Reseal(b);
    cases.push_back({"padded", b, "el mundo recibido está cortado o le sobran bytes"});
  }
  {
    // Takes off the 4 bytes of the sum and the last 5 of the crops text, so that text's stated
    // length no longer fits.
    std::vector<uint8_t> b(good.begin(), good.end() - 9);
    b.resize(b.size() + 4);
    Reseal(b);
    cases.push_back({"cut", b, "el mundo recibido está cortado o le sobran bytes"});
  }
  {
    std::vector<uint8_t> b = good;
    // Far more regions than the blob has bytes for: the count must not be believed.
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(b.data() + 16, &huge, 4);
    Reseal(b);
    cases.push_back({"count", b, "el mundo recibido está cortado o le sobran bytes"});
  }
  {
    // The entry says region (3, 0) but carries the file of region (4, 0).
    EditLog far;
    // 4 * 512 + 5 = 2053 lies in region 4. The entry's region x follows the 20 bytes of header, so
    // it is overwritten at 20, while the region file inside keeps its own.
    far.Set(4 * 512 + 5, 70, 5, 3);
    std::vector<uint8_t> b = Blob(c, far);
    const int32_t three = 3;
    std::memcpy(b.data() + 20, &three, 4);
    Reseal(b);
    cases.push_back({"region", b, "región 3,0 del mundo recibido: "});
  }
  for (const Case& k : cases) {
    ReceivedWorld got;
    // These blobs carry day 3, so a 99 that survives shows the refusal came before anything was
    // stored.
    got.day = 99;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(ApplyReceivedWorld(k.blob, c.items, c.furniture, c.crops, got, warnings, error)) << k.what;
    // rfind from position 0 tests for a prefix, since the region message goes on after the colon.
    EXPECT_EQ(error.rfind(k.message, 0), 0u) << k.what << ": " << error;
    EXPECT_EQ(got.day, 99u) << k.what;
  }
}

// A blob as a host of another build might send it: no regions, the two
// texts as they are given, and the sum.
std::vector<uint8_t> BlobOfTexts(const std::string& furniture, const std::string& crops) {
  // Lays the blob out by hand: magic, version 1, time, day, a region count of 0, each text after
  // its length, and the sum that Reseal fills in.
  std::vector<uint8_t> b = {'G', 'L', 'W', 'T', 1, 0, 0, 0};
  const float time = 8.0f;
  const uint32_t day = 2, regions = 0;
  const auto put = [&b](const void* p, size_t n) {
    b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  put(&time, 4);
  put(&day, 4);
  put(&regions, 4);
  for (const std::string* text : {&furniture, &crops}) {
    const uint32_t n = static_cast<uint32_t>(text->size());
    put(&n, 4);
    put(text->data(), text->size());
  }
  b.resize(b.size() + 4);
  Reseal(b);
  return b;
}

// What a guest takes from a blob, sent on again as a host would, is what it
// took: every container stack comes back in its slot.
TEST(WorldTransfer, EveryStackAGuestTakesComesBackWhenItsWorldIsSentOn) {
  const Content c;
  std::string gems;
  // All 65 stacks ask for slot 0, so one gets it and the others must move to free slots.
  for (int i = 0; i < 65; ++i) gems += std::string(i ? ", " : "") + R"({"slot": 0, "item": "gem", "count": 1})";
  // A chest whose stacks were all set aside while their item was missing:
  // 65 of them, one more than a container's slots 0 to 63.
  const std::string furniture = R"({"formatVersion": 2, "furniture": [], "contents": [{"x": 4, "y": 64, "z": -2,
      "items": [], "keptItems": [)" +
                                gems + "]}]}";
  const std::vector<uint8_t> blob = BlobOfTexts(furniture, R"({"formatVersion": 1, "crops": []})");
  ReceivedWorld got;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(ApplyReceivedWorld(blob, c.items, c.furniture, c.crops, got, warnings, error)) << error;
  const std::vector<uint8_t> sent =
      BuildWorldTransfer(got.day, got.editLog, got.objects, c.items, got.crops, c.crops, got.timeOfDay);
  ReceivedWorld back;
  ASSERT_TRUE(ApplyReceivedWorld(sent, c.items, c.furniture, c.crops, back, warnings, error)) << error;
  const ContainerItems& took = got.objects.containers[MakeCellKey(4, 64, -2)];
  const ContainerItems& came = back.objects.containers[MakeCellKey(4, 64, -2)];
  // The contents are taken though the furniture list has no piece at that cell. 64 stacks fill
  // slots 0 to 63 and the last finds none.
  EXPECT_EQ(took.size(), 64u);
  ASSERT_EQ(came.size(), took.size());
  for (size_t i = 0; i < took.size(); ++i) {
    EXPECT_EQ(came[i].id, took[i].id) << i;
    EXPECT_EQ(came[i].count, took[i].count) << i;
  }
  // A save keeps the stack that found no slot aside for later.
  ObjectIndex index;
  KeptWorldEntries kept;
  // The same text read with kept hands back what found no slot: 65 - 64 = 1 entry, under the
  // chest's cell.
  ASSERT_EQ(ReadFurniture(furniture, "f", c.items, FindFurnitureById(c.furniture), index, warnings, error, &kept),
            LoadResult::Loaded);
  ASSERT_EQ(kept.containerItems.size(), 1u);
  EXPECT_EQ(kept.containerItems[0].cell, MakeCellKey(4, 64, -2));
  EXPECT_EQ(kept.containerItems[0].entries.size(), 1u);
}

}  // namespace
}  // namespace game

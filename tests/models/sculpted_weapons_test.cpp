// The sculpt text of a weapon and the model variants built from it: the
// text's reference form and every way it is refused, the variant's size,
// shift and palette, and the cache that finds it again, gives its variants
// back when it is emptied and never keeps a refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_device.h"
#include "models/model_registry.h"
#include "models/sculpted_weapons.h"

namespace {

using namespace game;

// A solid block model of the given size, every voxel palette index 1.
VoxelModel SculptedWeaponsSolid(int32_t x, int32_t y, int32_t z, uint8_t index = 1) {
  VoxelModel m;
  m.Init(x, y, z);
  std::fill(m.voxels.begin(), m.voxels.end(), index);
  return m;
}

ItemModelRow RowOf(uint16_t id) {
  ItemModelRow row;
  row.modelId = id;
  row.grip[0] = 1.0f;
  row.grip[1] = 2.0f;
  row.grip[2] = 3.0f;
  row.tip[0] = 1.0f;
  row.tip[1] = 10.0f;
  row.tip[2] = 3.0f;
  row.hasTip = 1;
  return row;
}

// The i-th of many different one-voxel lists: a voxel on top of a 3 x 11 x
// 13 weapon, its cell and material chosen by i.
std::vector<SculptVoxel> NthList(uint32_t i) {
  return {SculptVoxel{static_cast<int8_t>(i % 3), 11, static_cast<int8_t>((i / 3) % 13),
                      static_cast<uint8_t>(1 + (i / 39) % 8)}};
}

TEST(SculptText, EncodesTheReferenceVoxelAndReadsItBackInEitherCase) {
  const std::vector<SculptVoxel> one = {SculptVoxel{-1, 2, 0, 5}};
  EXPECT_EQ(EncodeSculptVoxels(one), "FF020005");
  EXPECT_EQ(EncodeSculptVoxels({}), "");
  std::vector<SculptVoxel> read;
  DecodeSculptVoxels("ff020005", read);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], one[0]);
  DecodeSculptVoxels("FF020005", read);
  EXPECT_EQ(read, one);
  // Every byte's extremes go through the text and back.
  const std::vector<SculptVoxel> ends = {SculptVoxel{-128, 127, -64, 8}, SculptVoxel{63, 0, -1, 1}};
  DecodeSculptVoxels(EncodeSculptVoxels(ends), read);
  EXPECT_EQ(read, ends);
}

TEST(SculptText, RefusesWholeTextsWithABadMaterialCharacterOrLength) {
  struct Case {
    std::string text;
    size_t voxels;
  };
  const std::string good = "FF020005";
  std::string full;
  for (int i = 0; i < 64; ++i) full += good;
  const Case cases[] = {
      {"FF020009", 0},                // material 9
      {"FF02000A", 0},                // a material is written in decimal digits
      {"FF020000", 0},                // material 0
      {"FF0200a1", 0},                // a hexadecimal letter in the material
      {"", 0},                        // an unsculpted weapon
      {"FF02000", 0},                 // 7 characters
      {"FF020005FF02", 0},            // 12: not whole voxels
      {full, 64},                     // 512 characters: the most
      {full + "F", 0},                // 513
      {full + good, 0},               // 520: one voxel too many
      {good + good + "FF0G0005", 0},  // a bad digit in the last group drops the ones before it
      {good + "zz020005", 0},         // and in a coordinate
      {good + "0A0B0C08" + "F0E0D001", 3},
  };
  for (const Case& c : cases) {
    std::vector<SculptVoxel> read = {SculptVoxel{1, 1, 1, 1}};  // cleared first either way
    DecodeSculptVoxels(c.text, read);
    EXPECT_EQ(read.size(), c.voxels) << c.text.size() << " characters: " << c.text.substr(0, 24);
  }
}

TEST(SculptedModels, AVoxelBelowTheBoxGrowsTheModelAndShiftsGripAndTip) {
  ModelRegistry registry;
  VoxelModel base = SculptedWeaponsSolid(3, 11, 13);
  base.Set(0, 0, 0, 7);
  const uint16_t baseId = registry.AddVariantFromModel("sword", base);
  ItemModelRow out;
  SculptModelCache cache;
  SculptedModelFor(out, cache, registry, nullptr, RowOf(baseId), {SculptVoxel{1, 5, -1, 3}});
  ASSERT_NE(out.modelId, baseId);
  ASSERT_TRUE(registry.IsModel(out.modelId));
  const VoxelModel& m = registry.entries[out.modelId].model;
  EXPECT_EQ(m.d0, 3);
  EXPECT_EQ(m.d1, 11);
  EXPECT_EQ(m.d2, 14);
  EXPECT_EQ(m.At(0, 0, 1), 7);  // every base voxel one cell up in z
  EXPECT_EQ(m.At(2, 10, 13), 1);
  EXPECT_EQ(m.At(0, 0, 0), 0);
  EXPECT_EQ(m.At(1, 5, 0), 253);  // material 3's slot: 255, 254 went to 1 and 2
  EXPECT_EQ(m.palette[253], PackRgba(0x36, 0x3A, 0x46, 255));
  EXPECT_FLOAT_EQ(out.grip[2], 4.0f);
  EXPECT_FLOAT_EQ(out.tip[2], 4.0f);
  EXPECT_FLOAT_EQ(out.grip[0], 1.0f);
  EXPECT_FLOAT_EQ(out.tip[1], 10.0f);
  EXPECT_EQ(out.hasTip, 1);
  EXPECT_EQ(registry.entries[out.modelId].name, "#sculpt0_" + std::to_string(baseId) + ":0105FF03");
  ASSERT_EQ(cache.entries.size(), 1u);
  EXPECT_TRUE(cache.entries.count(std::to_string(baseId) + ":0105FF03"));
}

TEST(SculptedModels, MaterialsTakeTheHighestFreePaletteIndicesInOrder) {
  ModelRegistry registry;
  VoxelModel base = SculptedWeaponsSolid(2, 2, 2, 255);
  base.Set(1, 1, 1, 254);
  const uint16_t baseId = registry.AddVariantFromModel("club", base);
  std::vector<SculptVoxel> all;
  for (uint8_t m = 1; m <= 8; ++m) all.push_back(SculptVoxel{static_cast<int8_t>(m % 2), 2, 0, m});
  all.push_back(SculptVoxel{0, -1, 0, 2});
  ItemModelRow out;
  SculptModelCache cache;
  SculptedModelFor(out, cache, registry, nullptr, RowOf(baseId), all);
  const VoxelModel& m = registry.entries[out.modelId].model;
  // Lower in y by one: the voxel at y -1 sits at 0.
  EXPECT_EQ(m.At(0, 0, 0), 252);                               // material 2
  EXPECT_EQ(m.palette[253], PackRgba(0xA8, 0xAE, 0xB8, 255));  // material 1
  EXPECT_EQ(m.palette[246], PackRgba(0x96, 0xF0, 0x3C, 255));  // material 8
  EXPECT_EQ(m.emissive[249], 255);                             // fire glows
  EXPECT_EQ(m.emissive[253], 0);
  EXPECT_EQ(m.At(0, 1, 0), 255);  // the base keeps its own colours
  EXPECT_EQ(m.At(1, 2, 1), 254);
}

TEST(SculptedModels, TheSameListIsBuiltOnceAndEmptyOrUnknownGivesTheBaseRow) {
  ModelRegistry registry;
  const uint16_t baseId = registry.AddVariantFromModel("axe", SculptedWeaponsSolid(3, 11, 13));
  SculptModelCache cache;
  ItemModelRow a, b, c;
  SculptedModelFor(a, cache, registry, nullptr, RowOf(baseId), NthList(4));
  const uint32_t count = registry.Count();
  SculptedModelFor(b, cache, registry, nullptr, RowOf(baseId), NthList(4));
  EXPECT_EQ(a.modelId, b.modelId);
  EXPECT_EQ(registry.Count(), count);
  EXPECT_EQ(cache.entries.size(), 1u);
  SculptedModelFor(c, cache, registry, nullptr, RowOf(baseId), {});
  EXPECT_EQ(c.modelId, baseId);
  SculptedModelFor(c, cache, registry, nullptr, RowOf(kNoModelId), NthList(4));
  EXPECT_EQ(c.modelId, kNoModelId);
  SculptedModelFor(c, cache, registry, nullptr, RowOf(static_cast<uint16_t>(registry.Count())), NthList(4));
  EXPECT_EQ(c.modelId, registry.Count());
  EXPECT_EQ(cache.entries.size(), 1u);
}

TEST(SculptedModels, EmptyingTheFullCacheGivesItsVariantsBackSoIdsNeverRunOut) {
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  const uint16_t baseId = registry.AddVariantFromModel("sword", SculptedWeaponsSolid(3, 11, 13));
  registry.UploadPending(&device);
  SculptModelCache cache;
  ItemModelRow out;
  for (uint32_t i = 0; i < kSculptCacheLimit; ++i)
    SculptedModelFor(out, cache, registry, &device, RowOf(baseId), NthList(i));
  EXPECT_EQ(cache.entries.size(), kSculptCacheLimit);
  EXPECT_EQ(registry.Count(), 1u + kSculptCacheLimit);
  EXPECT_EQ(device.live.size(), 1u + kSculptCacheLimit);
  // The 257th list empties the cache first: the 256 variants and their
  // meshes go back, and the new one takes a freed id.
  SculptedModelFor(out, cache, registry, &device, RowOf(baseId), NthList(kSculptCacheLimit));
  EXPECT_EQ(cache.entries.size(), 1u);
  EXPECT_EQ(registry.Count(), 1u + kSculptCacheLimit);
  EXPECT_EQ(device.live.size(), 2u);
  EXPECT_GT(out.modelId, baseId);
  EXPECT_EQ(registry.entries[out.modelId].name.rfind("#sculpt0_", 0), 0u);
  // Thousands of different sculptures later the registry has not grown.
  for (uint32_t i = 0; i < 2000; ++i)
    SculptedModelFor(out, cache, registry, &device, RowOf(baseId), NthList(i % 312 + (i / 312) * 7));
  EXPECT_LE(registry.Count(), 1u + kSculptCacheLimit);
  EXPECT_LE(device.live.size(), 1u + kSculptCacheLimit);
  ReleaseSculptedModels(cache, registry, &device);
  EXPECT_EQ(device.live.size(), 1u);  // the base model's mesh alone
  EXPECT_TRUE(cache.entries.empty());
}

TEST(SculptedModels, VariantsEmptiedWithoutADeviceGoBackAtTheNextCallWithOne) {
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  const uint16_t baseId = registry.AddVariantFromModel("sword", SculptedWeaponsSolid(3, 11, 13));
  SculptModelCache cache;
  ItemModelRow out;
  SculptedModelFor(out, cache, registry, &device, RowOf(baseId), NthList(1));
  const uint16_t first = out.modelId;
  ReleaseSculptedModels(cache, registry, nullptr);  // its mesh is on the device
  EXPECT_EQ(cache.releaseLater.size(), 1u);
  EXPECT_EQ(registry.entries[first].model.SolidCount(), 3u * 11u * 13u + 1u);
  SculptedModelFor(out, cache, registry, &device, RowOf(baseId), NthList(2));
  EXPECT_TRUE(cache.releaseLater.empty());
  EXPECT_EQ(out.modelId, first);  // the freed id, handed out again
  EXPECT_EQ(registry.Count(), 2u);
}

TEST(SculptedModels, ARefusedVariantDrawsThePlainWeaponAndIsTriedAgain) {
  ModelRegistry registry;
  const uint16_t baseId = registry.AddVariantFromModel("sword", SculptedWeaponsSolid(3, 11, 13));
  registry.entries.resize(kMaxModelEntries);  // the registry is full
  SculptModelCache cache;
  ItemModelRow out;
  const ItemModelRow base = RowOf(baseId);
  SculptedModelFor(out, cache, registry, nullptr, base, NthList(3));
  EXPECT_EQ(out.modelId, baseId);
  EXPECT_FLOAT_EQ(out.grip[2], base.grip[2]);
  EXPECT_TRUE(cache.entries.empty());
  registry.entries.pop_back();  // room again
  SculptedModelFor(out, cache, registry, nullptr, base, NthList(3));
  EXPECT_EQ(out.modelId, kMaxModelEntries - 1);
  EXPECT_EQ(cache.entries.size(), 1u);
}

TEST(ModelRegistryVariants, OnlyBuiltVariantsAreGivenBackAndEachOnlyOnce) {
  ModelRegistry registry;
  const uint16_t other = registry.AddVariantFromModel("a", SculptedWeaponsSolid(2, 2, 2));
  const uint16_t recoloured = registry.AddVariant(other, 0, {});
  const uint16_t built = registry.AddVariantFromModel("c", SculptedWeaponsSolid(2, 2, 2));
  EXPECT_FALSE(registry.ReleaseVariant(recoloured, nullptr));
  EXPECT_FALSE(registry.ReleaseVariant(500, nullptr));
  EXPECT_TRUE(registry.ReleaseVariant(built, nullptr));
  EXPECT_FALSE(registry.ReleaseVariant(built, nullptr));
  test::ModelRecordingDevice device;
  registry.UploadPending(&device);  // nothing to mesh in a freed slot
  EXPECT_EQ(registry.AddVariantFromModel("b", SculptedWeaponsSolid(1, 1, 1)), built);
}

}  // namespace

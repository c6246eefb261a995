// The shipped mods folder through the real start-up model step: every model
// the data asks for exists, every race and creature gets its body, and
// nothing lands on the problem list; the model tool's output is what is
// committed.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "models/model_loading.h"

namespace {

using namespace game;

struct Shipped {
  ItemContent items;
  CreatureDefs defs;
  ModelRegistry registry;
  data::ProblemList problems;

  Shipped() {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    LoadItemContent(mods, items, problems);
    LoadCreatureDefs(mods, items.items, defs, problems);
    LoadModelsAndCreatures(registry, mods, items.items, defs, problems);
    RegisterFurnitureModels(registry, items.furniture, problems);
    PrepareBuiltinModels(registry, defs.farming.crops, problems);
  }
};

const Shipped& Mods() {
  static const Shipped shipped;
  return shipped;
}

TEST(ShippedMods, LoadWithoutAProblem) {
  for (const std::string& p : Mods().problems) ADD_FAILURE() << p;
}

TEST(ShippedMods, EveryRaceAndCreatureHasABody) {
  const Shipped& s = Mods();
  std::set<std::string> races;
  for (const CreatureType& r : s.defs.raceTypes) {
    races.insert(r.id);
    EXPECT_GE(r.parts.size(), 6u) << r.id;
    EXPECT_GE(r.appearance.size(), 3u) << r.id;
    EXPECT_GE(r.partOfBone[kBoneHandR], 0) << r.id;
  }
  EXPECT_EQ(races, (std::set<std::string>{"avian", "dwarf", "elf", "frogman", "goblin", "golem", "human", "orc",
                                          "sylva", "undead"}));
  std::set<std::string> creatures;
  for (const CreatureType& c : s.defs.creatureTypes) {
    creatures.insert(c.id);
    ASSERT_FALSE(c.parts.empty()) << c.id;
    for (const RigPart& p : c.parts) EXPECT_TRUE(s.registry.IsModel(p.model)) << c.id;
  }
  for (const char* id : {"wolf", "dire_wolf", "camel", "armored_camel", "sand_basilisk", "bandits_thug",
                         "bandits_archer", "bandits_chief", "city_guard", "ogre_brute", "sheep", "boar", "bunny",
                         "slime", "farmer", "trader", "village_guard", "crow", "trout"}) {
    EXPECT_EQ(creatures.count(id), 1u) << id;
  }
  // No shipped boss or unique lives with the wild population (its file's
  // spawn count or its faction keeps it home): a new world's first minutes
  // never start a boss fight out of sight.
  for (const CreatureType& c : s.defs.creatureTypes) {
    if (c.isBoss || c.isUnique) {
      EXPECT_EQ(c.spawnCount, 0) << c.id;
    }
  }
  // Day and night, passive and hostile, a flyer and a swimmer.
  bool night = false, day = false, flyer = false, swimmer = false, passive = false, hostile = false;
  for (const CreatureType& c : s.defs.creatureTypes) {
    night = night || (c.spawnCount > 0 && c.spawnHourFrom >= 18 && c.spawnHourTo <= 6);
    day = day || (c.spawnCount > 0 && c.spawnHourFrom >= 5 && c.spawnHourTo <= 21);
    flyer = flyer || c.movementType == 1;
    swimmer = swimmer || c.movementType == 2;
    passive = passive || c.temper == 0;
    hostile = hostile || c.temper == 2;
  }
  EXPECT_TRUE(night && day && flyer && swimmer && passive && hostile);
  // Factions by the names the game looks for.
  std::set<std::string> factions;
  for (const CreatureType& c : s.defs.creatureTypes) factions.insert(c.factionId);
  EXPECT_EQ(factions.count("city_guards"), 1u);
  EXPECT_EQ(factions.count("ogres"), 1u);
  EXPECT_EQ(factions.count("bandits"), 1u);
}

TEST(ShippedMods, EveryModelTheDataNamesExists) {
  const Shipped& s = Mods();
  for (uint32_t i = 0; i < s.items.items.Count(); ++i) {
    const ItemDef& def = s.items.items.items[i];
    if (def.model.empty()) continue;
    const ItemModelRow row = s.registry.ItemModelFor(static_cast<uint16_t>(i));
    ASSERT_TRUE(s.registry.IsModel(row.modelId)) << def.id;
    EXPECT_EQ(s.registry.entries[row.modelId].name, def.model) << def.id;
    // A held item is held by its grip, not by a corner of its model.
    if (def.category == static_cast<uint8_t>(ItemCategory::Tool) ||
        def.category == static_cast<uint8_t>(ItemCategory::Weapon)) {
      EXPECT_GT(def.grip[0] + def.grip[1] + def.grip[2], 0.0f) << def.id;
    }
  }
  for (const BlockModelRow& row : kBlockModelTable) {
    EXPECT_TRUE(s.registry.IsModel(s.registry.blockModels[row.block])) << row.model;
  }
  for (const auto& [item, model] : s.registry.furnitureModels) EXPECT_TRUE(s.registry.IsModel(model)) << item;
  EXPECT_FALSE(s.registry.furnitureModels.empty());
  for (const std::vector<uint16_t>& phases : s.registry.cropModels) {
    for (uint16_t m : phases) EXPECT_TRUE(s.registry.IsModel(m));
  }
  for (uint16_t m :
       {s.registry.bobberModel, s.registry.fishingLineModel, s.registry.gliderFrameModel, s.registry.railStraightModel,
        s.registry.railCurveModel, s.registry.railSlopeModel, s.registry.railSwitchModel, s.registry.railLeverModel,
        s.registry.carpetModel, s.registry.merchantBagModel, s.registry.arrowModel}) {
    EXPECT_TRUE(s.registry.IsModel(m));
  }
  for (uint16_t m : s.registry.merchantStallModels) EXPECT_TRUE(s.registry.IsModel(m));
}

// A placed piece draws at one voxel a sixteenth of a block from its anchor:
// its model stands on the blocks the piece takes, neither deeper nor wider,
// and at most half a block over them (a chair's back, a lamp's flame).
TEST(ShippedMods, EveryFurnitureModelStandsOnTheBlocksItsPieceTakes) {
  const Shipped& s = Mods();
  ASSERT_FALSE(s.items.furniture.pieces.empty());
  for (const FurniturePiece& piece : s.items.furniture.pieces) {
    const ModelEntry* entry = nullptr;
    for (const ModelEntry& e : s.registry.entries) {
      if (e.name == piece.model) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << piece.id;
    const int width = 16 * piece.size[0], depth = 16 * piece.size[1], height = 16 * piece.size[2];
    EXPECT_LE(entry->model.d0, width) << piece.id;
    EXPECT_LE(entry->model.d2, depth) << piece.id;
    EXPECT_LE(entry->model.d1, height + 8) << piece.id;
    // A piece more than one block high reaches its top half (a model has
    // 32 voxels at most a side: a wardrobe three high draws two).
    if (piece.size[2] > 1) {
      EXPECT_GT(entry->model.d1, std::min(height, VoxelModel::kMaxSide) - 16) << piece.id;
    }
  }
}

TEST(ShippedMods, EveryItemHasAnIcon) {
  const Shipped& s = Mods();
  ASSERT_EQ(s.registry.icons.size(), s.items.items.Count());
  uint32_t without = 0;
  for (uint32_t i = 0; i < s.items.items.Count(); ++i) {
    if (!s.registry.icons[i].hasIcon) {
      ++without;
      ADD_FAILURE() << s.items.items.items[i].id;
    }
  }
  EXPECT_EQ(without, 0u);
}

// Every item that puts a vehicle down has an icon of its own in the bag and
// the hotbar, not the plain cube of its colour.
TEST(ShippedMods, VehicleItemsHaveTheirIcons) {
  const Shipped& s = Mods();
  uint32_t vehicles = 0;
  for (uint32_t i = 0; i < s.items.items.Count(); ++i) {
    const ItemDef& def = s.items.items.items[i];
    if (def.vehicle.empty()) continue;
    ++vehicles;
    ASSERT_LT(i, s.registry.icons.size());
    const ItemIcon& icon = s.registry.icons[i];
    EXPECT_TRUE(icon.hasIcon) << def.id;
    std::set<uint32_t> colours;
    for (const IconRect& r : icon.rects32) colours.insert(r.colour);
    EXPECT_GE(colours.size(), 3u) << def.id << ": more than a shaded cube";
  }
  EXPECT_GE(vehicles, 6u);
}

}  // namespace

// The authored models and the creature and race files that hang them are
// made by the model tool and committed with its output: the tool run over a
// copy of the mods folder changes no file of it, so a value mended by hand
// in a generated file is mended in the tool too and the next run keeps it.
TEST(ShippedMods, TheModelToolWritesWhatIsCommitted) {
  namespace fs = std::filesystem;
  const fs::path tool = fs::path(GH_BINARY_DIR) / "make_models";
  ASSERT_TRUE(fs::exists(tool)) << "the test build makes the model tool beside the game: " << tool;
  const fs::path shipped = fs::path(GH_SOURCE_DIR) / "mods";
  char pattern[] = "/tmp/gh_models_XXXXXX";
  const fs::path copy = fs::path(mkdtemp(pattern)) / "mods";
  fs::copy(shipped, copy, fs::copy_options::recursive);
  const std::string command = "'" + tool.string() + "' '" + copy.string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  size_t files = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(copy)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const fs::path relative = fs::relative(e.path(), copy);
    if (!fs::exists(shipped / relative)) {
      ADD_FAILURE() << relative << " is made by the tool and not committed";
      continue;
    }
    EXPECT_TRUE(read(e.path()) == read(shipped / relative)) << relative << " differs from the tool's output";
  }
  EXPECT_GT(files, 700u);
  fs::remove_all(copy.parent_path());
}

// The vehicles the game ships: every file loads without a message, every
// part finds its model, every crew and raider finds its creature, every
// vehicle item names a vehicle, and the vehicles are what their names say.
#include <gtest/gtest.h>

#include <set>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "models/model_loading.h"
#include "vehicles/crew_types.h"
#include "vehicles/vehicle_loading.h"
#include "vehicles/vehicle_system.h"

namespace shipped_vehicles_test {

using namespace game;

// Loads the game's own content from the source tree and checks that its parts refer to each other
// correctly: vehicles to models and creatures, items to vehicles, recipes to items. Shipped runs
// the loaders and gathers their messages in one list, and Content hands the same loaded set to all
// the tests. An edit to the content under mods can therefore fail a test here without any change
// in the code.
struct Shipped {
  ItemContent items;
  CreatureDefs defs;
  ModelRegistry models;
  VehicleSystem vehicles;
  data::ProblemList problems;
  // The order is fixed by what each loader takes: creatures need the items, models need both, and
  // vehicles need the models.
  Shipped() {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    LoadItemContent(mods, items, problems);
    LoadCreatureDefs(mods, items.items, defs, problems);
    LoadModelsAndCreatures(models, mods, items.items, defs, problems);
    LoadVehicles(vehicles, mods, models, nullptr, problems);
  }
};

const Shipped& Content() {
  // Built on first use and kept until the process ends, since loading everything once per test
  // would be slow. The const keeps one test from changing what the next one sees.
  static const Shipped* s = new Shipped();
  return *s;
}

TEST(ShippedVehicles, LoadWithoutAMessageAndFindEveryModel) {
  const Shipped& s = Content();
  // The message is only evaluated on failure, so front() is not called on an empty list.
  EXPECT_TRUE(s.problems.empty()) << s.problems.front();
  EXPECT_NE(s.vehicles.minecartBoxModel, kNoVehicleModel);
  for (uint16_t heap : s.vehicles.cargoHeapModels) EXPECT_TRUE(s.models.IsModel(heap));
  std::set<std::string> ids;
  for (const VehicleDef& d : s.vehicles.defs) {
    // The insert reports false for an id already in the set, which catches two definitions sharing
    // one.
    EXPECT_TRUE(ids.insert(d.id).second) << "one file per vehicle: " << d.id;
    for (const VehiclePart& p : d.parts) {
      EXPECT_TRUE(s.models.IsModel(p.model)) << d.id << ": " << p.name;
      // A model can be registered and still have nothing solid in it, which would leave the part
      // invisible.
      EXPECT_GT(s.models.entries[p.model].model.SolidCount(), 0u) << d.id << ": " << p.name;
    }
  }
  // These must exist; further vehicles may be added without touching the list.
  for (const char* id :
       {"rowboat", "minecart", "cargo_cart", "drill_cart", "sailboat", "paddle_steamer", "goblin_balloon", "carriage"})
    EXPECT_TRUE(ids.count(id)) << id;
}

TEST(ShippedVehicles, AreWhatTheirNamesSay) {
  const Shipped& s = Content();
  // ASSERT_GE cannot be used in a lambda that returns a value, so an unknown id is recorded as a
  // failure and definition 0 is returned, which avoids a negative index.
  auto def = [&](const char* id) -> const VehicleDef& {
    const int32_t i = s.vehicles.FindDef(id);
    EXPECT_GE(i, 0) << id;
    return s.vehicles.defs[static_cast<std::size_t>(std::max(i, 0))];
  };
  EXPECT_EQ(def("rowboat").driveKind, DriveKind::Oars);
  EXPECT_GE(def("rowboat").seats.size(), 2u);
  EXPECT_EQ(def("sailboat").driveKind, DriveKind::Sail);
  EXPECT_EQ(def("paddle_steamer").driveKind, DriveKind::Steam);
  EXPECT_FALSE(def("paddle_steamer").petSeats.empty()) << "the steamer takes a pet";
  EXPECT_EQ(def("minecart").isCart, 1);
  EXPECT_EQ(def("cargo_cart").hasCargo, 1);
  EXPECT_TRUE(def("cargo_cart").seats.empty()) << "a hold, no seat";
  EXPECT_EQ(def("drill_cart").hasDrill, 1);
  EXPECT_EQ(def("goblin_balloon").isAirship, 1);
  EXPECT_GE(def("goblin_balloon").seats.size(), 2u) << "passengers ride in seats 1 and up";
  const VehicleDef& coach = def("carriage");
  EXPECT_EQ(coach.isCarriage, 1);
  EXPECT_EQ(coach.teamSlots.size(), 2u);
  EXPECT_GT(coach.wheelRadius, 0.5f) << "the four wheels were measured";
  EXPECT_GT(coach.wheelHalfBase, 1.0f);
  // A minecart stops short of a gap with room for its box.
  EXPECT_GT(def("minecart").halfLength, 0.4f);
  // Together with the bound above, this keeps the cart between 0.8 and 1.8 blocks long.
  EXPECT_LT(def("minecart").halfLength, 0.9f);
}

TEST(ShippedVehicles, CrewsRaidersAndAmbushersAreCreaturesOfTheGame) {
  const Shipped& s = Content();
  const std::vector<CreatureType>& types = s.defs.creatureTypes;
  for (const VehicleDef& d : s.vehicles.defs) {
    if (!d.isCarriage) continue;
    // An empty name fails here too, because the lookup gives -1 for it, so a carriage must name
    // all three.
    for (const std::string* name : {&d.teamAnimal, &d.teamDriver, &d.teamGuard})
      EXPECT_GE(FindCrewTypeIndex(types, *name), 0) << d.id << ": " << *name;
  }
  // Names of raiders and ambushers, either as faction and role or as a plain creature id.
  for (const char* name : {"kobolds_shooter", "kobolds_caster", "bandits_warrior", "bandits_shooter", "bandits_leader",
                           "wolf", "dire_wolf"}) {
    const int32_t i = FindCrewTypeIndex(types, name);
    ASSERT_GE(i, 0) << name;
    EXPECT_FALSE(types[static_cast<std::size_t>(i)].parts.empty()) << name << " has a body";
  }
  const CreatureType& shooter = types[static_cast<std::size_t>(FindCrewTypeIndex(types, "kobolds_shooter"))];
  const CreatureType& caster = types[static_cast<std::size_t>(FindCrewTypeIndex(types, "kobolds_caster"))];
  EXPECT_GT(shooter.rangedRange, 0.0f) << "raid riders fight from their seats";
  EXPECT_GT(caster.rangedRange, 0.0f);
}

TEST(ShippedVehicles, EveryVehicleItemPlacesAVehicleAndTheLinesHaveNone) {
  const Shipped& s = Content();
  std::set<std::string> placed;
  for (uint32_t id = 0; id < s.items.items.Count(); ++id) {
    const ItemDef* item = s.items.items.Get(id);
    // Not every id has an item behind it, and most kinds of item place no vehicle.
    if (item == nullptr || item->vehicle.empty()) continue;
    EXPECT_GE(s.vehicles.FindDef(item->vehicle), 0) << item->id << " names " << item->vehicle;
    placed.insert(item->vehicle);
  }
  for (const VehicleDef& d : s.vehicles.defs) {
    const bool line = d.isAirship || d.isCarriage;
    // Airships and carriages must have no item, and every other vehicle needs at least one. Since
    // placed is a set, two items for the same vehicle still count as 1.
    EXPECT_EQ(placed.count(d.id), line ? 0u : 1u) << d.id;
  }
  const ItemDef* boat = s.items.items.Get(s.items.items.FindById("boat"));
  ASSERT_NE(boat, nullptr);
  // The item and the vehicle have different ids here, so the link has to go through the item's
  // vehicle field.
  EXPECT_EQ(boat->vehicle, "rowboat");
  // The new carts and boats can be made.
  std::set<std::string> made;
  // Recipes name their result by number, so each is turned into an item id before the comparison.
  for (const Recipe& r : s.items.recipes.recipes) {
    if (const ItemDef* out = s.items.items.Get(r.result)) made.insert(out->id);
  }
  for (const char* id : {"boat", "minecart", "cargo_cart", "drill_cart", "sailboat", "paddle_steamer", "rail"})
    EXPECT_TRUE(made.count(id)) << id;
}

}  // namespace shipped_vehicles_test

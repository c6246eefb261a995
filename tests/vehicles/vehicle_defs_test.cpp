// Reading mods/vehicles: the keys, their defaults and clamps, what the part
// names mean, the messages for broken files, and the cargo heaps against a
// model written in Python.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "core/vox_file.h"
#include "models/model_registry.h"
#include "structures/temp_mods.h"
#include "vehicles/vehicle_loading.h"
#include "vehicles/vehicle_system.h"

namespace vehicle_defs_test {

using namespace game;

// Returns the bytes of a .vox file for a solid block. The string is built from a range, so zero
// bytes inside the data don't cut it short.
std::string Vox(int32_t x, int32_t y, int32_t z) {
  VoxelModel m;
  m.Init(x, y, z);
  // With no empty voxel, the extents a vehicle takes from its model are exactly the numbers passed
  // in.
  for (uint8_t& v : m.voxels) v = 1;
  const std::vector<uint8_t> bytes = WriteVoxFile(m);
  return std::string(bytes.begin(), bytes.end());
}

// The constructor writes the models. A test then adds its vehicle files and calls Load last,
// because Load reads what is in the folder at that moment.
struct Loaded {
  TempMods mods;
  ModelRegistry models;
  VehicleSystem system;
  std::vector<std::string> problems;
  Loaded() {
    mods.Write("models/vehicles/minecart_box.vox", Vox(10, 7, 12));
    mods.Write("models/vehicles/hull.vox", Vox(14, 8, 32));
    mods.Write("models/vehicles/deck.vox", Vox(10, 4, 20));
    mods.Write("models/vehicles/wheel.vox", Vox(2, 12, 10));
  }
  void Load() {
    // Set before loading, because the parts name their models relative to this folder, as in
    // "vehicles/hull".
    models.modelsFolder = mods.Mods() + L"\\models";
    LoadVehicles(system, mods.Mods(), models, nullptr, problems);
  }
  const VehicleDef& Def(const char* id) {
    const int32_t i = system.FindDef(id);
    EXPECT_GE(i, 0) << id;
    // An unknown id fails the test but execution goes on with the first definition, so at least
    // one vehicle must have loaded.
    return system.defs[static_cast<std::size_t>(std::max(i, 0))];
  }
};

TEST(VehicleDefs, ValuesDefaultsAndClamps) {
  Loaded l;
  l.mods.Write("vehicles/a_cart.json",
               R"({"type":"cart","id":"fast_cart","parts":[{"name":"box","model":"vehicles/deck"}],
                   "boat":{"speed":9}})");
  l.mods.Write("vehicles/b_boat.json",
               R"({"type":"boat","id":"sloop","parts":[{"name":"hull","model":"vehicles/hull"},{"name":"paddle"},
                   {"name":"sail_main"}],"waterline":0.6})");
  l.mods.Write("vehicles/c_steam.json",
               R"({"type":"boat","id":"sloop_steam","parts":[{"name":"hull"},{"name":"sail"}],
                   "boat":{"drive":"steam"},"seats":[[0,1,0],[0,1,-1]],"seat_poses":["x","stand","stand"]})");
  l.mods.Write("vehicles/d_clamped.json",
               R"({"type":"boat","id":"clamped","voxelSize":5,"waterline":0,"parts":[{"name":"hull"}],
                   "boat":{"speed":100,"turn":0,"reverse":-2,"accel":40},"pet_seats":[[1,true,3],[1,2]]})");
  l.mods.Write("vehicles/e_team.json",
               R"({"type":"carriage","id":"coach","parts":[{"name":"body","model":"vehicles/deck"},
                   {"name":"wheel_fl","model":"vehicles/wheel","at":[-9,0,12]},
                   {"name":"wheel_rr","model":"vehicles/wheel","at":[8,0,-13]}],
                   "team":{"animal":"horse","driver":"trader","guard":"city_guard","scale":9,
                   "at":[[1,0,4],[-1,0,4],[0,0,9]],"driver_seat":[0,1.5,1],"guard_seat":[0,1.5,-1]}})");
  l.mods.Write("vehicles/f_plain_coach.json", R"({"type":"carriage","id":"plain_coach","parts":[{"name":"body"}]})");
  l.mods.Write("vehicles/g_hold.json",
               R"({"type":"cart","id":"ore_cargo_cart","seats":[],"parts":[{"name":"box","model":"vehicles/deck"},
                   {"name":"drill","model":"vehicles/wheel"}]})");
  l.Load();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(l.problems.empty()) << l.problems.front();

  const VehicleDef& cart = l.Def("fast_cart");
  EXPECT_EQ(cart.isCart, 1);
  EXPECT_FLOAT_EQ(cart.speed, 9.0f) << "a cart takes its driving values from its boat object";
  EXPECT_FLOAT_EQ(cart.reverseSpeed, 4.0f);
  // A turn value that is read is raised to at least 0.1, as the clamped boat shows. A 0 here
  // therefore means that the default stayed in place.
  EXPECT_FLOAT_EQ(cart.turnRate, 0.0f) << "the cart row's 0 is not clamped: it was not read";
  EXPECT_FLOAT_EQ(cart.accel, 3.0f);
  EXPECT_EQ(cart.hasCargo, 0);
  // The deck model is 10 by 4 by 20 voxels, so at 0.1 blocks each the halves are 0.5 and 1.0 and
  // the full height is 0.4.
  EXPECT_FLOAT_EQ(cart.halfWidth, 0.5f) << "the box's 10 voxels of 0.1";
  EXPECT_FLOAT_EQ(cart.halfLength, 1.0f);
  EXPECT_FLOAT_EQ(cart.height, 0.4f);

  const VehicleDef& sloop = l.Def("sloop");
  // The file names no drive, so it comes from the parts, and the sail outranks the paddle listed
  // before it.
  EXPECT_EQ(sloop.driveKind, DriveKind::Sail) << "hull, paddle, then a sail: sail";
  EXPECT_FLOAT_EQ(sloop.speed, 26.0f);
  ASSERT_EQ(sloop.seats.size(), 1u);
  EXPECT_FLOAT_EQ(sloop.seats[0].y, 0.6f) << "one seat at the waterline";
  // Sizes follow the 14 by 8 by 32 hull: 14 * 0.1 / 2 = 0.7, 32 * 0.1 / 2 = 1.6 and 8 * 0.1 = 0.8.
  EXPECT_FLOAT_EQ(sloop.halfWidth, 0.7f);
  EXPECT_FLOAT_EQ(sloop.halfLength, 1.6f);
  EXPECT_FLOAT_EQ(sloop.height, 0.8f);

  const VehicleDef& steam = l.Def("sloop_steam");
  // This boat also has a sail part, which would otherwise have decided the drive.
  EXPECT_EQ(steam.driveKind, DriveKind::Steam) << "the boat object's drive wins";
  EXPECT_FLOAT_EQ(steam.speed, 18.0f);
  EXPECT_FLOAT_EQ(steam.turnRate, 1.3f);
  // Three poses are given for two seats: the list is cut to the seats, and the unknown word "x"
  // counts as sitting.
  ASSERT_EQ(steam.seatStands.size(), 2u);
  EXPECT_EQ(steam.seatStands[0], 0);
  EXPECT_EQ(steam.seatStands[1], 1);

  const VehicleDef& clamped = l.Def("clamped");
  // Each value in the file lies outside its range, so these are the limits themselves: size 5
  // becomes 1, waterline 0 becomes 0.05, reverse -2 becomes 0 and accel 40 becomes 10.
  EXPECT_FLOAT_EQ(clamped.voxelSize, 1.0f);
  EXPECT_FLOAT_EQ(clamped.waterline, 0.05f);
  EXPECT_FLOAT_EQ(clamped.speed, 60.0f);
  EXPECT_FLOAT_EQ(clamped.turnRate, 0.1f);
  EXPECT_FLOAT_EQ(clamped.reverseSpeed, 0.0f);
  EXPECT_FLOAT_EQ(clamped.accel, 10.0f);
  EXPECT_EQ(clamped.name, "clamped") << "the name defaults to the id";
  // A malformed seat is kept, not dropped, so the later seats keep their index.
  ASSERT_EQ(clamped.petSeats.size(), 2u);
  EXPECT_EQ(clamped.petSeats[0].x, 1.0f);
  EXPECT_EQ(clamped.petSeats[0].y, 0.0f) << "a non-number element reads as 0";
  EXPECT_EQ(clamped.petSeats[0].z, 3.0f);
  EXPECT_EQ(clamped.petSeats[1].x, 0.0f) << "a short array gives the default";

  const VehicleDef& coach = l.Def("coach");
  EXPECT_EQ(coach.isCarriage, 1);
  EXPECT_EQ(coach.teamAnimal, "horse");
  EXPECT_FLOAT_EQ(coach.teamScale, 4.0f);
  ASSERT_EQ(coach.teamSlots.size(), 2u) << "the first two places are kept";
  EXPECT_FLOAT_EQ(coach.driverSeat.y, 1.5f);
  // The largest offset from the centre counts, not the mean: wheels at z 12 and -13 give 1.3, and
  // x -9 and 8 give 0.9. The radius is half the wheel's 12 voxel height, 0.6.
  EXPECT_FLOAT_EQ(coach.wheelHalfBase, 1.3f);
  EXPECT_FLOAT_EQ(coach.wheelHalfTrack, 0.9f);
  EXPECT_FLOAT_EQ(coach.wheelRadius, 0.6f);
  // Without any wheel parts the fixed defaults are used.
  const VehicleDef& plain = l.Def("plain_coach");
  EXPECT_FLOAT_EQ(plain.wheelHalfBase, 1.2f);
  EXPECT_FLOAT_EQ(plain.wheelHalfTrack, 1.1f);
  EXPECT_FLOAT_EQ(plain.wheelRadius, 0.7f);

  const VehicleDef& hold = l.Def("ore_cargo_cart");
  // The file has no cargo key, and the id alone turns the hold on. In the same way the part named
  // "drill" sets hasDrill.
  EXPECT_EQ(hold.hasCargo, 1) << "a cart whose id says cargo";
  EXPECT_EQ(hold.hasDrill, 1);
  // An empty list differs from a missing one: the sloop, which gave no seats, got one by default.
  EXPECT_TRUE(hold.seats.empty()) << "an empty seat list is a cart without a seat";
}

TEST(VehicleDefs, BrokenFilesSayWhyAndAreSkipped) {
  Loaded l;
  l.mods.Write("vehicles/1.json", "{\"type\": \"boat\", ");
  l.mods.Write("vehicles/2.json", "[1, 2]");
  l.mods.Write("vehicles/3.json", R"({"type":"boat","parts":[{"name":"hull"}]})");
  l.mods.Write("vehicles/4.json", R"({"type":"cart","id":"bare"})");
  // A cart without parts gets the same message as a boat without an id.
  l.mods.Write("vehicles/5.json", R"({"type":"submarine","id":"sub","parts":[{"name":"hull"}]})");
  l.mods.Write("vehicles/6.json", R"({"id":"untyped","parts":[{"name":"hull"}]})");
  l.mods.Write("vehicles/7.txt", "not a vehicle");
  l.mods.Write("vehicles/8.json", R"({"type":"boat","id":"twin","name":"Primera","parts":[{"name":"hull"}]})");
  l.mods.Write("vehicles/9.json", R"({"type":"boat","id":"twin","name":"Segunda","parts":[{"name":"hull"}]})");
  l.Load();
  // Files 5, 6 and 7 add neither a problem nor a vehicle: an unknown type, a missing type and
  // another extension are passed over silently. The size is asserted because the next lines index
  // the list.
  ASSERT_EQ(l.problems.size(), 4u);
  // rfind with position 0 tests for a prefix. The rest of the message is left open, as it
  // describes the syntax error.
  EXPECT_EQ(l.problems[0].rfind("vehicles/1.json:", 0), 0u) << l.problems[0];
  EXPECT_EQ(l.problems[1], "vehicles/2.json: se esperaba un objeto");
  EXPECT_EQ(l.problems[2], "vehicles/3.json: barca sin 'id' o sin 'parts'");
  EXPECT_EQ(l.problems[3], "vehicles/4.json: barca sin 'id' o sin 'parts'");
  ASSERT_EQ(l.system.defs.size(), 2u) << "both twins load";
  EXPECT_EQ(l.Def("twin").name, "Primera") << "lookups find the first";
}

// The box and the heaps belong to the game and not to a mod, so they must exist even when no
// vehicle file does, and a missing folder is no problem to report.
TEST(VehicleDefs, TheBoxAndTheHeapsAreRegisteredOnce) {
  Loaded l;
  l.Load();  // no vehicles folder at all
  EXPECT_TRUE(l.system.defs.empty());
  EXPECT_NE(l.system.minecartBoxModel, kNoVehicleModel);
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(l.models.IsModel(l.system.cargoHeapModels[k]));
    EXPECT_EQ(l.models.entries[l.system.cargoHeapModels[k]].name, "#cargo_heap_" + std::to_string(k));
  }
  // The second system shares the registry, so its load must find the entries by name. Adding them
  // again would raise the count with every new game.
  const uint32_t count = l.models.Count();
  VehicleSystem again;
  LoadVehicles(again, l.mods.Mods(), l.models, nullptr, l.problems);
  EXPECT_EQ(l.models.Count(), count) << "a second game finds the same models";
  EXPECT_EQ(again.cargoHeapModels, l.system.cargoHeapModels);
  EXPECT_TRUE(l.problems.empty());
}

// The script prints a "level N" line for each heap, then one line for each x and z with 15 digits,
// the voxel colours from the bottom up.
TEST(CargoHeaps, MatchThePythonModelVoxelForVoxel) {
  const std::string script = std::string(GH_SOURCE_DIR) + "/tests/data/vehicles/cargo_heap_model.py";
  // The quotes keep a source path with spaces in one piece for the shell.
  FILE* p = popen(("python3 '" + script + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // popen starts a shell, so a missing python3 shows up only in the exit status or as empty
  // output. pclose stands first in the condition so that it runs in both cases.
  if (pclose(p) != 0 || out.empty()) GTEST_SKIP() << "python3 is not available to build the heaps";
  std::istringstream lines(out);
  std::string line;
  int filled = 0, full = 0;
  for (int level = 1; level <= 4; ++level) {
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_EQ(line, "level " + std::to_string(level));
    const VoxelModel m = BuildCargoHeapModel(level);
    // The sizes are asserted before any voxel is read, as the loops below use them as fixed
    // bounds.
    ASSERT_EQ(m.d0, 12);
    ASSERT_EQ(m.d1, 15);
    ASSERT_EQ(m.d2, 18);
    EXPECT_EQ(m.palette[1], PackRgba(96, 96, 96, 255));
    EXPECT_EQ(m.palette[2], PackRgba(150, 150, 150, 255));
    EXPECT_EQ(m.palette[3], PackRgba(205, 205, 205, 255));
    EXPECT_EQ(m.palette[4], 0xFFFFFFFFu);
    for (int x = 0; x < 12; ++x) {
      for (int z = 0; z < 18; ++z) {
        // The x loop is the outer one, so a level takes 12 * 18 = 216 lines, and a different loop
        // order would compare the wrong columns.
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line.size(), 15u);
        for (int y = 0; y < 15; ++y) {
          ASSERT_EQ(m.At(x, y, z), line[y] - '0') << "level " << level << " at " << x << "," << y << "," << z;
          filled += m.At(x, y, z) != 0;
        }
        // The position of the last filled voxel plus one is the column's height. In an empty
        // column the search returns npos, and adding one wraps to 0.
        full = std::max<int>(full, static_cast<int>(line.find_last_not_of('0') + 1));
      }
    }
  }
  // Two empty models would also match, so this makes sure there was something to compare.
  EXPECT_GT(filled, 1000);
  EXPECT_EQ(full, 14) << "the fullest heap stands 14 voxels high";
}

}  // namespace vehicle_defs_test

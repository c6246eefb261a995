// What the game makes of a drill cart's request: which cells break, which
// refuse, and where the next rail may go.
#include <gtest/gtest.h>

#include "vehicle_test_world.h"
#include "vehicles/drill.h"

namespace drill_test {

using namespace game;

// Runs PlanDrill on a table of two-cell columns and compares each plan's refusal, break count and
// rail with the row. The grades come from a local MiningRules, so nothing here depends on the
// shipped items. A refusal covers the whole request: in each refused row the break count is 0 and
// no rail is laid, even when one of the listed cells could have been broken alone.
TEST(Drill, BreaksWhatItCanAndLaysRailOnlyOnFreeGround) {
  MiningRules rules;
  rules.grades[block::kStone] = 1;
  rules.grades[block::kDarkStone] = 2;
  rules.grades[block::kCrystal] = 4;
  // Equal grades pass: dark stone at 2 breaks, crystal at 4 is refused.
  rules.drillGrade = 2;
  struct Case {
    const char* what;
    uint8_t lower, upper;  // the cells at (10, y, 8) and above it
    int32_t y;
    uint8_t listed;  // how many of the two the request lists
    bool refused;
    uint8_t breaks;
    bool rail;
  };
  const Case kCases[] = {
      {"stone and stone", block::kStone, block::kStone, 64, 2, false, 2, true},
      {"dark stone of the drill's own grade", block::kDarkStone, block::kAir, 64, 1, false, 1, true},
      {"crystal is beyond it", block::kCrystal, block::kAir, 64, 1, true, 0, false},
      {"a chest above keeps the lower cell too", block::kStone, block::kChest, 64, 2, true, 0, false},
      {"skull grates stay", block::kLockedGate, block::kAir, 64, 1, true, 0, false},
      {"iron bars stay", block::kStone, block::kIronBars, 64, 2, true, 0, false},
      {"the bottom of the world stays", block::kStone, block::kAir, 1, 1, true, 0, false},
      {"height 2 is fine", block::kStone, block::kAir, 2, 1, false, 1, true},
      {"water is listed but not broken, and takes no rail", block::kWater, block::kAir, 64, 1, false, 0, false},
      {"open air: only the rail", block::kAir, block::kAir, 64, 0, false, 0, true},
      {"a rail already there", block::kRail, block::kAir, 64, 0, false, 0, false},
      {"a switch already there", block::kRailSwitch, block::kAir, 64, 0, false, 0, false},
      {"kelp takes no rail", block::kKelp, block::kAir, 64, 1, false, 0, false},
  };
  for (const Case& c : kCases) {
    auto world = vehicle_test::MakeWorld({{{10, c.y, 8}, c.lower}, {{10, c.y + 1, 8}, c.upper}}, 0);
    DrillRequest r;
    r.vehicleId = 3;
    r.target = Vector3i{10, c.y, 8};
    // Both cells are filled in below whatever the count, so cellCount alone separates the rows
    // listing none, one or two. With none listed the target cell still decides about the rail.
    r.cellCount = c.listed;
    r.cells[0] = Vector3i{10, c.y, 8};
    r.cells[1] = Vector3i{10, c.y + 1, 8};
    const DrillPlan plan = PlanDrill(*world, r, rules);
    EXPECT_EQ(plan.refused, c.refused) << c.what;
    EXPECT_EQ(plan.breakCount, c.breaks) << c.what;
    EXPECT_EQ(plan.layRail, c.rail) << c.what;
    if (plan.layRail) {
      EXPECT_EQ(plan.railCell, r.target) << c.what;
    }
  }
  // The grade goes in as a number and reads as a Roman numeral.
  EXPECT_EQ(DrillRefusalMessage(2), "El taladro no puede con eso (rompe hasta el grado II)");
}

}  // namespace drill_test

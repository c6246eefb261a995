/*
 * Decides which requested cells a drill breaks and whether a rail can follow, reading the world
 * without changing it; PlanDrill puts each cell to DrillCanBreak, which in turn rules out the
 * protected blocks.
 */
#include "vehicles/drill.h"

#include "vehicles/rails.h"
#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

bool IsDrillProtected(uint8_t block) {
  return block == block::kChest || block == block::kFurniture || block == block::kFurnitureLight ||
         block == block::kIronBars || block == block::kCrackedWall || block == block::kLockedGate;
}

bool DrillCanBreak(const World& world, const Vector3i& cell, const MiningRules& rules) {
  const uint8_t block = world.GetBlock(cell.x, cell.y, cell.z);
  return cell.y > 1 && !IsDrillProtected(block) && rules.grades[block] <= rules.drillGrade;
}

DrillPlan PlanDrill(const World& world, const DrillRequest& request, const MiningRules& rules) {
  DrillPlan plan;
  // At most two cells are read, the size of breakCells.
  for (uint8_t i = 0; i < request.cellCount && i < 2; ++i) {
    // One hard cell refuses the whole plan, so a cell already listed before it is dropped too.
    if (!DrillCanBreak(world, request.cells[i], rules)) {
      plan.refused = true;
      plan.breakCount = 0;
      return plan;
    }
    const Vector3i& c = request.cells[i];
    const uint8_t block = world.GetBlock(c.x, c.y, c.z);
    // Air and water are not listed, so breakCount can be 0 in a plan that is not refused.
    if (block != block::kAir && !IsVehicleWater(block)) plan.breakCells[plan.breakCount++] = c;
  }
  // The rail goes where the cell will be free once the cells are broken.
  const Vector3i& t = request.target;
  uint8_t at = world.GetBlock(t.x, t.y, t.z);
  for (uint8_t i = 0; i < plan.breakCount; ++i)
    if (plan.breakCells[i] == t) at = block::kAir;
  plan.railCell = t;
  plan.layRail = !IsRailBlock(at) && IsPassable(at) && !IsVehicleWater(at);
  return plan;
}

}  // namespace game

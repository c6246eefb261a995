// The world's own upkeep in the frame: what any edit took away with its
// cells is dropped there, whoever made the edit.
#include <gtest/gtest.h>

#include "effects/moving_blocks.h"
#include "hand_fixture.h"
#include "session/frame/world_upkeep.h"
#include "world/keys.h"

namespace game::test {
namespace {

// A meteor's core or a falling run (with or without a device) striking a
// cell of a cupboard: the cupboard and the bread in it lie on the ground at
// the end of the world's next upkeep, not only once the hero breaks a block.
TEST(DisplacedObjects, TheWorldsOwnStepDropsWhatAnyEditTookAway) {
  struct Case {
    const char* what;
    int32_t struckY;
    bool device;
  };
  const Case cases[] = {{"a meteor's core on its top", 66, true},
                        {"a falling run through its top, grid only", 66, false},
                        {"a core where it stands", 65, true}};
  for (const Case& c : cases) {
    HandRig rig;
    SessionState& s = rig.S();
    const uint16_t cupboard = rig.AddItem("armario");
    const uint16_t bread = rig.AddItem("pan");
    const PlacedObject piece{20, 65, 16, cupboard, 0, 1, 1, 2};
    ASSERT_TRUE(rig.W().TryPlaceObject(piece, false, rig.device));
    ItemStack loaf;
    loaf.id = bread;
    loaf.count = 3;
    rig.W().placed.objects.containers[MakeCellKey(20, 65, 16)] = {loaf};
    EditBlockOrGrid(rig.W(), 20, c.struckY, 16, block::kStone, c.device ? &rig.device : nullptr);
    ASSERT_EQ(rig.W().placed.removed.size(), 1u) << c.what;
    KeepWorldUp(s);
    EXPECT_TRUE(rig.W().placed.removed.empty()) << c.what;
    EXPECT_EQ(World::ObjectAt(rig.W().placed.objects, 20, 65, 16), nullptr) << c.what;
    EXPECT_TRUE(rig.W().placed.objects.containers.empty()) << c.what;
    EXPECT_EQ(rig.OnGround(cupboard), 1u) << c.what;
    EXPECT_EQ(rig.OnGround(bread), 3u) << c.what;
    // The cupboard's other cell went with it.
    EXPECT_EQ(rig.W().GetBlock(20, c.struckY == 66 ? 65 : 66, 16), block::kAir) << c.what;
  }
}

}  // namespace
}  // namespace game::test

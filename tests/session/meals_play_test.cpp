// Eating the shipped foods in whole frames: what a meal gives back in mana
// stops at the hero's most, as its stamina does, in the very frame he eats
// (a frame too short for any fixed step, as at a high refresh rate, where
// nothing after the meal would cut it back before the bars are drawn).
#include <gtest/gtest.h>

#include "shipped_play.h"

namespace meals_play_test {

using namespace game;
using test::ShippedPlay;

TEST(MealsPlay, ManaAndStaminaFromFoodStopAtTheHerosMost) {
  struct Case {
    const char* food;
    float manaShort, staminaShort;  // below the most before the meal
    float manaShortAfter, staminaShortAfter;
  };
  const Case cases[] = {
      {"mana_potion", 10.0f, 0.0f, 0.0f, 0.0f},       // 50 into 10 of room
      {"mana_potion", 50.0f, 0.0f, 0.0f, 0.0f},       // exactly the room
      {"mana_potion", 60.0f, 0.0f, 10.0f, 0.0f},      // less than the room
      {"mushroom_stew", 3.0f, 3.0f, 0.0f, 0.0f},      // 10 of each into 3 of room
      {"mushroom_stew", 25.0f, 25.0f, 15.0f, 15.0f},  // within the room
  };
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  // A pack on the back that adds stamina: the two bars end at different
  // heights, so neither stops at the other's most.
  ItemStack& back = s.inventory.equipment[static_cast<uint32_t>(EquipPosition::Back)];
  back.id = static_cast<uint16_t>(p.items.items.FindById("explorer_backpack"));
  back.count = 1;
  ASSERT_TRUE(p.rig.Frame());
  ASSERT_GE(s.vitals.maxStamina - s.vitals.maxMana, 5.0f);
  s.view.camera.pitch = -1.2f;  // at the sky: the press eats
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.food << " with " << c.manaShort << " mana and " << c.staminaShort
                                    << " stamina to go");
    ItemStack& hand = s.inventory.slots[s.inventory.selectedSlot];
    hand.Clear();
    hand.id = static_cast<uint16_t>(p.items.items.FindById(c.food));
    hand.count = 2;
    s.hand.useCooldown = 0.0f;
    PlayerVitals& v = s.vitals;
    ASSERT_GE(v.maxMana, 60.0f);
    ASSERT_GE(v.maxStamina, 25.0f);
    v.mana = v.maxMana - c.manaShort;
    v.stamina = v.maxStamina - c.staminaShort;
    s.time.stepAccumulator = 0.0;
    p.rig.window.rightDown = true;
    ASSERT_TRUE(p.rig.Frame(1000000));  // a millisecond: no fixed step
    p.rig.window.rightDown = false;
    ASSERT_EQ(s.time.stepsThisFrame, 0u);
    ASSERT_EQ(hand.count, 1u) << "the meal was not eaten";
    EXPECT_FLOAT_EQ(v.mana, v.maxMana - c.manaShortAfter);
    EXPECT_FLOAT_EQ(v.stamina, v.maxStamina - c.staminaShortAfter);
    ASSERT_TRUE(p.rig.Frame());  // the button up again
  }
}

}  // namespace meals_play_test

// What the hero holds and wears counts from the frame it changes, in whole
// frames on the shipped items: a hotbar key or the wheel that brings a
// sword with a damage affix into the hand raises his damage and the blow he
// swings in that very frame, and gear that turns up on any worn slot, the
// helmet as much as the wings, changes his numbers in the frame it is
// there.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/items/rarity.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "player/inventory.h"
#include "shipped_play.h"

namespace held_gear_play_test {

using namespace game;
using test::ShippedPlay;

constexpr uint32_t kPlainSlot = 0;
constexpr uint32_t kAffixSlot = 3;

struct GearPlay : ShippedPlay {
  SessionState& S() { return *rig.state; }
  const HeroStats& Hero() { return S().heroStats.derived; }
  uint16_t Item(const char* id) { return static_cast<uint16_t>(items.items.FindById(id)); }

  // The iron sword plain in the first slot and, in the fourth, one whose
  // first affix is the damage affix at its highest roll (+25 %).
  void SwordsInTheHotbar() {
    uint32_t damage = 0;
    const std::vector<AffixDef>& affixes = items.rarity.affixes;
    while (damage < affixes.size() && affixes[damage].id != "damage") ++damage;
    ASSERT_LT(damage, affixes.size());
    for (uint32_t slot : {kPlainSlot, kAffixSlot}) {
      ItemStack& stack = S().inventory.slots[slot];
      stack.Clear();
      stack.id = Item("iron_sword");
      stack.count = 1;
    }
    ItemStack& sharp = S().inventory.slots[kAffixSlot];
    sharp.affix[0] = static_cast<uint8_t>(damage + 1);
    sharp.roll[0] = 255;
  }

  // A boar that neither moves nor strikes back, right in front of the eyes,
  // with health enough for every blow of the test.
  int32_t BoarAhead() {
    SessionState& s = S();
    uint32_t boar = 0;
    while (boar < defs.creatureTypes.size() && defs.creatureTypes[boar].id != "boar") ++boar;
    EXPECT_LT(boar, defs.creatureTypes.size());
    s.view.camera.yaw = 0.0f;
    s.view.camera.pitch = 0.0f;
    const Vector3 ahead = DirectionFromYawPitch(0.0f, 0.0f);
    const Vector3 eye = s.view.eyePosition;
    s.creatures.creatures.reserve(s.creatures.creatures.size() + 4);
    Creature& c = s.creatures.creatures[s.creatures.AppendCreature()];
    const CreatureType& type = defs.creatureTypes[boar];
    const Vector3 at{eye.x + ahead.x * 1.6f, eye.y - 0.5f, eye.z + ahead.z * 1.6f};
    s.creatures.InitFromType(c, type, *s.world.world, at);
    s.creatures.AssignIdAndStats(c, type);
    c.typeIndex = boar;
    c.active = 1;
    c.stats = ScaleCreatureStats(1, 0, s.creatures.Rules(), 100000.0f, 0.0f, 0.0f, 0.0f);
    return c.id;
  }
  float BoarHealth(int32_t id) {
    const CombatStats* stats = S().creatures.CombatStatsOf(id);
    return stats != nullptr ? stats->health : 0.0f;
  }
  // One frame in which `choose` picks the slot while the left button is
  // down: the health the boar lost to the swing of that frame. The weapon
  // is rested first, and the boar put back in front of the eyes.
  float SwingWhile(int32_t boar, const std::function<void()>& choose) {
    SessionState& s = S();
    s.combat.weaponCooldown = 0.0f;
    if (Creature* c = s.creatures.FindCreature(boar)) {
      const Vector3 ahead = DirectionFromYawPitch(0.0f, 0.0f);
      const Vector3 eye = s.view.eyePosition;
      c->body.position = Vector3{eye.x + ahead.x * 1.6f, eye.y - 0.5f, eye.z + ahead.z * 1.6f};
      c->body.velocity = Vector3{};
    }
    const float before = BoarHealth(boar);
    choose();
    rig.window.leftDown = true;
    EXPECT_TRUE(rig.Frame());
    rig.window.leftDown = false;
    return before - BoarHealth(boar);
  }
};

// The numbers are worked out again in the frame the key or the wheel
// changes the stack in hand, before that frame's swing lands: the sharp
// sword's first blow is a quarter harder than the plain one's.
TEST(HeldGearPlay, AHotbarKeyOrTheWheelChangesTheNumbersAndTheBlowAtOnce) {
  GearPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = p.S();
  p.SwordsInTheHotbar();
  s.inventory.selectedSlot = kPlainSlot;
  ASSERT_TRUE(p.rig.Frame());
  ASSERT_FLOAT_EQ(p.Hero().equipment.stats.damage, 0.0f);
  const int32_t boar = p.BoarAhead();
  ASSERT_TRUE(p.rig.Frame());

  const float plain = p.SwingWhile(boar, [] {});
  ASSERT_GT(plain, 0.0f) << "the plain sword never reached the boar";

  // The key of the fourth slot and the swing in one frame.
  const float keyed = p.SwingWhile(boar, [&p] { p.rig.presses.push_back('4'); });
  ASSERT_EQ(s.inventory.selectedSlot, kAffixSlot);
  EXPECT_FLOAT_EQ(p.Hero().equipment.stats.damage, 0.25f);
  EXPECT_NEAR(keyed, 1.25f * plain, 1e-3f * plain);

  // Three notches of the wheel back to the plain sword, and the swing.
  const float wheeled = p.SwingWhile(boar, [&p] { p.rig.window.wheel = 3.0f; });
  ASSERT_EQ(s.inventory.selectedSlot, kPlainSlot);
  EXPECT_FLOAT_EQ(p.Hero().equipment.stats.damage, 0.0f);
  EXPECT_NEAR(wheeled, plain, 1e-3f * plain);

  // And three notches forward to the sharp one again.
  const float again = p.SwingWhile(boar, [&p] { p.rig.window.wheel = -3.0f; });
  ASSERT_EQ(s.inventory.selectedSlot, kAffixSlot);
  EXPECT_NEAR(again, 1.25f * plain, 1e-3f * plain);
}

// Gear that turns up on a worn slot however it came there (a delivery, a
// swap the numbers were not told of) counts in the frame it is found, on
// every one of the eleven slots.
TEST(HeldGearPlay, GearFoundOnAnyWornSlotCountsInThatFrame) {
  struct Case {
    EquipPosition slot;
    const char* item;
    std::function<float(const SessionState&)> number;
    float rise;  // at least
  };
  auto armour = [](const SessionState& s) { return s.heroStats.derived.combat.armor; };
  auto health = [](const SessionState& s) { return s.heroStats.derived.combat.maxHealth; };
  auto stamina = [](const SessionState& s) { return s.vitals.maxStamina; };
  const Case cases[] = {
      {EquipPosition::Helmet, "iron_helmet", armour, 3.0f},
      {EquipPosition::Chest, "iron_chest", armour, 5.0f},
      {EquipPosition::Legs, "iron_legs", armour, 4.5f},
      {EquipPosition::Boots, "iron_boots", armour, 2.0f},
      {EquipPosition::Amulet, "winter_vigor_pendant", stamina, 9.0f},
      {EquipPosition::Ring1, "copper_ring", health, 4.5f},
      {EquipPosition::Ring2, "copper_ring", health, 4.5f},
      {EquipPosition::Wings, "feather_wings",
       [](const SessionState& s) { return static_cast<float>(s.heroStats.derived.movement.canGlide); }, 1.0f},
      {EquipPosition::Offhand, "wooden_shield", armour, 0.9f},
      {EquipPosition::Back, "explorer_backpack", stamina, 9.0f},
      {EquipPosition::Belt, "adventurer_belt", [](const SessionState& s) { return s.heroStats.derived.combat.dodge; },
       0.029f},
  };
  GearPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = p.S();
  for (const Case& c : cases) {
    const uint32_t e = static_cast<uint32_t>(c.slot);
    const float before = c.number(s);
    ItemStack& worn = s.inventory.equipment[e];
    ASSERT_TRUE(worn.IsEmpty()) << c.item;
    worn.id = p.Item(c.item);
    worn.count = 1;
    ASSERT_TRUE(p.rig.Frame());
    EXPECT_GE(c.number(s) - before, c.rise) << c.item << " on slot " << e;
    worn.Clear();
    ASSERT_TRUE(p.rig.Frame());
    EXPECT_FLOAT_EQ(c.number(s), before) << c.item << " off slot " << e;
  }
  // The bag on the back and the belt's pouch open their slots as well.
  s.inventory.equipment[static_cast<uint32_t>(EquipPosition::Back)].id = p.Item("explorer_backpack");
  s.inventory.equipment[static_cast<uint32_t>(EquipPosition::Back)].count = 1;
  s.inventory.equipment[static_cast<uint32_t>(EquipPosition::Belt)].id = p.Item("adventurer_belt");
  s.inventory.equipment[static_cast<uint32_t>(EquipPosition::Belt)].count = 1;
  ASSERT_TRUE(p.rig.Frame());
  EXPECT_EQ(s.inventory.backpackSlots, 54u);
  EXPECT_EQ(s.inventory.pouchSlots, 27u);
}

}  // namespace held_gear_play_test

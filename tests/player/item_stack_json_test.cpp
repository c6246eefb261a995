/*
 * Checks how item stacks are written to and read from JSON, comparing exact text one way and
 * fields plus loss counters the other. The fixture links a registry to rarity rules, which both
 * directions need to turn rarity and affix numbers into names and back. Reading an item's extras
 * returns how many were dropped, while reading a slot list also reports lost items and can keep
 * the entries it did not recognise.
 */
#include "player/item_stack_json.h"

#include <gtest/gtest.h>

#include "player_items.h"

namespace {

using namespace testitems;
using game::ItemStack;

data::JsonValue Parsed(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << text;
  return v;
}

// Writes a single slot entry, numbered 3, inside an array, so the parsed text holds it at
// items[0].
std::string SlotText(const ItemStack& s, const game::ItemRegistry& items) {
  data::JsonWriter w;
  w.BeginArray();
  game::WriteItemSlotJson(w, 3, s, items);
  w.EndArray();
  return w.out;
}

struct ItemStackJsonFixture : ::testing::Test {
  game::ItemRegistry items = Registry();
  game::RarityRules rules = Rarities();
  // The registry holds only a pointer to the rules, so both live in the fixture. gtest builds a
  // new fixture for each test, which lets a test set the pointer to null without affecting the
  // next.
  void SetUp() override { items.rarityRules = &rules; }
};

using ItemStackJson = ItemStackJsonFixture;

TEST_F(ItemStackJson, WhatIsWritten) {
  EXPECT_EQ(SlotText(Stack(kStone, 5), items), "[\n  { \"slot\": 3, \"item\": \"stone\", \"count\": 5 }\n]\n");
  ItemStack s = Stack(kSword, 1);
  s.level = 3;
  EXPECT_EQ(SlotText(s, items), "[\n  { \"slot\": 3, \"item\": \"sword\", \"count\": 1, \"level\": 3 }\n]\n");
  s.rarity = 2;
  // Affix numbers start at 1, with 0 for none, so 1 is "damage"; rarity 2 counts from 0 and is
  // "epic". The roll is written as a fraction of 255: 128 / 255 = 0.5019608. Empty positions are
  // not written, so the affix at position 1 becomes the first list entry.
  s.affix[1] = 1;
  s.roll[1] = 128;
  s.sculpt = "0000000a";
  EXPECT_EQ(SlotText(s, items),
            "[\n  { \"slot\": 3, \"item\": \"sword\", \"count\": 1, \"level\": 3, \"sculpt\": \"0000000a\", "
            "\"rarity\": \"epic\", \"affixes\": [{ \"stat\": \"damage\", \"roll\": 0.5019608 }] }\n]\n");
  // Rarity 0 and empty affixes write nothing; no rules, no rarity at all.
  s.rarity = 0;
  // The roll of 128 is still there; without an affix it must not be written.
  s.affix[1] = 0;
  EXPECT_EQ(SlotText(s, items).find("rarity"), std::string::npos);
  EXPECT_EQ(SlotText(s, items).find("affixes"), std::string::npos);
  s.rarity = 1;
  items.rarityRules = nullptr;
  EXPECT_EQ(SlotText(s, items).find("rarity"), std::string::npos);
  // Empty stacks and items no longer registered are left out.
  EXPECT_EQ(SlotText(Stack(kStone, 0), items), "[]\n");
  EXPECT_EQ(SlotText(Stack(kCount, 1), items), "[]\n");
}

// Each of the 256 roll bytes must survive the trip through its rounded decimal fraction.
TEST_F(ItemStackJson, RollsRoundTrip) {
  for (int roll = 0; roll < 256; ++roll) {
    ItemStack s = Stack(kSword, 1);
    s.affix[0] = 2;
    s.roll[0] = static_cast<uint8_t>(roll);
    const data::JsonValue v = Parsed(SlotText(s, items));
    // The caller sets id and count first; the reader only fills in the extras.
    ItemStack back = Stack(kSword, 1);
    EXPECT_EQ(game::ReadItemExtrasJson(v.items[0], items, back), 0u);
    EXPECT_EQ(back.roll[0], roll);
    EXPECT_EQ(back.affix[0], 2);
  }
  ItemStack s = Stack(kSword, 1);
  // Fractions outside 0 to 1 are clamped to the ends of the byte range instead of being dropped.
  game::ReadItemExtrasJson(Parsed(R"({"affixes": [{"stat": "armor", "roll": 1.7}, {"stat": "armor", "roll": -0.2}]})"),
                           items, s);
  EXPECT_EQ(s.roll[0], 255);
  EXPECT_EQ(s.roll[1], 0);
}

TEST_F(ItemStackJson, ExtrasDroppedAndCounted) {
  struct Case {
    uint16_t id;
    const char* json;
    uint32_t dropped;
    uint8_t rarity;
    uint8_t affix[5];
  };
  // In these cases sword, helmet, shield and ring may carry a rarity, while wings, backpack and
  // ore may not. Wings also lose their affix without it being counted.
  const Case cases[] = {
      // Six known affixes fill five positions and count one.
      {kSword,
       R"({"affixes": [{"stat": "damage"}, {"stat": "armor"}, {"stat": "health"}, {"stat": "damage"},
                       {"stat": "armor"}, {"stat": "health"}]})",
       1,
       0,
       {1, 2, 3, 1, 2}},
      // Non-objects are skipped without counting; an unknown stat counts and
      // the next known one takes its place.
      {kSword, R"({"rarity": "rare", "affixes": [5, {"stat": "luck"}, {"stat": "health"}]})", 1, 1, {3, 0, 0, 0, 0}},
      {kHelmet, R"({"rarity": "legendary"})", 1, 0, {0, 0, 0, 0, 0}},
      // Items that may not carry a rarity ignore it without counting.
      {kWings, R"({"rarity": "rare", "affixes": [{"stat": "damage"}]})", 0, 0, {0, 0, 0, 0, 0}},
      {kBackpack, R"({"rarity": "rare"})", 0, 0, {0, 0, 0, 0, 0}},
      {kOre, R"({"rarity": "rare"})", 0, 0, {0, 0, 0, 0, 0}},
      {kShield, R"({"rarity": "rare"})", 0, 1, {0, 0, 0, 0, 0}},
      {kRing, R"({"rarity": ""})", 0, 0, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ItemStack s = Stack(c.id, 1);
    EXPECT_EQ(game::ReadItemExtrasJson(Parsed(c.json), items, s), c.dropped) << c.json;
    EXPECT_EQ(s.rarity, c.rarity) << c.json;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.affix[k], c.affix[k]) << c.json << " " << k;
  }
  // Without rarity rules every entry counts and the stack is unchanged.
  items.rarityRules = nullptr;
  ItemStack s = Stack(kSword, 1);
  // One rarity and two affix entries make 3, even though the second entry is an empty object.
  EXPECT_EQ(game::ReadItemExtrasJson(Parsed(R"({"rarity": "rare", "affixes": [{"stat": "damage"}, {}]})"), items, s),
            3u);
  EXPECT_EQ(s.rarity, 0);
}

TEST_F(ItemStackJson, SculptText) {
  const std::string ok8(8, 'a'), ok2048(2048, 'F'), long2056(2056, '0');
  struct Case {
    std::string text;
    bool taken;
  };
  // Upper and lower case hex digits are both taken, up to 2048 characters. Seven characters, 2056
  // characters or a letter beyond f leave the sculpt empty, and the refusal is not counted as a
  // dropped extra.
  const Case cases[] = {{ok8, true}, {ok2048, true}, {"abcdef0", false}, {long2056, false}, {"0000000g", false}};
  for (const Case& c : cases) {
    ItemStack s = Stack(kSword, 1);
    data::JsonValue o = Parsed("{}");
    // An object keeps its keys and values in two parallel lists, so both must be pushed together.
    o.keys.push_back("sculpt");
    data::JsonValue v;
    v.kind = data::JsonKind::String;
    v.text = c.text;
    o.items.push_back(v);
    EXPECT_EQ(game::ReadItemExtrasJson(o, items, s), 0u);
    EXPECT_EQ(s.sculpt, c.taken ? c.text : std::string()) << c.text.size();
  }
}

TEST_F(ItemStackJson, SlotLists) {
  std::vector<ItemStack> slots;
  uint32_t lost = 0;
  game::SlotListKeeps keeps;
  // Slot 64, slot 2.5, a count of 0 and the bare string are skipped without being counted as lost.
  // Only the unknown item counts, and its entry is kept whole in keeps.
  game::ReadItemSlotJson(Parsed(R"([
    {"slot": 64, "item": "stone", "count": 1},
    {"slot": 2.5, "item": "stone", "count": 1},
    {"slot": 1, "item": "stone", "count": 0},
    "nothing",
    {"slot": 10, "item": "stone", "count": 500, "level": 25},
    {"slot": 2, "item": "dragon_egg", "count": 3},
    {"slot": 4, "item": "sword", "count": 1, "rarity": "epic", "sculpt": "00000001",
     "affixes": [{"stat": "damage", "roll": 1}]},
    {"slot": 4, "item": "sword", "count": 1, "level": 2},
    {"slot": 5, "item": "sword", "count": 1, "rarity": "mythic"}
  ])"),
                         items, slots, lost, &keeps);
  // The list grows to the highest slot used, 10, plus one. The assertion stops the test before the
  // indexing below could run past a shorter list.
  ASSERT_EQ(slots.size(), 11u);
  for (int i : {0, 1, 2, 3, 6, 7, 8, 9}) EXPECT_TRUE(slots[i].IsEmpty()) << i;
  EXPECT_EQ(slots[10].count, 99);
  // Level 25 ends as 0 here, whereas MakeItemStack cuts a level that is too high to 20.
  EXPECT_EQ(slots[10].level, 0);
  EXPECT_EQ(lost, 1u);
  ASSERT_EQ(keeps.unknownItems.size(), 1u);
  EXPECT_EQ(keeps.unknownItems[0].GetString("item", ""), "dragon_egg");
  EXPECT_EQ(keeps.droppedExtras, 1u);
  // A repeated slot starts over: no rarity, affix or sculpt inherited.
  EXPECT_EQ(slots[4].level, 2);
  EXPECT_EQ(slots[4].rarity, 0);
  EXPECT_EQ(slots[4].affix[0], 0);
  EXPECT_TRUE(slots[4].sculpt.empty());
  // The unknown rarity "mythic" costs only the rarity, counted in droppedExtras; the sword itself
  // stays.
  EXPECT_EQ(slots[5].id, kSword);
}

}  // namespace

// The staffs shipped in the mods folder: between their primary and
// secondary spells every one of the 23 spells can be cast, and each staff's
// spells, cast with its own speed and crater, show and strike.
#include <gtest/gtest.h>

#include <set>

#include "content/items/item_content.h"
#include "core/paths.h"
#include "effects_fixture.h"

namespace {

using namespace game;

TEST(ShippedStaffs, EverySpellIsReachableAndEachStaffCastsBoth) {
  ItemContent content;
  data::ProblemList problems;
  LoadItemContent(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), content, problems);
  std::set<int> reachable;
  int staffs = 0;
  for (const ItemDef& def : content.items.items) {
    if (def.weaponType != static_cast<uint8_t>(WeaponType::Staff)) continue;
    ++staffs;
    ASSERT_NE(def.primarySpell, 0) << def.id;
    ASSERT_NE(def.secondarySpell, 0) << def.id;
    EXPECT_LE(def.projectileSpeed, 200.0f) << def.id;
    for (uint8_t kind : {def.primarySpell, def.secondarySpell}) {
      reachable.insert(kind);
      const effects_test::CastOutcome outcome =
          effects_test::CastAmongCreatures(kind, def.projectileSpeed, def.craterRadius);
      EXPECT_TRUE(outcome.shown) << def.id << " " << int(kind);
      EXPECT_TRUE(outcome.struck) << def.id << " " << int(kind);
    }
  }
  EXPECT_GE(staffs, 12);
  for (int k = 1; k <= 23; ++k) EXPECT_TRUE(reachable.count(k)) << "spell " << k << " has no staff";
}

}  // namespace

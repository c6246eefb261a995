// Creature families from ids, names, tags and bodies, including the
// substring traps, and every shipped creature type against the family its
// author meant; the shipped creature folders load without a problem.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "creatures/creature_kinds.h"
#include "creatures/creature_sounds.h"
#include "creatures/creature_system.h"
#include "creatures/pets.h"
#include "models/model_loading.h"
#include "models/model_registry.h"

namespace {

using namespace game;

CreatureType Type(const char* id, CreatureStyle style = CreatureStyle::Biped, const char* name = "",
                  std::initializer_list<const char*> tags = {}, MovementType move = MovementType::Ground,
                  CreatureBehavior behavior = CreatureBehavior::Wander, const char* faction = "") {
  CreatureType t;
  t.id = id;
  t.name = name;
  t.style = static_cast<uint8_t>(style);
  for (const char* tag : tags) t.tags.emplace_back(tag);
  t.movementType = static_cast<uint8_t>(move);
  t.behavior = static_cast<uint8_t>(behavior);
  t.factionId = faction;
  return t;
}

TEST(CreatureKinds, FirstMatchingRuleDecides) {
  using K = CreatureKind;
  using S = CreatureStyle;
  struct Case {
    CreatureType type;
    CreatureKind kind;
  };
  const Case cases[] = {
      {Type("cave_troll", S::Biped, "", {}, MovementType::Ground, CreatureBehavior::Wander, "ogres"), K::Ogre},
      // The name is no guide: it is Spanish or English by the data overlay.
      {Type("brute", S::Biped, "Ogro del pantano"), K::Other},
      {Type("brute", S::Biped, "Swamp Ogre"), K::Other},
      {Type("red_dragon"), K::Dragon},
      {Type("trex"), K::Dragon},  // "rex"
      {Type("dragonfly", S::Insect), K::FlyingInsect},
      {Type("stone_golem"), K::Golem},
      {Type("sea_serpent"), K::Serpent},
      {Type("wild_horse", S::Quadruped), K::Horse},
      {Type("fox", S::Quadruped), K::Canine},  // holds "ox" but the canine test comes first
      {Type("musk_ox", S::Quadruped), K::Livestock},
      {Type("grazer", S::Quadruped, "Vaca lechera"), K::Beast},
      {Type("grazer", S::Quadruped, "Dairy Cow"), K::Beast},
      {Type("mummy"), K::WalkingDead},
      {Type("drowned", S::Biped, "", {"undead"}), K::WalkingDead},
      {Type("bone_knight", S::Biped, "", {"undead"}), K::Skeleton},
      {Type("lich", S::Biped, "", {"undead"}), K::WalkingDead},  // "lich" is no exclusion of the undead rule
      {Type("lich"), K::Skeleton},
      {Type("slime"), K::Slime},
      {Type("wisp"), K::Ghost},
      {Type("mole", S::Quadruped), K::Beast},
      {Type("cave_bear"), K::Beast},
      {Type("hermit"), K::Other},
      {Type("elephant", S::Quadruped), K::Ant},  // "ant" inside another word
      {Type("giant_crab", S::Quadruped), K::Ant},
      {Type("stag_beetle", S::Insect), K::FlyingInsect},  // "beetle" holds "bee"
      {Type("gnat", S::Insect, "", {}, MovementType::Air), K::FlyingInsect},
      {Type("forager", S::Insect, "", {}, MovementType::Ground, CreatureBehavior::Trail), K::Ant},
      {Type("marcher", S::Insect, "Hormiga roja"), K::Crawler},
      {Type("marcher", S::Insect, "Red Ant"), K::Crawler},
      {Type("mite", S::Biped, "", {"arachnid"}), K::Crawler},
      {Type("scorpion", S::Quadruped), K::Crawler},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyCreatureKind(&c.type), c.kind) << c.type.id;
  EXPECT_EQ(ClassifyCreatureKind(nullptr), CreatureKind::Other);
}

// A horde unit's landed blow and the blow a hero takes sound by the one
// family: the mummy and the undead that are no skeleton as the walking
// dead, a lich as a skeleton, every insect family as an insect.
TEST(CreatureKinds, HordeBlowsSoundByTheFamily) {
  using S = CreatureStyle;
  struct Case {
    CreatureType type;
    const char* sound;
  };
  const Case cases[] = {
      {Type("ogre_brute"), "ogre_smash"},
      {Type("mummy"), "zombie_attack"},
      {Type("drowned", S::Biped, "", {"undead"}), "zombie_attack"},
      {Type("undead_archer", S::Biped, "", {"undead"}), "skeleton_rattle"},
      {Type("lich"), "skeleton_rattle"},
      {Type("spider", S::Insect), "insect_attack"},
      {Type("vespis_queen", S::Insect, "", {}, MovementType::Air), "insect_attack"},
      {Type("ant_soldier", S::Insect, "", {}, MovementType::Ground, CreatureBehavior::Trail), "insect_attack"},
      {Type("wolf", S::Quadruped), "melee_swing"},
      {Type("red_dragon"), "melee_swing"},
  };
  for (const Case& c : cases) {
    CreatureSystem cs;
    std::vector<audio::SoundId> heard;
    cs.outlets.sound = [&heard](audio::SoundId id, const Vector3&, float, float, float, float) { heard.push_back(id); };
    PlayHordeStrikeSound(cs, Vector3{}, ClassifyCreatureKind(&c.type));
    ASSERT_EQ(heard.size(), 1u) << c.type.id;
    EXPECT_EQ(heard[0], SoundNamed(c.sound)) << c.type.id;
  }
}

struct ShippedCreatures {
  ItemContent items;
  CreatureDefs defs;
  ModelRegistry models;
  data::ProblemList problems;
  static const ShippedCreatures& Get() {
    static ShippedCreatures* s = [] {
      auto* p = new ShippedCreatures;
      const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
      LoadItemContent(mods, p->items, p->problems);
      LoadCreatureDefs(mods, p->items.items, p->defs, p->problems);
      LoadModelsAndCreatures(p->models, mods, p->items.items, p->defs, p->problems);
      return p;
    }();
    return *s;
  }
};

TEST(ShippedCreatures, LoadWithoutProblems) {
  const ShippedCreatures& s = ShippedCreatures::Get();
  std::string all;
  for (const auto& m : s.problems) all += m + "\n";
  EXPECT_TRUE(s.problems.empty()) << all;
  EXPECT_GE(s.defs.creatureTypes.size(), 30u);
}

// A hero can tame something to ride on land, in the air and in the water,
// and each such kind becomes a pet from its own food.
TEST(ShippedCreatures, MountsWalkFlyAndSwim) {
  const ShippedCreatures& s = ShippedCreatures::Get();
  bool kinds[3] = {};
  for (const CreatureType& t : s.defs.creatureTypes) {
    if (!t.tameable || !t.mountable || t.movementType > 2) continue;
    kinds[t.movementType] = true;
    EXPECT_NE(s.items.items.Get(t.tameFoodItem), nullptr) << t.id;
    EXPECT_FALSE(t.parts.empty()) << t.id;
    HeroPet saved;
    saved.species = t.id;
    saved.name = t.name;
    PetRecord pet;
    EXPECT_TRUE(RestorePet(pet, saved, s.defs.creatureTypes, s.defs.combat, Vector3{}, 0.0f)) << t.id;
  }
  EXPECT_TRUE(kinds[0]);
  EXPECT_TRUE(kinds[1]);
  EXPECT_TRUE(kinds[2]);
}

// Every shipped type is listed with the family it was made for, so that a
// new id that falls into another family's keyword is caught here.
TEST(ShippedCreatures, EveryTypeHasItsIntendedKind) {
  using K = CreatureKind;
  const std::map<std::string, CreatureKind> intended = {
#include "shipped_kinds.inc"
  };
  for (const CreatureType& t : ShippedCreatures::Get().defs.creatureTypes) {
    const auto it = intended.find(t.id);
    if (it == intended.end()) {
      ADD_FAILURE() << t.id << " has no intended kind in shipped_kinds.inc (it classifies as "
                    << static_cast<uint32_t>(ClassifyCreatureKind(&t)) << ")";
      continue;
    }
    EXPECT_EQ(ClassifyCreatureKind(&t), it->second) << t.id;
  }
}

// Camps and city posts line their fighters up by rank; a faction that holds
// one has a type for every fighting rank, so no rank falls back to another.
TEST(ShippedCreatures, GarrisonFactionsHaveEveryRank) {
  const char* const factions[] = {"bandits", "gnolls", "lizardfolk", "ogres", "explorers", "city_guards"};
  for (const char* faction : factions) {
    std::set<uint8_t> ranks;
    for (const CreatureType& t : ShippedCreatures::Get().defs.creatureTypes)
      if (t.factionId == faction) ranks.insert(t.factionRole);
    for (const FactionRole role : {FactionRole::Warrior, FactionRole::Shieldbearer, FactionRole::Shooter,
                                   FactionRole::Caster, FactionRole::Leader})
      EXPECT_TRUE(ranks.count(static_cast<uint8_t>(role))) << faction << " lacks rank " << static_cast<int>(role);
  }
}

}  // namespace

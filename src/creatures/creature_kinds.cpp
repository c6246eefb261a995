/*
 * Sorts a creature type into one family by running substring tests over its id, helped by faction,
 * tags, body style, movement and behavior. The first test that matches returns, so the order of
 * the tests is part of the rule: moving one changes the family of an id that holds keywords from
 * two lists. The insect families come last and are split among themselves only after the type is
 * known to be insect-like. Nothing is stored, so the same type gives the same answer on each call.
 */
#include "creatures/creature_kinds.h"

#include <initializer_list>
#include <string_view>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/hit_resolution.h"

namespace game {

namespace {

bool HasAny(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (text.find(w) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool IsInsectKind(CreatureKind kind) {
  return kind == CreatureKind::Crawler || kind == CreatureKind::FlyingInsect || kind == CreatureKind::Ant;
}

CreatureKind ClassifyCreatureKind(const CreatureType* type) {
  if (type == nullptr) return CreatureKind::Other;
  const std::string_view id = type->id;
  if (HasAny(id, {"ogre"}) || type->factionId == "ogres") return CreatureKind::Ogre;
  // "dragonfly" contains "dragon", so it is singled out first and kept from the dragon keyword; it
  // ends as a flying insect further down.
  const bool dragonfly = HasAny(id, {"dragonfly"});
  if ((!dragonfly && HasAny(id, {"dragon"})) || HasAny(id, {"drake", "wyrm", "wyvern", "rex", "leviatan"}))
    return CreatureKind::Dragon;
  if (HasAny(id, {"golem", "automaton", "colossus", "construct"})) return CreatureKind::Golem;
  if (HasAny(id, {"snake", "serpent", "viper", "cobra", "basilisk", "hydra"})) return CreatureKind::Serpent;
  if (HasAny(id, {"horse", "steed", "zebra", "stallion", "unicorn", "pegasus"})) return CreatureKind::Horse;
  if (HasAny(id, {"wolf", "dog", "fox", "hound", "coyote", "jackal"})) return CreatureKind::Canine;
  if (HasAny(id, {"sheep", "goat", "cow", "bull", "ox", "yak", "camel", "llama", "pig", "boar", "deer"}))
    return CreatureKind::Livestock;
  if (HasAny(id, {"zombie", "plague_walker", "ghoul", "mummy"})) return CreatureKind::WalkingDead;
  // Bone-named ids are held back from the undead tag test, which would otherwise claim them: a
  // tagged "undead_archer" becomes Skeleton, not WalkingDead.
  const bool boneNamed = HasAny(id, {"skeleton", "bone_", "undead_horde", "undead_archer"});
  if (CreatureTypeHasTag(*type, "undead") && !boneNamed) return CreatureKind::WalkingDead;
  if (boneNamed || HasAny(id, {"lich"})) return CreatureKind::Skeleton;
  if (HasAny(id, {"slime"})) return CreatureKind::Slime;
  if (HasAny(id, {"banshee", "ghost", "wraith", "wisp"})) return CreatureKind::Ghost;
  const bool insectLike = type->style == static_cast<uint8_t>(CreatureStyle::Insect) ||
                          CreatureTypeHasTag(*type, "insect") || CreatureTypeHasTag(*type, "spider") ||
                          CreatureTypeHasTag(*type, "arachnid") ||
                          HasAny(id, {"spider", "scorpion", "centipede", "isopod", "beetle", "vespis", "wasp", "bee",
                                      "ant", "dragonfly", "firefly", "butterfly", "ladybug"});
  if (!insectLike) {
    if (type->style == static_cast<uint8_t>(CreatureStyle::Quadruped) || CreatureTypeHasTag(*type, "beast") ||
        HasAny(id, {"bear", "tiger", "leopard", "lion", "hyena"}))
      return CreatureKind::Beast;
    return CreatureKind::Other;
  }
  // Flight is tested before the ant rule, so an airborne type with "ant" in its id is a flying
  // insect.
  if (type->movementType == static_cast<uint8_t>(MovementType::Air) || HasAny(id, {"vespis", "wasp", "bee"}) ||
      dragonfly)
    return CreatureKind::FlyingInsect;
  if (type->behavior == static_cast<uint8_t>(CreatureBehavior::Trail) || HasAny(id, {"ant"})) return CreatureKind::Ant;
  return CreatureKind::Crawler;
}

}  // namespace game

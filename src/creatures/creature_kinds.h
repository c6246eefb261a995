#pragma once

// The family of animal or monster a creature type belongs to, read from its
// id, name, faction, tags, body and movement. Sounds and a few movement
// details depend on it. The tests are plain substring tests in a fixed
// order, so an id that hides a keyword inside another word ("giant" holds
// "ant") lands in that keyword's family: content ids avoid them.

#include <cstdint>

namespace game {

struct CreatureType;

enum class CreatureKind : uint32_t {
  Other = 0,
  WalkingDead = 1,
  Ogre = 2,
  Skeleton = 3,
  Beast = 4,
  Slime = 5,
  Ghost = 6,
  Crawler = 7,
  FlyingInsect = 8,
  Ant = 9,
  Dragon = 10,
  Golem = 11,
  Serpent = 12,
  Horse = 13,
  Canine = 14,
  Livestock = 15,
};

// The one family of a creature type: the creatures' own sounds, their
// movement and the hordes' blows ask it. The voice of a blow that hurts the
// hero keeps narrower lists of its own (AttackerVoiceOf).
CreatureKind ClassifyCreatureKind(const CreatureType* type);

// Crawling and flying insects and ants: the families that strike with an
// insect's sound.
bool IsInsectKind(CreatureKind kind);

}  // namespace game

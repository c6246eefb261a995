#pragma once

// The blocks of a boss's creature file (its title, phases and abilities)
// and the writer of a boss on two legs, shared by the dungeon bosses and
// the unique creatures.

#include <initializer_list>
#include <string>
#include <vector>

#include "creature_files.h"

namespace authoring {

struct Phase {
  double below, damage, armor, speed;
  const char* say;
  data::JsonValue effects = Arr({});
};

data::JsonValue Effect(const char* type, double value, double seconds = 0, double chance = 1);
data::JsonValue BossBlock(const char* title, double scale, double radius, const std::vector<Phase>& phases);
data::JsonValue Abilities(bool leap, bool demolish, std::initializer_list<const char*> minions);

// A boss on two legs: the figure parts at a larger voxel, a weapon in hand.
struct Lord {
  const char* id;
  const char* name;
  const char* description;
  Palette16 colours;
  HeadStyle head;
  Garb garb;
  const char* pose;
  const char* weapon;
  const char* ranged;  // a caster's bolt, or null for a fighter
  double range;
  int level;
  float health, armor, damage, speed;
  std::vector<std::string> tags;
  std::vector<LootEntry> loot;
  data::JsonValue boss;
  data::JsonValue abilities;
  data::JsonValue unique = {};  // a unique creature's block; null for none
};

void WriteLord(Output& out, const Lord& l);

}  // namespace authoring

#pragma once

// Creature files as the generator writes them: the keys of a creature
// definition in the order the game reads them, and the rig of its parts.

#include <string>
#include <vector>

#include "figures.h"

namespace authoring {

struct Spawn {
  int count = 2, group = 1;
  float from = 0, to = 24;
  std::vector<std::string> biomes;
  std::vector<std::string> caves;
};

struct LootEntry {
  const char* item;
  int min, max;
  double chance;
};

struct Creature {
  std::string id, name, description, style = "quadruped";
  float voxelSize = 0.07f;
  float speed = 3, width = 0.8f, height = 0.9f;
  std::string movementType = "ground";
  float flyMin = 0, flyMax = 0;
  float depthMin = 0, depthMax = 0;  // swimmers: written when set
  std::string temper = "passive";
  float health = 20, armor = 0, damage = 3;
  int level = 1;
  std::vector<LootEntry> loot;
  std::vector<std::string> tags;
  std::string behavior = "wander";
  Spawn spawn;
  bool spawns = true;
  data::JsonValue extra = Obj({});  // tame, anim, faction: written in the file's order
  std::vector<PartSpec> parts;
};

void WriteCreature(Output& out, const std::string& folder, const Creature& c);

// The humanoid creatures: the walking dead, the bandits, the city guards,
// the ogres and the villagers.
void MakePeople(Output& out);

}  // namespace authoring

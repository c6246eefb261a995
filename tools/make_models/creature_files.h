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
  // A boss without a faction to keep it home: its file says so with a
  // spawn count of 0, or it would roam the wild in twos.
  bool keepsHome = false;
  data::JsonValue extra = Obj({});  // tame, anim, faction: written in the file's order
  std::vector<PartSpec> parts;
};

void WriteCreature(Output& out, const std::string& folder, const Creature& c);

// A humanoid's figure and its creature file (people.cpp).
struct Person {
  std::string folder;
  const char* id;
  const char* name;
  const char* description;
  Palette16 colours;
  HeadStyle head;
  Garb garb;
  bool gloved;
  int32_t bodyWidth;
  float voxelSize;
};
// The sixteen palette roles of a person from its main colours.
Palette16 People(uint32_t skin, uint32_t hair, uint32_t shirt, uint32_t trousers, uint32_t accent, uint32_t accent2);
void WritePerson(Output& out, const Person& p, const char* destination, Creature c);
// A creature file's "faction" block.
data::JsonValue Faction(const char* id, const char* role, const char* pose, const char* right, Hold rightHold,
                        const char* left = nullptr, Hold leftHold = {}, const char* ranged = nullptr, double range = 0);

// The humanoid creatures: the walking dead, the bandits, the city guards,
// the ogres and the villagers.
void MakePeople(Output& out);
// A faction's fighter on a person's figure, as the troop tables give it.
struct Troop {
  const char* id;
  const char* name;
  const char* description;
  const char* faction;
  const char* role;
  const char* pose;
  const char* weapon;  // null: bare claws
  const char* ranged;  // null for melee troops
  float range;
  Palette16 colours;
  HeadStyle head;
  Garb garb;
  bool gloved;
  int32_t bodyWidth;
  float voxelSize;  // 0.09 is a human's height
  float speed, health, armor, damage;
  std::vector<LootEntry> loot;
  std::vector<std::string> tags;
  const char* shield = nullptr;  // in the left hand
  const char* temper = nullptr;  // null: hostile
  int32_t level = 1;
};
void WriteTroop(Output& out, const Troop& t);
// The troops of the hordes that defend dungeons and camps.
void MakeHordeTroops(Output& out);
// The ranks the camps' and cities' garrisons still lacked: shieldbearers,
// casters and leaders, and the explorers' whole camp (garrison_ranks.cpp).
void MakeGarrisonRanks(Output& out);
// The dungeon bosses (bosses.cpp).
void MakeBosses(Output& out);
// The flying and the swimming mount (mounts.cpp).
void MakeMounts(Output& out);
// The unique creatures (uniques.cpp).
void MakeUniques(Output& out);
// The shapes of small flyers and fish under `folder`.
std::vector<PartSpec> FlyerShape(Output& out, const std::string& folder, uint32_t main, uint32_t shade, uint32_t belly,
                                 uint32_t beak, bool bat);
std::vector<PartSpec> FishShape(Output& out, const std::string& folder, uint32_t main, uint32_t belly, uint32_t spots,
                                uint32_t fin);

}  // namespace authoring

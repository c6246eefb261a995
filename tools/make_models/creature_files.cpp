/*
 * Turns a filled Creature into the JSON text of its file and writes it as folder/id.json. Fields
 * at their defaults are mostly left out, so a file shows what sets the creature apart. The blocks
 * in extra are written in two passes, one on each side of the tags and the spawn block, to keep
 * the key order of the files. Nothing is validated on the way.
 */
#include "creature_files.h"

namespace authoring {

namespace {

data::JsonValue Strings(const std::vector<std::string>& list) {
  data::JsonValue a = Arr({});
  for (const std::string& s : list) a.items.push_back(Str(s));
  return a;
}

}  // namespace

void WriteCreature(Output& out, const std::string& folder, const Creature& c) {
  data::JsonValue movement = Obj({{"speed", Num(c.speed)}, {"width", Num(c.width)}, {"height", Num(c.height)}});
  if (c.movementType != "ground") Set(movement, "type", Str(c.movementType));
  if (c.movementType == "water") Set(movement, "swimmer", Bool(true));
  // The upper bound alone decides, so a minimum height without a maximum is not written.
  if (c.flyMax > 0) Set(movement, "flyHeight", Arr({Num(c.flyMin), Num(c.flyMax)}));
  if (c.depthMax > 0) {
    Set(movement, "depthMin", Num(c.depthMin));
    Set(movement, "depthMax", Num(c.depthMax));
  }
  data::JsonValue root = Obj({{"id", Str(c.id)},
                              {"name", Str(c.name)},
                              {"description", Str(c.description)},
                              {"style", Str(c.style)},
                              {"voxelSize", Num(c.voxelSize)},
                              {"movement", movement},
                              {"temper", Str(c.temper)},
                              {"stats", Obj({{"health", Num(c.health)},
                                             {"armor", Num(c.armor)},
                                             {"damage", Num(c.damage)},
                                             {"level", Num(c.level)}})}});
  if (!c.loot.empty()) {
    data::JsonValue loot = Arr({});
    for (const LootEntry& l : c.loot) {
      loot.items.push_back(
          Obj({{"item", Str(l.item)}, {"min", Num(l.min)}, {"max", Num(l.max)}, {"chance", Num(l.chance)}}));
    }
    Set(root, "loot", loot);
  }
  // First pass over extra: just tame and boss go here, ahead of the tags. The second pass must
  // skip the same two names, or they would be set twice.
  for (std::size_t i = 0; i < c.extra.keys.size(); ++i) {
    if (c.extra.keys[i] == "tame" || c.extra.keys[i] == "boss") Set(root, c.extra.keys[i], c.extra.items[i]);
  }
  if (!c.tags.empty()) Set(root, "tags", Strings(c.tags));
  if (c.behavior != "wander") Set(root, "behavior", Str(c.behavior));
  // There are three outcomes: a full block, a bare count of 0 for keepsHome, or no spawn key.
  if (c.spawns) {
    data::JsonValue spawn = Obj({{"count", Num(c.spawn.count)},
                                 {"group", Num(c.spawn.group)},
                                 {"hours", Arr({Num(c.spawn.from), Num(c.spawn.to)})}});
    if (!c.spawn.biomes.empty()) Set(spawn, "biomes", Strings(c.spawn.biomes));
    if (!c.spawn.caves.empty()) Set(spawn, "caves", Strings(c.spawn.caves));
    Set(root, "spawn", spawn);
  } else if (c.keepsHome) {
    Set(root, "spawn", Obj({{"count", Num(0)}}));
  }
  for (std::size_t i = 0; i < c.extra.keys.size(); ++i) {
    if (c.extra.keys[i] != "tame" && c.extra.keys[i] != "boss") Set(root, c.extra.keys[i], c.extra.items[i]);
  }
  Set(root, "parts", PartsJson(c.parts));
  out.WriteText(folder + "/" + c.id + ".json", PrintJson(root));
}

}  // namespace authoring

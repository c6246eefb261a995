#pragma once

// The shipped structure content (templates and dungeons of the repository's
// mods folder), loaded once for the tests that generate whole columns, and
// a generator that uses it with the stampers installed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/paths.h"
#include "structures/dungeon_defs.h"
#include "structures/stampers.h"
#include "structures/templates.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"

namespace game {

struct ShippedStructures {
  StructureRegistry registry;
  std::vector<std::string> templateProblems;
  DungeonTemplates dungeons;

  static const ShippedStructures& Get() {
    static const ShippedStructures s = [] {
      ShippedStructures out;
      const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
      LoadStructureRegistry(out.registry, mods, out.templateProblems);
      LoadDungeonDefsFrom(mods, out.dungeons);
      return out;
    }();
    return s;
  }
};

// A generator of the seed using the shipped content, centred like a world
// whose spawn lies at the origin.
inline TerrainGenerator ShippedGenerator(uint32_t seed) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, seed);
  gen.structures = &ShippedStructures::Get().registry;
  gen.dungeonTemplates = &ShippedStructures::Get().dungeons;
  gen.cradleRadius = 600.0f;
  return gen;
}

// Installs the game's stampers for one test.
struct StampersInstalled {
  StampersInstalled() { SetStructureStampers(&TheStructureStampers()); }
  ~StampersInstalled() { SetStructureStampers(nullptr); }
};

}  // namespace game

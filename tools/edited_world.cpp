// Writes a new world with one edited column, at its spawn: a stone pillar
// and a hole beside it. What a dedicated server needs to hand its guests a
// world with something built in it, for trying joins by hand or in a loop.
//
//   edited_world <carpeta de partidas> <nombre> [semilla]
//   edited_world --personaje <carpeta de partidas> <nombre>
//
// The world goes to <carpeta de partidas>/saves/<nombre>; the second form
// writes a human hero of that name with a stack of planks, for a guest to
// join with. Run it from the game's folder (the one with mods/) so the
// generator and the items are found.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/problems.h"
#include "player/hero.h"
#include "persist/world_info.h"
#include "persist/world_save.h"
#include "world/edits.h"
#include "world/keys.h"
#include "worldgen/generator_source.h"

namespace {

int WriteHero(const std::string& base, const std::string& name) {
  using namespace game;
  ItemContent content;
  data::ProblemList problems;
  LoadItemContent(Utf8ToWide("mods"), content, problems);
  Hero hero;
  hero.name = name;
  hero.race = "human";
  const uint32_t planks = content.items.FindById("planks");
  if (planks != kNoItemIndex) {
    hero.inventory.slots[0].id = static_cast<uint16_t>(planks);
    hero.inventory.slots[0].count = 64;
  }
  std::string error;
  if (!CreateDirectories(Utf8ToWide(base + "/characters")) ||
      !SaveHero(Utf8ToWide(base + "/characters"), hero, content.items, error)) {
    std::fprintf(stderr, "No se pudo escribir el personaje: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace game;
  if (argc == 4 && std::string(argv[1]) == "--personaje") return WriteHero(argv[2], argv[3]);
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "Uso: edited_world <carpeta de partidas> <nombre> [semilla]\n");
    return 2;
  }
  const std::string base = argv[1];
  WorldInfo info;
  info.name = argv[2];
  info.seed = argc == 4 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 12345u;
  info.generatorVersion = kCurrentGeneratorVersion;
  std::vector<std::string> problems;
  AppendTerrainRuleProblems(problems);
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  const Vector3 spawn = MakeTerrainSourceFactory()(info.seed)->FindSpawnPoint();
  const int32_t sx = static_cast<int32_t>(std::floor(spawn.x)), sz = static_cast<int32_t>(std::floor(spawn.z));
  const int32_t sy = static_cast<int32_t>(std::floor(spawn.y));
  // All the cells in the spawn's column: a pillar two blocks off the spawn
  // and a hole three blocks deep beside it.
  const int32_t cx = ColumnOf(sx) * 32, cz = ColumnOf(sz) * 32;
  const int32_t px = cx + ((sx - cx + 2) & 31), pz = cz + ((sz - cz + 2) & 31);
  EditLog log;
  for (int32_t y = sy; y < sy + 4 && y < 191; ++y) log.Set(px, static_cast<uint32_t>(y), pz, 1);
  for (int32_t y = sy - 3; y < sy && y > 0; ++y) log.SetAir(cx + ((px - cx + 1) & 31), static_cast<uint32_t>(y), pz);
  std::wstring folder;
  std::string error;
  if (!CreateWorld(Utf8ToWide(base + "/saves"), info, folder, error) || !SaveWorld(folder, info, log, error)) {
    std::fprintf(stderr, "No se pudo escribir el mundo: %s\n", error.c_str());
    return 1;
  }
  std::printf("Mundo «%s» (semilla %u) en %s: 1 columna editada, en (%d, %d)\n", info.name.c_str(), info.seed,
              WideToUtf8(folder).c_str(), ColumnOf(sx), ColumnOf(sz));
  return 0;
}

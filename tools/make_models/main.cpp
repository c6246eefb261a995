// Writes the game's authored voxel models into a mods folder, with the
// creature and race bodies that hang them and the grips of held items:
//
//   make_models <mods folder>
//
// Run from the repository as build/make_models mods; the output is
// committed. Every file is rewritten each time, so a second run changes
// nothing. Exit status: 0 done, 1 bad arguments, 2 something could not be
// written.

#include <cstdio>
#include <string>

#include "authoring.h"
#include "core/files.h"
#include "core/paths.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: make_models <carpeta mods>\n");
    return 1;
  }
  authoring::Output out;
  out.mods = argv[1];
  if (!game::IsDirectory(game::Utf8ToWide(out.mods))) {
    std::fprintf(stderr, "make_models: %s no es una carpeta\n", out.mods.c_str());
    return 1;
  }
  authoring::MakeItemModels(out);
  authoring::MakeArmourModels(out);
  authoring::MakeBlockModels(out);
  authoring::MakeFurnitureModels(out);
  authoring::MakeMaterialModels(out);
  authoring::MakeRaceBodies(out);
  authoring::MakeCreatures(out);
  authoring::MakeVehicles(out);
  authoring::WriteItemHolds(out);
  std::printf("make_models: %zu modelos escritos en %s/models\n", out.models.size(), out.mods.c_str());
  return out.failures == 0 ? 0 : 2;
}

// Writes the game's built-in effects and music as WAV files, laid out like the
// mods folder, so a modder can edit one and drop it into mods/audio/.
//
//   export_sounds [carpeta]     (default: sonidos_incorporados)

#include <cstdio>
#include <string>

#include "audio/export.h"
#include "core/paths.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "Uso: export_sounds [carpeta]\n");
    return 2;
  }
  const std::string folder = argc == 2 ? argv[1] : "sonidos_incorporados";
  std::string error;
  const int written = audio::ExportBuiltInSounds(game::Utf8ToWide(folder), error);
  if (!error.empty()) {
    std::fprintf(stderr, "No se pudieron escribir los sonidos: %s\n", error.c_str());
    return 1;
  }
  std::printf(
      "%d sonidos escritos en %s/audio (efectos en sfx, música en music).\n"
      "Copia los que quieras cambiar a mods/audio/sfx o mods/audio/music con el mismo nombre.\n",
      written, folder.c_str());
  return 0;
}

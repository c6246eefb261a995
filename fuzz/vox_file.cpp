// Feeds bytes to the .vox reader. It must never read outside the buffer (the
// input sits in a heap block of exactly its size), every refusal must be one
// of the reader's own messages, and every model it accepts must be whole and
// survive the writer and a second read unchanged.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/vox_file.h"

namespace {

bool Listed(const std::string& error) {
  static const char* const kMessages[] = {
      "no es un archivo .vox",
      "cabecera truncada",
      "falta el bloque MAIN",
      "bloque MAIN truncado",
      "el archivo no contiene ningún modelo",
      "bloque con tamaño fuera del archivo",
      "bloque SIZE inválido",
      "bloque XYZI inválido",
      "XYZI declara más vóxeles de los que contiene",
      "bloque RGBA incompleto",
      "bloque con más datos de los que declara",
  };
  for (const char* m : kMessages)
    if (error == m) return true;
  const std::string_view e(error);
  constexpr std::string_view kHead = "el modelo mide ";
  constexpr std::string_view kTail = "; el máximo por lado es 32";
  return e.size() > kHead.size() + kTail.size() && e.substr(0, kHead.size()) == kHead &&
         e.substr(e.size() - kTail.size()) == kTail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> exact(data, data + size);
  game::VoxelModel model;
  std::string error;
  if (!game::ReadVoxFile(exact.size(), exact.data(), model, error)) {
    if (!Listed(error)) std::abort();
    return 0;
  }
  if (model.d0 < 1 || model.d1 < 1 || model.d2 < 1 || model.d0 > 32 || model.d1 > 32 || model.d2 > 32) std::abort();
  if (model.voxels.size() != static_cast<std::size_t>(model.d0 * model.d1 * model.d2)) std::abort();
  if (model.palette[0] != 0 || model.emissive[0] != 0) std::abort();
  const std::vector<uint8_t> written = game::WriteVoxFile(model);
  game::VoxelModel again;
  if (!game::ReadVoxFile(written.size(), written.data(), again, error)) std::abort();
  if (again.voxels != model.voxels) std::abort();
  for (int i = 1; i < 256; ++i)
    if (again.palette[i] != model.palette[i]) std::abort();
  return 0;
}

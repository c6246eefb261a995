#include "models/model_files.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/vox_file.h"
#include "models/builtin_models.h"
#include "models/model_registry.h"

namespace game {

bool IsValidModelName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
  char previous = 0;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
    if (!allowed || (c == '/' && previous == '/')) return false;
    previous = c;
  }
  return true;
}

std::wstring ModelFilePath(const std::wstring& folder, std::string_view name) {
  std::wstring base = folder;
  if (name.substr(0, 6) == "skins/") {
    const std::size_t cut = folder.find_last_of(L"\\/");
    if (cut != std::wstring::npos) base = folder.substr(0, cut);
  }
  std::wstring path = base + L"\\";
  for (char c : name) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
  return path + L".vox";
}

namespace {

// The model in the file at `path`: true when it was read and holds a voxel.
// False with `problem` empty when there is no file; with what is wrong with
// it ("<path>: why") otherwise.
bool ReadModelFile(const std::wstring& path, VoxelModel& model, std::string& problem) {
  std::string why;
  switch (KindOfPath(path)) {
    case PathKind::Missing:
    case PathKind::ParentNotFolder:
      return false;
    case PathKind::Other:
      why = kNotAFileText;
      break;
    case PathKind::File: {
      std::vector<uint8_t> bytes;
      if (!ReadFileBytes(path, bytes, kMaxModelFileBytes)) {
        why = "no se pudo leer (¿más de " + std::to_string(kMaxModelFileBytes >> 20) + " MiB?)";
      } else if (!ReadVoxFile(bytes.size(), bytes.data(), model, why)) {
        if (why.empty()) why = "no se pudo leer el modelo";
      } else if (model.SolidCount() == 0) {
        why = "modelo vacío";
      } else {
        return true;
      }
      break;
    }
  }
  problem = NativePath(path) + ": " + why;
  return false;
}

}  // namespace

uint16_t ModelRegistry::LoadModel(std::string_view name, uint8_t mirror, data::ProblemList& problems) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == name) {
      entries[i].mirrorWanted |= mirror;
      return static_cast<uint16_t>(i);
    }
  }
  if (!IsValidModelName(name)) {
    problems.push_back("Modelo '" + std::string(name) + "': nombre inválido (a-z, 0-9, _ y /)");
    return kNoModelId;
  }
  if (entries.size() >= kMaxModelEntries) return kNoModelId;
  ModelEntry entry;
  entry.name = std::string(name);
  entry.mirrorWanted = mirror;
  bool fromFile = false;
  std::string fileProblem;  // what is wrong with the model's file, when one is there
  if (!modelsFolder.empty()) {
    const std::wstring path = ModelFilePath(modelsFolder, name);
    // Model files are bytes: the language overlay of data files never sees
    // them, but each read still moves the loading bar.
    CountPulse();
    fromFile = ReadModelFile(path, entry.model, fileProblem);
  }
  if (!fromFile) {
    const bool builtin = FindBuiltinModel(name, entry.model);
    // A damaged file is told as such, never as a file that is not there.
    if (!fileProblem.empty()) {
      problems.push_back(fileProblem + (builtin ? "; se usa el modelo integrado con ese nombre"
                                                : "; no hay un modelo integrado con ese nombre"));
    } else if (!builtin) {
      problems.push_back("Modelo '" + std::string(name) + "': no existe mods/models/" + std::string(name) +
                         ".vox ni un modelo integrado con ese nombre");
    }
    if (!builtin) return kNoModelId;
  }
  entry.paletteSlot = AddPalette(entry.model, &problems);
  entries.push_back(std::move(entry));
  return static_cast<uint16_t>(entries.size() - 1);
}

int ExportModels(const std::wstring& mods) {
  std::string out;
  int status = 0;
  if (mods.empty()) {
    out = "No se encontró la carpeta 'mods' junto al ejecutable ni en la carpeta padre\n";
    status = 1;
  } else {
    const std::wstring folder = mods + L"\\models";
    CreateDirectories(folder);
    for (const BuiltinModelRow& row : BuiltinModelTable()) {
      const std::wstring path = ModelFilePath(folder, row.name);
      CreateDirectories(ParentDirectory(path));
      const std::string shown = NativePath(path);
      if (IsRegularFile(path)) {
        out += "ya existe, no se toca: " + shown + "\n";
        continue;
      }
      VoxelModel model;
      FindBuiltinModel(row.name, model);
      const std::vector<uint8_t> bytes = WriteVoxFile(model);
      // A new file only: whatever already holds the name (a folder, a link)
      // is never written through.
      if (WriteFileBytes(path, bytes.data(), bytes.size(), true, true, nullptr)) {
        out += "exportado: " + shown + "\n";
      } else {
        out += "ERROR al escribir: " + shown + "\n";
        status = 1;
      }
    }
  }
  WriteStdout(out.data(), out.size());
  return status;
}

}  // namespace game

/*
 * Builds the folder paths below the base folder, tests whether that folder can be written to, and
 * filters hero names before they are used as file names.
 */
#include "app/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/mods_folder.h"

namespace game {

std::wstring CharactersFolder(const std::wstring& baseFolder) { return baseFolder + L"\\characters"; }
std::wstring SavesFolder(const std::wstring& baseFolder) { return baseFolder + L"\\saves"; }

namespace {

std::string WriteFailure(int code) { return SystemErrorText(code); }

}  // namespace

std::string SaveFolderProblem(const std::wstring& baseFolder) {
  // An empty base folder means the current directory, here and in the directory check.
  const std::string native = NativePath(baseFolder.empty() ? std::wstring(L".") : baseFolder);
  std::string why;
  if (!IsDirectory(baseFolder.empty() ? std::wstring(L".") : baseFolder)) {
    why = IsRegularFile(baseFolder) ? "es un archivo, no una carpeta" : "la carpeta no existe ni se pudo crear";
  } else {
    // The process id keeps two running games from sharing a probe name. O_EXCL makes the open fail
    // on an existing file, so the unlink only removes a file this call created.
    const std::string probe = native + "/.prueba_de_escritura_" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      return std::string();
    }
    why = WriteFailure(errno);
  }
  return "No se puede escribir en «" + native + "» (" + why + "): se juega sin guardar";
}

std::string AcceptHeroName(const std::string& proposed, const std::string& current) {
  // An empty proposal keeps the current name silently; a refused one is logged.
  if (proposed.empty()) return current;
  if (!IsSafeFileNameUtf8(proposed)) {
    Log("Héroe: el nombre «%s» no vale como nombre de archivo", proposed.c_str());
    return current;
  }
  return proposed;
}

}  // namespace game

#include "core/save_batch.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "core/translation.h"

namespace game {

SaveBoundaryHook g_saveBoundaryHook = nullptr;

namespace {

constexpr char kJournalHead[] = "glimmerholt-diario 1\n";
constexpr char kJournalEnd[] = "fin\n";
constexpr uint64_t kJournalReadLimit = 16u << 20;

void Boundary() {
  if (g_saveBoundaryHook != nullptr) g_saveBoundaryHook();
}

std::wstring TempOf(const std::wstring& path) { return path + L".tmp"; }

std::string Shown(const std::wstring& path) { return NativePath(path); }

std::string JournalText(const SaveBatch& batch) {
  std::string text = kJournalHead;
  for (const std::wstring& target : batch.targets) text += WideToUtf8(target) + "\n";
  return text + kJournalEnd;
}

// The journal's targets, or false for a journal that is not whole.
bool ParseJournal(const std::string& text, std::vector<std::wstring>& targets) {
  const std::string head = kJournalHead;
  const std::string end = kJournalEnd;
  if (text.size() < head.size() + end.size() || text.compare(0, head.size(), head) != 0 ||
      text.compare(text.size() - end.size(), end.size(), end) != 0) {
    return false;
  }
  std::size_t at = head.size();
  const std::size_t stop = text.size() - end.size();
  while (at < stop) {
    const std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos || nl > stop || nl == at) return false;
    targets.push_back(Utf8ToWide(text.substr(at, nl - at)));
    at = nl + 1;
  }
  return true;
}

// Renames each staged file over its own; the failures' names in `failed`.
void RenameAll(const std::vector<std::wstring>& targets, std::vector<std::wstring>& failed) {
  for (const std::wstring& target : targets) {
    const std::wstring temp = TempOf(target);
    if (!IsRegularFile(temp)) continue;  // renamed before the interruption
    if (!RenamePath(temp, target, false)) failed.push_back(target);
    Boundary();
  }
  std::vector<std::wstring> folders;
  for (const std::wstring& target : targets) {
    const std::wstring folder = ParentDirectory(target);
    bool seen = false;
    for (const std::wstring& f : folders) seen = seen || f == folder;
    if (!seen) folders.push_back(folder);
  }
  for (const std::wstring& folder : folders) SyncDirectoryOf(folder + L"\\x", true);
}

std::string JoinNames(const std::vector<std::wstring>& paths) {
  std::string out;
  for (const std::wstring& p : paths) out += (out.empty() ? "" : ", ") + LeafNameUtf8(p);
  return out;
}

// What stood at the temporary names of a folder and was taken away.
struct StaleTemps {
  std::vector<std::wstring> files;  // a save's own half-written files
  std::vector<std::wstring> links;  // symbolic links: no save makes them
  std::vector<std::wstring> other;  // FIFOs, sockets, devices: nor these
};

// Removes the stale temporary files of `folder`, and whatever else stands
// at such a name (never followed), sorted by what it was.
void DropStaleTemps(const std::wstring& folder, StaleTemps& removed) {
  for (const std::wstring& temp : ListFiles(folder, L"*.tmp")) {
    struct stat st;
    const bool seen = ::lstat(NativePath(temp).c_str(), &st) == 0;
    if (!seen || S_ISDIR(st.st_mode) || !DeleteFile(temp)) continue;
    if (S_ISLNK(st.st_mode)) {
      removed.links.push_back(temp);
    } else if (S_ISREG(st.st_mode)) {
      removed.files.push_back(temp);
    } else {
      removed.other.push_back(temp);
    }
  }
}

// False, with the file named, when something other than a regular file
// stands where the file goes. A rename would replace a FIFO, a socket or a
// dangling link without a word, and a file read back to be merged (the
// players' places) would lose what it held; the save says so instead and
// leaves the thing where it is.
bool TargetIsFree(const std::wstring& path, std::string& error) {
  if (KindOfPath(path) != PathKind::Other) return true;
  error = Shown(path) + (IsDirectory(path) ? ": hay una carpeta en su lugar" : std::string(": ") + kNotAFileText);
  return false;
}

}  // namespace

bool StageFile(SaveBatch& batch, const std::wstring& path, const void* data, std::size_t size, std::string& error) {
  if (!TargetIsFree(path, error)) return false;
  const std::wstring temp = TempOf(path);
  // A stale temporary file (or a link planted in its place) goes first; the
  // new one is then created, never opened through whatever was there.
  DeleteFile(temp);
  std::string why;
  if (!WriteNewFileSynced(temp, data, size, why)) {
    error = Shown(path) + ": " + why;
    return false;
  }
  batch.targets.push_back(path);
  Boundary();
  return true;
}

bool WriteSaveFile(SaveBatch* batch, const std::wstring& path, const void* data, std::size_t size, std::string& error) {
  if (batch != nullptr) return StageFile(*batch, path, data, size, error);
  return TargetIsFree(path, error) && ReplaceFileAtomically(path, data, size, error);
}

void DiscardSaveBatch(SaveBatch& batch) {
  for (const std::wstring& target : batch.targets) DeleteFile(TempOf(target));
  batch.targets.clear();
}

void JoinSaveBatch(SaveBatch& into, SaveBatch& from) {
  into.targets.insert(into.targets.end(), from.targets.begin(), from.targets.end());
  from.targets.clear();
}

bool CommitSaveBatch(SaveBatch& batch, const std::wstring& journalFolder, std::string& error) {
  std::vector<std::wstring> targets;
  targets.swap(batch.targets);
  if (targets.empty()) return true;
  std::vector<std::wstring> failed;
  if (targets.size() == 1) {
    RenameAll(targets, failed);
    if (failed.empty()) return true;
    DeleteFile(TempOf(targets[0]));
    error = "no se pudo sustituir " + Shown(targets[0]);
    return false;
  }
  const std::wstring journal = journalFolder + L"\\" + kSaveJournalName;
  const std::string text = JournalText(SaveBatch{targets});
  DeleteFile(TempOf(journal));
  std::string why;
  if (!WriteNewFileSynced(TempOf(journal), text.data(), text.size(), why) ||
      !RenamePath(TempOf(journal), journal, true)) {
    DeleteFile(TempOf(journal));
    for (const std::wstring& target : targets) DeleteFile(TempOf(target));
    error = "no se pudo escribir " + Shown(journal) + (why.empty() ? "" : ": " + why);
    return false;
  }
  Boundary();
  RenameAll(targets, failed);
  if (!failed.empty()) {
    error = "no se pudieron sustituir " + JoinNames(failed) + "; se terminará al volver a arrancar";
    return false;
  }
  DeleteFile(journal);
  SyncDirectoryOf(journal, true);
  Boundary();
  return true;
}

InterruptedSave FinishInterruptedSave(const std::wstring& folder, std::string& message) {
  message.clear();
  const std::wstring journal = folder + L"\\" + kSaveJournalName;
  const std::string where = ShownQuote(LeafNameUtf8(folder));
  if (IsRegularFile(journal)) {
    std::vector<uint8_t> bytes;
    std::vector<std::wstring> targets;
    if (!ReadFileBytes(journal, bytes, kJournalReadLimit) ||
        !ParseJournal(std::string(bytes.begin(), bytes.end()), targets)) {
      std::wstring moved;
      MoveAsideDated(journal, journal + L".roto-", L"", moved);
      message = "Guardado interrumpido en " + where + ": su diario no se pudo leer y se ha apartado";
      return InterruptedSave::Stuck;
    }
    for (const std::wstring& target : targets) {
      // Only files the journal itself staged are ever renamed.
      if (target.empty() || target.find(L"..") != std::wstring::npos) {
        message = "Guardado interrumpido en " + where + ": su diario nombra " + Shown(target) + " y no se usa";
        return InterruptedSave::Stuck;
      }
    }
    std::vector<std::wstring> failed;
    RenameAll(targets, failed);
    if (!failed.empty()) {
      message = "Guardado interrumpido en " + where + ": no se pudieron terminar " + JoinNames(failed) +
                "; se volverá a intentar al arrancar";
      return InterruptedSave::Stuck;
    }
    DeleteFile(journal);
    SyncDirectoryOf(journal, true);
    message = "Un guardado de " + where + " se interrumpió; se ha terminado al arrancar y la partida está entera";
    return InterruptedSave::Finished;
  }
  StaleTemps removed;
  DropStaleTemps(folder, removed);
  DropStaleTemps(folder + L"\\regions", removed);
  if (removed.files.empty() && removed.links.empty() && removed.other.empty()) return InterruptedSave::None;
  std::vector<std::wstring> strays = removed.links;
  strays.insert(strays.end(), removed.other.begin(), removed.other.end());
  const std::string names = JoinNames(strays);
  if (strays.empty()) {
    message = "Un guardado de " + where + " se interrumpió antes de terminar; sigue la partida del guardado anterior";
  } else if (!removed.files.empty()) {
    message = "Un guardado de " + where + " se interrumpió antes de terminar y había además enlaces u otras cosas en " +
              "nombres de archivo a medio guardar (" + names + "); sigue la partida del guardado anterior";
  } else if (removed.other.empty()) {
    message = "En " + where + " había enlaces donde un guardado deja sus archivos a medio escribir (" + names +
              "): se han quitado sin seguirlos y la partida está entera";
  } else {
    message = "En " + where +
              " había cosas que no son archivos donde un guardado deja sus archivos a medio escribir (" + names +
              "): se han quitado y la partida está entera";
  }
  return InterruptedSave::Dropped;
}

std::vector<std::string> FinishInterruptedSaves(const std::wstring& charactersFolder, const std::wstring& savesFolder) {
  std::vector<std::string> messages;
  std::string message;
  // The worlds first: a journal there may finish a hero file too.
  for (const std::wstring& world : ListSubdirectories(savesFolder)) {
    if (FinishInterruptedSave(world, message) != InterruptedSave::None) messages.push_back(message);
  }
  // Stale hero files beside a world's interrupted save belong to that same
  // save, already told.
  if (FinishInterruptedSave(charactersFolder, message) != InterruptedSave::None && messages.empty()) {
    messages.push_back(message);
  }
  return messages;
}

}  // namespace game

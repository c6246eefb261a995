#pragma once

// One save, whole or not at all. Every file of a save is first written to
// its temporary file (the path + ".tmp"), flushed, and only then does the
// save commit: a journal listing the files ("guardado.diario" in the save's
// folder) is written and flushed, the temporary files are renamed over
// their files, and the journal is removed. The journal's own rename is the
// moment the save happens: a process killed before it leaves the previous
// save whole (the temporary files are stale and removed by the next save),
// one killed after it is finished at the next start by replaying the
// journal. So a restart never sees files from two different saves.
//
// Temporary files are created new (O_CREAT|O_EXCL|O_NOFOLLOW, a stale one
// removed first): nothing planted at their name is ever written through.

#include <string>
#include <vector>

namespace game {

inline constexpr wchar_t kSaveJournalName[] = L"guardado.diario";

// The files a save has written to their temporary files so far.
struct SaveBatch {
  std::vector<std::wstring> targets;  // each staged as target + ".tmp"
};

// Writes `data` to path + ".tmp" and flushes it; the file itself is not
// touched. False, with the reason in `error`, when the temporary file cannot
// be made or written, or when something that is not a regular file (a
// folder, a FIFO, a dangling link) stands where the file must go.
bool StageFile(SaveBatch& batch, const std::wstring& path, const void* data, std::size_t size, std::string& error);

// Stages the file into `batch` when there is one, else replaces it at once
// (ReplaceFileAtomically): the writers of the save files take either. Both
// refuse what StageFile refuses in the file's place.
bool WriteSaveFile(SaveBatch* batch, const std::wstring& path, const void* data, std::size_t size, std::string& error);

// Removes the temporary files of a save that is given up.
void DiscardSaveBatch(SaveBatch& batch);

// Moves every file of `from` into `into` (the commit of `into` takes them).
void JoinSaveBatch(SaveBatch& into, SaveBatch& from);

// Commits the batch: one file is renamed over its own, several go through a
// journal in `journalFolder`. False, with the reason, when the commit could
// not finish; a journal already written is then replayed at the next start.
// The batch is empty afterwards either way.
bool CommitSaveBatch(SaveBatch& batch, const std::wstring& journalFolder, std::string& error);

// What the start of the game found of an interrupted save in one folder.
enum class InterruptedSave : uint8_t {
  None,
  Finished,  // a journal was found and replayed: the save is whole
  Dropped,   // stale temporary files only: the previous save stands
  Stuck,     // a journal that could not be replayed (kept for the next start)
};

// Looks for an interrupted save in `folder` (its journal, and stale
// temporary files in it and in its "regions" folder), finishes or drops it
// and says what it did in `message` (Spanish, empty for None).
InterruptedSave FinishInterruptedSave(const std::wstring& folder, std::string& message);

// The same for a player's folders: the heroes' folder and every world
// folder under the saves folder. One message per folder that had one.
std::vector<std::string> FinishInterruptedSaves(const std::wstring& charactersFolder, const std::wstring& savesFolder);

// A test build's fault point: when set, called at every file boundary of a
// save (each temporary file written, the journal written, each rename, the
// journal removed), so a test can end the process at each in turn.
using SaveBoundaryHook = void (*)();
extern SaveBoundaryHook g_saveBoundaryHook;

}  // namespace game

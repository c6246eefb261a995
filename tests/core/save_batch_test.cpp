// A save of several files lands whole or not at all: through the journal,
// which the next start replays only when it is whole.

#include "core/save_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "temp_folder.h"

namespace {

std::string Read(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  if (!game::ReadFileBytes(path, bytes, 1 << 20)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

void Write(const std::wstring& path, const std::string& text) {
  ASSERT_TRUE(game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr));
}

// What the boundary hook sees of the save in progress.
struct Watch {
  std::wstring folder;
  std::vector<std::wstring> targets;
  std::vector<std::string> fresh;  // each target's new content
  int boundaries = 0;
  int journalSeen = 0;
  std::string journal;  // the journal's bytes as first seen
  std::vector<std::string> faults;
};
Watch* g_watch = nullptr;

// At every file boundary: once any file holds its new content, either all
// do or a whole journal stands ready to finish the rest.
void CheckBoundary() {
  Watch& w = *g_watch;
  ++w.boundaries;
  size_t renamed = 0;
  for (size_t i = 0; i < w.targets.size(); ++i) renamed += Read(w.targets[i]) == w.fresh[i] ? 1 : 0;
  const std::wstring journal = w.folder + L"\\" + game::kSaveJournalName;
  const bool hasJournal = game::IsRegularFile(journal);
  if (hasJournal && w.journalSeen++ == 0) w.journal = Read(journal);
  if (renamed > 0 && renamed < w.targets.size() && !hasJournal) {
    w.faults.push_back("boundary " + std::to_string(w.boundaries) + ": " + std::to_string(renamed) + " of " +
                       std::to_string(w.targets.size()) + " files new and no journal");
  }
}

// Stages `count` files over their old content and commits them, watched.
Watch CommitWatched(const TempFolder& t, int count) {
  Watch w;
  w.folder = t.wide;
  game::SaveBatch batch;
  std::string error;
  for (int i = 0; i < count; ++i) {
    const std::wstring path = t / (L"file" + std::to_wstring(i) + L".json");
    Write(path, "old " + std::to_string(i));
    w.targets.push_back(path);
    w.fresh.push_back("new " + std::to_string(i));
  }
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(game::StageFile(batch, w.targets[i], w.fresh[i].data(), w.fresh[i].size(), error)) << error;
  }
  g_watch = &w;
  game::g_saveBoundaryHook = CheckBoundary;
  EXPECT_TRUE(game::CommitSaveBatch(batch, t.wide, error)) << error;
  game::g_saveBoundaryHook = nullptr;
  g_watch = nullptr;
  for (int i = 0; i < count; ++i) EXPECT_EQ(Read(w.targets[i]), w.fresh[i]);
  EXPECT_FALSE(game::IsRegularFile(t / game::kSaveJournalName));
  return w;
}

TEST(SaveBatch, EverySaveOfTwoOrMoreFilesGoesThroughTheJournal) {
  struct Case {
    int files;
    bool journal;
  };
  const Case cases[] = {{1, false}, {2, true}, {3, true}, {7, true}};
  for (const Case& k : cases) {
    TempFolder t;
    const Watch w = CommitWatched(t, k.files);
    EXPECT_TRUE(w.faults.empty()) << k.files << " files: " << w.faults[0];
    EXPECT_EQ(w.journalSeen > 0, k.journal) << k.files << " files";
    // Each file renamed, plus the journal written and removed.
    EXPECT_EQ(w.boundaries, k.files + (k.journal ? 2 : 0)) << k.files << " files";
  }
}

// Killed after the files were staged: a whole journal is replayed at the
// next start; one without its end line is set aside unread and every file
// keeps its old content.
TEST(SaveBatch, AJournalWithoutItsEndLineIsNotReplayed) {
  enum Cut { kWhole, kEndWithoutNewline, kNoEndLine, kInsideLastFile };
  struct Case {
    Cut cut;
    bool replayed;
  };
  const Case cases[] = {{kWhole, true}, {kEndWithoutNewline, false}, {kNoEndLine, false}, {kInsideLastFile, false}};
  for (const Case& k : cases) {
    TempFolder t;
    // A real save of three files leaves its journal's bytes; the files are
    // then put back as a save killed just after writing its journal.
    const std::string whole = CommitWatched(t, 3).journal;
    ASSERT_GE(whole.size(), 4u);
    ASSERT_EQ(whole.substr(whole.size() - 4), "fin\n");
    const size_t keep[] = {whole.size(), whole.size() - 1, whole.size() - 4, whole.rfind('\n', whole.size() - 5) - 3};
    for (int i = 0; i < 3; ++i) {
      const std::wstring path = t / (L"file" + std::to_wstring(i) + L".json");
      Write(path, "old " + std::to_string(i));
      Write(path + L".tmp", "new " + std::to_string(i));
    }
    Write(t / game::kSaveJournalName, whole.substr(0, keep[k.cut]));
    std::string message;
    const game::InterruptedSave got = game::FinishInterruptedSave(t.wide, message);
    EXPECT_EQ(got, k.replayed ? game::InterruptedSave::Finished : game::InterruptedSave::Stuck) << k.cut;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Read(t / (L"file" + std::to_wstring(i) + L".json")), (k.replayed ? "new " : "old ") + std::to_string(i))
          << k.cut;
    }
    EXPECT_FALSE(game::IsRegularFile(t / game::kSaveJournalName));
    if (!k.replayed) {
      EXPECT_NE(message.find("su diario no se pudo leer y se ha apartado"), std::string::npos) << message;
      // The next start drops the stale files: the previous save stands.
      EXPECT_EQ(game::FinishInterruptedSave(t.wide, message), game::InterruptedSave::Dropped);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Read(t / (L"file" + std::to_wstring(i) + L".json")), "old " + std::to_string(i));
    }
  }
}

}  // namespace

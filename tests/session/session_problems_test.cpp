// The problems a session shows and logs. Something other than a file in a
// save file's place when a session starts (a folder, a FIFO): the session
// says so by the file's name, on screen and in the log, and what stood there
// is never replaced unseen by the next save (it stays, or is set aside under
// a dated name).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "log_lines.h"
#include "saving_session.h"
#include "session/frame/session_save.h"
#include "session/support/save_game.h"

namespace {

using namespace game;

using test::Logged;
using test::SaveFolder;
using test::SavingSession;

bool IsFifo(const std::string& native) {
  struct stat st {};
  return ::lstat(native.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// True when a FIFO or a folder (as made) stands at `path` or beside it under
// a name that starts with its own and a dot.
bool StillThere(const std::wstring& path, bool fifo) {
  auto same = [fifo](const std::wstring& p) { return fifo ? IsFifo(NativePath(p)) : IsDirectory(p); };
  if (same(path)) return true;
  const std::wstring folder = path.substr(0, path.rfind(L'\\'));
  const std::string leaf = LeafNameUtf8(path) + ".";
  std::vector<DirEntry> entries;
  if (!ListDirectory(folder, entries)) return false;
  for (const DirEntry& e : entries) {
    if (WideToUtf8(e.name).rfind(leaf, 0) == 0 && same(folder + L"\\" + e.name)) return true;
  }
  return false;
}

TEST(SessionProblems, WhatIsNotAFileIsToldLoggedAndNeverReplacedUnseen) {
  struct Row {
    const wchar_t* file;  // under the world's folder
    const char* named;    // the problem that names it begins with or holds this
  };
  const Row rows[] = {
      {L"agua.bin", "agua.bin: no es un archivo"},         {L"map.bin", "map.bin: no es un archivo"},
      {L"players.json", "players.json: no es un archivo"}, {L"furniture.json", "furniture.json: no es un archivo"},
      {L"crops.json", "crops.json: no es un archivo"},     {L"boats.json", "boats.json: no es un archivo"},
      {L"world.json", "world.json no es un archivo"},      {L"regions\\r.0.0.bin", "Región r.0.0.bin: "},
  };
  for (const Row& r : rows) {
    for (const bool fifo : {true, false}) {
      const std::string what = WideToUtf8(r.file) + (fifo ? " as a FIFO" : " as a folder");
      SCOPED_TRACE(what);
      SaveFolder folder;
      const std::wstring path = folder.world + L"\\" + r.file;
      DeleteFile(path);
      ASSERT_TRUE(CreateDirectories(folder.world + L"\\regions"));
      if (fifo) {
        ASSERT_EQ(mkfifo(NativePath(path).c_str(), 0600), 0);
      } else {
        ASSERT_TRUE(CreateDirectories(path + L"\\dentro"));
      }
      SavingSession session(folder);
      // The land around is not what is looked at here: the nearest view a
      // player can choose keeps the sixteen starts short.
      session.rig.settings.settings.viewDistance = 2;
      session.Start();
      SessionState& s = session.State();
      std::string told;
      for (const std::string& p : s.problems) {
        if (p.find(r.named) != std::string::npos) told = p;
      }
      ASSERT_FALSE(told.empty()) << (s.problems.empty() ? std::string("no problem") : s.problems.front());
      EXPECT_TRUE(Logged("Partida: problema: " + told)) << told;
      SaveSession(s, kSaveReasonPlayer);
      EXPECT_TRUE(StillThere(path, fifo));
    }
  }
}

// Problems met after the start (a panel's rules read on first use) reach
// the log once each, as the start's do.
TEST(SessionProblems, EveryProblemOfTheSessionReachesTheLogOnce) {
  SaveFolder folder;
  SavingSession session(folder);
  session.Start();
  SessionState& s = session.State();
  const std::string late = "Prueba: un problema tardío " + std::to_string(reinterpret_cast<uintptr_t>(&s));
  s.problems.push_back(late);
  ASSERT_TRUE(session.rig.Frame());
  ASSERT_TRUE(session.rig.Frame());
  int count = 0;
  for (const std::string& l : RecentLogLines()) count += l.find("Partida: problema: " + late) != std::string::npos;
  EXPECT_EQ(count, 1);
}

// The problems of the program's start (settings, mods, models) show in the
// session's box after its own, and reach the log with the session's: the
// main menu told the player he would see them in the game.
TEST(SessionProblems, TheStartsProblemsShowInTheSession) {
  SaveFolder folder;
  std::vector<std::string> startup = {"settings.json: 'fov' debe ser un número de 30 a 120; se usa 70",
                                      "/mods/models/items/arrow.vox: cabecera truncada; se usa el modelo integrado"};
  SavingSession session(folder);
  session.rig.app.problems = &startup;
  session.Start();
  const SessionState& s = session.State();
  ASSERT_GE(s.problems.size(), 2u);
  EXPECT_EQ(s.problems[s.problems.size() - 2], startup[0]);
  EXPECT_EQ(s.problems.back(), startup[1]);
  for (const std::string& p : startup) EXPECT_TRUE(Logged("Partida: problema: " + p)) << p;
  EXPECT_EQ(startup.size(), 2u);  // the start's own list stays as it was
}

}  // namespace

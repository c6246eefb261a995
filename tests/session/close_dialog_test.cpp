// Closing the window saves the game; a save that fails keeps the window and
// asks before closing without a save.
#include "session/pause/close_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ui/input.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "log_lines.h"
#include "saving_session.h"
#include "session/pause/pause_menu.h"
#include "session/start/shutdown.h"

namespace {

using namespace game;

using test::Logged;
using test::SaveFolder;
using test::SavingSession;

// A session whose map.bin has a folder in its place: every save fails on it.
struct FailingClose {
  SaveFolder folder;
  SavingSession session{folder};
  std::wstring map = folder.world + L"\\map.bin";
  FailingClose() {
    session.Start();
    std::string error;
    DeleteFile(map);
    EXPECT_TRUE(CreateDirectories(map + L"\\dentro"));
  }
  SessionState& S() { return session.State(); }
  bool CloseWindow() {
    session.rig.window.open = false;
    return session.rig.Frame();
  }
  bool Press(uint8_t key) {
    session.rig.presses.push_back(key);
    return session.rig.Frame();
  }
};

TEST(CloseDialog, AFailedSaveKeepsTheWindowAndAsksUntilAnswered) {
  FailingClose c;
  SessionState& s = c.S();
  const uint32_t savesBefore = s.savesRun;
  ASSERT_TRUE(c.CloseWindow());  // the session goes on
  EXPECT_EQ(s.savesRun, savesBefore + 1);
  EXPECT_TRUE(s.screens.closeDialogOpen);
  EXPECT_TRUE(c.session.rig.window.open);
  EXPECT_FALSE(s.flags.windowClosed);
  EXPECT_NE(s.saving.failure.find("map.bin: hay una carpeta en su lugar"), std::string::npos) << s.saving.failure;
  EXPECT_TRUE(Logged("Partida: la ventana no se cierra sin preguntar: " + s.saving.failure));
  // A second close while it asks: it still asks, without another save.
  ASSERT_TRUE(c.CloseWindow());
  EXPECT_TRUE(s.screens.closeDialogOpen);
  EXPECT_EQ(s.savesRun, savesBefore + 1);
  // Esc: back to the game; the next close saves and asks again. Had the
  // close come from "Salir del juego", the game no longer means to quit.
  s.flags.quitRequested = true;
  ASSERT_TRUE(c.Press(kUiKeyEscape));
  EXPECT_FALSE(s.screens.closeDialogOpen);
  EXPECT_FALSE(s.flags.quitRequested);
  ASSERT_TRUE(c.session.rig.Frame());
  ASSERT_TRUE(c.CloseWindow());
  EXPECT_TRUE(s.screens.closeDialogOpen);
  EXPECT_EQ(s.savesRun, savesBefore + 2);
  // Retrying while the folder stands fails again and keeps asking.
  ASSERT_TRUE(c.Press(kUiKeyReturn));
  EXPECT_TRUE(s.screens.closeDialogOpen);
  EXPECT_EQ(s.savesRun, savesBefore + 3);
  // With the folder gone the retry saves, and the window closes.
  std::string error;
  ASSERT_TRUE(RemoveDirectoryTree(NativePath(c.map), error)) << error;
  EXPECT_FALSE(c.Press(kUiKeyReturn));
  EXPECT_EQ(s.savesRun, savesBefore + 4);
  EXPECT_TRUE(s.saving.failure.empty());
  EXPECT_TRUE(IsRegularFile(c.map));
  EXPECT_EQ(ShutDownSession(s), SessionEnd::Quit);
  EXPECT_EQ(s.savesRun, savesBefore + 4);  // the shutdown saves no more
}

// The question opened over an open chat line takes the keys: the line
// closes unsent, and once Esc has answered the question no chat line is
// left open under the game.
TEST(CloseDialog, TheQuestionTakesTheKeysFromAnOpenChat) {
  FailingClose c;
  SessionState& s = c.S();
  ASSERT_TRUE(c.Press(kUiKeyReturn));
  ASSERT_TRUE(s.events.chatOpen);
  c.session.rig.window.text = L"hola";
  ASSERT_TRUE(c.session.rig.Frame());
  ASSERT_EQ(s.events.chatText, "hola");
  ASSERT_TRUE(c.CloseWindow());
  EXPECT_TRUE(s.screens.closeDialogOpen);
  EXPECT_FALSE(s.events.chatOpen);
  EXPECT_EQ(s.events.chatText, "");
  ASSERT_TRUE(c.Press(kUiKeyEscape));
  EXPECT_FALSE(s.screens.closeDialogOpen);
  EXPECT_FALSE(s.events.chatOpen);
  EXPECT_FALSE(s.flags.menuOpen);
}

TEST(CloseDialog, CloseWithoutSaveEndsTheGameAndWritesNothingMore) {
  FailingClose c;
  SessionState& s = c.S();
  ASSERT_TRUE(c.CloseWindow());
  ASSERT_TRUE(s.screens.closeDialogOpen);
  const uint32_t saves = s.savesRun;
  ASSERT_TRUE(c.Press(kUiKeyDown));
  EXPECT_EQ(s.screens.closeDialog.selected, closerow::kCloseWithoutSave);
  EXPECT_FALSE(c.Press(kUiKeyReturn));
  EXPECT_TRUE(s.flags.windowClosed);
  EXPECT_TRUE(Logged("Partida: la ventana se cierra sin guardar: " + s.saving.failure));
  EXPECT_EQ(ShutDownSession(s), SessionEnd::Quit);
  EXPECT_EQ(s.savesRun, saves);
  EXPECT_TRUE(IsDirectory(c.map));
}

// A save that works closes the window at once, saving once.
TEST(CloseDialog, ASaveThatWorksClosesWithoutAsking) {
  SaveFolder folder;
  SavingSession session(folder);
  session.Start();
  SessionState& s = session.State();
  const uint32_t saves = s.savesRun;
  session.rig.window.open = false;
  EXPECT_FALSE(session.rig.Frame());
  EXPECT_FALSE(s.screens.closeDialogOpen);
  EXPECT_TRUE(s.flags.windowClosed);
  EXPECT_EQ(ShutDownSession(s), SessionEnd::Quit);
  EXPECT_EQ(s.savesRun, saves + 1);
  EXPECT_TRUE(IsRegularFile(folder.world + L"\\map.bin"));
}

// "Salir al menú principal" with a save that fails asks the question the
// window's close asks; its answers lead back to the menus.
TEST(CloseDialog, LeavingForTheMenusAfterAFailedSaveAsksAndCloseWithoutSaveLeaves) {
  FailingClose c;
  SessionState& s = c.S();
  const uint32_t saves = s.savesRun;
  ASSERT_TRUE(c.Press(kUiKeyEscape));
  ASSERT_TRUE(s.flags.menuOpen);
  ASSERT_TRUE(c.Press(kUiKeyUp));
  ASSERT_TRUE(c.Press(kUiKeyUp));
  ASSERT_EQ(s.screens.pauseMenu.selected, pauserow::kLeaveToMenu);
  ASSERT_TRUE(c.Press(kUiKeyReturn));  // the session goes on: it asks
  EXPECT_TRUE(s.screens.closeDialogOpen);
  EXPECT_FALSE(s.flags.leaveRequested);
  EXPECT_EQ(s.savesRun, saves + 1);
  EXPECT_TRUE(Logged("Partida: no se sale al menú sin preguntar: " + s.saving.failure));
  // "Volver a la partida" keeps playing; leaving again saves and asks again.
  ASSERT_TRUE(c.Press(kUiKeyEscape));
  EXPECT_FALSE(s.screens.closeDialogOpen);
  ASSERT_TRUE(c.Press(kUiKeyReturn));
  EXPECT_TRUE(s.screens.closeDialogOpen);
  EXPECT_EQ(s.savesRun, saves + 2);
  ASSERT_TRUE(c.Press(kUiKeyDown));
  EXPECT_EQ(s.screens.closeDialog.selected, closerow::kCloseWithoutSave);
  EXPECT_FALSE(c.Press(kUiKeyReturn));  // the loop ends with this frame
  EXPECT_TRUE(Logged("Partida: se sale al menú sin guardar: " + s.saving.failure));
  EXPECT_FALSE(s.flags.windowClosed);
  EXPECT_EQ(ShutDownSession(s), SessionEnd::BackToMenus);
  EXPECT_EQ(s.savesRun, saves + 2);  // nothing more written
  EXPECT_TRUE(IsDirectory(c.map));
}

// A leave whose save works goes to the menus at once, saving once.
TEST(CloseDialog, LeavingForTheMenusWithASaveThatWorksDoesNotAsk) {
  SaveFolder folder;
  SavingSession session(folder);
  session.Start();
  SessionState& s = session.State();
  session.rig.presses.push_back(kUiKeyEscape);
  ASSERT_TRUE(session.rig.Frame());
  for (int i = 0; i < 2; ++i) {
    session.rig.presses.push_back(kUiKeyUp);
    ASSERT_TRUE(session.rig.Frame());
  }
  const uint32_t saves = s.savesRun;
  session.rig.presses.push_back(kUiKeyReturn);
  EXPECT_FALSE(session.rig.Frame());
  EXPECT_FALSE(s.screens.closeDialogOpen);
  EXPECT_EQ(ShutDownSession(s), SessionEnd::BackToMenus);
  EXPECT_EQ(s.savesRun, saves + 1);
}

}  // namespace

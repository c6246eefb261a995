/*
 * Moves real folders and a symbolic link into a trash under a temporary folder, then checks what
 * is left behind, what arrives and which message a failure gives. The trash is found through
 * environment variables, so the fixture sets XDG_DATA_HOME before a test and TearDown puts the
 * earlier value back. That environment belongs to the whole process, so nothing else in it may
 * rely on these variables meanwhile.
 */
#include "core/trash.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "temp_folder.h"

namespace game {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a link whose target is gone still counts as present.
  return ::lstat(path.c_str(), &st) == 0;
}

// Points the desktop's data folder at a folder of the test for its life.
class TrashTest : public ::testing::Test {
 protected:
  TempFolder home;
  std::string trash;
  std::string saved;
  bool hadData = false;
  void SetUp() override {
    if (const char* d = std::getenv("XDG_DATA_HOME")) {
      saved = d;
      hadData = true;
    }
    // The data folder is not created here, so a first move has to make the trash folders itself.
    setenv("XDG_DATA_HOME", (home.native + "/data").c_str(), 1);
    trash = home.native + "/data/Trash";
  }
  void TearDown() override {
    if (hadData) {
      setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  std::string MakeWorld(const std::string& name) {
    const std::string folder = home.native + "/" + name;
    ::mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/world.json") << "{}";
    return folder;
  }
};

TEST_F(TrashTest, AFolderGoesToFilesWithItsInfoAndASecondOfTheSameNameIsNumbered) {
  const std::string world = MakeWorld("Mundo ñ 1");
  std::string error;
  ASSERT_TRUE(MoveToTrash(world, error)) << error;
  EXPECT_FALSE(Exists(world));
  EXPECT_EQ(ReadAll(trash + "/files/Mundo ñ 1/world.json"), "{}");
  const std::string info = ReadAll(trash + "/info/Mundo ñ 1.trashinfo");
  // The space becomes %20 and the two UTF-8 bytes of ñ become %C3%B1, while slashes stay.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + home.native + "/Mundo%20%C3%B1%201\nDeletionDate=", 0), 0u) << info;
  EXPECT_EQ(DigitShape(info.substr(info.find("DeletionDate="))), "DeletionDate=#-#-#T#:#:#\n");

  MakeWorld("Mundo ñ 1");
  // The ending slash must not hide the folder's name. The number goes into both names, so item and
  // info still match.
  ASSERT_TRUE(MoveToTrash(home.native + "/Mundo ñ 1/", error)) << error;
  EXPECT_TRUE(Exists(trash + "/files/Mundo ñ 1.2/world.json"));
  EXPECT_TRUE(Exists(trash + "/info/Mundo ñ 1.2.trashinfo"));
}

TEST_F(TrashTest, ALinkMovesAsTheLinkAndLeavesItsTargetAlone) {
  const std::string target = MakeWorld("real");
  const std::string link = home.native + "/enlace";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  std::string error;
  ASSERT_TRUE(MoveToTrash(link, error)) << error;
  EXPECT_FALSE(Exists(link));
  EXPECT_TRUE(Exists(target + "/world.json"));
  struct stat st {};
  ASSERT_EQ(::lstat((trash + "/files/enlace").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(TrashTest, FailuresSayWhyAndLeaveTheItemAndNoInfo) {
  std::string error;
  EXPECT_FALSE(MoveToTrash(home.native + "/no_existe", error));
  EXPECT_EQ(error, "ya no existe");
  EXPECT_FALSE(Exists(trash + "/info/no_existe.trashinfo"));

  // A plain file where the trash keeps its items.
  ::mkdir((home.native + "/data").c_str(), 0755);
  ::mkdir(trash.c_str(), 0755);
  // No folder can be made where a plain file has the name, so preparing the trash fails.
  std::ofstream(trash + "/files") << "x";
  const std::string world = MakeWorld("Mundo 2");
  EXPECT_FALSE(MoveToTrash(world, error));
  EXPECT_EQ(error, "no se pudo preparar la papelera en " + trash);
  EXPECT_TRUE(Exists(world + "/world.json"));
}

TEST_F(TrashTest, WithoutDataFolderOrHomeThereIsNoTrash) {
  const char* home = std::getenv("HOME");
  // Copied because setenv and unsetenv may invalidate the pointer from getenv; later the pointer
  // only tells whether HOME was set.
  const std::string savedHome = home ? home : "";
  // A relative value is passed over and HOME decides instead.
  setenv("XDG_DATA_HOME", "relativa", 1);
  setenv("HOME", "/casa", 1);
  EXPECT_EQ(DesktopTrashFolder(), "/casa/.local/share/Trash");
  unsetenv("HOME");
  EXPECT_EQ(DesktopTrashFolder(), "");
  std::string error;
  const std::string world = MakeWorld("Mundo 3");
  EXPECT_FALSE(MoveToTrash(world, error));
  EXPECT_EQ(error, "no se encuentra la papelera (falta HOME)");
  EXPECT_TRUE(Exists(world));
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace game

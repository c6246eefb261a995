/*
 * Exercises the file layer in namespace game against a real file system, mostly inside a
 * TempFolder that each test makes for itself. Slurp and Spit go round that layer with plain
 * streams, so what it wrote or read is checked by independent means. Paths appear twice: as wide
 * strings with backslashes for the calls under test, and as native strings with slashes for the
 * system calls. Tests that could block, be killed or need their own standard input fork a child
 * and judge it by its exit status, a pipe or the file left behind. Hooks and overlays are
 * process-wide, so the test that sets them also clears them.
 */
#include "core/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/paths.h"
#include "temp_folder.h"

namespace {

using game::DirEntry;

// A file that cannot be opened gives an empty string, the same as an empty file, so compare with
// known content where the difference matters.
std::string Slurp(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates an existing file. The stream closes on return, so the bytes are written out before the
// next call opens the same path.
void Spit(const std::string& native, const std::string& bytes) {
  std::ofstream out(native, std::ios::binary);
  out << bytes;
}

TEST(Files, ReadsWholeFilesWithinTheLimit) {
  TempFolder t;
  Spit(t.native + "/empty", "");
  Spit(t.native + "/ten", "0123456789");
  // Starts with three bytes so that the empty result below proves the read clears old content.
  std::vector<uint8_t> bytes{1, 2, 3};
  EXPECT_TRUE(game::ReadFileBytes(t / L"empty", bytes, 100));
  EXPECT_TRUE(bytes.empty());
  // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9, and the
  // refusal leaves the vector empty rather than holding the first nine.
  EXPECT_TRUE(game::ReadFileBytes(t / L"ten", bytes, 10));
  EXPECT_EQ(bytes.size(), 10u);
  EXPECT_FALSE(game::ReadFileBytes(t / L"ten", bytes, 9));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(game::ReadFileBytes(t / L"missing", bytes, 100));
  EXPECT_FALSE(game::ReadFileBytes(t.wide, bytes, 100));  // a folder opens but cannot be read
}

// The user pointer must point to a live int for as long as the hook is installed.
void CountingHook(void* user) { ++*static_cast<int*>(user); }

// The overlay receives no user pointer, so the path it was given has to come back through a
// global.
std::wstring g_overlaidPath;
void UpperOverlay(const std::wstring& path, std::string& text) {
  g_overlaidPath = path;
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

TEST(Files, TextReadsPulseOnlyTheMainThreadRunsTheHook) {
  TempFolder t;
  Spit(t.native + "/a.json", "hola");
  int calls = 0;
  game::ReadHook = CountingHook;
  game::ReadHookUser = &calls;
  // The hook runs only for reads made on the thread named here, so the test claims that role for
  // itself.
  game::MainThreadId = std::this_thread::get_id();
  // The counter belongs to the whole process and earlier reads may have raised it, so only the
  // difference is checked.
  const uint32_t before = game::ReadPulseCount.load();
  // Old text must not outlive a failed read: the missing file has to leave this empty.
  std::string text = "old";
  EXPECT_FALSE(game::ReadFileText(t / L"missing.json", text));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(game::ReadFileText(t / L"a.json", text));
  EXPECT_EQ(text, "hola");
  std::thread other([&] {
    std::string s;
    game::ReadFileText(t / L"a.json", s);
  });
  // The join comes before the checks, so the other thread's read is already in the counter when it
  // is compared.
  other.join();
  // Three reads count: the missing file, a.json here and a.json on the other thread. Only the
  // first two ran the hook.
  EXPECT_EQ(game::ReadPulseCount.load() - before, 3u);
  EXPECT_EQ(calls, 2);  // the missing file counted too; the other thread did not call it
  // CountingHook writes through a pointer to the local calls, so it must be unhooked before this
  // test returns.
  game::ReadHook = nullptr;
  game::MainThreadId = std::thread::id();

  // The overlay edits the text after it is read and before the caller gets it: "hola" on disk
  // arrives as "HOLA". It is given the wide path just as the caller wrote it.
  game::SetTextOverlay(UpperOverlay);
  EXPECT_TRUE(game::ReadFileText(t / L"a.json", text));
  // Removed before the checks, so later reads in this process get their text unchanged.
  game::SetTextOverlay(nullptr);
  EXPECT_EQ(text, "HOLA");
  EXPECT_EQ(g_overlaidPath, t / L"a.json");
}

TEST(Files, WriteCreateNewNeverOverwrites) {
  TempFolder t;
  Spit(t.native + "/x", "old");
  std::string error;
  // With the fourth argument true, an existing name is refused and its content kept. With false,
  // as in the next write, the content is replaced.
  EXPECT_FALSE(game::WriteFileBytes(t / L"x", "new", 3, true, false, &error));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // system's reason after the parenthesis is left open.
  EXPECT_EQ(error.rfind("no se pudo crear " + t.native + "/x (", 0), 0u) << error;
  EXPECT_EQ(Slurp(t.native + "/x"), "old");
  EXPECT_TRUE(game::WriteFileBytes(t / L"x", "new", 3, false, true, &error));
  EXPECT_EQ(Slurp(t.native + "/x"), "new");
  // Zero bytes still create the file, and a caller that does not want the message may pass null
  // for it.
  EXPECT_TRUE(game::WriteFileBytes(t / L"y", "", 0, true, false, nullptr));
  EXPECT_TRUE(game::IsRegularFile(t / L"y"));
}

TEST(Files, AtomicReplacementLeavesNoTemporaryFile) {
  TempFolder t;
  std::string error;
  Spit(t.native + "/world.json", "old");
  // The new content goes to the target's name plus ".tmp" and is then renamed over the target, so
  // a reader finds either the old file or the new one.
  ASSERT_TRUE(game::ReplaceFileAtomically(t / L"world.json", "nuevo", 5, error)) << error;
  EXPECT_EQ(Slurp(t.native + "/world.json"), "nuevo");
  EXPECT_FALSE(game::IsRegularFile(t / L"world.json.tmp"));

  // The parent folder does not exist, so the temporary file cannot even be created. The message
  // names that file in native form, with the backslash turned into a slash.
  const std::wstring missing = t / L"no\\world.json";
  EXPECT_FALSE(game::ReplaceFileAtomically(missing, "x", 1, error));
  EXPECT_EQ(error.rfind("no se pudo crear " + t.native + "/no/world.json.tmp", 0), 0u) << error;
  EXPECT_FALSE(game::IsRegularFile(missing + L".tmp"));
}

TEST(Files, AtomicReplacementThatCannotRenameKeepsTheOldFile) {
  TempFolder t;
  // A folder in the way of the rename: five attempts fail.
  ASSERT_TRUE(game::CreateDirectory(t / L"busy"));
  // A folder with something in it cannot be replaced by renaming a file onto it, so the failure
  // comes after the temporary file was written.
  Spit(t.native + "/busy/inside", "keep");
  std::string error;
  EXPECT_FALSE(game::ReplaceFileAtomically(t / L"busy", "x", 1, error));
  // The message names the target and not the temporary file, which tells this failure from one to
  // create. The temporary file must be cleaned up even so.
  EXPECT_EQ(error, "no se pudo sustituir " + t.native + "/busy");
  EXPECT_FALSE(game::IsRegularFile(t / L"busy.tmp"));
  EXPECT_EQ(Slurp(t.native + "/busy/inside"), "keep");
}

TEST(Files, PrivateReplacementIsNeverReadableByOthers) {
  TempFolder t;
  Spit(t.native + "/servidor.json", "{}");
  // The old file is made readable by all, so the 0600 found afterwards must come from the
  // replacement and not from permissions carried over.
  chmod((t.native + "/servidor.json").c_str(), 0644);
  std::string error;
  ASSERT_TRUE(game::ReplaceFileAtomicallyWithMode(t / L"servidor.json", "{\"password\":\"x\"}", 16, 0600, error));
  struct stat st;
  ASSERT_EQ(stat((t.native + "/servidor.json").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions of owner, group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A child process replaces a file over and over with one of two contents
// and is killed at an arbitrary moment: the file must then be wholly one of
// them, never a mixture or a truncated copy.
TEST(Files, AtomicReplacementSurvivesAKillMidWrite) {
  TempFolder t;
  const std::wstring target = t / L"partida.json";
  // The two contents differ in both letter and length, so a truncated copy or a mixture equals
  // neither of them.
  const std::string a(300000, 'a');
  const std::string b(200000, 'b');
  std::string error;
  // The target exists before the first child starts, so there is no moment at which a missing file
  // would be a fair result.
  ASSERT_TRUE(game::ReplaceFileAtomically(target, a.data(), a.size(), error));
  for (int round = 0; round < 12; ++round) {
    // The child sends one byte through this pipe after its second replacement, so the kill falls
    // on a loop that is already running and not on process start.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      std::string e;
      // The loop has no exit: only the kill ends the child, so it never returns into the test
      // runner. Even rounds write b and odd rounds write a.
      for (int i = 0;; ++i) {
        const std::string& data = (i % 2) ? a : b;
        // A kill between creating and renaming leaves a temporary file behind, and the next
        // child's first replacement has to get past it.
        game::ReplaceFileAtomically(target, data.data(), data.size(), e);
        if (i == 1) {
          const char c = 1;
          (void)!write(ready[1], &c, 1);
        }
      }
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of waiting for ever.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // The delay grows from 500 to 19,200 microseconds over the twelve rounds, so the kills land at
    // different points of the write.
    usleep(static_cast<useconds_t>(500 + round * 1700));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure it has stopped before the file is read.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string now = Slurp(game::NativePath(target));
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

// A FIFO, a device or a folder where a file is read is refused at once,
// never waited on: the reads run in a child that an alarm would end.
TEST(Files, ReadingRefusesWhatIsNotAFileWithoutBlocking) {
  TempFolder t;
  // Nobody opens the other end of this FIFO, so a plain blocking open for reading would wait for a
  // writer that never comes.
  ASSERT_EQ(mkfifo((t.native + "/tubo").c_str(), 0600), 0);
  ASSERT_TRUE(game::CreateDirectory(t / L"carpeta"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The alarm's default action kills the process by signal, so a blocked read shows up in the
    // parent as a child that did not exit normally.
    alarm(30);
    std::vector<uint8_t> bytes;
    std::string text;
    // The chain stops at the first read that succeeds. When all are refused, as they should be,
    // the four calls all run. /dev/zero has no end, so it also checks that a device is not read up
    // to the limit.
    const bool anyRead = game::ReadFileBytes(t / L"tubo", bytes, 1 << 20) || game::ReadFileText(t / L"tubo", text) ||
                         game::ReadFileBytes(L"/dev/zero", bytes, 1 << 20) ||
                         game::ReadFileBytes(t / L"carpeta", bytes, 1 << 20);
    // _exit skips destructors, so the child does not destroy its copy of t and the folder is left
    // to the parent.
    _exit(anyRead ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the read blocked";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "something that is not a file was read";
}

// A link planted at the temporary file's name is removed, never written
// through; the file it points to keeps its bytes.
TEST(Files, AtomicReplacementNeverWritesThroughALink) {
  TempFolder t;
  Spit(t.native + "/victim", "mine");
  Spit(t.native + "/file", "old");
  // The link sits at the exact name the replacement uses for its temporary file. Opening it for
  // writing without removing it first would overwrite victim.
  ASSERT_EQ(symlink((t.native + "/victim").c_str(), (t.native + "/file.tmp").c_str()), 0);
  std::string error;
  ASSERT_TRUE(game::ReplaceFileAtomically(t / L"file", "new", 3, error)) << error;
  EXPECT_EQ(Slurp(t.native + "/victim"), "mine");
  EXPECT_EQ(Slurp(t.native + "/file"), "new");
  struct stat st;
  // lstat does not follow links, so this shows that the name itself is now a regular file and not
  // a link to one.
  ASSERT_EQ(lstat((t.native + "/file").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // A file made new refuses whatever stands at its name.
  ASSERT_EQ(symlink((t.native + "/victim").c_str(), (t.native + "/other").c_str()), 0);
  std::string why;
  // Unlike the replacement above, this call does not remove what is in the way: the link makes it
  // fail and why holds the reason.
  EXPECT_FALSE(game::WriteNewFileSynced(t / L"other", "x", 1, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Slurp(t.native + "/victim"), "mine");
}

TEST(Files, CreatesFoldersAndTheirParents) {
  TempFolder t;
  ASSERT_TRUE(game::CreateDirectory(t / L"a"));
  EXPECT_TRUE(game::CreateDirectory(t / L"a"));  // already there
  // The folder a exists already, and b and c are both made by this one call.
  EXPECT_TRUE(game::CreateDirectories(t / L"a\\b\\c"));
  EXPECT_TRUE(game::IsDirectory(t / L"a\\b\\c"));
  Spit(t.native + "/f", "x");
  // Success here means only that the name exists. A caller that needs a folder must ask
  // IsDirectory, which says no for this same path below.
  EXPECT_TRUE(game::CreateDirectories(t / L"f"));  // the name exists, as a file
  EXPECT_TRUE(game::CreateDirectory(t / L"f"));    // the name exists
  // A file cannot be a parent folder, so making c under f fails.
  EXPECT_FALSE(game::CreateDirectories(t / L"f\\c"));
  EXPECT_FALSE(game::CreateDirectories(L""));
  EXPECT_FALSE(game::IsDirectory(t / L"f"));
  EXPECT_TRUE(game::IsRegularFile(t / L"f"));
}

TEST(Files, ListsWithoutDotsAndClassifiesLinks) {
  TempFolder t;
  ASSERT_TRUE(game::CreateDirectories(t / L"d\\sub"));
  // The name on disk is UTF-8. The listing must hand it back as wide text with the single
  // character U+00F1.
  Spit(t.native + "/d/fñ.json", "{}");
  ASSERT_EQ(symlink((t.native + "/d/sub").c_str(), (t.native + "/d/link").c_str()), 0);
  std::vector<DirEntry> entries;
  ASSERT_TRUE(game::ListDirectory(t / L"d", entries));
  // Directory order is not defined, so the entries are sorted before they are checked by index.
  // The first letters f, l and s fix the order.
  std::sort(entries.begin(), entries.end(), [](const DirEntry& x, const DirEntry& y) { return x.name < y.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, L"f\x00F1.json");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, L"link");
  // A link to a folder counts as a folder and as a link at once, so a walk that must not follow
  // links has to test isLink as well.
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_TRUE(entries[1].isLink);
  EXPECT_EQ(entries[2].name, L"sub");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_FALSE(entries[2].isLink);
  EXPECT_FALSE(game::ListDirectory(t / L"none", entries));
  // A failed listing empties the vector, so the three entries from the earlier call do not linger.
  EXPECT_TRUE(entries.empty());
}

// A walk that follows links would go round a link to its own parent for
// ever; the guard lets each folder be entered once.
TEST(Files, LoopGuardStopsAWalkGoingRoundALink) {
  TempFolder t;
  ASSERT_TRUE(game::CreateDirectories(t / L"mods\\a"));
  Spit(t.native + "/mods/a/x.json", "{}");
  ASSERT_EQ(symlink((t.native + "/mods").c_str(), (t.native + "/mods/a/back").c_str()), 0);
  game::FolderLoopGuard guard;
  std::vector<std::wstring> stack{t / L"mods"};
  int files = 0, folders = 0;
  while (!stack.empty()) {
    const std::wstring folder = stack.back();
    stack.pop_back();
    // The walk enters mods, then mods/a, and there finds the link back. That path is spelled
    // differently but leads to mods again, so the guard refuses it and the stack runs empty.
    if (!guard.Enter(folder)) continue;
    ++folders;
    std::vector<DirEntry> entries;
    game::ListDirectory(folder, entries);
    for (const DirEntry& e : entries) {
      if (e.isDirectory)
        stack.push_back(folder + L"\\" + e.name);
      else
        ++files;
    }
    // Ends the test if the guard fails, since the walk would otherwise go on adding longer and
    // longer paths.
    ASSERT_LT(folders, 10);
  }
  EXPECT_EQ(files, 1);
  EXPECT_EQ(folders, 2);
}

TEST(Files, TreeRemovalRemovesLinksNotTheirTargets) {
  TempFolder t;
  ASSERT_TRUE(game::CreateDirectories(t / L"keep"));
  Spit(t.native + "/keep/precious", "x");
  ASSERT_TRUE(game::CreateDirectories(t / L"gone\\deep"));
  Spit(t.native + "/gone/deep/f", "x");
  // The link inside the doomed tree points at a folder outside it. Removal must delete the link
  // and leave precious alone.
  ASSERT_EQ(symlink((t.native + "/keep").c_str(), (t.native + "/gone/link").c_str()), 0);
  std::string error;
  // This call takes a native path, unlike the wide ones used around it.
  EXPECT_TRUE(game::RemoveDirectoryTree(t.native + "/gone", error)) << error;
  EXPECT_FALSE(game::IsDirectory(t / L"gone"));
  EXPECT_TRUE(game::IsRegularFile(t / L"keep\\precious"));
  // Removing a tree that is already gone is reported as a failure to open it, not as success.
  EXPECT_FALSE(game::RemoveDirectoryTree(t.native + "/gone", error));
  EXPECT_EQ(error, "no se pudo abrir " + t.native + "/gone");
}

TEST(Files, RenamesCopiesAndDeletes) {
  TempFolder t;
  Spit(t.native + "/a", "uno");
  game::CopyFileContents(t / L"a", t / L"b");
  EXPECT_EQ(Slurp(t.native + "/b"), "uno");
  EXPECT_TRUE(game::RenamePath(t / L"b", t / L"c", true));
  // The first rename moved b away, so the same call now has no source and fails.
  EXPECT_FALSE(game::RenamePath(t / L"b", t / L"c", true));
  game::RenameFile(t / L"c", t / L"a");
  EXPECT_EQ(Slurp(t.native + "/a"), "uno");
  EXPECT_TRUE(game::DeleteFile(t / L"a"));
  EXPECT_FALSE(game::DeleteFile(t / L"a"));
  // Neither a folder that cannot be opened nor a bare name without a folder part makes this call
  // fail.
  EXPECT_TRUE(game::SyncDirectoryOf(L"nowhere\\x", true));
  EXPECT_TRUE(game::SyncDirectoryOf(L"x", true));
}

TEST(Files, LocalTimeIsSane) {
  const game::LocalTime t = game::LocalTimeNow();
  EXPECT_GE(t.year, 2024u);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_LE(t.hour, 23u);
  EXPECT_LE(t.minute, 59u);
  // Sixty is allowed because the C library's seconds field leaves room for a leap second.
  EXPECT_LE(t.second, 60u);
  EXPECT_LE(t.millisecond, 999u);
}

// Runs ConsoleReadLine over the given standard input in a child process and
// returns what it read, one "kind:text" per call.
std::string ReadConsoleLines(const std::string& input, int calls) {
  TempFolder t;
  Spit(t.native + "/in", input);
  int out[2];
  if (pipe(out) != 0) return "pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // Standard input is replaced only in the child, so the test runner keeps its own. If that
    // fails the child exits without writing and the caller gets an empty string.
    if (!freopen((t.native + "/in").c_str(), "rb", stdin)) _exit(2);
    std::string result;
    for (int i = 0; i < calls; ++i) {
      std::string line;
      const game::ConsoleLine kind = game::ConsoleReadLine(line);
      result += kind == game::ConsoleLine::Line ? "L:" : kind == game::ConsoleLine::TooLong ? "T:" : "E:";
      result += line + "|";
    }
    (void)!write(out[1], result.data(), result.size());
    _exit(0);
  }
  // The read loop ends at end of file, which comes only when all copies of the write end are
  // closed, this one included.
  close(out[1]);
  std::string result;
  // The pipe is drained before the wait, so a child with more output than the pipe holds can still
  // finish.
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof(buffer))) > 0) result.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  waitpid(child, nullptr, 0);
  return result;
}

TEST(Files, ConsoleLinesAreWholeOrRefused) {
  // A carriage return before the line feed is dropped along with it, and the third call reports
  // the end of input with empty text.
  EXPECT_EQ(ReadConsoleLines("abc\r\nsay hola\n", 3), "L:abc|L:say hola|E:|");
  // Text at the end of the input counts as a line even without a line feed.
  EXPECT_EQ(ReadConsoleLines("last", 2), "L:last|E:|");
  // A line of 511 bytes still arrives whole, and the line after it is not disturbed.
  const std::string exact(511, 'x');
  EXPECT_EQ(ReadConsoleLines(exact + "\nnext\n", 2), "L:" + exact + "|L:next|");
  // A 1,500-byte line must never arrive as several commands.
  const std::string longLine = "kick " + std::string(1500, 'y');
  // The 1,505 bytes give one refusal with empty text. The rest of that line is thrown away, so the
  // next call starts cleanly at "stop".
  EXPECT_EQ(ReadConsoleLines(longLine + "\nstop\n", 3), "T:|L:stop|E:|");
}

TEST(Files, DescriptorHelpers) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int a = fds[0];
  game::CloseFileDescriptor(&a);
  // The variable is set to -1 after closing. A second call then cannot close an unrelated
  // descriptor that has since been given the same number.
  EXPECT_EQ(a, -1);
  game::CloseFileDescriptor(&a);  // harmless twice
  // The holder is handed over for good: the call closes the descriptor in it, and the test does
  // not delete it afterwards.
  int* holder = new int(fds[1]);
  game::CloseSocketHolder(holder);
  game::CloseSocketHolder(nullptr);
  // Asking for the flags of a closed descriptor fails with -1, which shows that the close really
  // happened.
  EXPECT_EQ(fcntl(fds[1], F_GETFD), -1);
}

}  // namespace

namespace {

// A failed system call reads as Spanish words, never as the C library's
// English: the usual numbers each have theirs, any other its number.
TEST(Files, SystemErrorsReadInSpanish) {
  struct Case {
    int code;
    const char* text;
  };
  // Two codes share one text for lack of permission, and 9999 stands for numbers without words of
  // their own, which are shown as digits.
  const Case cases[] = {{ENOENT, "no existe"},
                        {EACCES, "no hay permiso"},
                        {EPERM, "no hay permiso"},
                        {EROFS, "el disco es de sólo lectura"},
                        {ENOSPC, "no queda espacio en el disco"},
                        {ENOTDIR, "una parte de la ruta no es una carpeta"},
                        {9999, "error del sistema 9999"}};
  for (const Case& c : cases) EXPECT_EQ(game::SystemErrorText(c.code), c.text) << c.code;
}

// Writing into a folder that is not there says so in Spanish.
TEST(Files, AWriteIntoAMissingFolderSaysWhyInSpanish) {
  TempFolder t;
  std::string error;
  const std::string data = "x";
  EXPECT_FALSE(game::WriteFileBytes(t.wide + L"\\no_hay\\f.txt", data.data(), data.size(), true, false, &error));
  // The words in parentheses are those that SystemErrorText gives for ENOENT, here for the missing
  // folder no_hay.
  EXPECT_EQ(error, "no se pudo crear " + t.native + "/no_hay/f.txt (no existe)");
}

}  // namespace

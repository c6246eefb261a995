/*
 * Covers the log and the crash reports: message cutting, the ring of recent lines, log rotation,
 * and what a dying process leaves in the informes folder. Code that starts the log or crashes runs
 * in a forked child, so its handlers and console state end with it. The parent waits, then judges
 * the exit status, the captured output and the files left in a temporary folder. A report is found
 * through ultimo_fallo.txt, which holds its file name. DigitShape puts # where digits stood, so
 * that times can be compared.
 */
#include "core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "core/crash.h"
#include "core/files.h"
#include "core/paths.h"
#include "temp_folder.h"

namespace {

// A missing file reads as an empty string, so it shows up as a failed comparison in the caller.
std::string LogSlurp(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Log, CutsLongMessagesOnCharacterBoundaries) {
  struct Case {
    std::string text;
    std::size_t max;
    std::size_t kept;
  };
  // Lengths are in bytes: abñ takes four, so a limit of 3 would split ñ and keeps 2. With 😀 first,
  // a limit of 3 keeps nothing.
  const Case kCases[] = {
      {"abcdef", 10, 6}, {"abcdef", 3, 3}, {"abñ", 3, 2},  // a two-byte character would be split
      {"abñ", 4, 4},     {"a€b", 2, 1},                    // three-byte character cut after its lead
      {"a€b", 3, 1},                                       // ... and after its first continuation
      {"a€b", 4, 4},     {"😀x", 3, 0},     {"😀x", 4, 4},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(game::Utf8CutLength(c.text.data(), c.text.size(), c.max), c.kept) << c.text << " " << c.max;
  }
}

TEST(Log, LinesCarryTheTimeAndStayInTheRing) {
  game::Log("Guardar: %s", "ok");
  const std::vector<std::string> lines = game::RecentLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(DigitShape(lines.back()), "[#:#:#] Guardar: ok");
  // The shape ignores how many digits there are, so the size pins two-digit fields. The time
  // prefix with its space is the 11 bytes used below.
  EXPECT_EQ(lines.back().size(), std::string("[21:30:05] Guardar: ok").size());

  // A 2,000-byte message of two-byte characters keeps 1022 bytes: the 1023rd
  // would have split a character.
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "ñ";
  game::Log("%s", wide.c_str());
  const std::string last = game::RecentLogLines().back();
  EXPECT_EQ(last.size(), 11u + 1022u);
  EXPECT_EQ(last.substr(11), wide.substr(0, 1022));

  // One-byte characters fill the whole limit of 1023, which shows that the byte lost above was due
  // to the character boundary.
  std::string ascii(2000, 'z');
  game::Log("%s", ascii.c_str());
  EXPECT_EQ(game::RecentLogLines().back().size(), 11u + 1023u);

  // One line more than the ring holds, so linea 1 is pushed out and linea 2 becomes the oldest.
  for (int i = 1; i <= 201; ++i) game::Log("linea %d", i);
  const std::vector<std::string> ring = game::RecentLogLines();
  ASSERT_EQ(ring.size(), 200u);
  EXPECT_EQ(ring.front().substr(11), "linea 2");
  EXPECT_EQ(ring.back().substr(11), "linea 201");
}

TEST(Log, TimestampsHaveTheirTwoForms) {
  EXPECT_EQ(DigitShape(game::FormatTimestamp(true)), "#_#");
  EXPECT_EQ(game::FormatTimestamp(true).size(), 15u);
  EXPECT_EQ(DigitShape(game::FormatTimestamp(false)), "#-#-# #:#:#");
  EXPECT_EQ(game::FormatTimestamp(false).size(), 19u);
}

// Runs body in a child process with standard error and output captured.
struct ChildResult {
  // The raw waitpid value: 0 means a normal exit with code 0, and the WIF macros decode the rest.
  int status = 0;
  std::string out;
  std::string err;
};

// The body works on a forked copy of memory, so changes to captured variables stay in the child;
// only the status and files come back. The child leaves through _exit to avoid returning into the
// test runner, and that call skips stdio buffers, hence the flush before it.
template <typename F>
ChildResult RunChild(const TempFolder& t, F body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);  // a handler that hangs must fail the test, not block it
    if (!freopen((t.native + "/stdout").c_str(), "wb", stdout)) _exit(90);
    if (!freopen((t.native + "/stderr").c_str(), "wb", stderr)) _exit(91);
    body();
    std::fflush(stdout);
    _exit(0);
  }
  ChildResult r;
  // Waiting comes first, so that the captured files are complete when read.
  waitpid(child, &r.status, 0);
  r.out = LogSlurp(t.native + "/stdout");
  r.err = LogSlurp(t.native + "/stderr");
  return r;
}

TEST(Log, StartRotatesThePreviousLogAndWritesTheHeader) {
  TempFolder t;
  const std::wstring parentFolder = game::LogFolder();
  // The third run has to replace a registro_anterior.txt that already exists: it keeps its own log
  // and leaves run 2 as the previous one.
  for (int run = 1; run <= 3; ++run) {
    const ChildResult r = RunChild(t, [&] {
      game::StartLog(t.wide);
      game::Log("corrida %d", run);
    });
    ASSERT_EQ(r.status, 0);
  }
  const std::string now = LogSlurp(t.native + "/informes/registro.txt");
  const std::string before = LogSlurp(t.native + "/informes/registro_anterior.txt");
  EXPECT_EQ(DigitShape(now),
            "Glimmerholt Alfa #.#.#.# · #-#-# #:#:# · Linux · # nú"
            "cleos · # MB de RAM\n[#:#:#] corrida #\n");
  EXPECT_NE(now.find("Alfa 0.2.3.1"), std::string::npos);
  EXPECT_NE(now.find("] corrida 3\n"), std::string::npos);
  EXPECT_NE(before.find("] corrida 2\n"), std::string::npos) << before;
  EXPECT_EQ(game::LogFolder(), parentFolder);  // the children's starts stay in the children
}

TEST(Log, ConsoleEchoAndTaggedLines) {
  TempFolder t;
  const ChildResult r = RunChild(t, [&] {
    game::StartLog(t.wide);
    game::SetLogConsoleEcho(true);
    game::Log("uno");
    game::Log("dos");
    // The tagged line goes to standard error with its second argument first, in brackets, while
    // echoed log lines go to standard output.
    game::PrintTaggedLine(L"Error al inicializar la ventana.", L"Glimmerholt Error");
  });
  EXPECT_EQ(DigitShape(r.out), "[#:#:#] uno\n[#:#:#] dos\n");
  EXPECT_EQ(r.err, "[Glimmerholt Error] Error al inicializar la ventana.\n");
}

// Follows the trail from signal to marker, report and last log line. An ASSERT that fails here
// leaves only this helper, not the calling test.
void ExpectCrashReport(const TempFolder& t, const ChildResult& r, int signal, const std::string& error,
                       const std::vector<std::string>& lines) {
  // The child must die of the signal itself, so the handler may not turn a crash into an ordinary
  // exit.
  ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status;
  EXPECT_EQ(WTERMSIG(r.status), signal);
  const std::string marker = LogSlurp(t.native + "/informes/ultimo_fallo.txt");
  // The longer shape has a number added, for when the plain name is already taken.
  ASSERT_TRUE(DigitShape(marker) == "fallo_#_#.txt" || DigitShape(marker) == "fallo_#_#_#.txt") << marker;
  const std::string report = LogSlurp(t.native + "/informes/" + marker);
  std::string expected =
      "Glimmerholt Alfa 0.2.3.1: el juego se cerró de golpe\nError: " + error + "\n\nÚltimas líneas del registro:\n";
  ASSERT_EQ(report.substr(0, expected.size()), expected);
  std::string rest = report.substr(expected.size());
  std::string wanted;
  // The dots stand for time digits and are skipped in the comparison. Equal sizes are required
  // first, which keeps both indexes in range.
  for (const std::string& l : lines) wanted += "  [..:..:..] " + l + "\n";
  ASSERT_EQ(rest.size(), wanted.size()) << rest;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (wanted[i] != '.') {
      ASSERT_EQ(rest[i], wanted[i]) << rest;
    }
  }
  const std::string log = LogSlurp(t.native + "/informes/registro.txt");
  const std::string tail = "EL JUEGO SE CERRÓ DE GOLPE: informe " + marker + "\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST(Crash, SegmentationFaultWritesReportMarkerAndLogLine) {
  TempFolder t;
  const ChildResult r = RunChild(t, [&] {
    game::StartLog(t.wide);
    game::InstallCrashHandler();
    for (int i = 1; i <= 201; ++i) game::Log("paso %d", i);
    raise(SIGSEGV);
  });
  std::vector<std::string> lines;
  // The ring already held this process's earlier lines: only the last 200 stay.
  for (int i = 2; i <= 201; ++i) lines.push_back("paso " + std::to_string(i));
  ExpectCrashReport(t, r, SIGSEGV, "acceso a memoria no válida", lines);
}

TEST(Crash, UncaughtExceptionAbortsSilentlyWithAReport) {
  TempFolder t;
  const ChildResult r = RunChild(t, [&] {
    game::StartLog(t.wide);
    game::InstallCrashHandler();
    // Exactly 200 lines fill the ring, so nothing inherited from the parent through fork can
    // appear in the report.
    for (int i = 1; i <= 200; ++i) game::Log("antes %d", i);
    // Thrown on a new thread because the test runner catches exceptions on its own. Leaving a
    // thread's function uncaught calls terminate, which aborts the process.
    std::thread([] { throw std::runtime_error("nadie me atrapa"); }).join();
  });
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("antes " + std::to_string(i));
  ExpectCrashReport(t, r, SIGABRT, "abort, terminate o llamada pura", lines);
  // The usual terminate message must not reach standard error.
  EXPECT_EQ(r.err, "");
}

// Recurses until the stack runs out; the limit is only there so the
// compiler does not see an endless recursion.
int Deeper(int depth, int limit) {
  // The volatile array gives each level at least 1 KiB of stack that cannot be optimized away.
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  if (depth >= limit) return pad[0];
  // Adding after the call keeps it from becoming a tail call, which would run as a loop without
  // using stack.
  return Deeper(depth + 1, limit) + pad[0];
}

// The handler runs on a stack of its own, so even a stack overflow gets its
// report.
TEST(Crash, StackOverflowStillReports) {
  TempFolder t;
  const ChildResult r = RunChild(t, [&] {
    game::StartLog(t.wide);
    game::InstallCrashHandler();
    for (int i = 1; i <= 200; ++i) game::Log("z %d", i);
    // The limit of 2^30 levels would need at least 1 TiB, so the stack ends first. That arrives as
    // SIGSEGV, with the same error text as a bad memory access.
    std::printf("%d", Deeper(0, 1 << 30));
  });
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("z " + std::to_string(i));
  ExpectCrashReport(t, r, SIGSEGV, "acceso a memoria no válida", lines);
}

TEST(Crash, ArithmeticFault) {
  TempFolder t;
  const ChildResult r = RunChild(t, [&] {
    game::StartLog(t.wide);
    game::InstallCrashHandler();
    for (int i = 1; i <= 200; ++i) game::Log("x %d", i);
    raise(SIGFPE);
  });
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("x " + std::to_string(i));
  ExpectCrashReport(t, r, SIGFPE, "error aritmético", lines);
}

// A thread stuck inside Log (its console write blocked on a full pipe, with
// the log mutex held) must not keep the handler from writing the report.
TEST(Crash, FaultWhileAnotherThreadHoldsTheLogStillReports) {
  // RunChild does not fit here: it sends standard output to a file, and this test needs a pipe
  // that blocks.
  TempFolder t;
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    int p[2];
    if (pipe(p) != 0) _exit(80);
    // Non-blocking mode lets the filling loop end once the pipe is full. Blocking mode is then
    // restored, so the next write waits; the read end stays open, as closing it would raise
    // SIGPIPE instead.
    fcntl(p[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'f');
    while (write(p[1], block.data(), block.size()) > 0) {
    }
    fcntl(p[1], F_SETFL, 0);
    dup2(p[1], 1);
    game::StartLog(t.wide);
    game::InstallCrashHandler();
    for (int i = 1; i <= 200; ++i) game::Log("y %d", i);
    // Echo is turned on only after the 200 lines, or this thread would block on the full pipe
    // itself.
    game::SetLogConsoleEcho(true);
    // Detached because a join would wait forever; the pause below gives the thread time to reach
    // its blocked write.
    std::thread([] { game::Log("atascado"); }).detach();
    usleep(200000);
    raise(SIGSEGV);
    _exit(0);
  }
  ChildResult r;
  waitpid(child, &r.status, 0);
  ASSERT_TRUE(WIFSIGNALED(r.status));
  // A handler that waits for the mutex is ended by the alarm, which is also a signal, so the
  // number has to be checked.
  ASSERT_EQ(WTERMSIG(r.status), SIGSEGV) << "the handler hung or failed";
  const std::string marker = LogSlurp(t.native + "/informes/ultimo_fallo.txt");
  const std::string report = LogSlurp(t.native + "/informes/" + marker);
  EXPECT_NE(report.find("] y 200\n"), std::string::npos);
}

// Two runs that start in the same second and both crash keep both reports.
TEST(Crash, ReportsOfTheSameSecondDoNotOverwriteEachOther) {
  TempFolder t;
  std::vector<std::string> markers;
  for (int run = 0; run < 3; ++run) {
    const ChildResult r = RunChild(t, [&] {
      game::StartLog(t.wide);
      game::InstallCrashHandler();
      game::Log("corrida %d", run);
      raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(r.status));
    // Each crash overwrites the marker, so it is collected after every run.
    markers.push_back(LogSlurp(t.native + "/informes/ultimo_fallo.txt"));
  }
  std::vector<game::DirEntry> entries;
  ASSERT_TRUE(game::ListDirectory(t / L"informes", entries));
  int reports = 0;
  for (const game::DirEntry& e : entries) {
    // A match at position 0 means the name starts with fallo_, which leaves out ultimo_fallo.txt.
    if (e.name.rfind(L"fallo_", 0) == 0) ++reports;
  }
  EXPECT_EQ(reports, 3);
  EXPECT_NE(markers[0], markers[1]);
  EXPECT_NE(markers[1], markers[2]);
  EXPECT_NE(LogSlurp(t.native + "/informes/" + markers[2]).find("corrida 2"), std::string::npos);
}

// Both runs prepare the same name at start; the first to crash takes it and
// the second finds the next free one at crash time.
TEST(Crash, NameTakenAfterStartIsNotOverwritten) {
  TempFolder t;
  const ChildResult r = RunChild(t, [&] {
    game::StartLog(t.wide);
    game::InstallCrashHandler();
    const std::string taken = std::string(game::CrashReportName());
    // The child creates the file under its own prepared name, standing in for another process that
    // crashed first.
    const int fd = open((t.native + "/informes/" + taken).c_str(), O_WRONLY | O_CREAT, 0644);
    (void)!write(fd, "otro", 4);
    close(fd);
    raise(SIGSEGV);
  });
  ASSERT_TRUE(WIFSIGNALED(r.status));
  const std::string marker = LogSlurp(t.native + "/informes/ultimo_fallo.txt");
  EXPECT_EQ(DigitShape(marker), "fallo_#_#_#.txt");
  // The first free name after the plain one ends in _2, and the file already there must still hold
  // otro.
  EXPECT_EQ(marker.substr(marker.size() - 6), "_2.txt");
  std::vector<game::DirEntry> entries;
  game::ListDirectory(t / L"informes", entries);
  for (const game::DirEntry& e : entries) {
    const std::string name = game::WideToUtf8(e.name);
    if (name != marker && name.rfind("fallo_", 0) == 0) {
      EXPECT_EQ(LogSlurp(t.native + "/informes/" + name), "otro");
    }
  }
}

}  // namespace

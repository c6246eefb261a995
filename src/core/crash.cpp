/*
 * Writes a report when a fatal signal arrives. PrepareCrashReport builds the paths in static
 * buffers while the process is healthy, and InstallCrashHandler points the signals at
 * CrashSignalHandler. The handler then uses just those buffers, the log ring and plain system
 * calls to write the report, the marker file and a last log line, before it hands the signal back
 * to the system.
 */
#include "core/crash.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/log_ring.h"
#include "core/version.h"

namespace game {

namespace {

struct SignalText {
  int signal;
  const char* text;
};

constexpr SignalText kSignalTexts[] = {
    {SIGILL, "instrucción ilegal"},           {SIGABRT, "abort, terminate o llamada pura"},
    {SIGBUS, "acceso a memoria no alineado"}, {SIGFPE, "error aritmético"},
    {SIGSEGV, "acceso a memoria no válida"},
};

// A signal added here also needs an entry in kSignalTexts, or its report reads "señal
// desconocida".
constexpr int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Filled by PrepareCrashReport, read by the handler only.
char g_reportName[64] = "fallo.txt";
// With these defaults a crash before PrepareCrashReport still leaves its report, in the current
// folder.
char g_reportFolder[1024] = ".";
char g_reportPath[1024] = "./fallo.txt";
char g_markerPath[1024] = "./ultimo_fallo.txt";
// The name without ".txt", to which the handler adds _2, _3, ... when a
// report of the same name already exists.
char g_reportStem[64] = "fallo";
// Set on the first entry to the handler, so that a fault inside the handler is told apart from the
// first one.
volatile sig_atomic_t g_crashEntered = 0;

// Static, because the handler's stack must exist before the crash and stay valid as long as the
// process runs.
alignas(16) char g_altStack[64 * 1024];

std::size_t Length(const char* s) { return std::strlen(s); }

// Goes on after a partial write and retries one interrupted by a signal. On another error it gives
// up silently, as the handler has nowhere to report it.
void WriteText(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 1) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

void WriteText(int fd, const char* text) { WriteText(fd, text, Length(text)); }

// Appends src to dst (capacity cap) without overflowing; no formatting.
void AppendBounded(char* dst, std::size_t cap, const char* src) {
  // Starts at the current terminator, so dst must already hold a string. The test n + 1 < cap
  // keeps the last byte for the new terminator and cuts off what does not fit.
  std::size_t n = Length(dst);
  while (*src && n + 1 < cap) dst[n++] = *src++;
  dst[n] = 0;
}

// Digits come out last first and are then reversed: 42 is stored as "24" and appended as "42". The
// do-while makes 0 give one digit.
void AppendNumber(char* dst, std::size_t cap, unsigned value) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value && k < 11);
  char text[12];
  for (int i = 0; i < k; ++i) text[i] = digits[k - 1 - i];
  text[k] = 0;
  AppendBounded(dst, cap, text);
}

// Makes g_reportName "<stem>.txt" (number 1) or "<stem>_<n>.txt" and
// g_reportPath the folder + "/" + that name. Signal-safe.
void ComposeReportName(unsigned number) {
  g_reportName[0] = 0;
  AppendBounded(g_reportName, sizeof(g_reportName), g_reportStem);
  if (number > 1) {
    AppendBounded(g_reportName, sizeof(g_reportName), "_");
    AppendNumber(g_reportName, sizeof(g_reportName), number);
  }
  AppendBounded(g_reportName, sizeof(g_reportName), ".txt");
  g_reportPath[0] = 0;
  AppendBounded(g_reportPath, sizeof(g_reportPath), g_reportFolder);
  AppendBounded(g_reportPath, sizeof(g_reportPath), "/");
  AppendBounded(g_reportPath, sizeof(g_reportPath), g_reportName);
}

const char* SignalDescription(int signal) {
  for (const SignalText& s : kSignalTexts) {
    if (s.signal == signal) return s.text;
  }
  return "señal desconocida";
}

[[noreturn]] void AbortOnTerminate() { std::abort(); }

}  // namespace

// The formatting happens here because snprintf is not async-signal-safe. Paths longer than the
// buffers are cut.
void PrepareCrashReport(const char* nativeLogFolder, const char* fileStamp) {
  std::snprintf(g_reportFolder, sizeof(g_reportFolder), "%s", nativeLogFolder);
  std::snprintf(g_reportStem, sizeof(g_reportStem), "fallo_%s", fileStamp);
  std::snprintf(g_markerPath, sizeof(g_markerPath), "%s/ultimo_fallo.txt", nativeLogFolder);
  // Another run that started in the same second may have left its report:
  // take the first name nobody holds yet.
  for (unsigned number = 1; number < 1000; ++number) {
    ComposeReportName(number);
    if (::access(g_reportPath, F_OK) != 0) break;
  }
}

// Returns the static buffer itself, so the text changes if the handler has to move on to another
// number.
const char* CrashReportName() { return g_reportName; }

void CrashSignalHandler(int signal) {
  // A second fault while the report is being written ends the process at once, instead of starting
  // the handler over.
  if (g_crashEntered) _Exit(3);
  g_crashEntered = 1;

  // Create-exclusive: a report written meanwhile by another run of the same
  // second is never overwritten; the next free number is taken instead.
  int fd = -1;
  for (unsigned number = 1; number < 1000; ++number) {
    // The first try takes the name PrepareCrashReport chose. After EEXIST the numbers restart at
    // _2 and climb to a free one; another error leaves fd negative and skips the report.
    fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) break;
    ComposeReportName(number + 1);
  }
  if (fd >= 0) {
    WriteText(fd, kGameName);
    WriteText(fd, " ");
    WriteText(fd, kGameVersion);
    WriteText(fd, ": el juego se cerró de golpe\nError: ");
    WriteText(fd, SignalDescription(signal));
    WriteText(fd, "\n\nÚltimas líneas del registro:\n");
    const uint32_t count = g_logRing.count.load(std::memory_order_acquire);
    const uint32_t next = g_logRing.next.load(std::memory_order_acquire);
    const uint32_t held = count < static_cast<uint32_t>(kLogRingLines) ? count : kLogRingLines;
    // The oldest line held. In a ring of 8, count 3 and next 3 give held 3 and first 0; count 20
    // and next 4 give held 8 and first 4.
    const uint32_t first = (next + kLogRingLines - held) % kLogRingLines;
    for (uint32_t i = 0; i < held; ++i) {
      const uint32_t slot = (first + i) % kLogRingLines;
      uint32_t length = g_logRing.length[slot].load(std::memory_order_acquire);
      // Keeps the write within one slot whatever length was loaded.
      if (length > static_cast<uint32_t>(kLogLineBytes)) length = kLogLineBytes;
      WriteText(fd, "  ");
      WriteText(fd, g_logRing.text[slot], length);
      WriteText(fd, "\n");
    }
    ::close(fd);
  }

  // O_TRUNC leaves just the name of the latest report in the marker.
  const int marker = ::open(g_markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (marker >= 0) {
    WriteText(marker, g_reportName);
    ::close(marker);
  }

  const int logFd = g_logFd.load(std::memory_order_acquire);
  if (logFd >= 0) {
    WriteText(logFd, "EL JUEGO SE CERRÓ DE GOLPE: informe ");
    WriteText(logFd, g_reportName);
    WriteText(logFd, "\n");
  }

  // Let the signal end the process as it would have without us.
  struct sigaction action;
  // The signal is blocked while its own handler runs, so the one raised below waits until the
  // return and then meets the default action.
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

void InstallCrashHandler() {
  stack_t stack;
  std::memset(&stack, 0, sizeof(stack));
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof(g_altStack);
  ::sigaltstack(&stack, nullptr);

  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = CrashSignalHandler;
  sigemptyset(&action.sa_mask);
  // Without SA_ONSTACK the handler would run on the faulting stack, which has no room left after
  // an overflow. The alternate stack set above belongs to the calling thread.
  action.sa_flags = SA_ONSTACK;
  for (int signal : kCaughtSignals) ::sigaction(signal, &action, nullptr);
  std::set_terminate(AbortOnTerminate);
}

}  // namespace game

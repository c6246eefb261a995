#pragma once

namespace game {

// Installs CrashSignalHandler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT, on a stack of its own (so a stack overflow still gets a report),
// and a terminate handler that only aborts: an uncaught exception ends in a
// crash report too. Call after StartLog.
void InstallCrashHandler();

// Writes informes/fallo_<start time>.txt with the signal and the recent log
// lines, names it in informes/ultimo_fallo.txt, notes it at the end of the
// log and lets the signal end the process. Async-signal-safe: it takes no
// lock and allocates nothing, so a fault inside malloc or inside Log still
// gets its report.
void CrashSignalHandler(int signal);

// The name the next crash report will take (e.g. fallo_20250314_213005.txt).
const char* CrashReportName();

}  // namespace game

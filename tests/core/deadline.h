#pragma once

// Deadlines of tests that wait for something outside their own thread (the
// real executable, a window, a worker): written for an idle eight-core
// machine and stretched on a slower one, so that two busy cores pass as
// eight idle ones do.
//
// The stretch is 8 / the cores the test may run on (taskset counts; at
// least 1), times the load on those cores per core when there is more than
// one thing waiting for each: the load average (when the program starts)
// shared out over the machine's online cores, since a test held to two of
// eight cores feels a quarter of the machine's load, not all of it. What
// the cores and the load call for is held to kMaxDeadlineScale;
// GH_TEST_DEADLINE_SCALE stretches it further.
//
// However stretched, a wait must fail inside the suite's time limit, or
// ctest kills the program and the failure's message is lost. ctest runs a
// suite as one program with a limit it passes in GH_TEST_LIMIT_SECONDS
// (tests/suites.cmake); every deadline from DeadlineIn ends no later than
// that limit after the program started (tests/test_main.cpp notes the
// start), less a margin for the test to report and tidy up. Run by hand,
// without the variable, deadlines are not clamped.
//
// A deadline is only an upper bound: a test goes on as soon as what it waits
// for happens. Scaled alone stretches a time that is not a deadline (a
// pause, a bound on how long a call took) and is never clamped.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace game::test {

// A test held to one core is stretched 8 times already; past that the load
// average is a rough guess (it counts threads waiting on the disk and other
// containers' work). The 120-s waits the program tests make, times 8, end
// inside their 1,200-s limit; a shorter limit is kept by DeadlineIn.
inline constexpr double kMaxDeadlineScale = 8.0;

// The stretch for a test that may run on `ownCores` of the machine's
// `onlineCores`, with `load` its load average; `extra` is
// GH_TEST_DEADLINE_SCALE (1 when unset; 0 or less, as an unreadable value
// gives, is left out). The extra is someone's deliberate choice (a
// debugger, valgrind) and is not held to the cap.
inline double DeadlineScaleFor(int ownCores, int onlineCores, double load, double extra) {
  ownCores = std::max(1, ownCores);
  onlineCores = std::max(ownCores, onlineCores);
  double s = std::max(1.0, 8.0 / ownCores);
  const double ownLoad = load * ownCores / onlineCores;
  if (ownLoad > ownCores) s *= ownLoad / ownCores;
  s = std::min(s, kMaxDeadlineScale);
  if (extra > 0.0) s *= extra;
  return s;
}

inline double DeadlineScale() {
  static const double scale = [] {
    cpu_set_t set;
    int cores = 8;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    double load = 0.0;
    if (getloadavg(&load, 1) != 1) load = 0.0;
    double extra = 1.0;
    if (const char* e = std::getenv("GH_TEST_DEADLINE_SCALE")) extra = std::atof(e);
    return DeadlineScaleFor(cores, online > 0 ? static_cast<int>(online) : cores, load, extra);
  }();
  return scale;
}

inline std::chrono::steady_clock::duration Scaled(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(d * DeadlineScale());
}

// The time the suite's program has, counted from its start; a zero limit
// when it was not given one.
struct TestBudget {
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::duration limit{};
};

// Read on the first call, which tests/test_main.cpp makes first thing so
// that the budget starts when the program does. (A static in an inline
// function is one object for the whole program.)
inline const TestBudget& ProcessBudget() {
  static const TestBudget budget = [] {
    TestBudget b;
    b.start = std::chrono::steady_clock::now();
    if (const char* limit = std::getenv("GH_TEST_LIMIT_SECONDS")) {
      const double seconds = std::atof(limit);
      if (seconds > 0.0)
        b.limit =
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    return b;
  }();
  return budget;
}

// `now + wait`, but no later than the budget's end less the time a failed
// test needs to print its message, write its results and close what it
// opened: a tenth of the limit, and at least 30 s, since closing a game
// started by the test can itself take a while on a busy machine. A deadline
// already past the budget's end fails the wait at once, with its message.
inline std::chrono::steady_clock::time_point DeadlineWithin(std::chrono::steady_clock::time_point now,
                                                            std::chrono::steady_clock::duration wait,
                                                            const TestBudget& budget) {
  const auto wanted = now + wait;
  if (budget.limit <= std::chrono::steady_clock::duration::zero()) return wanted;
  const auto margin = std::max<std::chrono::steady_clock::duration>(budget.limit / 10, std::chrono::seconds(30));
  return std::min(wanted, budget.start + budget.limit - margin);
}

// The point in time `d` (stretched) from now, clamped to the suite's budget.
inline std::chrono::steady_clock::time_point DeadlineIn(std::chrono::steady_clock::duration d) {
  return DeadlineWithin(std::chrono::steady_clock::now(), Scaled(d), ProcessBudget());
}

}  // namespace game::test

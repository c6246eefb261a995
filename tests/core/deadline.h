#pragma once

// Deadlines of tests that wait for something outside their own thread (the
// real executable, a window, a worker): written for an idle eight-core
// machine and stretched on one with fewer cores to run on (taskset counts)
// or more work waiting than cores (the load average when the program
// starts), so that two busy cores pass as eight idle ones do.
// GH_TEST_DEADLINE_SCALE stretches them further. A deadline is only an upper bound: a test goes on
// as soon as what it waits for happens.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace game::test {

inline double DeadlineScale() {
  static const double scale = [] {
    cpu_set_t set;
    int cores = 8;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
    double s = std::max(1.0, 8.0 / cores);
    double load = 0.0;
    if (getloadavg(&load, 1) == 1 && load > cores) s *= load / cores;
    if (const char* extra = std::getenv("GH_TEST_DEADLINE_SCALE")) {
      const double e = std::atof(extra);
      if (e > 0.0) s *= e;
    }
    return s;
  }();
  return scale;
}

inline std::chrono::steady_clock::duration Scaled(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(d * DeadlineScale());
}

// The point in time `d` (stretched) from now.
inline std::chrono::steady_clock::time_point DeadlineIn(std::chrono::steady_clock::duration d) {
  return std::chrono::steady_clock::now() + Scaled(d);
}

}  // namespace game::test

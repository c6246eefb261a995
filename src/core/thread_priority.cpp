#include "core/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cstdlib>
#endif

namespace game {

void LowerThisThreadPriority() {
#if defined(__linux__)
  // On Linux each thread has its own nice value: the thread's id names it.
  // A failure (a sandbox refusing it) leaves the thread as it was.
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  (void)setpriority(PRIO_PROCESS, tid, getenv("FH_NICE") ? atoi(getenv("FH_NICE")) : kBackgroundThreadNice);
#endif
}

}  // namespace game
